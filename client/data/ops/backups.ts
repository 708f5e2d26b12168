// The data layer's part of backups and restore: the host's backup commands, copying a database
// with VACUUM INTO, and reading the summary of a staged backup. Naming, pruning and the screens'
// decisions are the backup screens' own.

import { type Connection, openConnection } from '../connection';
import { invoke } from '../host';

export const STAGED_FILE = 'staged';
/** The newest books schema this program knows; a staged backup above it comes from a newer program. */
export const NEWEST_BOOKS_VERSION = 15;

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
/** The marker a restore left for the restarted program (the restored backup's path), taken once. */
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

/** A consistent copy of the connection's database at `path` (never inside the data folder). */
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

export interface StagedSummary {
  /** The highest applied books schema version. */
  version: number | null;
  nameGu: string | null;
  nameEn: string | null;
  /** Year labels in date order. */
  years: string[];
  vouchers: number;
  users: number;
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
    const [version, organisation, years, vouchers, users] = await Promise.all([
      staged.select<{ v: number | null }>('SELECT max(version) AS v FROM _upgrade_ledger'),
      staged.select<{ name_gu: string; name_en: string }>(
        'SELECT name_gu, name_en FROM organisation WHERE id = 1',
      ),
      staged.select<{ label: string }>('SELECT label FROM financial_year ORDER BY start_date'),
      staged.select<{ n: number }>('SELECT count(*) AS n FROM voucher'),
      staged.select<{ n: number }>('SELECT count(*) AS n FROM user'),
    ]);
    return {
      version: version[0]?.v ?? null,
      nameGu: organisation[0]?.name_gu ?? null,
      nameEn: organisation[0]?.name_en ?? null,
      years: years.map((y) => y.label),
      vouchers: vouchers[0]?.n ?? 0,
      users: users[0]?.n ?? 0,
    };
  } catch {
    return null;
  } finally {
    await staged.close().catch(() => undefined);
  }
}
