// "Back up now" as the screens start it (the Backup tab, the year screen's backup check): the folder
// chooser opens at the folder chosen last; cancelling does nothing; the backup of the organisation in
// view is written there; the folder is remembered, `backupDone` is shown and the screens reload.
// `busy` holds while any backup of the client runs.
import { failureText } from '../data/connection';
import { systemConnection } from '../data/connections';
import { chooseFolderDialog } from '../data/host';
import { readSetting, writeSetting } from '../data/session';
import { useApp } from './app';
import { useBackupRuns } from './backupRuns';
import { BACKUP_FOLDER_KEY, backupNow, type BackupNowOutcome } from './backups';
import { writeFailureText } from '../text/failures';

/** The folder chosen last for a backup made by hand, or null. */
export async function rememberedFolder(): Promise<string | null> {
  try {
    const folder = await readSetting(await systemConnection(), BACKUP_FOLDER_KEY);
    return folder === null || folder.trim() === '' ? null : folder;
  } catch {
    return null;
  }
}

/** Asks for a folder, starting at the one chosen last; null when the user cancelled. */
export async function chooseBackupFolder(title?: string): Promise<string | null> {
  const start = await rememberedFolder();
  const folder = await chooseFolderDialog({
    ...(title ? { title } : {}),
    ...(start ? { defaultPath: start } : {}),
  });
  return folder === null || folder.trim() === '' ? null : folder.trim();
}

export function useBackupNow(): { busy: boolean; start: () => Promise<BackupNowOutcome | null> } {
  const app = useApp();
  const runs = useBackupRuns();
  const start = async (): Promise<BackupNowOutcome | null> => {
    if (runs.running !== null) return null;
    let folder: string | null;
    try {
      folder = await chooseBackupFolder(app.t.yeBackupAct);
    } catch (e) {
      app.toast(app.tx('backupFailed', { error: writeFailureText(app.t, failureText(e)) }));
      return null;
    }
    if (folder === null) return null;
    const outcome = await backupNow({ actor: app.user, folder });
    if (outcome === null) return null;
    if (outcome.kind === 'ok') {
      await systemConnection()
        .then((system) => writeSetting(system, BACKUP_FOLDER_KEY, outcome.folder))
        .catch(() => undefined);
      app.toast(app.tx('backupDone', { path: outcome.path }));
      app.reload();
    } else if (outcome.kind === 'notAllowed') {
      app.toast(app.tx('errNotAllowed'));
    } else if (outcome.kind === 'failed') {
      app.toast(app.tx('backupFailed', { error: writeFailureText(app.t, outcome.error) }));
    }
    return outcome;
  };
  return { busy: runs.running !== null, start };
}
