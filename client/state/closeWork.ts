// What happens when the window is asked to close (its close button, the user menu, the system):
// the client's writes still under way are finished first; then the automatic backups of the books
// files opened in this session, unless a restore was carried out in this session; then any staged
// backup is discarded, and the window closes. Every failure here is swallowed: the window closes.
import { currentBooksFile, systemConnection } from '../data/connections';
import { discardStagedBackup } from '../data/ops/backups';
import { listOrganisationFiles } from '../data/ops/organisations';
import { onCloseRequested } from '../data/host';
import { backupRuns } from './backupRuns';

const openedFiles = new Set<string>();
const pending = new Set<Promise<unknown>>();
let restoreCarriedOut = false;

/** Makes the automatic copies of these books files (all still listed); set by the backups module. */
export type CloseBackupRunner = (files: readonly string[]) => Promise<void>;
let backupRunner: CloseBackupRunner | null = null;

/** Work the window must wait for when it closes (writes made in the background). */
export function track<T>(work: Promise<T>): Promise<T> {
  const settled = work.then(
    () => undefined,
    () => undefined,
  );
  pending.add(settled);
  void settled.then(() => pending.delete(settled));
  return work;
}

/** A books file opened in this session gets its automatic copy at close. */
export function rememberOpened(file: string): void {
  openedFiles.add(file);
}

/** Set before a restore replaces the files (and cleared when it failed): then no automatic copy is made. */
export function markRestoreCarriedOut(on = true): void {
  restoreCarriedOut = on;
}

export function setCloseBackupRunner(runner: CloseBackupRunner | null): void {
  backupRunner = runner;
}

async function settlePending(): Promise<void> {
  while (pending.size > 0) await Promise.all([...pending]);
}

/** The current books file and every file opened in this session that `organisation_file` still lists. */
async function filesToCopy(): Promise<string[]> {
  const listed = new Set((await listOrganisationFiles(await systemConnection())).map((f) => f.file));
  const files = [await currentBooksFile(), ...openedFiles];
  return [...new Set(files)].filter((f) => listed.has(f));
}

export async function closeWork(): Promise<void> {
  // The window says what it waits for until it closes.
  backupRuns.setClosing(true);
  await settlePending();
  if (!restoreCarriedOut && backupRunner) {
    try {
      await backupRunner(await filesToCopy());
    } catch {
      // A failed automatic copy must not keep the window open.
    }
  }
  await discardStagedBackup().catch(() => undefined);
}

/** Registers the close work with the bridge once; returns the function that removes it. */
export function installCloseWork(): () => void {
  return onCloseRequested(closeWork);
}
