// Contact persons read and changed for an actor: each operation reads the actor's access afresh, passes the
// gate of the contact's own organisation (contactRules.ts), and only then reads or writes. Every change
// names the organisation, so a contact is never changed through another organisation's screen; a change
// that found no row answers notFound.
import type { Connection } from '../data/connection';
import { systemConnection } from '../data/connections';
import {
  activeContactsOf,
  addContact,
  assignContact,
  changeContact,
  type ContactFieldCode,
  contactFieldCodes,
  type ContactFields,
  contactsForAdmin,
  contactsOf,
  deleteContact,
  normaliseContact,
  readContact,
  setContactActive,
} from '../data/ops/contacts';
import { setSessionUser } from '../data/session';
import type { Contact, OrganisationFile } from '../data/types';
import { localTimestamp } from '../domain/dates';
import { type AccessFacts, organisationsOfUser } from './accessFacts';
import { assignRefusal, contactGate } from './contactRules';
import { readAccessFacts } from './userAdminData';

type NotAllowed = { kind: 'notAllowed' };
type NotFound = { kind: 'notFound' };
const notAllowed: NotAllowed = { kind: 'notAllowed' };
const notFound: NotFound = { kind: 'notFound' };

async function facts(): Promise<{ facts: AccessFacts; system: Connection }> {
  const system = await systemConnection();
  return { facts: await readAccessFacts(system), system };
}

/** The contacts of one organisation (or of none), deleted ones left out, by id. */
export async function listContacts(
  actorId: number,
  fileId: number | null,
): Promise<{ kind: 'ok'; contacts: Contact[] } | NotAllowed> {
  const { facts: f, system } = await facts();
  if (!contactGate(f, actorId, fileId, 'contacts.view')) return notAllowed;
  return { kind: 'ok', contacts: await contactsOf(system, fileId) };
}

export type SaveContactResult =
  | { kind: 'ok'; id: number; name: string }
  | { kind: 'errors'; codes: ContactFieldCode[] }
  | NotAllowed
  | NotFound;

/** Saves a new contact (`id` null) or changes one of that organisation that is not deleted. */
export async function saveContact(
  actorId: number,
  fileId: number | null,
  id: number | null,
  fields: ContactFields,
  now: Date,
): Promise<SaveContactResult> {
  const { facts: f, system } = await facts();
  if (!contactGate(f, actorId, fileId, 'contacts.manage')) return notAllowed;
  const clean = normaliseContact(fields);
  const codes = contactFieldCodes(clean);
  if (codes.length > 0) return { kind: 'errors', codes };
  await setSessionUser(actorId);
  if (id === null) return { kind: 'ok', id: await addContact(system, fileId, clean), name: clean.name };
  const changed = await changeContact(system, id, fileId, clean, localTimestamp(now));
  return changed ? { kind: 'ok', id, name: clean.name } : notFound;
}

export async function setContactActiveAs(
  actorId: number,
  fileId: number | null,
  id: number,
  active: boolean,
  now: Date,
): Promise<{ kind: 'ok' } | NotAllowed | NotFound> {
  const { facts: f, system } = await facts();
  if (!contactGate(f, actorId, fileId, 'contacts.manage')) return notAllowed;
  await setSessionUser(actorId);
  return (await setContactActive(system, id, fileId, active, localTimestamp(now)))
    ? { kind: 'ok' }
    : notFound;
}

export async function deleteContactAs(
  actorId: number,
  fileId: number | null,
  id: number,
  now: Date,
): Promise<{ kind: 'ok' } | NotAllowed | NotFound> {
  const { facts: f, system } = await facts();
  if (!contactGate(f, actorId, fileId, 'contacts.manage')) return notAllowed;
  await setSessionUser(actorId);
  return (await deleteContact(system, id, fileId, localTimestamp(now))) ? { kind: 'ok' } : notFound;
}

/** Puts a person in no organisation into `targetFileId`, once; a second try answers alreadyInTrust. */
export async function assignContactAs(
  actorId: number,
  id: number,
  targetFileId: number,
  now: Date,
): Promise<{ kind: 'ok' } | { kind: 'alreadyInTrust' } | NotAllowed | NotFound> {
  const { facts: f, system } = await facts();
  const refusal = assignRefusal(f, actorId, await readContact(system, id), targetFileId);
  if (refusal !== null) return { kind: refusal };
  await setSessionUser(actorId);
  if (await assignContact(system, id, targetFileId, localTimestamp(now))) return { kind: 'ok' };
  // Someone else changed it meanwhile: say what it is now.
  const after = await readContact(system, id);
  return after && !after.deleted && after.fileId !== null ? { kind: 'alreadyInTrust' } : notFound;
}

/** For each organisation the actor may open, in list order, its active contacts. */
export async function activeContactsOfMyOrganisations(
  actorId: number,
): Promise<{ organisation: OrganisationFile; contacts: Contact[] }[]> {
  const { facts: f, system } = await facts();
  const mine = organisationsOfUser(f, actorId);
  const contacts = await activeContactsOf(
    system,
    mine.map((file) => file.id),
  );
  return mine.map((organisation) => ({
    organisation,
    contacts: contacts.filter((contact) => contact.fileId === organisation.id),
  }));
}

/** What the contacts page of the all-organisations home lists, and what the actor may change there. */
export interface HomeContacts {
  /** The organisations the actor may open, in list order. */
  organisations: OrganisationFile[];
  /** The actor may see and keep people in no organisation. */
  withNoTrust: boolean;
  /** The organisations whose contacts the actor may change. */
  manageable: number[];
  contacts: Contact[];
}

export async function contactsForHome(actorId: number): Promise<HomeContacts> {
  const { facts: f, system } = await facts();
  const organisations = organisationsOfUser(f, actorId);
  const withNoTrust = contactGate(f, actorId, null, 'contacts.view');
  const contacts = await contactsForAdmin(
    system,
    organisations.map((file) => file.id),
    withNoTrust,
  );
  return {
    organisations,
    withNoTrust,
    manageable: organisations
      .filter((file) => contactGate(f, actorId, file.id, 'contacts.manage'))
      .map((file) => file.id),
    contacts,
  };
}
