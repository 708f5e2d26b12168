// The connections every screen shares: at most one to the system file and one to the books file
// of the organisation in view. A connection is shared while it is still being opened, so two
// screens asking at once cause one db_open; a connection whose opening failed is forgotten, so the
// next request tries again. Other organisations' books get short-lived connections of their own.

import { type Connection, openConnection } from './connection';
import { invoke } from './host';

export const SYSTEM_FILE = 'system';

/** The text an operation fails with when the organisation in view changed while it was starting. */
export const ORGANISATION_CHANGED = 'the open organisation changed';

let books: Promise<Connection> | null = null;
let system: Promise<Connection> | null = null;
/** The books file chosen by switching; null means the default file the host names. */
let chosen: string | null = null;
/** The host's default books file name; it does not change while the host runs. */
let defaultFile: Promise<string> | null = null;

function defaultBooksFile(): Promise<string> {
  if (!defaultFile) {
    const asked = invoke<string>('database_file_name');
    defaultFile = asked;
    asked.catch(() => {
      if (defaultFile === asked) defaultFile = null;
    });
  }
  return defaultFile;
}

/** Keeps a pending connection in a slot, and empties the slot again when its opening fails. */
function remember(
  open: Promise<Connection>,
  store: (p: Promise<Connection> | null) => void,
  current: () => unknown,
) {
  store(open);
  open.catch(() => {
    if (current() === open) store(null);
  });
  return open;
}

/** The books connection, opened on first use: the chosen books file, or the default one. */
export function booksConnection(): Promise<Connection> {
  if (books) return books;
  const file = chosen;
  const open = (async () => openConnection(file ?? (await defaultBooksFile())))();
  return remember(
    open,
    (p) => (books = p),
    () => books,
  );
}

/** The system connection (file `system`), opened on first use. */
export function systemConnection(): Promise<Connection> {
  if (system) return system;
  return remember(
    openConnection(SYSTEM_FILE),
    (p) => (system = p),
    () => system,
  );
}

export async function bothConnections(): Promise<{ books: Connection; system: Connection }> {
  const [b, s] = await Promise.all([booksConnection(), systemConnection()]);
  return { books: b, system: s };
}

/**
 * `books` is the books connection when one exists, else the system connection itself: for
 * screens that work before any organisation is open.
 */
export async function systemAndOpenBooks(): Promise<{ books: Connection; system: Connection }> {
  const s = await systemConnection();
  return { books: books ? await books : s, system: s };
}

/** The chosen books file, or the default one. */
export async function currentBooksFile(): Promise<string> {
  return chosen ?? (await defaultBooksFile());
}

/** The books file chosen by switching, or null while the default file is in view. */
export function chosenBooksFile(): string | null {
  return chosen;
}

/**
 * Both connections, for operations that must not touch the wrong organisation: fails with "the
 * open organisation changed" when another books file was chosen while they were being opened.
 */
export async function checkedConnections(): Promise<{ books: Connection; system: Connection; file: string }> {
  const file = await currentBooksFile();
  const both = await bothConnections();
  if ((await currentBooksFile()) !== file || both.books.file !== file) throw new Error(ORGANISATION_CHANGED);
  return { ...both, file };
}

/**
 * Makes `file` the books file in view. Nothing happens when it already is and its connection
 * exists; otherwise the books connection is closed and the next booksConnection() opens `file`
 * (with its upgrade). The choice is recorded before the old connection is closed, so a request
 * made meanwhile already opens the new file.
 */
export async function useBooksFile(file: string): Promise<void> {
  if (books && (await currentBooksFile()) === file) return;
  const fallback = await defaultBooksFile();
  const old = books;
  books = null;
  chosen = file === fallback ? null : file;
  if (old) await closeQuietly(old);
}

/**
 * A connection to another organisation's books, not shared: the caller closes it. With `existing`
 * a missing file fails ("database file not found: …") instead of being made afresh: readers and
 * backups of listed organisations ask so, only a new organisation's setup makes its file.
 */
export function openOtherBooks(file: string, options: { existing?: boolean } = {}): Promise<Connection> {
  return openConnection(file, options);
}

/** When a books connection exists, runs `action` on it and then closes it; otherwise does nothing. */
export async function withOpenBooks<T>(action: (books: Connection) => Promise<T>): Promise<T | undefined> {
  const open = books;
  if (!open) return undefined;
  const connection = await open;
  try {
    return await action(connection);
  } finally {
    if (books === open) books = null;
    await connection.close();
  }
}

export function isBooksOpen(): boolean {
  return books !== null;
}

/** Closes and forgets the books connection (before a restore, or leaving the organisation). */
export async function closeBooks(): Promise<void> {
  const open = books;
  books = null;
  if (open) await closeQuietly(open);
}

/** Closes and forgets the system connection (before a restore that brings back the system file). */
export async function closeSystem(): Promise<void> {
  const open = system;
  system = null;
  if (open) await closeQuietly(open);
}

/** A connection that never opened has nothing to close. */
async function closeQuietly(open: Promise<Connection>): Promise<void> {
  let connection: Connection;
  try {
    connection = await open;
  } catch {
    return;
  }
  await connection.close();
}
