// The contact editor: a new contact, or a stored one with Delete and Make inactive (or Make active). Every
// error of a save shows at once under its field and goes when any field changes; Enter or Ctrl+S saves.
// Making inactive and deleting ask first. On the all-organisations home the editor starts with the
// organisation: fixed once set, else a choice; a person in no organisation who is given one is saved
// first, then put into it after a question.
import { useId, useRef, useState } from 'react';
import { assignContactAs, deleteContactAs, saveContact, setContactActiveAs } from '../auth/contactsData';
import { BusyButton } from '../controls/BusyButton';
import { ConfirmDialog } from '../controls/ConfirmDialog';
import { Dialog } from '../controls/Dialog';
import { Field, SelectField, TextField } from '../controls/fields';
import { Glyph } from '../controls/icons';
import { useFocusFirstError } from '../controls/initialFocus';
import { KeyForm } from '../controls/KeyForm';
import { CONTACT_ROLE_LABEL } from '../data/contactList';
import type { ContactFields } from '../data/ops/contacts';
import { type Contact, CONTACT_ROLES, type ContactRole, type OrganisationFile } from '../data/types';
import { fill, type TextKey } from '../text/catalogue';
import { useApp } from '../state/app';
import { useWriteRunner } from '../state/writeRunner';
import { type ContactField, contactMaxLength, fieldErrors, fieldsOf, newContactFields } from './contactForm';

/** The organisation field of the home's editor. */
export interface TrustChoice {
  /** Every organisation the viewer may open, for the name of a contact's fixed organisation. */
  organisations: readonly OrganisationFile[];
  /** The organisations where the viewer may keep contacts, in list order. */
  manageable: readonly number[];
  /** The viewer may keep people in no organisation. */
  withNoTrust: boolean;
  /** The organisation a new contact starts in (null: none). */
  initial: number | null;
}

type Asking = 'inactive' | 'delete' | { move: number; name: string } | null;

export function ContactEditor({
  contact,
  fileId = null,
  trust,
  onChanged,
  onClose,
}: {
  /** The contact edited, or null for a new one. */
  contact: Contact | null;
  /** The organisation of the settings tab (a new contact goes there). */
  fileId?: number | null;
  /** On the home: the organisation field. */
  trust?: TrustChoice;
  /** Something was written: the list reads again. */
  onChanged: () => void;
  onClose: () => void;
}) {
  const { t, tx, user, toast, openHelp } = useApp();
  const id = useId();
  const runner = useWriteRunner();
  const [fields, setFields] = useState<ContactFields>(() =>
    contact ? fieldsOf(contact) : newContactFields(),
  );
  const [chosen, setChosen] = useState<number | null>(() =>
    contact ? contact.fileId : (trust?.initial ?? fileId),
  );
  const [errors, setErrors] = useState<Partial<Record<ContactField, TextKey>>>({});
  const [failure, setFailure] = useState<string | null>(null);
  const [asking, setAsking] = useState<Asking>(null);
  const body = useRef<HTMLDivElement>(null);
  const focusFirstError = useFocusFirstError(body);
  const busy = runner.busy;
  const own = contact ? contact.fileId : chosen;
  const nameOf = (organisationId: number) =>
    trust?.organisations.find((o) => o.id === organisationId)?.name ?? '';

  const change = (next: Partial<ContactFields>) => {
    setFields({ ...fields, ...next });
    setErrors({});
    setFailure(null);
  };
  const errorOf = (field: ContactField) => (errors[field] ? t[errors[field]] : null);
  const refusal = (kind: 'notAllowed' | 'notFound') =>
    setFailure(kind === 'notAllowed' ? t.eContactNotAllowed : tx('loadFailed', { error: kind }));
  const done = (text: string) => {
    toast(text);
    onChanged();
    onClose();
  };

  const save = async () => {
    if (busy) return;
    setFailure(null);
    const outcome = await runner.run(
      () => saveContact(user.id, own, contact?.id ?? null, fields, new Date()),
      {
        reload: false,
      },
    );
    if (!outcome?.ok) return;
    const result = outcome.value;
    if (result.kind === 'errors') {
      setErrors(fieldErrors(result.codes));
      focusFirstError();
      return;
    }
    if (result.kind !== 'ok') return refusal(result.kind);
    // A person in no organisation stays there; the organisation chosen is asked about next.
    if (contact && contact.fileId === null && chosen !== null) {
      onChanged();
      setAsking({ move: chosen, name: result.name });
      return;
    }
    done(tx('contactsSaved', { name: result.name }));
  };

  const move = async (target: number, name: string) => {
    if (!contact) return;
    const outcome = await runner.run(() => assignContactAs(user.id, contact.id, target, new Date()), {
      reload: false,
    });
    setAsking(null);
    if (!outcome?.ok) return onClose();
    const result = outcome.value;
    if (result.kind === 'ok') return done(tx('contactsMoved', { name, trust: nameOf(target) }));
    if (result.kind === 'alreadyInTrust') return done(t.contactsTrustFixed);
    onChanged();
    refusal(result.kind);
  };

  const setActive = async (active: boolean) => {
    if (!contact) return;
    const outcome = await runner.run(
      () => setContactActiveAs(user.id, contact.fileId, contact.id, active, new Date()),
      { reload: false },
    );
    setAsking(null);
    if (!outcome?.ok) return;
    if (outcome.value.kind !== 'ok') return refusal(outcome.value.kind);
    done(tx(active ? 'contactsActiveDone' : 'contactsInactiveDone', { name: contact.name }));
  };

  const remove = async () => {
    if (!contact) return;
    const outcome = await runner.run(() => deleteContactAs(user.id, contact.fileId, contact.id, new Date()), {
      reload: false,
    });
    setAsking(null);
    if (!outcome?.ok) return;
    if (outcome.value.kind !== 'ok') return refusal(outcome.value.kind);
    done(tx('contactsDeleted', { name: contact.name }));
  };

  const close = () => {
    if (!busy) onClose();
  };
  const help = fill(t.helpFor, { title: t.sContacts });
  const text = (field: Exclude<ContactField, 'role'>, label: string, extra: object = {}) => (
    <TextField
      label={label}
      value={fields[field]}
      onValue={(value) => change({ [field]: value })}
      error={errorOf(field)}
      maxLength={contactMaxLength[field]}
      {...extra}
    />
  );
  const area = (field: 'address' | 'note', label: string) => (
    <Field label={label} error={errorOf(field)}>
      {({ id: fieldId, describedBy, invalid }) => (
        <textarea
          id={fieldId}
          rows={field === 'address' ? 2 : 1}
          maxLength={contactMaxLength[field]}
          aria-describedby={describedBy}
          aria-invalid={invalid || undefined}
          value={fields[field]}
          onChange={(event) => change({ [field]: event.target.value })}
        />
      )}
    </Field>
  );

  return (
    <Dialog labelledBy={`${id}-title`} className="contact-editor" onEscape={close} onBackdrop={close}>
      <header className="dialog-head dialog-head-tools">
        <h2 id={`${id}-title`}>{contact ? t.contactsEditTitle : t.contactsAddTitle}</h2>
        <button
          type="button"
          className="tool"
          aria-label={help}
          title={help}
          onClick={() => openHelp('contacts')}
        >
          <Glyph name="help" />
        </button>
      </header>
      <KeyForm enter="save" saveShortcut onSave={() => void save()} className="dialog-form">
        <div className="dialog-body contact-fields" ref={body}>
          {trust ? (
            contact?.fileId != null ? (
              <TextField
                label={t.phTrust}
                value={nameOf(contact.fileId)}
                onValue={() => undefined}
                readOnly
                hint={t.contactsTrustFixed}
                fieldClassName="wide"
              />
            ) : (
              <SelectField
                label={t.phTrust}
                value={chosen === null ? '' : String(chosen)}
                onValue={(value) => {
                  setChosen(value === '' ? null : Number(value));
                  setFailure(null);
                }}
                hint={contact && chosen === null ? t.phTrustNoneHint : t.phContactsTrustHint}
                fieldClassName="wide"
              >
                {trust.withNoTrust ? <option value="">{t.phTrustNone}</option> : null}
                {trust.manageable.map((organisationId) => (
                  <option key={organisationId} value={organisationId}>
                    {nameOf(organisationId)}
                  </option>
                ))}
              </SelectField>
            )
          ) : null}
          {text('name', t.contactsName, {
            autoComplete: 'off',
            fieldClassName: 'wide',
            'data-autofocus': true,
          })}
          <SelectField
            label={t.contactsRole}
            value={fields.role}
            onValue={(role) => change({ role: role as ContactRole })}
            error={errorOf('role')}
          >
            {CONTACT_ROLES.map((role) => (
              <option key={role} value={role}>
                {t[CONTACT_ROLE_LABEL[role]]}
              </option>
            ))}
          </SelectField>
          {fields.role === 'other' ? (
            text('roleTitle', t.contactsRoleTitle, { autoComplete: 'off' })
          ) : (
            <span />
          )}
          {text('phone1', t.contactsPhone1, { type: 'tel', autoComplete: 'off' })}
          {text('phone2', t.contactsPhone2, { type: 'tel', autoComplete: 'off' })}
          {text('email', t.contactsEmail, {
            type: 'email',
            autoComplete: 'off',
            spellCheck: false,
            fieldClassName: 'wide',
          })}
          <div className="wide">{area('address', t.contactsAddress)}</div>
          <div className="wide">{area('note', t.contactsNote)}</div>
        </div>
        {(failure ?? runner.failure) ? (
          <p className="dialog-failure" role="alert">
            {failure ?? runner.failure}
          </p>
        ) : null}
        <footer className="dialog-foot">
          {contact ? (
            <>
              <BusyButton busy={busy} kind="danger-quiet" onClick={() => setAsking('delete')}>
                {t.contactsDelete}
              </BusyButton>
              <BusyButton
                busy={busy}
                onClick={() => (contact.active ? setAsking('inactive') : void setActive(true))}
              >
                {contact.active ? t.contactsMakeInactive : t.contactsMakeActive}
              </BusyButton>
            </>
          ) : null}
          <span className="spacer" />
          <BusyButton busy={busy} onClick={close}>
            {t.cancel}
          </BusyButton>
          <BusyButton busy={busy} kind="primary" onClick={() => void save()}>
            {t.save}
          </BusyButton>
        </footer>
      </KeyForm>

      {asking === 'inactive' && contact ? (
        <ConfirmDialog
          title={t.contactsMakeInactive}
          safeLabel={t.goBack}
          onSafe={() => setAsking(null)}
          confirmLabel={t.contactsMakeInactive}
          danger
          busy={busy}
          onConfirm={() => void setActive(false)}
        >
          <p>{tx('contactsInactiveAsk', { name: contact.name })}</p>
        </ConfirmDialog>
      ) : null}
      {asking === 'delete' && contact ? (
        <ConfirmDialog
          title={tx('contactsDeleteTitle', { name: contact.name })}
          safeLabel={t.goBack}
          onSafe={() => setAsking(null)}
          confirmLabel={t.contactsDelete}
          danger
          busy={busy}
          onConfirm={() => void remove()}
        >
          <p>{tx('contactsDeleteBody', { name: contact.name })}</p>
        </ConfirmDialog>
      ) : null}
      {asking !== null && typeof asking === 'object' ? (
        <ConfirmDialog
          title={tx('contactsMoveTitle', { name: asking.name, trust: nameOf(asking.move) })}
          safeLabel={t.goBack}
          onSafe={() => done(tx('contactsSaved', { name: asking.name }))}
          confirmLabel={t.contactsMoveGo}
          busy={busy}
          onConfirm={() => void move(asking.move, asking.name)}
        >
          <p>{tx('contactsMoveBody', { name: asking.name, trust: nameOf(asking.move) })}</p>
          <p className="muted">{t.contactsTrustFixed}</p>
        </ConfirmDialog>
      ) : null}
    </Dialog>
  );
}
