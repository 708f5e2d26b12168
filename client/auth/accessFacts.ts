// What the decisions about users and access read from the system file, and the terms they are asked in.
// A right is always asked of one organisation: the role a user holds there, never the highest role the
// user holds anywhere.
import type { Access, OrganisationFile, User } from '../data/types';
import type { Role } from './roles';

/** All users, all access rows and the organisation list, as read together. */
export interface AccessFacts {
  users: readonly User[];
  access: readonly Access[];
  files: readonly OrganisationFile[];
}

export function userOf(facts: AccessFacts, userId: number): User | undefined {
  return facts.users.find((user) => user.id === userId);
}

export function activeUserOf(facts: AccessFacts, userId: number): User | undefined {
  const user = userOf(facts, userId);
  return user?.active ? user : undefined;
}

/** A listed organisation that is not archived; undefined otherwise. */
export function openableOrganisation(
  facts: AccessFacts,
  organisationId: number,
): OrganisationFile | undefined {
  return facts.files.find((file) => file.id === organisationId && !file.archived);
}

/** The user's access row for the organisation, active or not. */
export function accessRow(facts: AccessFacts, userId: number, organisationId: number): Access | undefined {
  return facts.access.find((row) => row.userId === userId && row.organisationId === organisationId);
}

/** The role of the user in the organisation: the role of an active access row, else none. */
export function roleIn(facts: AccessFacts, userId: number, organisationId: number): Role | null {
  const row = accessRow(facts, userId, organisationId);
  return row?.active ? row.role : null;
}

/** The listed, not archived organisations where the user has a role, in list order. */
export function organisationsOfUser(facts: AccessFacts, userId: number): OrganisationFile[] {
  return facts.files.filter((file) => !file.archived && roleIn(facts, userId, file.id) !== null);
}

/** Every organisation where the user has an active access row, archived ones included. */
export function organisationIdsWithAccess(facts: AccessFacts, userId: number): number[] {
  return facts.access.filter((row) => row.userId === userId && row.active).map((row) => row.organisationId);
}

/**
 * The actor is admin wherever the target has an active access row, archived organisations included: only
 * then may the actor act for the whole of the target's work (switch them off, set their PIN).
 */
export function adminWhereverUserWorks(facts: AccessFacts, actorId: number, targetId: number): boolean {
  return organisationIdsWithAccess(facts, targetId).every((id) => roleIn(facts, actorId, id) === 'admin');
}

/**
 * The actor is an active user and admin of every organisation on the PC that is not archived. The PC's
 * recovery code resets the PIN of any global admin, so only such a user makes or replaces it.
 */
export function adminOfEveryOrganisation(facts: AccessFacts, actorId: number): boolean {
  const listed = facts.files.filter((file) => !file.archived);
  return (
    activeUserOf(facts, actorId) !== undefined &&
    listed.length > 0 &&
    listed.every((file) => roleIn(facts, actorId, file.id) === 'admin')
  );
}

/** The active users whose role in the organisation is admin. */
export function activeAdminsIn(facts: AccessFacts, organisationId: number): number[] {
  return facts.users
    .filter((user) => user.active && roleIn(facts, user.id, organisationId) === 'admin')
    .map((user) => user.id);
}

/** The user is the only active user whose role on the PC (the global role) is admin. */
export function isLastGlobalAdmin(facts: AccessFacts, userId: number): boolean {
  const admins = facts.users.filter((user) => user.active && user.role === 'admin');
  return admins.length === 1 && admins[0]?.id === userId;
}

/** The facts as they would read after an access row was written. */
export function withAccess(facts: AccessFacts, row: Access): AccessFacts {
  const others = facts.access.filter(
    (a) => a.userId !== row.userId || a.organisationId !== row.organisationId,
  );
  return { ...facts, access: [...others, row] };
}
