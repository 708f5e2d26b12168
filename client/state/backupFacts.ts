// What the backup screens show, read by narrow statements: for the organisation in view its last
// backup (honest about one a crash interrupted), the remembered folder, its automatic copies and the
// backup folder's size; for the all-organisations page the same of every organisation, read one
// organisation at a time on a connection of its own. Also how the screens word a backup's age.
import { backupDue, backupsOf, daysSince, type OwnCopy } from '../data/backupNames';
import type { Connection } from '../data/connection';
import { checkedConnections, openOtherBooks, systemConnection } from '../data/connections';
import {
  backupFolderBytes,
  type BackupListing,
  honestLastBackupAt,
  listBackups,
  readTrustKey,
} from '../data/ops/backups';
import { listOrganisationFiles, organisationNumber } from '../data/ops/organisations';
import { readProfile } from '../data/ops/profile';
import { readSetting } from '../data/session';
import { displayTimestamp, localTimestamp } from '../domain/dates';
import { type FillValue } from '../text/catalogue';
import type { TextKey } from '../text/catalogue';
import type { Organisation } from './app';
import { BACKUP_FOLDER_KEY } from './backups';
import { shortNameOf } from './rules';

/** The size the automatic copies may take on the PC, as the screens name it. */
export const BACKUP_FOLDER_LIMIT = '2 GB';

/** What names an organisation's automatic copies. */
interface CopyOwner {
  number: number;
  key: string | null;
  short: string;
}

async function ownerOf(file: string, books: Connection): Promise<CopyOwner> {
  const [key, profile] = await Promise.all([readTrustKey(books), readProfile(books)]);
  return { number: organisationNumber(file), key, short: shortNameOf(profile) };
}

export interface OwnBackupFacts {
  lastAt: string | null;
  /** The folder chosen last for a backup made by hand. */
  folder: string | null;
  /** Organisations the PC lists (archived ones left out). */
  organisations: number;
  copies: OwnCopy[];
  folderBytes: number;
}

/** The facts of the Backup tab of the organisation in view. */
export async function ownBackupFacts(): Promise<OwnBackupFacts> {
  const { books, system, file } = await checkedConnections();
  const [lastAt, folder, files, owner, listing, folderBytes] = await Promise.all([
    honestLastBackupAt(books),
    readSetting(system, BACKUP_FOLDER_KEY),
    listOrganisationFiles(system),
    ownerOf(file, books),
    listBackups(null),
    backupFolderBytes(),
  ]);
  return {
    lastAt,
    folder: folder?.trim() ? folder : null,
    organisations: files.filter((f) => !f.archived).length,
    copies: backupsOf(listing, owner),
    folderBytes,
  };
}

export type OrganisationBackup =
  | { organisation: Organisation; state: 'loading' }
  | { organisation: Organisation; state: 'failed'; error: string }
  | { organisation: Organisation; state: 'read'; lastAt: string | null; copies: OwnCopy[] };

export interface AllBackupFacts {
  folder: string | null;
  folderBytes: number;
  listing: BackupListing[];
}

/** The folder and the automatic copies, for the all-organisations page. */
export async function allBackupFacts(): Promise<AllBackupFacts> {
  const system = await systemConnection();
  const [folder, listing, folderBytes] = await Promise.all([
    readSetting(system, BACKUP_FOLDER_KEY),
    listBackups(null),
    backupFolderBytes(),
  ]);
  return { folder: folder?.trim() ? folder : null, listing, folderBytes };
}

/**
 * Reads each organisation's last backup and copies, one at a time, each on a connection of its
 * own closed before the next; `report` hears of every row as it is read. `stopped` ends the
 * reading between organisations.
 */
export async function readOrganisationBackups(
  organisations: readonly Organisation[],
  listing: readonly BackupListing[],
  report: (row: OrganisationBackup) => void,
  stopped: () => boolean,
): Promise<void> {
  for (const organisation of organisations) {
    if (stopped()) return;
    let books: Connection | null = null;
    try {
      books = await openOtherBooks(organisation.file, { existing: true });
      const [lastAt, owner] = await Promise.all([
        honestLastBackupAt(books),
        ownerOf(organisation.file, books),
      ]);
      if (!stopped()) report({ organisation, state: 'read', lastAt, copies: backupsOf(listing, owner) });
    } catch (e) {
      if (!stopped())
        report({ organisation, state: 'failed', error: String(e instanceof Error ? e.message : e) });
    } finally {
      await books?.close().catch(() => undefined);
    }
  }
}

/** How long ago a backup was: today, yesterday, or the whole days between the dates. */
export function backupAgo(
  lastAt: string,
  today: string,
): { key: TextKey; params: Record<string, FillValue> } {
  const n = daysSince(lastAt, today);
  if (n <= 0) return { key: 'backupAgoToday', params: {} };
  if (n === 1) return { key: 'backupAgoOne', params: {} };
  return { key: 'backupAgoDays', params: { n } };
}

export { backupDue };

/** A listing's modified time (seconds, UTC) as `dd-mm-yyyy HH:MM` in local time. */
export function modifiedText(seconds: number): string {
  return displayTimestamp(localTimestamp(new Date(seconds * 1000)));
}

/** A backup file's size in whole kibibytes, at least 1, as the tables show it. */
export function kibibytes(bytes: number): string {
  return `${Math.max(1, Math.round(bytes / 1024))} KB`;
}
