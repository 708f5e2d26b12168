// Backing up one organisation from the all-organisations home (its card's button): the folder
// chooser opens at the folder chosen last, the organisation's books and the system file are copied
// there, the folder is remembered and the home reads everything again.
import { failureText } from '../data/connection';
import { systemConnection } from '../data/connections';
import { writeSetting } from '../data/session';
import { useApp, type Organisation } from '../state/app';
import { useBackupRuns } from '../state/backupRuns';
import { BACKUP_FOLDER_KEY, backupSeveral } from '../state/backups';
import { organisationName } from '../state/rules';
import { chooseBackupFolder } from '../state/useBackupNow';
import { fill } from '../text/catalogue';
import { useHomeReading } from './HomeReading';
import { writeFailureText } from '../text/failures';

export function useBackupOne(): { busy: boolean; backUp: (organisation: Organisation) => Promise<void> } {
  const app = useApp();
  const runs = useBackupRuns();
  const reading = useHomeReading();
  const busy = runs.running !== null;
  const backUp = async (organisation: Organisation) => {
    if (busy) return;
    const name = organisationName(app.lang, organisation);
    let folder: string | null;
    try {
      folder = await chooseBackupFolder(fill(app.t.phBackupTrust, { name }));
    } catch (e) {
      app.toast(app.tx('backupFailed', { error: writeFailureText(app.t, failureText(e)) }));
      return;
    }
    if (folder === null) return;
    const outcome = await backupSeveral({
      actor: app.user,
      chosen: [{ file: organisation.file, name }],
      folder,
    });
    if (outcome === null) return;
    if (outcome.kind === 'ok') {
      await systemConnection()
        .then((system) => writeSetting(system, BACKUP_FOLDER_KEY, outcome.folder))
        .catch(() => undefined);
      app.toast(app.tx('backupDone', { path: outcome.paths[0] ?? outcome.folder }));
    } else if (outcome.kind === 'notAllowed') {
      app.toast(app.tx('errNotAllowed'));
    } else if (outcome.kind === 'failed') {
      app.toast(app.tx('backupFailed', { error: writeFailureText(app.t, outcome.error) }));
    } else if (outcome.kind === 'notRecorded') {
      app.toast(
        app.tx('backupNotRecorded', {
          org: outcome.names.join(', '),
          error: writeFailureText(app.t, outcome.error),
        }),
      );
    }
    reading.refresh();
  };
  return { busy, backUp };
}
