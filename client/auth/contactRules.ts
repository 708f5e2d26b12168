// Who may read and change contact persons. Every question is asked of the contact's own organisation: the
// actor's role there must carry the right. People in no organisation yet are for those who are admin or
// manager in at least one organisation. Pure: the facts come from the system file.
import {
  type AccessFacts,
  activeUserOf,
  openableOrganisation,
  organisationsOfUser,
  roleIn,
} from './accessFacts';
import { may, type Permission } from './permissions';

export type ContactPermission = Extract<Permission, 'contacts.view' | 'contacts.manage'>;

const keepsContacts = (facts: AccessFacts, actorId: number, organisationId: number) => {
  const role = roleIn(facts, actorId, organisationId);
  return role === 'admin' || role === 'manager';
};

/** The actor is admin or manager in at least one listed organisation: people in no organisation are theirs. */
export function keepsContactsSomewhere(facts: AccessFacts, actorId: number): boolean {
  return organisationsOfUser(facts, actorId).some((file) => keepsContacts(facts, actorId, file.id));
}

/** The gate of a contact operation: the actor is active and may do `permission` with the contacts of `fileId`. */
export function contactGate(
  facts: AccessFacts,
  actorId: number,
  fileId: number | null,
  permission: ContactPermission,
): boolean {
  if (activeUserOf(facts, actorId) === undefined) return false;
  if (fileId === null) return keepsContactsSomewhere(facts, actorId);
  return openableOrganisation(facts, fileId) !== undefined && may(roleIn(facts, actorId, fileId), permission);
}

export type AssignRefusal = 'notAllowed' | 'notFound' | 'alreadyInTrust';

/**
 * Putting a person in no organisation into one, checked in order: the actor keeps contacts somewhere; the
 * contact exists and is not deleted; it is in no organisation yet; the target is listed and the actor is
 * admin or manager there. Null when it may go ahead.
 */
export function assignRefusal(
  facts: AccessFacts,
  actorId: number,
  contact: { fileId: number | null; deleted: boolean } | null,
  targetFileId: number,
): AssignRefusal | null {
  if (activeUserOf(facts, actorId) === undefined || !keepsContactsSomewhere(facts, actorId))
    return 'notAllowed';
  if (contact === null || contact.deleted) return 'notFound';
  if (contact.fileId !== null) return 'alreadyInTrust';
  if (openableOrganisation(facts, targetFileId) === undefined || !keepsContacts(facts, actorId, targetFileId))
    return 'notAllowed';
  return null;
}
