// Restoring a backup into the organisation in view: first a preview of the staged copy (what it
// holds, or why it cannot be restored here), then on confirmation the restore itself, after which
// the host replaces the files and the program starts afresh.
import { may } from '../auth/permissions';
import { fileNameOf } from '../data/backupNames';
import { failureText, setRestoreUnderWay } from '../data/connection';
import { checkedConnections, closeBooks, closeSystem, currentBooksFile } from '../data/connections';
import {
  backupStamp,
  discardStagedBackup,
  NEWEST_BOOKS_VERSION,
  readStagedSummary,
  readTrustKey,
  restoreDatabase,
  stageBackup,
  stagedHasSystem,
  type StagedSummary,
} from '../data/ops/backups';
import { listOrganisationFiles } from '../data/ops/organisations';
import { readProfile } from '../data/ops/profile';
import { localTimestamp } from '../domain/dates';
import type { Actor } from './backups';
import { markRestoreCarriedOut, track } from './closeWork';

export type RestoreRefusal =
  | { kind: 'notAllowed' }
  | { kind: 'notABackup' }
  | { kind: 'newerVersion' }
  /** The names of the backup's organisation and of the open one, in both languages. */
  | { kind: 'otherOrganisation'; backup: { gu: string; en: string }; open: { gu: string; en: string } };

export interface RestoreConfirmation {
  kind: 'confirm';
  path: string;
  fileName: string;
  summary: StagedSummary;
  /** The PC lists at most one organisation and the backup has a system file: the user may bring it back too. */
  offerSystem: boolean;
}

export type PreviewOutcome = RestoreRefusal | RestoreConfirmation;

/** Two English names are the same organisation's when they match trimmed and without regard to case; a blank never matches. */
export function sameOrganisationName(a: string | null, b: string | null): boolean {
  const x = (a ?? '').trim().toLowerCase();
  const y = (b ?? '').trim().toLowerCase();
  return x !== '' && x === y;
}

/**
 * The preview of restoring the backup at `path` into the organisation in view. Refused for a role
 * without `backup.manage`, for a file that is not a readable backup of books (no schema version or
 * no year), for one from a newer program, and for another organisation's books: its English name
 * differs from the open one's, unless the open books have no voucher on a PC with one organisation,
 * or both carry the same backup key (its own books after a rename). A refusal discards the staged
 * copy; a confirmation keeps it until the restore or a cancel.
 */
export async function previewRestore(path: string, actor: Actor): Promise<PreviewOutcome> {
  if (!actor.active || !may(actor.role, 'backup.manage')) return { kind: 'notAllowed' };
  const refuse = async (refusal: RestoreRefusal) => {
    await discardStagedBackup().catch(() => undefined);
    return refusal;
  };
  try {
    await stageBackup(path);
  } catch {
    return refuse({ kind: 'notABackup' });
  }
  const summary = await readStagedSummary();
  const hasSystem = await stagedHasSystem().catch(() => false);
  if (summary === null || summary.version === null || summary.years.length === 0) {
    return refuse({ kind: 'notABackup' });
  }
  if (summary.version > NEWEST_BOOKS_VERSION) return refuse({ kind: 'newerVersion' });

  const { books, system } = await checkedConnections();
  const [profile, ownKey, files, vouchers] = await Promise.all([
    readProfile(books),
    readTrustKey(books),
    listOrganisationFiles(system),
    books.select<{ n: number }>('SELECT count(*) AS n FROM voucher'),
  ]);
  const organisations = files.filter((f) => !f.archived).length;
  const openName = profile?.nameEn ?? '';
  const emptyOnlyOrganisation = (vouchers[0]?.n ?? 0) === 0 && organisations <= 1;
  const sameKey = ownKey !== null && summary.trustKey === ownKey;
  if (!sameOrganisationName(summary.nameEn, openName) && !emptyOnlyOrganisation && !sameKey) {
    return refuse({
      kind: 'otherOrganisation',
      backup: { gu: (summary.nameGu ?? '').trim(), en: (summary.nameEn ?? '').trim() },
      open: { gu: (profile?.nameGu ?? '').trim(), en: openName.trim() },
    });
  }
  return {
    kind: 'confirm',
    path,
    fileName: fileNameOf(path),
    summary,
    offerSystem: hasSystem && organisations <= 1,
  };
}

/** Cancelling the preview: the staged copy goes. */
export async function cancelRestore(): Promise<void> {
  await discardStagedBackup().catch(() => undefined);
}

/**
 * Replaces the books in view (and with `withSystem` the system file) by the staged backup. From
 * here on no automatic copy is made at close and nothing in the client opens a database; the
 * host then restarts the program, and no answer comes back. A failure undoes both and is returned.
 */
export function restoreBackup(
  path: string,
  withSystem: boolean,
  now = new Date(),
): Promise<{ error: string }> {
  return track(
    (async () => {
      const stamp = backupStamp(localTimestamp(now));
      const file = await currentBooksFile();
      markRestoreCarriedOut(true);
      setRestoreUnderWay(true);
      try {
        await closeBooks();
        if (withSystem) await closeSystem();
        await restoreDatabase({ original: path, stamp, withSystem, file });
        // Only a host without a window answers at all, as it ends.
        return { error: 'the program did not restart' };
      } catch (e) {
        return { error: failureText(e) };
      } finally {
        setRestoreUnderWay(false);
        markRestoreCarriedOut(false);
      }
    })(),
  );
}
