// Resetting a user's PIN: a temporary PIN typed in clear for the admin to pass on, which the user must
// replace at the next sign-in. It lives only in this dialog's field until it is hashed; closing the dialog
// forgets it. Enter resets.
import { useId, useState } from 'react';
import { pinMaxLength } from '../auth/inputRules';
import { BusyButton } from '../controls/BusyButton';
import { Dialog } from '../controls/Dialog';
import { TextField } from '../controls/fields';
import { Glyph } from '../controls/icons';
import { KeyForm } from '../controls/KeyForm';
import { fill } from '../text/catalogue';
import { useApp } from '../state/app';

export function ResetPinDialog({
  name,
  busy,
  pinError,
  failure,
  onReset,
  onCancel,
}: {
  name: string;
  busy: boolean;
  /** The text of a refused PIN, under the field. */
  pinError: string | null;
  failure: string | null;
  onReset: (pin: string) => void;
  onCancel: () => void;
}) {
  const { t, tx, openHelp } = useApp();
  const id = useId();
  const [pin, setPin] = useState('');
  const cancel = () => {
    if (!busy) onCancel();
  };
  const help = fill(t.helpFor, { title: t.resetPin });
  return (
    <Dialog labelledBy={`${id}-title`} className="reset-pin-dialog" onEscape={cancel} onBackdrop={cancel}>
      <header className="dialog-head dialog-head-tools">
        <h2 id={`${id}-title`}>{tx('resetPinTitle', { name })}</h2>
        <button
          type="button"
          className="tool"
          aria-label={help}
          title={help}
          onClick={() => openHelp('resetPin')}
        >
          <Glyph name="help" />
        </button>
      </header>
      <KeyForm enter="save" onSave={() => !busy && onReset(pin)}>
        <div className="dialog-body">
          <p>{tx('resetPinHelp', { name })}</p>
          <TextField
            label={t.tempPin}
            value={pin}
            onValue={setPin}
            error={pinError}
            inputMode="numeric"
            autoComplete="off"
            spellCheck={false}
            maxLength={pinMaxLength}
            className="pin-input pin-clear"
            data-autofocus
          />
        </div>
        {failure ? (
          <p className="dialog-failure" role="alert">
            {failure}
          </p>
        ) : null}
        <footer className="dialog-foot">
          <BusyButton busy={busy} onClick={cancel}>
            {t.cancel}
          </BusyButton>
          <BusyButton busy={busy} kind="primary" onClick={() => onReset(pin)}>
            {t.resetPin}
          </BusyButton>
        </footer>
      </KeyForm>
    </Dialog>
  );
}
