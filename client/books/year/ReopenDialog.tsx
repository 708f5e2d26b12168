// Reopening a closed year: why (a reason is required), with the warning that the next year's
// openings are worked out again at the next close. A refusal shows under the reason.
import { useId, useState } from 'react';
import { BusyButton } from '../../controls/BusyButton';
import { TextField } from '../../controls/fields';
import { Dialog } from '../../controls/Dialog';
import { KeyForm } from '../../controls/KeyForm';
import { useApp } from '../../state/app';

export function ReopenDialog({
  nextLabel,
  busy,
  error,
  onCancel,
  onReopen,
}: {
  nextLabel: string;
  busy: boolean;
  /** A refusal or failure, shown under the reason. */
  error: string | null;
  onCancel: () => void;
  onReopen: (reason: string) => void;
}) {
  const { t, tx } = useApp();
  const id = useId();
  const [reason, setReason] = useState('');
  const cancel = () => {
    if (!busy) onCancel();
  };
  return (
    <Dialog
      labelledBy={`${id}-title`}
      describedBy={`${id}-warn`}
      className="confirm-dialog"
      onEscape={cancel}
      onBackdrop={cancel}
    >
      <KeyForm enter="save" onSave={() => onReopen(reason)}>
        <header className="dialog-head">
          <h2 id={`${id}-title`}>{t.reopenYear}</h2>
        </header>
        <div className="dialog-body">
          <p id={`${id}-warn`} className="warning-note">
            {tx('reopenWarn', { next: nextLabel })}
          </p>
          <TextField
            label={t.reopenReason}
            value={reason}
            onValue={setReason}
            error={error}
            data-autofocus
            maxLength={500}
          />
        </div>
        <footer className="dialog-foot">
          <BusyButton busy={busy} onClick={cancel}>
            {t.cancel}
          </BusyButton>
          <BusyButton busy={busy} kind="primary" onClick={() => onReopen(reason)}>
            {t.reopenYear}
          </BusyButton>
        </footer>
      </KeyForm>
    </Dialog>
  );
}
