// Asked when a move would leave a form with unsaved changes: discard, go back (the default and
// Escape) or save first. All three wait while an answer is being carried out.
import { useId } from 'react';
import type { TextTable } from '../text/catalogue';
import type { LeaveAnswer } from '../state/app';
import { Dialog } from './Dialog';

export function LeaveDialog({
  t,
  busy,
  onAnswer,
}: {
  t: TextTable;
  busy: boolean;
  onAnswer: (answer: LeaveAnswer) => void;
}) {
  const id = useId();
  return (
    <Dialog
      labelledBy={`${id}-title`}
      describedBy={`${id}-body`}
      className="leave-dialog"
      onEscape={() => {
        if (!busy) onAnswer('stay');
      }}
    >
      <header className="dialog-head">
        <h2 id={`${id}-title`}>{t.leaveOrgTitle}</h2>
      </header>
      <div className="dialog-body">
        <p id={`${id}-body`}>{t.leaveBody}</p>
      </div>
      <footer className="dialog-foot">
        <button
          type="button"
          className="btn danger-quiet"
          disabled={busy}
          onClick={() => onAnswer('discard')}
        >
          {t.leaveDiscard}
        </button>
        <span className="spacer" />
        <button type="button" className="btn" disabled={busy} data-autofocus onClick={() => onAnswer('stay')}>
          {t.goBack}
        </button>
        <button type="button" className="btn primary" disabled={busy} onClick={() => onAnswer('save')}>
          {t.leaveSave}
        </button>
      </footer>
    </Dialog>
  );
}
