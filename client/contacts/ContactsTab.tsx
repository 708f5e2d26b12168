// The Contacts tab of an organisation's settings: this organisation's contacts, searched (a phone number is
// found whatever its spaces and hyphens) with the inactive ones shown on request, added and edited by
// admins and managers; or, for a user of several organisations, the active contacts of all of them, read
// only. A request for a new contact (the home's contacts card) opens the editor at once for a manager.
import './contacts.css';
import { useCallback, useEffect, useState } from 'react';
import { activeContactsOfMyOrganisations, listContacts } from '../auth/contactsData';
import { CardHelpButton } from '../controls/HelpDialog';
import { type Column, Table } from '../controls/Table';
import { failureText } from '../data/connection';
import { contactCountText, contactRoleText, listedContacts, sortContacts } from '../data/contactList';
import type { Contact, OrganisationFile } from '../data/types';
import { useApp } from '../state/app';
import type { Lang } from '../text/catalogue';
import { targetFor } from '../state/navigation';
import { organisationName } from '../state/rules';
import { useMay } from '../state/useMay';
import { ContactEditor } from './ContactEditor';
import { ContactFilters } from './ContactFilters';
import { ContactName } from './ContactName';

type Read<T> = { value: T | null; error: string | null; notAllowed?: boolean };
type Shown = 'this' | 'all';

function useRead<T>(read: () => Promise<T | 'notAllowed'>, enabled: boolean) {
  const [state, setState] = useState<Read<T>>({ value: null, error: null });
  const [version, setVersion] = useState(0);
  useEffect(() => {
    if (!enabled) return;
    let current = true;
    read().then(
      (value) =>
        current &&
        setState(
          value === 'notAllowed' ? { value: null, error: null, notAllowed: true } : { value, error: null },
        ),
      (e: unknown) => current && setState((before) => ({ value: before.value, error: failureText(e) })),
    );
    return () => {
      current = false;
    };
  }, [read, enabled, version]);
  return { ...state, reload: useCallback(() => setVersion((n) => n + 1), []) };
}

export function ContactsTab() {
  const { t, tx, lang, user, organisation, organisations, navTarget, openHelp } = useApp();
  const mayManage = useMay('contacts.manage');
  const fileId = organisation?.id ?? null;
  const [shown, setShown] = useState<Shown>('this');
  const [query, setQuery] = useState('');
  const [showInactive, setShowInactive] = useState(false);
  const [editing, setEditing] = useState<{ contact: Contact | null } | null>(null);
  const target = targetFor(navTarget, 'set');
  const [targetSeen, setTargetSeen] = useState<object | null>(null);

  const readHere = useCallback(async () => {
    if (fileId === null) return 'notAllowed' as const;
    const read = await listContacts(user.id, fileId);
    return read.kind === 'ok' ? read.contacts : ('notAllowed' as const);
  }, [user.id, fileId]);
  const here = useRead(readHere, true);
  const readAll = useCallback(() => activeContactsOfMyOrganisations(user.id), [user.id]);
  const all = useRead<{ organisation: OrganisationFile; contacts: Contact[] }[]>(readAll, shown === 'all');

  if (here.notAllowed || fileId === null) return <p className="card">{t.eContactNotAllowed}</p>;

  // A new contact asked for from the home's card opens once, for those who may add one.
  const dialog =
    editing ?? (target?.newContact && mayManage && targetSeen !== target ? { contact: null } : null);
  const close = () => {
    setEditing(null);
    setTargetSeen(target);
  };

  const contacts = here.value;
  const listed = contacts ? listedContacts(t, contacts, { query, showInactive }, lang) : null;
  const anyWithoutSearch =
    contacts !== null && listedContacts(t, contacts, { query: '', showInactive }, lang).length > 0;
  const columns: Column<Contact>[] = [
    { id: 'name', header: t.contactsName, rowHeader: true, cell: (c) => <ContactName contact={c} /> },
    { id: 'role', header: t.contactsRole, cell: (c) => contactRoleText(t, c) },
    { id: 'phone1', header: t.contactsPhone1, cell: (c) => c.phone1, className: 'nowrap' },
    { id: 'phone2', header: t.contactsPhone2, cell: (c) => c.phone2, className: 'nowrap' },
    { id: 'email', header: t.contactsEmail, cell: (c) => c.email },
    ...(mayManage
      ? [
          {
            id: 'edit',
            header: t.edit,
            headerHidden: true,
            className: 'actions',
            cell: (c: Contact) => (
              <button
                type="button"
                className="btn small"
                aria-label={`${t.edit} – ${c.name}`}
                onClick={(event) => {
                  event.stopPropagation();
                  setEditing({ contact: c });
                }}
              >
                {t.edit}
              </button>
            ),
          },
        ]
      : []),
  ];

  return (
    <section className="card contacts-card" aria-labelledby="contacts-title">
      <CardHelpButton t={t} topic="contacts" onOpen={(topic) => openHelp(topic)} />
      <h2 id="contacts-title">{t.sContacts}</h2>
      <p className="muted">{t.contactsIntro}</p>
      {mayManage ? null : <p className="contacts-note">{t.contactsReadOnly}</p>}
      {organisations.length >= 2 ? (
        <div className="segmented contacts-switch" role="group" aria-label={t.sContacts}>
          {(['this', 'all'] as const).map((value) => (
            <button key={value} type="button" aria-pressed={shown === value} onClick={() => setShown(value)}>
              {value === 'this' ? t.contactsThisTrust : t.contactsAllTrusts}
            </button>
          ))}
        </div>
      ) : null}

      {shown === 'this' ? (
        <>
          <div className="page-toolbar">
            <ContactFilters
              t={t}
              query={query}
              onQuery={setQuery}
              showInactive={showInactive}
              onShowInactive={setShowInactive}
              onAdd={mayManage ? () => setEditing({ contact: null }) : null}
            />
          </div>
          <div className="table-box">
            <div className="table-scroll" data-no-fill>
              <Table
                label={t.sContacts}
                columns={columns}
                rows={listed}
                rowKey={(c) => c.id}
                loadingText={t.loading}
                emptyText={anyWithoutSearch ? t.contactsNoMatch : t.contactsNone}
                failureText={here.error ? tx('loadFailed', { error: here.error }) : null}
                onRowClick={mayManage ? (c) => setEditing({ contact: c }) : undefined}
                rowClassName={(c) => (c.active ? undefined : 'inactive')}
                className="contacts-table"
              />
            </div>
          </div>
          {contacts ? <p className="table-foot">{contactCountText(t, contacts)}</p> : null}
        </>
      ) : (
        <>
          <p className="contacts-note">{t.contactsAllReadOnly}</p>
          <AllOrganisations rows={all.value} error={all.error} lang={lang} />
        </>
      )}

      {dialog ? (
        <ContactEditor
          contact={dialog.contact}
          fileId={fileId}
          onChanged={() => here.reload()}
          onClose={close}
        />
      ) : null}
    </section>
  );
}

function AllOrganisations({
  rows,
  error,
  lang,
}: {
  rows: { organisation: OrganisationFile; contacts: Contact[] }[] | null;
  error: string | null;
  lang: Lang;
}) {
  const { t, tx } = useApp();
  const note = (text: string, kind = 'empty') => (
    <tr className={`table-note ${kind}`}>
      <td colSpan={6}>{text}</td>
    </tr>
  );
  return (
    <div className="table-box">
      <div className="table-scroll" data-no-fill>
        <table
          className="data-table contacts-table"
          aria-label={t.contactsAllTrusts}
          aria-busy={!rows || undefined}
        >
          <thead>
            <tr>
              <th scope="col">{t.contactsTrust}</th>
              <th scope="col">{t.contactsName}</th>
              <th scope="col">{t.contactsRole}</th>
              <th scope="col">{t.contactsPhone1}</th>
              <th scope="col">{t.contactsPhone2}</th>
              <th scope="col">{t.contactsEmail}</th>
            </tr>
          </thead>
          <tbody>
            {rows === null
              ? note(error ? tx('loadFailed', { error }) : t.loading, error ? 'failure' : 'loading')
              : rows.flatMap(({ organisation, contacts }) =>
                  contacts.length === 0
                    ? [
                        <tr key={organisation.id}>
                          <th scope="row">{organisationName(lang, organisation)}</th>
                          <td colSpan={5} className="muted">
                            {t.contactsNone}
                          </td>
                        </tr>,
                      ]
                    : sortContacts(contacts, lang).map((c) => (
                        <tr key={c.id}>
                          <th scope="row">{organisationName(lang, organisation)}</th>
                          <td>{c.name}</td>
                          <td>{contactRoleText(t, c)}</td>
                          <td className="nowrap">{c.phone1}</td>
                          <td className="nowrap">{c.phone2}</td>
                          <td>{c.email}</td>
                        </tr>
                      )),
                )}
          </tbody>
        </table>
      </div>
    </div>
  );
}
