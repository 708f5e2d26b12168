// Recovering a forgotten Admin PIN with the recovery code: the code, a new PIN twice, and for a PC with
// several Admins the one it is for. Success shows the new code once (the recovery view).
import { useEffect, useRef, useState, type FormEvent } from 'react';
import { failureText } from '../data/connection';
import type { User } from '../data/types';
import { useApp } from '../state/app';
import { fill } from '../text/catalogue';
import { Field, PinField } from '../controls/fields';
import { focusWhenFree } from '../controls/initialFocus';
import { recoveryMessage } from '../auth/messages';
import type { RecoveryRefusal } from '../auth/recovery';
import { recoveryCodePlaceholder } from '../auth/recoveryCode';
import { canRecover, recoveryAdminChoice } from '../auth/signInScreen';
import { tryRecovery } from '../auth/signInData';

export interface RecoveryFormProps {
  users: readonly User[];
  onRecovered: (admin: User, code: string) => void;
  onBack: () => void;
}

export function RecoveryForm({ users, onRecovered, onBack }: RecoveryFormProps) {
  const { t, toast } = useApp();
  const choice = recoveryAdminChoice(users);
  const [adminId, setAdminId] = useState<number | null>(choice.chosenId ?? choice.admins[0]?.id ?? null);
  const [code, setCode] = useState('');
  const [pin, setPin] = useState('');
  const [pin2, setPin2] = useState('');
  const [refusal, setRefusal] = useState<RecoveryRefusal | null>(null);
  const [running, setRunning] = useState(false);
  const codeField = useRef<HTMLInputElement>(null);
  const pinField = useRef<HTMLInputElement>(null);
  const pin2Field = useRef<HTMLInputElement>(null);

  useEffect(() => focusWhenFree(() => codeField.current), []);

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    if (!canRecover({ code, running })) return;
    setRunning(true);
    try {
      const result = await tryRecovery(adminId ?? -1, { code, pin, pin2 }, new Date());
      if (result.kind === 'ok') {
        onRecovered(result.admin, result.code);
        return;
      }
      setRefusal(result);
      const field =
        result.kind === 'pinFormat' ? pinField : result.kind === 'pinMismatch' ? pin2Field : codeField;
      field.current?.focus();
      if (field === codeField) field.current?.select();
    } catch (failure) {
      toast(fill(t.dbError, { error: failureText(failure) }));
    } finally {
      setRunning(false);
    }
  };

  const message = refusal ? recoveryMessage(refusal) : null;
  const messageText = message ? fill(t[message.key], message.params) : null;
  const on = (kinds: RecoveryRefusal['kind'][]) =>
    refusal && kinds.includes(refusal.kind) ? messageText : null;
  const edited = () => setRefusal(null);

  return (
    <form
      className="gate-form"
      onSubmit={(event) => void submit(event)}
      onKeyDown={(event) => {
        if (event.key === 'Escape' && !running) {
          event.preventDefault();
          onBack();
        }
      }}
      noValidate
    >
      <h2>{t.recoverTitle}</h2>
      <p>{t.recoverText}</p>
      {choice.listShown ? (
        <Field label={t.recoverAdmin}>
          {({ id }) => (
            <select
              id={id}
              value={adminId ?? ''}
              onChange={(event) => setAdminId(Number(event.target.value))}
            >
              {choice.admins.map((admin) => (
                <option key={admin.id} value={admin.id}>
                  {admin.name}
                </option>
              ))}
            </select>
          )}
        </Field>
      ) : null}
      <Field label={t.recoverCodeLabel} error={on(['wait', 'wrongCode', 'noCode', 'notAdmin'])}>
        {({ id, describedBy, invalid }) => (
          <input
            id={id}
            ref={codeField}
            className="code-input"
            value={code}
            placeholder={recoveryCodePlaceholder}
            spellCheck={false}
            autoComplete="off"
            autoCorrect="off"
            autoCapitalize="characters"
            aria-describedby={describedBy}
            aria-invalid={invalid || undefined}
            onChange={(event) => {
              setCode(event.target.value);
              edited();
            }}
          />
        )}
      </Field>
      <PinField
        label={t.newPin}
        value={pin}
        inputRef={pinField}
        onValue={(value) => {
          setPin(value);
          edited();
        }}
        error={on(['pinFormat'])}
      />
      <PinField
        label={t.newPin2}
        value={pin2}
        inputRef={pin2Field}
        onValue={(value) => {
          setPin2(value);
          edited();
        }}
        error={on(['pinMismatch'])}
      />
      <div className="gate-actions">
        <button type="button" className="link" onClick={onBack} disabled={running}>
          {t.backToSignIn}
        </button>
        <button type="submit" className="btn primary" disabled={!canRecover({ code, running })}>
          {t.save}
        </button>
      </div>
    </form>
  );
}
