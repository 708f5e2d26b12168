// Restoring from a backup file: the preview of what it holds (its organisation, years, entries and
// users, the file), with the choice of bringing back the users of the PC too where that is offered,
// and the refusals with their reasons. `useRestore()` starts a preview; its `dialogs` are drawn by
// the screen.
import { type ReactNode, useId, useState } from 'react';
import { BusyButton } from '../controls/BusyButton';
import { Dialog } from '../controls/Dialog';
import { CardHelpButton } from '../controls/HelpDialog';
import { failureText } from '../data/connection';
import { useApp } from '../state/app';
import {
  cancelRestore,
  type PreviewOutcome,
  previewRestore,
  type RestoreConfirmation,
  restoreBackup,
} from '../state/restore';
import { profileText } from '../state/rules';

type Shown = { kind: 'refused'; message: string } | RestoreConfirmation | null;

function RefusedDialog({ message, onClose }: { message: string; onClose: () => void }) {
  const { t } = useApp();
  const id = useId();
  return (
    <Dialog
      labelledBy={`${id}-title`}
      describedBy={`${id}-body`}
      className="confirm-dialog"
      onEscape={onClose}
      onBackdrop={onClose}
    >
      <header className="dialog-head">
        <h2 id={`${id}-title`}>{t.restoreRefusedTitle}</h2>
      </header>
      <div className="dialog-body">
        <p id={`${id}-body`} role="alert">
          {message}
        </p>
      </div>
      <footer className="dialog-foot">
        <button type="button" className="btn primary" data-autofocus onClick={onClose}>
          {t.closeDialog}
        </button>
      </footer>
    </Dialog>
  );
}

function ConfirmRestoreDialog({
  preview,
  onCancel,
  onFailed,
}: {
  preview: RestoreConfirmation;
  onCancel: () => void;
  onFailed: (message: string) => void;
}) {
  const { t, tx, lang, openHelp } = useApp();
  const id = useId();
  const [withSystem, setWithSystem] = useState(false);
  const [running, setRunning] = useState(false);
  const { summary } = preview;
  const cancel = () => {
    if (!running) onCancel();
  };
  const restore = async () => {
    if (running) return;
    setRunning(true);
    const { error } = await restoreBackup(preview.path, withSystem);
    // Only a failure comes back: after a restore the program starts afresh.
    setRunning(false);
    onFailed(tx('restoreFailedText', { error }));
  };
  const choice = (value: boolean, title: string, hint: string): ReactNode => (
    <label className="restore-choice">
      <input
        type="radio"
        name={`${id}-what`}
        checked={withSystem === value}
        disabled={running}
        onChange={() => setWithSystem(value)}
      />
      <span className="restore-choice-title">{title}</span>
      <span className="muted">{hint}</span>
    </label>
  );
  return (
    <Dialog
      labelledBy={`${id}-title`}
      describedBy={`${id}-warn`}
      className="restore-dialog"
      onEscape={cancel}
      onBackdrop={cancel}
    >
      <header className="dialog-head with-help">
        <h2 id={`${id}-title`}>{t.restoreConfirmTitle}</h2>
        <CardHelpButton t={t} topic="restore" onOpen={(topic) => openHelp(topic)} />
      </header>
      <div className="dialog-body">
        <div className="restore-summary">
          <p className="restore-org">{profileText(lang, summary.nameGu ?? '', summary.nameEn ?? '')}</p>
          <p>{tx('restoreYears', { years: summary.years.join(', ') })}</p>
          <p>{tx('restoreCounts', { vouchers: summary.vouchers, users: summary.users })}</p>
          <p className="muted">{tx('restoreFile', { file: preview.fileName })}</p>
        </div>
        <p id={`${id}-warn`} className="warning-note">
          {t.restoreConfirmText}
        </p>
        {preview.offerSystem ? (
          <fieldset className="restore-what">
            <legend>{t.restoreWhat}</legend>
            <div className="choice-stack">
              {choice(false, t.restoreBooksKeepUsers, t.restoreBooksKeepUsersHint)}
              {choice(true, t.restoreWithSystem, t.restoreWithSystemHint)}
            </div>
          </fieldset>
        ) : (
          <p className="muted">{t.restoreBooksOnly}</p>
        )}
      </div>
      <footer className="dialog-foot">
        <BusyButton busy={running} autoFocus onClick={cancel}>
          {t.cancel}
        </BusyButton>
        <BusyButton busy={running} kind="danger" onClick={() => void restore()}>
          {running ? t.restoring : t.restoreThis}
        </BusyButton>
      </footer>
    </Dialog>
  );
}

export interface RestoreFlow {
  /** A preview is being made or a restore runs. */
  busy: boolean;
  /** Stages the backup at `path` and shows what it holds, or why it cannot be restored. */
  start(path: string): Promise<void>;
  dialogs: ReactNode;
}

export function useRestore(): RestoreFlow {
  const { tx, lang, user, reload } = useApp();
  const [shown, setShown] = useState<Shown>(null);
  const [previewing, setPreviewing] = useState(false);

  const refusalText = (outcome: Exclude<PreviewOutcome, RestoreConfirmation>): string => {
    switch (outcome.kind) {
      case 'notAllowed':
        return tx('errNotAllowed');
      case 'notABackup':
        return tx('eNotABackup');
      case 'newerVersion':
        return tx('eNewerVersion');
      case 'otherOrganisation':
        return tx('eRestoreOtherOrg', {
          backup: profileText(lang, outcome.backup.gu, outcome.backup.en),
          open: profileText(lang, outcome.open.gu, outcome.open.en),
        });
    }
  };

  const start = async (path: string) => {
    if (previewing || shown !== null) return;
    setPreviewing(true);
    try {
      const outcome = await previewRestore(path, user);
      setShown(outcome.kind === 'confirm' ? outcome : { kind: 'refused', message: refusalText(outcome) });
    } catch (e) {
      await cancelRestore();
      setShown({ kind: 'refused', message: tx('restoreFailedText', { error: failureText(e) }) });
    } finally {
      setPreviewing(false);
    }
  };

  const dialogs =
    shown === null ? null : shown.kind === 'refused' ? (
      <RefusedDialog message={shown.message} onClose={() => setShown(null)} />
    ) : (
      <ConfirmRestoreDialog
        preview={shown}
        onCancel={() => {
          setShown(null);
          void cancelRestore();
        }}
        onFailed={(message) => {
          setShown({ kind: 'refused', message });
          // The books were closed for the restore: the screens read them again.
          void cancelRestore();
          reload();
        }}
      />
    );
  return { busy: previewing || (shown !== null && shown.kind === 'confirm'), start, dialogs };
}
