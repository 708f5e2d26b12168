// The new PIN a user must choose after an Admin reset theirs, before anything else.
import { useEffect, useRef, useState, type FormEvent } from 'react';
import { failureText } from '../data/connection';
import type { User } from '../data/types';
import { useApp } from '../state/app';
import { fill } from '../text/catalogue';
import { PinField } from '../controls/fields';
import { focusWhenFree } from '../controls/initialFocus';
import type { PinCode } from '../auth/inputRules';
import { ruleMessage } from '../auth/messages';
import { saveOwnPin } from '../auth/signInData';

export function PinChangeForm({ user, onDone }: { user: User; onDone: (user: User) => Promise<void> }) {
  const { t, toast } = useApp();
  const [pin, setPin] = useState('');
  const [pin2, setPin2] = useState('');
  const [error, setError] = useState<PinCode | null>(null);
  const [running, setRunning] = useState(false);
  const first = useRef<HTMLInputElement>(null);
  const second = useRef<HTMLInputElement>(null);

  useEffect(() => focusWhenFree(() => first.current), []);

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    if (running) return;
    setRunning(true);
    try {
      const result = await saveOwnPin(user, pin, pin2);
      if (result.kind === 'ok') {
        toast(t.pinChanged);
        await onDone(result.user);
        return;
      }
      setError(result.kind);
      (result.kind === 'pinFormat' ? first : second).current?.focus();
    } catch (failure) {
      toast(fill(t.saveFailed, { error: failureText(failure) }));
    } finally {
      setRunning(false);
    }
  };

  const text = (code: PinCode | null) => (code === null ? null : t[ruleMessage(code).key]);
  return (
    <form className="gate-form" onSubmit={(event) => void submit(event)} noValidate>
      <h2>{t.newPinTitle}</h2>
      <p>{t.newPinText}</p>
      <PinField
        label={t.newPin}
        value={pin}
        onValue={(value) => {
          setPin(value);
          setError(null);
        }}
        inputRef={first}
        error={error === 'pinFormat' ? text(error) : null}
      />
      <PinField
        label={t.newPin2}
        value={pin2}
        onValue={(value) => {
          setPin2(value);
          setError(null);
        }}
        inputRef={second}
        error={error === 'pinMismatch' ? text(error) : null}
      />
      <div className="gate-actions">
        <button type="submit" className="btn primary" disabled={running}>
          {t.save}
        </button>
      </div>
    </form>
  );
}
