// What the window says while backups run: a progress line for a run over several organisations
// (organisation n of N, its name), and, once the window was asked to close, a notice over everything
// that says what it still waits for, with the automatic copies' progress.
import { useId } from 'react';
import { Dialog } from '../controls/Dialog';
import { useApp } from '../state/app';
import { useBackupRuns } from '../state/backupRuns';

export function BackupProgressLine() {
  const { tx } = useApp();
  const { running, progress, closing } = useBackupRuns();
  if (closing || running !== 'several' || progress === null) return null;
  return (
    <p className="backup-progress" role="status">
      <span className="spinner small" aria-hidden="true" />
      {tx('backupProgress', { name: progress.name, n: progress.n, total: progress.total })}
    </p>
  );
}

export function ClosingNotice() {
  const { t, tx } = useApp();
  const { running, progress, closing } = useBackupRuns();
  const id = useId();
  if (!closing) return null;
  const line =
    running === 'close' && progress !== null
      ? tx('closingCopies', { name: progress.name, n: progress.n, total: progress.total })
      : t.closingWait;
  return (
    <Dialog labelledBy={`${id}-title`} describedBy={`${id}-line`} className="closing-notice">
      <header className="dialog-head">
        <h2 id={`${id}-title`}>{t.closingTitle}</h2>
      </header>
      <div className="dialog-body">
        <p id={`${id}-line`} role="status" className="closing-line">
          <span className="spinner small" aria-hidden="true" />
          {line}
        </p>
      </div>
    </Dialog>
  );
}
