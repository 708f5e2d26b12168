// The decisions of the users page of the all-organisations home: managing a user (end the wait, reset the
// PIN, make active or inactive), changing a cell of the access grid, and adding a user for several
// organisations. Nobody manages themselves here; an admin acts only on users of organisations where they
// are admin, and switches a user off only when they are admin everywhere that user works.
import { localTimestamp } from '../domain/dates';
import {
  type AccessFacts,
  accessRow,
  activeAdminsIn,
  activeUserOf,
  adminWhereverUserWorks,
  isLastGlobalAdmin,
  openableOrganisation,
  organisationsOfUser,
  roleIn,
  userOf,
} from './accessFacts';
import { loginClearedEvent } from './events';
import { cleanLogin, cleanName, newUserErrors, pinError } from './inputRules';
import { hashPin, pinHashIterations, type HashOptions } from './pinHash';
import { strongRandomBytes } from './random';
import { highestRole, type Role } from './roles';
import {
  accessAfter,
  type AddUserResult,
  type AdminRefusal,
  type AdminResult,
  leavesNoAdmin,
  sameAccess,
} from './userAdmin';
import type { Decision, Write } from './writes';

const refuse = <R>(kind: R): Decision<{ kind: R }> => ({ result: { kind }, writes: [] });
const ok = (writes: Write[]): Decision<AdminResult> => ({ result: { kind: 'ok' }, writes });

export type HomeAction = 'endWait' | 'resetPin' | 'activate' | 'deactivate';

/** The checks every action of the home's manage dialog shares, in their order; null when all pass. */
function manageRefusal(
  facts: AccessFacts,
  actorId: number,
  targetId: number,
  action: HomeAction,
): AdminRefusal | null {
  if (activeUserOf(facts, actorId) === undefined) return 'notAllowed';
  if (userOf(facts, targetId) === undefined) return 'notAllowed';
  if (targetId === actorId) return 'self';
  const theirs = organisationsOfUser(facts, targetId);
  if (theirs.length === 0) return 'notHere';
  const adminIn = (id: number) => roleIn(facts, actorId, id) === 'admin';
  if (!theirs.some((file) => adminIn(file.id))) return 'notAllowed';
  if (action === 'deactivate') {
    if (!theirs.every((file) => adminIn(file.id))) return 'otherOrganisations';
    const onlyAdmin = (id: number) => {
      const admins = activeAdminsIn(facts, id);
      return admins.length === 1 && admins[0] === targetId;
    };
    if (theirs.some((file) => onlyAdmin(file.id))) return 'lastAdmin';
    if (isLastGlobalAdmin(facts, targetId)) return 'lastAdmin';
  }
  return null;
}

/** Whether the viewer may open the manage dialog of a user at all (the checks common to every action). */
export function mayManageFromHome(facts: AccessFacts, actorId: number, targetId: number): boolean {
  return manageRefusal(facts, actorId, targetId, 'endWait') === null;
}

/**
 * One action of the home's manage dialog. A reset PIN is stored as a hash with the must-change flag and
 * ends the wait, like ending the wait itself; only an actor who is admin wherever the target works (archived
 * organisations included) sets one.
 */
export async function manageFromHome(
  facts: AccessFacts,
  actorId: number,
  targetId: number,
  action: HomeAction,
  now: Date,
  pin = '',
  { iterations = pinHashIterations, random = strongRandomBytes }: HashOptions = {},
): Promise<Decision<AdminResult>> {
  const refusal = manageRefusal(facts, actorId, targetId, action);
  if (refusal !== null) return refuse(refusal);
  const session: Write = { kind: 'session', userId: actorId };
  const cleared: Write = { kind: 'event', event: loginClearedEvent(actorId, targetId, now) };
  switch (action) {
    case 'endWait':
      return ok([session, cleared]);
    case 'resetPin': {
      if (!adminWhereverUserWorks(facts, actorId, targetId)) return refuse('pinOtherOrganisations');
      if (pinError(pin) !== null) return refuse('pinFormat');
      const pinHash = await hashPin(pin, iterations, random);
      return ok([session, { kind: 'pinHash', userId: targetId, pinHash, mustChangePin: true }, cleared]);
    }
    case 'activate':
    case 'deactivate':
      return ok([session, { kind: 'userActive', userId: targetId, active: action === 'activate' }]);
  }
}

/** A cell of the grid set to a role, or to no access. */
export type CellValue = Role | 'none';

/**
 * A cell of the access grid changed: never the actor's own, only in a listed organisation where the actor
 * is admin, and never leaving it without an active admin. No access keeps the role for later.
 */
export function changeCell(
  facts: AccessFacts,
  actorId: number,
  targetId: number,
  organisationId: number,
  value: CellValue,
): Decision<AdminResult> {
  if (activeUserOf(facts, actorId) === undefined) return refuse('notAllowed');
  if (targetId === actorId) return refuse('self');
  if (openableOrganisation(facts, organisationId) === undefined) return refuse('noTrust');
  if (roleIn(facts, actorId, organisationId) !== 'admin') return refuse('notAllowed');
  if (userOf(facts, targetId) === undefined) return refuse('notAllowed');
  const previous = accessRow(facts, targetId, organisationId);
  const row = accessAfter(
    previous,
    value === 'none' ? { kind: 'remove' } : { kind: 'role', role: value },
    targetId,
    organisationId,
  );
  if (leavesNoAdmin(facts, row)) return refuse('lastAdmin');
  if (sameAccess(previous, row)) return ok([]);
  return ok([
    { kind: 'session', userId: actorId },
    { kind: 'access', access: row },
  ]);
}

export interface NewUserForSeveral {
  name: string;
  login: string;
  pin: string;
  pin2: string;
  /** The organisations chosen, each with its role; organisations left at no access are not listed. */
  access: readonly { organisationId: number; role: Role }[];
}

/**
 * A user added from the home with access to the organisations chosen, where the actor must be admin, the
 * highest chosen role as the global role, in one write.
 */
export async function addUserForSeveral(
  facts: AccessFacts,
  actorId: number,
  input: NewUserForSeveral,
  now: Date,
  { iterations = pinHashIterations, random = strongRandomBytes }: HashOptions = {},
): Promise<Decision<AddUserResult>> {
  const actor = activeUserOf(facts, actorId);
  if (actor === undefined) return refuse('notAllowed');
  if (input.access.length === 0) return refuse('noOrganisation');
  const ids = input.access.map((a) => a.organisationId);
  if (new Set(ids).size !== ids.length) return refuse('notAllowed');
  const adminThere = (id: number) =>
    openableOrganisation(facts, id) !== undefined && roleIn(facts, actorId, id) === 'admin';
  if (!ids.every(adminThere)) return refuse('notAllowed');
  const errors = newUserErrors(
    input,
    facts.users.map((user) => user.login),
  );
  if (Object.keys(errors).length > 0) return { result: { kind: 'errors', errors }, writes: [] };
  const name = cleanName(input.name);
  const user = {
    name,
    login: cleanLogin(input.login),
    role: highestRole(input.access.map((a) => a.role)) ?? 'dataEntry',
    pinHash: await hashPin(input.pin, iterations, random),
    lang: actor.lang,
    createdAt: localTimestamp(now),
  };
  return {
    result: { kind: 'ok', name },
    writes: [
      { kind: 'session', userId: actorId },
      { kind: 'newUser', user, access: input.access },
    ],
  };
}
