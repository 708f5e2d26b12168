// Contact persons as lists show them: the role's text, the sort order (role, then name ignoring case and
// accents, then id), the search that finds a phone number whatever its spaces and hyphens, and the
// administrators' list across organisations. Pure.
import { fill, type TextKey, type TextTable } from '../text/catalogue';
import { type Contact, CONTACT_ROLES, type ContactRole } from './types';

export const CONTACT_ROLE_LABEL: Readonly<Record<ContactRole, TextKey>> = {
  president: 'cRolePresident',
  vicePresident: 'cRoleVicePresident',
  secretary: 'cRoleSecretary',
  jointSecretary: 'cRoleJointSecretary',
  treasurer: 'cRoleTreasurer',
  trustee: 'cRoleTrustee',
  member: 'cRoleMember',
  accountant: 'cRoleAccountant',
  staff: 'cRoleStaff',
  other: 'cRoleOther',
};

/** The title typed for role other, when there is one; else the role's label. */
export function contactRoleText(t: TextTable, contact: Pick<Contact, 'role' | 'roleTitle'>): string {
  if (contact.role === 'other' && contact.roleTitle.trim() !== '') return contact.roleTitle;
  return t[CONTACT_ROLE_LABEL[contact.role]];
}

/** Role order, then name (ignoring case and accents in the language's alphabet), then id. */
export function sortContacts<C extends Contact>(contacts: readonly C[], lang: string): C[] {
  const collator = new Intl.Collator(lang, { sensitivity: 'base' });
  const rank = (role: ContactRole) => CONTACT_ROLES.indexOf(role);
  return [...contacts].sort(
    (a, b) => rank(a.role) - rank(b.role) || collator.compare(a.name, b.name) || a.id - b.id,
  );
}

const withoutSeparators = (text: string) => text.replace(/[\s-]/g, '');

/**
 * The search: the query trimmed and lower-cased is part of the name, the role's text or the e-mail; or,
 * without spaces and hyphens, part of either phone without them. An empty query matches every contact.
 */
export function contactMatches(t: TextTable, contact: Contact, query: string): boolean {
  const wanted = query.trim().toLowerCase();
  if (wanted === '') return true;
  const texts = [contact.name, contactRoleText(t, contact), contact.email];
  if (texts.some((text) => text.toLowerCase().includes(wanted))) return true;
  const digits = withoutSeparators(wanted);
  return (
    digits !== '' &&
    [contact.phone1, contact.phone2].some((phone) => withoutSeparators(phone).toLowerCase().includes(digits))
  );
}

export interface ListChoice {
  query: string;
  showInactive: boolean;
}

/** One organisation's list: the matching contacts, inactive ones only when shown, in sort order. */
export function listedContacts(
  t: TextTable,
  contacts: readonly Contact[],
  choice: ListChoice,
  lang: string,
): Contact[] {
  return sortContacts(
    contacts.filter((c) => (c.active || choice.showInactive) && contactMatches(t, c, choice.query)),
    lang,
  );
}

/** All organisations, the people in no organisation (`others`), or one organisation by id. */
export type ContactFilter = 'all' | 'others' | number;

/** The name a contact's organisation is listed under on the home: its name, or `contactsOthers`. */
export function organisationNameOf(
  t: TextTable,
  organisations: readonly { id: number; name: string }[],
  fileId: number | null,
): string {
  if (fileId === null) return t.contactsOthers;
  return organisations.find((o) => o.id === fileId)?.name ?? '';
}

/**
 * The administrators' list: filtered by the organisation choice; a contact shows when it matches the search
 * or its organisation's name holds the query, and when it is active or inactive ones are shown; sorted, and
 * then (keeping that order) by its organisation's place in the list, people in no organisation last and an
 * organisation not in the list just before them.
 */
export function homeContactList(
  t: TextTable,
  contacts: readonly Contact[],
  organisations: readonly { id: number; name: string }[],
  filter: ContactFilter,
  choice: ListChoice,
  lang: string,
): Contact[] {
  const wanted = choice.query.trim().toLowerCase();
  const place = (fileId: number | null) => {
    if (fileId === null) return organisations.length + 1;
    const index = organisations.findIndex((o) => o.id === fileId);
    return index < 0 ? organisations.length : index;
  };
  const kept = contacts.filter((c) => {
    if (filter === 'others' ? c.fileId !== null : filter !== 'all' && c.fileId !== filter) return false;
    if (!c.active && !choice.showInactive) return false;
    const orgName = organisationNameOf(t, organisations, c.fileId).toLowerCase();
    return contactMatches(t, c, choice.query) || (wanted !== '' && orgName.includes(wanted));
  });
  return sortContacts(kept, lang)
    .map((contact, index) => ({ contact, index }))
    .sort((a, b) => place(a.contact.fileId) - place(b.contact.fileId) || a.index - b.index)
    .map(({ contact }) => contact);
}

/** The count line under an organisation's list: `contactsCountOne` or `contactsCount` with the active ones. */
export function contactCountText(t: TextTable, contacts: readonly Contact[]): string {
  const n = contacts.filter((c) => c.active).length;
  return n === 1 ? t.contactsCountOne : fill(t.contactsCount, { n });
}
