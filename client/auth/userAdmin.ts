// The decisions of the Users tab of an open organisation: adding a user here, making a user active or
// inactive, resetting a PIN, ending a wait, changing a role and giving or removing access. Each checks in
// a fixed order, answers the first refusal it meets (writing nothing) or ok with the writes to make.
// Every right is the actor's right in this organisation, and every target must have a role here: an admin
// of one organisation never reaches a user of the PC who has nothing to do with it.
import { localTimestamp } from '../domain/dates';
import type { Access } from '../data/types';
import {
  type AccessFacts,
  accessRow,
  activeAdminsIn,
  activeUserOf,
  adminWhereverUserWorks,
  isLastGlobalAdmin,
  openableOrganisation,
  roleIn,
  userOf,
  withAccess,
} from './accessFacts';
import { loginClearedEvent } from './events';
import { cleanLogin, cleanName, newUserErrors, pinError, type NewUserErrors } from './inputRules';
import { may } from './permissions';
import { hashPin, pinHashIterations, type HashOptions } from './pinHash';
import { strongRandomBytes } from './random';
import type { Role } from './roles';
import type { Decision, Write } from './writes';

/** The refusals of user and access management; screens turn them into texts (adminMessages.ts). */
export type AdminRefusal =
  | 'notAllowed'
  | 'noTrust'
  | 'self'
  | 'lastAdmin'
  | 'notHere'
  | 'otherOrganisations'
  | 'pinOtherOrganisations'
  | 'pinFormat';

export type AdminResult = { kind: 'ok' } | { kind: AdminRefusal };

/** Who acts, and the organisation whose Users tab they act in. */
export interface TabActor {
  actorId: number;
  /** The organisation file id of the tab. */
  here: number;
}

const refuse = <R>(kind: R): Decision<{ kind: R }> => ({ result: { kind }, writes: [] });
const ok = (writes: Write[]): Decision<AdminResult> => ({ result: { kind: 'ok' }, writes });

/** The actor is an active user, the organisation is listed and the actor's role there may manage it. */
export function mayManageHere(facts: AccessFacts, { actorId, here }: TabActor): boolean {
  return (
    activeUserOf(facts, actorId) !== undefined &&
    openableOrganisation(facts, here) !== undefined &&
    may(roleIn(facts, actorId, here), 'organisation.manage')
  );
}

const hasRoleHere = (facts: AccessFacts, userId: number, here: number) =>
  userOf(facts, userId) !== undefined && roleIn(facts, userId, here) !== null;

export interface NewUserHere {
  name: string;
  login: string;
  role: Role;
  pin: string;
}

export type AddUserResult =
  | { kind: 'ok'; name: string }
  | { kind: 'notAllowed' }
  | { kind: 'noOrganisation' }
  | { kind: 'errors'; errors: NewUserErrors };

/**
 * A user added from the tab, with the chosen role as the global role and access here in that role, in one
 * write; then the name copies into the books.
 */
export async function addUserHere(
  facts: AccessFacts,
  tab: TabActor,
  input: NewUserHere,
  now: Date,
  { iterations = pinHashIterations, random = strongRandomBytes }: HashOptions = {},
): Promise<Decision<AddUserResult>> {
  if (!mayManageHere(facts, tab)) return refuse('notAllowed');
  const errors = newUserErrors(
    input,
    facts.users.map((user) => user.login),
  );
  if (Object.keys(errors).length > 0) return { result: { kind: 'errors', errors }, writes: [] };
  const name = cleanName(input.name);
  const user = {
    name,
    login: cleanLogin(input.login),
    role: input.role,
    pinHash: await hashPin(input.pin, iterations, random),
    lang: userOf(facts, tab.actorId)?.lang ?? 'en',
    createdAt: localTimestamp(now),
  };
  return {
    result: { kind: 'ok', name },
    writes: [
      { kind: 'session', userId: tab.actorId },
      { kind: 'newUser', user, access: [{ organisationId: tab.here, role: input.role }] },
      { kind: 'mirrorUsers' },
    ],
  };
}

/**
 * Making a user active or inactive from the tab. Either way the target must have a role here. Making
 * inactive also keeps the actor, the last admin of the PC and of this organisation, and any user who works
 * where the actor is not admin (archived organisations included).
 */
export function setActiveHere(
  facts: AccessFacts,
  tab: TabActor,
  targetId: number,
  active: boolean,
): Decision<AdminResult> {
  if (!mayManageHere(facts, tab)) return refuse('notAllowed');
  if (!active) {
    if (targetId === tab.actorId) return refuse('self');
    if (isLastGlobalAdmin(facts, targetId)) return refuse('lastAdmin');
  }
  if (!hasRoleHere(facts, targetId, tab.here)) return refuse('notHere');
  if (!active) {
    if (!adminWhereverUserWorks(facts, tab.actorId, targetId)) return refuse('otherOrganisations');
    const admins = activeAdminsIn(facts, tab.here);
    if (admins.length === 1 && admins[0] === targetId) return refuse('lastAdmin');
  }
  return ok([
    { kind: 'session', userId: tab.actorId },
    { kind: 'userActive', userId: targetId, active },
    { kind: 'mirrorUsers' },
  ]);
}

/**
 * A temporary PIN for a user with a role here: stored as a hash with the must-change flag, and the user's
 * wait ended. Whoever sets a PIN can sign in as that user and open all they may open, so the actor must be
 * admin wherever the target works (archived organisations included). The PIN itself goes nowhere but into
 * the hash.
 */
export async function resetPinHere(
  facts: AccessFacts,
  tab: TabActor,
  targetId: number,
  pin: string,
  now: Date,
  { iterations = pinHashIterations, random = strongRandomBytes }: HashOptions = {},
): Promise<Decision<AdminResult>> {
  if (!mayManageHere(facts, tab)) return refuse('notAllowed');
  if (!hasRoleHere(facts, targetId, tab.here)) return refuse('notHere');
  if (!adminWhereverUserWorks(facts, tab.actorId, targetId)) return refuse('pinOtherOrganisations');
  if (pinError(pin) !== null) return refuse('pinFormat');
  const pinHash = await hashPin(pin, iterations, random);
  return ok([
    { kind: 'session', userId: tab.actorId },
    { kind: 'pinHash', userId: targetId, pinHash, mustChangePin: true },
    { kind: 'event', event: loginClearedEvent(tab.actorId, targetId, now) },
  ]);
}

/** Ends the wait after wrong PINs of a user with a role here. */
export function endWaitHere(
  facts: AccessFacts,
  tab: TabActor,
  targetId: number,
  now: Date,
): Decision<AdminResult> {
  if (!mayManageHere(facts, tab)) return refuse('notAllowed');
  if (!hasRoleHere(facts, targetId, tab.here)) return refuse('notHere');
  return ok([{ kind: 'event', event: loginClearedEvent(tab.actorId, targetId, now) }]);
}

/** What an access change asks: another role (with access), access given back, or access removed. */
export type AccessChange = { kind: 'role'; role: Role } | { kind: 'give' } | { kind: 'remove' };

/**
 * The access row a change leaves: a role given is active; access given back restores the role the user had
 * here (else data entry); access removed keeps the role for when it is given back.
 */
export function accessAfter(
  previous: Access | undefined,
  change: AccessChange,
  userId: number,
  organisationId: number,
): Access {
  const kept = previous?.role ?? 'dataEntry';
  const role = change.kind === 'role' ? change.role : kept;
  return { userId, organisationId, role, active: change.kind !== 'remove' };
}

/**
 * Writing the row would leave its organisation without an active admin where it had one. (An organisation
 * that has none may be given one.)
 */
export function leavesNoAdmin(facts: AccessFacts, row: Access): boolean {
  return (
    activeAdminsIn(facts, row.organisationId).length > 0 &&
    activeAdminsIn(withAccess(facts, row), row.organisationId).length === 0
  );
}

/** Writing `row` would change nothing: the same row, or access removed where there was none. */
export function sameAccess(previous: Access | undefined, row: Access): boolean {
  if (!previous) return !row.active;
  return previous.role === row.role && previous.active === row.active;
}

/**
 * A role changed, or access given or removed, in the organisation of the tab, which must be the open one.
 * An unchanged row writes nothing.
 */
export function changeAccessHere(
  facts: AccessFacts,
  tab: TabActor,
  open: number | null,
  targetId: number,
  change: AccessChange,
): Decision<AdminResult> {
  if (open !== tab.here) return refuse('notAllowed');
  if (!mayManageHere(facts, tab) || userOf(facts, targetId) === undefined) return refuse('notAllowed');
  const previous = accessRow(facts, targetId, tab.here);
  const row = accessAfter(previous, change, targetId, tab.here);
  if (leavesNoAdmin(facts, row)) return refuse('lastAdmin');
  if (sameAccess(previous, row)) return ok([]);
  return ok([
    { kind: 'session', userId: tab.actorId },
    { kind: 'access', access: row },
  ]);
}
