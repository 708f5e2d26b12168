// The add-user card of the Users tab: a name, a login (lower-cased as typed), the role here and one PIN.
// The user arrives with access to this organisation in the same write. Errors show under their fields, a
// refusal of the whole form under the fields; after success the form empties. Enter adds.
import { useRef, useState } from 'react';
import { loginAsTyped, type NewUserErrors } from '../auth/inputRules';
import { ruleMessage } from '../auth/messages';
import { roleTextKey, type Role } from '../auth/roles';
import { addUserInTab } from '../auth/userAdminData';
import { BusyButton } from '../controls/BusyButton';
import { useFocusFirstError } from '../controls/initialFocus';
import { PinField, SelectField, TextField } from '../controls/fields';
import { KeyForm } from '../controls/KeyForm';
import { fill } from '../text/catalogue';
import { useApp } from '../state/app';
import { useWriteRunner } from '../state/writeRunner';

const ROLES_LOW_FIRST: readonly Role[] = ['dataEntry', 'manager', 'admin'];
const empty = { name: '', login: '', role: 'dataEntry' as Role, pin: '' };

export function AddUserCard({ here, onAdded }: { here: number; onAdded: () => void }) {
  const { t, tx, user, toast } = useApp();
  const runner = useWriteRunner();
  const [form, setForm] = useState(empty);
  const [errors, setErrors] = useState<NewUserErrors>({});
  const [formError, setFormError] = useState<string | null>(null);
  const first = useRef<HTMLInputElement>(null);
  const box = useRef<HTMLDivElement>(null);
  const focusFirstError = useFocusFirstError(box);

  const change = (next: Partial<typeof form>) => {
    setForm({ ...form, ...next });
    setErrors({});
    setFormError(null);
  };
  const errorText = (field: keyof NewUserErrors) => {
    const code = errors[field];
    if (!code) return null;
    const message = ruleMessage(code);
    return fill(t[message.key], message.params);
  };

  const add = async () => {
    const outcome = await runner.run(() => addUserInTab({ actorId: user.id, here }, form, new Date()), {
      reload: false,
      show: 'inline',
    });
    if (!outcome?.ok) return;
    const result = outcome.value;
    if (result.kind === 'errors') {
      setErrors(result.errors);
      focusFirstError();
      return;
    }
    if (result.kind !== 'ok') {
      setFormError(t.errNotAllowed);
      return;
    }
    setForm(empty);
    toast(tx('userAdded', { name: result.name }));
    first.current?.focus();
    onAdded();
  };

  const failure = formError ?? runner.failure;
  return (
    <section className="card users-card add-user-card" aria-labelledby="add-user-title">
      <h2 id="add-user-title">{t.addUser}</h2>
      <KeyForm enter="save" onSave={() => void add()}>
        <div className="add-user-fields" ref={box}>
          <TextField
            label={t.uName}
            value={form.name}
            onValue={(name) => change({ name })}
            error={errorText('name')}
            inputRef={first}
            autoComplete="off"
          />
          <TextField
            label={t.uLogin}
            value={form.login}
            onValue={(login) => change({ login: loginAsTyped(login) })}
            error={errorText('login')}
            autoComplete="off"
            autoCapitalize="none"
            spellCheck={false}
          />
          <SelectField label={t.uRole} value={form.role} onValue={(role) => change({ role: role as Role })}>
            {ROLES_LOW_FIRST.map((role) => (
              <option key={role} value={role}>
                {t[roleTextKey(role)]}
              </option>
            ))}
          </SelectField>
          <PinField
            label={t.pinCode}
            value={form.pin}
            onValue={(pin) => change({ pin })}
            error={errorText('pin')}
          />
        </div>
        {failure ? (
          <p className="field-error" role="alert">
            {failure}
          </p>
        ) : null}
        <div className="users-card-actions">
          <BusyButton busy={runner.busy} kind="primary" onClick={() => void add()}>
            {`+ ${t.addUser}`}
          </BusyButton>
        </div>
      </KeyForm>
    </section>
  );
}
