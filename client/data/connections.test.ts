// The shared connections against a real nivakha-host: one db_open for simultaneous requests,
// switching, closing, and the refusal when the organisation changes under an operation.

import { afterAll, beforeEach, describe, expect, it } from 'vitest';
import { failureText } from './connection';
import {
  booksConnection,
  bothConnections,
  checkedConnections,
  chosenBooksFile,
  closeBooks,
  closeSystem,
  currentBooksFile,
  isBooksOpen,
  ORGANISATION_CHANGED,
  openOtherBooks,
  systemAndOpenBooks,
  systemConnection,
  useBooksFile,
  withOpenBooks,
} from './connections';
import { readSetting, setSessionUser, writeEvent, writeSetting } from './session';
import { startTestHost } from './testHost';

const host = startTestHost();
afterAll(() => host.stop());

beforeEach(async () => {
  await closeBooks();
  await closeSystem();
  await useBooksFile('vahro.db');
  host.sent.length = 0;
});

const opened = () => host.sentOf('db_open').map((a) => a.file);
const closed = () => host.sentOf('db_close').map((a) => a.file);

describe('opening', () => {
  it('opens each file once for requests made at the same moment and shares the connection', async () => {
    const [a, b, both, s] = await Promise.all([
      booksConnection(),
      booksConnection(),
      bothConnections(),
      systemConnection(),
    ]);
    expect(opened().sort()).toEqual(['system', 'vahro.db']);
    expect(b).toBe(a);
    expect(both.books).toBe(a);
    expect(both.system).toBe(s);
    expect(await a.select('SELECT 2 + 3 AS n')).toEqual([{ n: 5 }]);
  });

  it('forgets a connection whose opening failed, so the next request tries again', async () => {
    await useBooksFile('org-100.db');
    const failures = await Promise.all(
      [booksConnection(), booksConnection()].map((p) => p.catch(failureText)),
    );
    expect(failures).toEqual([
      'not a database of this app: org-100.db',
      'not a database of this app: org-100.db',
    ]);
    expect(isBooksOpen()).toBe(false);
    await expect(booksConnection()).rejects.toBe('not a database of this app: org-100.db');
    expect(opened()).toEqual(['org-100.db', 'org-100.db']);
  });

  it('gives the system connection as the books one while no books file is open', async () => {
    const before = await systemAndOpenBooks();
    expect(before.books).toBe(before.system);
    const books = await booksConnection();
    expect((await systemAndOpenBooks()).books).toBe(books);
  });
});

describe('switching', () => {
  it('sends nothing when the file in view is chosen again while its connection is open', async () => {
    await booksConnection();
    host.sent.length = 0;
    await useBooksFile('vahro.db');
    expect(host.sent).toEqual([]);
    expect(isBooksOpen()).toBe(true);
  });

  it('closes the old books, opens the chosen file next, and records no choice for the default file', async () => {
    const first = await booksConnection();
    await useBooksFile('org-002.db');
    expect(closed()).toEqual(['vahro.db']);
    expect(isBooksOpen()).toBe(false);
    expect(chosenBooksFile()).toBe('org-002.db');
    expect(await currentBooksFile()).toBe('org-002.db');
    expect((await booksConnection()).file).toBe('org-002.db');

    await useBooksFile('vahro.db');
    expect(chosenBooksFile()).toBeNull();
    expect(await currentBooksFile()).toBe('vahro.db');
    expect((await booksConnection()).file).toBe('vahro.db');
    expect(await booksConnection()).not.toBe(first);
    expect(opened()).toEqual(['vahro.db', 'org-002.db', 'vahro.db']);
  });

  it('refuses an operation whose organisation was switched while its connections opened, before it writes', async () => {
    await booksConnection();
    const backup = (async () => {
      const { books } = await checkedConnections();
      await writeSetting(books, 'backup.lastAt', '2025-06-01T10:00:00');
    })().then(() => 'written', failureText);
    await useBooksFile('org-002.db');
    expect(await backup).toBe(ORGANISATION_CHANGED);

    const { books, file } = await checkedConnections();
    expect(file).toBe('org-002.db');
    const vahro = await openOtherBooks('vahro.db');
    expect(await readSetting(vahro, 'backup.lastAt')).toBeNull();
    expect(await readSetting(books, 'backup.lastAt')).toBeNull();
    await vahro.close();
  });
});

describe('closing', () => {
  it('sends one db_close however often a connection is closed', async () => {
    const other = await openOtherBooks('org-003.db');
    await Promise.all([other.close(), other.close()]);
    await other.close();
    await booksConnection();
    await closeBooks();
    await closeBooks();
    expect(closed()).toEqual(['org-003.db', 'vahro.db']);
  });

  it('runs withOpenBooks only while books are open, then closes them', async () => {
    expect(await withOpenBooks(async () => 'ran')).toBeUndefined();
    expect(host.sent).toEqual([]);
    await booksConnection();
    expect(await withOpenBooks(async (books) => books.file)).toBe('vahro.db');
    expect(isBooksOpen()).toBe(false);
    expect(closed()).toEqual(['vahro.db']);
  });
});

describe('session and events', () => {
  it('writes the acting user into the system file and the open books, and deletes it from both', async () => {
    const read = async () => {
      const system = await systemConnection();
      const vahro = await openOtherBooks('vahro.db');
      const values = [
        await readSetting(system, 'session.user_id'),
        await readSetting(vahro, 'session.user_id'),
      ];
      await vahro.close();
      return values;
    };
    await setSessionUser(7);
    expect(await read()).toEqual(['7', null]);
    await booksConnection();
    await setSessionUser(12);
    expect(await read()).toEqual(['12', '12']);
    await setSessionUser(null);
    expect(await read()).toEqual([null, null]);
  });

  it('writes an event with its key as text and its data as JSON', async () => {
    const system = await systemConnection();
    await writeEvent(system, {
      at: '2025-06-01T09:00:00',
      userId: null,
      action: 'lock',
      entity: 'user',
      entityId: 7,
      data: { reason: 'idle' },
    });
    await writeEvent(system, {
      at: '2025-06-01T09:01:00',
      userId: null,
      action: 'recovery_used',
      entity: 'recovery',
      entityId: null,
    });
    expect(
      await system.select(
        "SELECT entity_id, typeof(entity_id) AS t, new_json FROM audit_log WHERE action IN ('lock', 'recovery_used') ORDER BY id",
      ),
    ).toEqual([
      { entity_id: '7', t: 'text', new_json: '{"reason":"idle"}' },
      { entity_id: null, t: 'null', new_json: null },
    ]);
  });
});
