// The data layer's part of backups and restore: the host's backup commands, copying a database
// with VACUUM INTO, the books settings a backup writes (its date, the backup key, and the note of a
// backup under way that keeps its date honest), and reading the summary of a staged backup.
// Naming and pruning are in backupNames.ts; the decisions of a backup are the state's.

import { isBackupKey } from '../backupNames';
import { type Connection, openConnection } from '../connection';
import { invoke } from '../host';
import { deleteSetting, readSetting, writeSetting } from '../session';

export const STAGED_FILE = 'staged';
/** The newest books schema this program knows; a staged backup above it comes from a newer program. */
export const NEWEST_BOOKS_VERSION = 17;

export interface BackupListing {
  path: string;
  name: string;
  size: number;
  /** Last-write time in whole seconds since 1970 (UTC). */
  modified: number;
}

/** The program's backup folder (created when missing). */
export const backupDir = () => invoke<string>('backup_dir');
/** The backups in `dir`, or in the program's backup folder when null; newest first. */
export const listBackups = (dir: string | null = null) => invoke<BackupListing[]>('list_backups', { dir });
export const backupFolderBytes = () => invoke<number>('backup_folder_bytes');
/** Deletes one automatic backup of the backup folder and its system companion; nothing else can be deleted. */
export const deleteAutoBackup = (path: string) => invoke<null>('delete_auto_backup', { path });
/** Copies a backup (and its system companion) into the staged preview; returns the staged path. */
export const stageBackup = (source: string) => invoke<string>('stage_backup', { source });
export const stagedHasSystem = () => invoke<boolean>('staged_has_system');
export const discardStagedBackup = () => invoke<null>('discard_staged_backup');
/** The marker a restore left for the restarted program (the restored backup's path), left in place. */
export const readRestoreMarker = () => invoke<string | null>('read_restore_marker');
/** The same marker, taken once: it is gone afterwards. */
export const takeRestoreMarker = () => invoke<string | null>('take_restore_marker');

/**
 * Replaces the books file (and the system file with `withSystem`) by the staged backup and restarts
 * the program; on success no answer comes back. The caller has closed its own connections first.
 */
export const restoreDatabase = (restore: {
  original: string;
  stamp: string;
  withSystem: boolean;
  file: string;
}) => invoke<null>('restore_database', { ...restore });

/**
 * A consistent copy of the connection's database at `path` (never inside the data folder). The
 * host writes it whole or not at all, and never over an existing file.
 */
export async function vacuumInto(connection: Connection, path: string): Promise<void> {
  await connection.execute('VACUUM INTO $1', [path]);
}

/** YYYYMMDD-HHMMSS of a local timestamp, as backup and safety-copy names carry it. */
export function backupStamp(localTimestamp: string): string {
  return localTimestamp.slice(0, 19).replace(/[-:]/g, '').replace('T', '-');
}

/** Joins a file name to a folder the host named, with the folder's own separator. */
export function joinPath(folder: string, name: string): string {
  const separator = folder.includes('\\') && !folder.includes('/') ? '\\' : '/';
  return folder.endsWith(separator) ? folder + name : folder + separator + name;
}

/** The books settings of backups. */
export const LAST_BACKUP_KEY = 'backup.lastAt';
export const TRUST_KEY = 'backup.trustKey';
/** The system file's mirror of a books file's backup key. */
export const trustKeyOfFile = (file: string) => `backup.trustKey.${file}`;
/**
 * Present while a backup is being written: `backup.lastAt` as it was before and the path of the
 * copy. The backup's own date is in `backup.lastAt` before the copy is made (the copy carries it);
 * this note lets the next opening put the old date back when the backup never counted: its copy
 * was not made whole, or its entry never reached the log.
 */
export const BACKUP_UNDER_WAY_KEY = 'backup.underWay';

interface BackupUnderWay {
  previous: string | null;
  path: string;
}

export async function readLastBackupAt(books: Connection): Promise<string | null> {
  return readSetting(books, LAST_BACKUP_KEY);
}

/** Notes the backup about to be written to `path`, then sets its date; returns the date as it was. */
export async function beginBackup(books: Connection, path: string, at: string): Promise<string | null> {
  const previous = await readLastBackupAt(books);
  const note: BackupUnderWay = { previous, path };
  await writeSetting(books, BACKUP_UNDER_WAY_KEY, JSON.stringify(note));
  await writeSetting(books, LAST_BACKUP_KEY, at);
  return previous;
}

/** The copy is whole: the note goes. */
export async function finishBackup(books: Connection): Promise<void> {
  await deleteSetting(books, BACKUP_UNDER_WAY_KEY);
}

/** The copy failed: the date as it was before (none when there was none), then the note goes. */
export async function undoBackup(books: Connection, previous: string | null): Promise<void> {
  if (previous === null) await deleteSetting(books, LAST_BACKUP_KEY);
  else await writeSetting(books, LAST_BACKUP_KEY, previous);
  await finishBackup(books);
}

/**
 * Whether the books' log holds the `backup` entry of the copy at `path`. The entry is written only
 * once the copy is whole, so a backup counts exactly when it is there.
 */
export async function backupRecorded(books: Connection, path: string): Promise<boolean> {
  const rows = await books.select(
    "SELECT 1 AS one FROM audit_log WHERE entity = 'database' AND action = 'backup' " +
      "AND json_extract(new_json, '$.path') = $1 LIMIT 1",
    [path],
  );
  return rows.length > 0;
}

function readNote(value: string): BackupUnderWay | null {
  try {
    const note = JSON.parse(value) as unknown;
    if (note === null || typeof note !== 'object') return null;
    const { previous, path } = note as Record<string, unknown>;
    if (typeof path !== 'string' || (previous !== null && typeof previous !== 'string')) return null;
    return { previous, path };
  } catch {
    return null;
  }
}

/**
 * `backup.lastAt` as it truly stands: when a backup was under way and no entry in the log names its
 * copy, the date from before it. An unreadable note names no backup at all.
 */
export async function honestLastBackupAt(books: Connection): Promise<string | null> {
  const [lastAt, noted] = await Promise.all([
    readLastBackupAt(books),
    readSetting(books, BACKUP_UNDER_WAY_KEY),
  ]);
  if (noted === null) return lastAt;
  const note = readNote(noted);
  if (note === null) return null;
  return (await backupRecorded(books, note.path)) ? lastAt : note.previous;
}

/**
 * Ends what a backup interrupted by a crash left in the books: the date stays when the backup's
 * entry is in the log, else the date from before comes back; the note goes either way.
 */
export async function settleBackupUnderWay(books: Connection): Promise<void> {
  const noted = await readSetting(books, BACKUP_UNDER_WAY_KEY);
  if (noted === null) return;
  const honest = await honestLastBackupAt(books);
  if (honest !== (await readLastBackupAt(books))) await undoBackup(books, honest);
  else await finishBackup(books);
}

/** A restored copy carries the note of the backup that made it; the restore drops it. */
export async function dropBackupUnderWay(books: Connection): Promise<void> {
  await deleteSetting(books, BACKUP_UNDER_WAY_KEY);
}

/** The books' backup key, when it is a valid one. */
export async function readTrustKey(connection: Connection, key = TRUST_KEY): Promise<string | null> {
  const value = await readSetting(connection, key);
  return isBackupKey(value) ? value : null;
}

/** Every valid backup key the system file mirrors, by books file. */
export async function mirroredTrustKeys(system: Connection): Promise<Map<string, string>> {
  const rows = await system.select<{ key: string; value: string }>(
    "SELECT key, value FROM setting WHERE key LIKE 'backup.trustKey.%'",
  );
  const keys = new Map<string, string>();
  for (const r of rows) if (isBackupKey(r.value)) keys.set(r.key.slice('backup.trustKey.'.length), r.value);
  return keys;
}

export interface StagedSummary {
  /** The highest applied books schema version. */
  version: number | null;
  nameGu: string | null;
  nameEn: string | null;
  /** Year labels in date order. */
  years: string[];
  vouchers: number;
  users: number;
  /** The backup key the copied books carry, when valid. */
  trustKey: string | null;
}

/**
 * Reads what the staged backup holds, then closes it. Null when it cannot be read as books, which
 * the restore preview reports as not a backup.
 */
export async function readStagedSummary(): Promise<StagedSummary | null> {
  let staged: Connection;
  try {
    staged = await openConnection(STAGED_FILE);
  } catch {
    return null;
  }
  try {
    const [version, organisation, years, vouchers, users, trustKey] = await Promise.all([
      staged.select<{ v: number | null }>('SELECT max(version) AS v FROM _upgrade_ledger'),
      staged.select<{ name_gu: string; name_en: string }>(
        'SELECT name_gu, name_en FROM organisation WHERE id = 1',
      ),
      staged.select<{ label: string }>('SELECT label FROM financial_year ORDER BY start_date'),
      staged.select<{ n: number }>('SELECT count(*) AS n FROM voucher'),
      staged.select<{ n: number }>('SELECT count(*) AS n FROM user'),
      readTrustKey(staged),
    ]);
    return {
      version: version[0]?.v ?? null,
      nameGu: organisation[0]?.name_gu ?? null,
      nameEn: organisation[0]?.name_en ?? null,
      years: years.map((y) => y.label),
      vouchers: vouchers[0]?.n ?? 0,
      users: users[0]?.n ?? 0,
      trustKey,
    };
  } catch {
    return null;
  } finally {
    await staged.close().catch(() => undefined);
  }
}
