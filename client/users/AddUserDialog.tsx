// Adding a user from the all-organisations home: name, login, the PIN twice, and a role in each
// organisation where the viewer is admin (none by default). With no organisation chosen nothing is
// checked or written. The user and every access row chosen are written together or not at all.
import { useId, useRef, useState } from 'react';
import { loginAsTyped, type NewUserErrors } from '../auth/inputRules';
import { ruleMessage } from '../auth/messages';
import type { Role } from '../auth/roles';
import { addUserFromHome } from '../auth/userAdminData';
import type { CellValue } from '../auth/userAdminHome';
import { BusyButton } from '../controls/BusyButton';
import { Dialog } from '../controls/Dialog';
import { useFocusFirstError } from '../controls/initialFocus';
import { PinField, TextField } from '../controls/fields';
import { KeyForm } from '../controls/KeyForm';
import type { OrganisationFile } from '../data/types';
import { fill } from '../text/catalogue';
import { useApp } from '../state/app';
import { organisationName } from '../state/rules';
import { useWriteRunner } from '../state/writeRunner';
import { RoleSelect } from './RoleSelect';

const CHOICES: readonly CellValue[] = ['none', 'dataEntry', 'manager', 'admin'];

export function AddUserDialog({
  organisations,
  onAdded,
  onClose,
}: {
  /** The organisations where the viewer is admin, in list order. */
  organisations: readonly OrganisationFile[];
  onAdded: () => void;
  onClose: () => void;
}) {
  const { t, tx, lang, user, toast } = useApp();
  const id = useId();
  const runner = useWriteRunner();
  const [form, setForm] = useState({ name: '', login: '', pin: '', pin2: '' });
  const [roles, setRoles] = useState<ReadonlyMap<number, CellValue>>(new Map());
  const [errors, setErrors] = useState<NewUserErrors>({});
  const [formError, setFormError] = useState<string | null>(null);
  const box = useRef<HTMLDivElement>(null);
  const focusFirstError = useFocusFirstError(box);

  const changed = () => {
    setErrors({});
    setFormError(null);
  };
  const change = (next: Partial<typeof form>) => {
    setForm({ ...form, ...next });
    changed();
  };
  const errorText = (field: keyof NewUserErrors) => {
    const code = errors[field];
    if (!code) return null;
    const message = ruleMessage(code);
    return fill(t[message.key], message.params);
  };

  const add = async () => {
    const access = organisations.flatMap((o) => {
      const role = roles.get(o.id) ?? 'none';
      return role === 'none' ? [] : [{ organisationId: o.id, role: role as Role }];
    });
    if (access.length === 0) {
      setFormError(t.phAddUserNoTrust);
      return;
    }
    const outcome = await runner.run(() => addUserFromHome(user.id, { ...form, access }, new Date()), {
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
    if (result.kind === 'noOrganisation') return setFormError(t.phAddUserNoTrust);
    if (result.kind !== 'ok') return setFormError(t.errNotAllowed);
    toast(tx('userAdded', { name: result.name }));
    onAdded();
  };

  const close = () => {
    if (!runner.busy) onClose();
  };
  const failure = formError ?? runner.failure;
  return (
    <Dialog labelledBy={`${id}-title`} className="add-user-dialog" onEscape={close} onBackdrop={close}>
      <header className="dialog-head">
        <h2 id={`${id}-title`}>{t.phAddUser}</h2>
      </header>
      <KeyForm enter="save" onSave={() => void add()} className="dialog-form">
        <div className="dialog-body" ref={box}>
          <TextField
            label={t.uName}
            value={form.name}
            onValue={(name) => change({ name })}
            error={errorText('name')}
            autoComplete="off"
            data-autofocus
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
          <div className="pin-pair">
            <PinField
              label={t.pin}
              value={form.pin}
              onValue={(pin) => change({ pin })}
              error={errorText('pin')}
            />
            <PinField
              label={t.newPin2}
              value={form.pin2}
              onValue={(pin2) => change({ pin2 })}
              error={errorText('pin2')}
            />
          </div>
          <fieldset className="access-choices">
            <legend>{t.phAddUserAccess}</legend>
            {organisations.map((organisation) => (
              <div key={organisation.id} className="access-choice">
                <span aria-hidden="true">{organisationName(lang, organisation)}</span>
                <RoleSelect
                  label={organisationName(lang, organisation)}
                  value={roles.get(organisation.id) ?? 'none'}
                  options={CHOICES}
                  onChoose={(role) => {
                    setRoles(new Map(roles).set(organisation.id, role));
                    changed();
                  }}
                />
              </div>
            ))}
          </fieldset>
        </div>
        {failure ? (
          <p className="dialog-failure" role="alert">
            {failure}
          </p>
        ) : null}
        <footer className="dialog-foot">
          <BusyButton busy={runner.busy} onClick={close}>
            {t.cancel}
          </BusyButton>
          <BusyButton busy={runner.busy} kind="primary" onClick={() => void add()}>
            {t.phAddUser}
          </BusyButton>
        </footer>
      </KeyForm>
    </Dialog>
  );
}
