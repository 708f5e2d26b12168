// The contacts page of the all-organisations home: the contacts of every organisation the viewer may
// open, and the people in no organisation for admins and managers, filtered by organisation, searched
// (the organisation's name too), inactive ones on request. Rows the viewer may change have Edit; the
// editor fixes a contact's organisation once set and puts a person in no organisation into one after a
// question.
import './contacts.css';
import { useCallback, useEffect, useId, useState } from 'react';
import { contactsForHome, type HomeContacts } from '../auth/contactsData';
import { type Column, Table } from '../controls/Table';
import { failureText } from '../data/connection';
import {
  type ContactFilter,
  contactRoleText,
  homeContactList,
  organisationNameOf,
} from '../data/contactList';
import type { Contact } from '../data/types';
import { useApp } from '../state/app';
import { organisationName } from '../state/rules';
import { ContactEditor } from './ContactEditor';
import { ContactFilters } from './ContactFilters';
import { ContactName } from './ContactName';

function useHomeContacts(actorId: number) {
  const [state, setState] = useState<{ value: HomeContacts | null; error: string | null }>({
    value: null,
    error: null,
  });
  const [version, setVersion] = useState(0);
  useEffect(() => {
    let current = true;
    contactsForHome(actorId).then(
      (value) => current && setState({ value, error: null }),
      (e: unknown) => current && setState((before) => ({ value: before.value, error: failureText(e) })),
    );
    return () => {
      current = false;
    };
  }, [actorId, version]);
  return { ...state, reload: useCallback(() => setVersion((n) => n + 1), []) };
}

const filterValue = (filter: ContactFilter) => String(filter);
const filterOf = (value: string): ContactFilter =>
  value === 'all' || value === 'others' ? value : Number(value);

export function ContactsPage() {
  const { t, tx, lang, user } = useApp();
  const home = useHomeContacts(user.id);
  const [chosenFilter, setFilter] = useState<ContactFilter>('all');
  const [query, setQuery] = useState('');
  const [showInactive, setShowInactive] = useState(false);
  const [editing, setEditing] = useState<{ contact: Contact | null } | null>(null);
  const data = home.value;
  const filterId = useId();

  // A filter that is no longer possible falls back to all.
  const filter: ContactFilter =
    data === null ||
    chosenFilter === 'all' ||
    (chosenFilter === 'others' ? data.withNoTrust : data.organisations.some((o) => o.id === chosenFilter))
      ? chosenFilter
      : 'all';
  // The organisations under the names the interface language gives them, for the list, its search
  // and the editor.
  const organisations = (data?.organisations ?? []).map((o) => ({ ...o, name: organisationName(lang, o) }));
  const mayChange = (c: Contact) =>
    data !== null && (c.fileId === null ? data.withNoTrust : data.manageable.includes(c.fileId));
  const mayAdd = data !== null && (data.manageable.length > 0 || data.withNoTrust);
  const listed = data
    ? homeContactList(t, data.contacts, organisations, filter, { query, showInactive }, lang)
    : null;
  const othersActive = data ? data.contacts.filter((c) => c.fileId === null && c.active).length : 0;
  const emptyText =
    filter === 'others' && data !== null && !data.contacts.some((c) => c.fileId === null)
      ? t.orphanEmpty
      : data !== null && data.contacts.length === 0
        ? t.contactsNone
        : t.contactsNoMatch;

  const columns: Column<Contact>[] = [
    {
      id: 'trust',
      header: t.contactsTrust,
      cell: (c) => organisationNameOf(t, organisations, c.fileId),
      className: 'nowrap',
    },
    { id: 'name', header: t.contactsName, rowHeader: true, cell: (c) => <ContactName contact={c} /> },
    { id: 'role', header: t.contactsRole, cell: (c) => contactRoleText(t, c) },
    { id: 'phone1', header: t.contactsPhone1, cell: (c) => c.phone1, className: 'nowrap' },
    { id: 'phone2', header: t.contactsPhone2, cell: (c) => c.phone2, className: 'nowrap' },
    { id: 'email', header: t.contactsEmail, cell: (c) => c.email },
    {
      id: 'edit',
      header: t.edit,
      headerHidden: true,
      className: 'actions',
      cell: (c) =>
        mayChange(c) ? (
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
        ) : null,
    },
  ];

  // A new contact starts in the organisation of the filter when the viewer keeps its contacts, else in
  // the first such organisation.
  const initial =
    data === null
      ? null
      : typeof filter === 'number' && data.manageable.includes(filter)
        ? filter
        : (data.manageable[0] ?? null);

  return (
    <section className="contacts-page" aria-labelledby="contacts-page-title">
      <h2 id="contacts-page-title" className="sr-only">
        {t.phCardContacts}
      </h2>
      <div className="page-toolbar">
        <div className="contacts-filter">
          <label htmlFor={filterId}>{t.contactsFilterLabel}</label>
          <select
            id={filterId}
            value={filterValue(filter)}
            onChange={(event) => setFilter(filterOf(event.target.value))}
          >
            <option value="all">{t.contactsFilterAll}</option>
            {organisations.map((o) => (
              <option key={o.id} value={o.id}>
                {o.name}
              </option>
            ))}
            {data?.withNoTrust ? (
              <option value="others">{tx('contactsFilterOthers', { n: othersActive })}</option>
            ) : null}
          </select>
        </div>
        <ContactFilters
          t={t}
          query={query}
          onQuery={setQuery}
          showInactive={showInactive}
          onShowInactive={setShowInactive}
          onAdd={mayAdd ? () => setEditing({ contact: null }) : null}
        />
      </div>
      <div className="table-box">
        <div className="table-scroll" data-no-fill>
          <Table
            label={t.phCardContacts}
            columns={columns}
            rows={listed}
            rowKey={(c) => c.id}
            loadingText={t.loading}
            emptyText={emptyText}
            failureText={home.error ? tx('loadFailed', { error: home.error }) : null}
            onRowClick={(c) => mayChange(c) && setEditing({ contact: c })}
            rowClassName={(c) => (c.active ? undefined : 'inactive')}
            className="contacts-table"
          />
        </div>
      </div>
      {editing && data ? (
        <ContactEditor
          contact={editing.contact}
          trust={{
            organisations,
            manageable: data.manageable,
            withNoTrust: data.withNoTrust,
            initial,
          }}
          onChanged={home.reload}
          onClose={() => setEditing(null)}
        />
      ) : null}
    </section>
  );
}
