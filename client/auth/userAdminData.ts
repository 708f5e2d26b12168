// User and access management carried out against the system file: each operation reads the users, the
// access rows and the organisation list afresh, decides (userAdmin.ts, userAdminHome.ts), makes the writes
// in order and only then answers. The Users tab acts in the open organisation only: an operation for any
// other is refused.
import type { Connection } from '../data/connection';
import { checkedConnections, systemConnection } from '../data/connections';
import { listAccess, listOrganisationFiles } from '../data/ops/organisations';
import { listUsers, recentEventsOfUsers } from '../data/ops/users';
import { readSetting } from '../data/session';
import type { AccessFacts } from './accessFacts';
import { adminOfEveryOrganisation } from './accessFacts';
import { applyDecision, RECOVERY_HASH_KEY } from './applyWrites';
import type { HashOptions } from './pinHash';
import { createRecoveryCode } from './recovery';
import {
  type AccessChange,
  type AddUserResult,
  addUserHere,
  type AdminResult,
  changeAccessHere,
  endWaitHere,
  type NewUserHere,
  resetPinHere,
  setActiveHere,
  type TabActor,
} from './userAdmin';
import {
  addUserForSeveral,
  type CellValue,
  changeCell,
  type HomeAction,
  manageFromHome,
  type NewUserForSeveral,
} from './userAdminHome';
import { pinWait } from './waits';

export async function readAccessFacts(system: Connection): Promise<AccessFacts> {
  const [users, access, files] = await Promise.all([
    listUsers(system),
    listAccess(system),
    listOrganisationFiles(system),
  ]);
  return { users, access, files };
}

/** What the user screens show: the facts, each user's wait in seconds, and whether a recovery code exists. */
export interface UsersView extends AccessFacts {
  waits: ReadonlyMap<number, number>;
  recoveryExists: boolean;
}

export async function readUsersView(now: Date): Promise<UsersView> {
  const system = await systemConnection();
  const [facts, events, hash] = await Promise.all([
    readAccessFacts(system),
    recentEventsOfUsers(system),
    readSetting(system, RECOVERY_HASH_KEY),
  ]);
  const waits = new Map<number, number>();
  for (const user of facts.users) {
    const seconds = pinWait(events.get(user.id) ?? [], now).waitSeconds;
    if (seconds > 0) waits.set(user.id, seconds);
  }
  return { ...facts, waits, recoveryExists: hash !== null };
}

/** The facts for an operation of the tab, and the organisation that is open now (null when unlisted). */
async function tabFacts(): Promise<{ facts: AccessFacts; open: number | null }> {
  const { system, file } = await checkedConnections();
  const facts = await readAccessFacts(system);
  return { facts, open: facts.files.find((listed) => listed.file === file)?.id ?? null };
}

const notOpen = { kind: 'notAllowed' } as const;

export async function addUserInTab(
  tab: TabActor,
  input: NewUserHere,
  now: Date,
  options?: HashOptions,
): Promise<AddUserResult> {
  const { facts, open } = await tabFacts();
  if (open !== tab.here) return notOpen;
  return applyDecision(await addUserHere(facts, tab, input, now, options));
}

export async function setActiveInTab(tab: TabActor, targetId: number, active: boolean): Promise<AdminResult> {
  const { facts, open } = await tabFacts();
  if (open !== tab.here) return notOpen;
  return applyDecision(setActiveHere(facts, tab, targetId, active));
}

export async function resetPinInTab(
  tab: TabActor,
  targetId: number,
  pin: string,
  now: Date,
  options?: HashOptions,
): Promise<AdminResult> {
  const { facts, open } = await tabFacts();
  if (open !== tab.here) return notOpen;
  return applyDecision(await resetPinHere(facts, tab, targetId, pin, now, options));
}

export async function endWaitInTab(tab: TabActor, targetId: number, now: Date): Promise<AdminResult> {
  const { facts, open } = await tabFacts();
  if (open !== tab.here) return notOpen;
  return applyDecision(endWaitHere(facts, tab, targetId, now));
}

export async function changeAccessInTab(
  tab: TabActor,
  targetId: number,
  change: AccessChange,
): Promise<AdminResult> {
  const { facts, open } = await tabFacts();
  return applyDecision(changeAccessHere(facts, tab, open, targetId, change));
}

/**
 * A new recovery code made from the tab, for the actor to see once; null unless the actor is admin of every
 * organisation on the PC that is not archived (the code resets the PIN of any global admin).
 */
export async function makeRecoveryCodeInTab(
  tab: TabActor,
  now: Date,
  options?: HashOptions,
): Promise<string | null> {
  const { facts, open } = await tabFacts();
  if (open !== tab.here || !adminOfEveryOrganisation(facts, tab.actorId)) return null;
  const decision = await createRecoveryCode({ id: tab.actorId, role: 'admin' }, now, options);
  const result = await applyDecision(decision);
  return result.kind === 'ok' ? result.code : null;
}

export async function manageUserFromHome(
  actorId: number,
  targetId: number,
  action: HomeAction,
  now: Date,
  pin = '',
  options?: HashOptions,
): Promise<AdminResult> {
  const facts = await readAccessFacts(await systemConnection());
  return applyDecision(await manageFromHome(facts, actorId, targetId, action, now, pin, options));
}

export async function changeGridCell(
  actorId: number,
  targetId: number,
  organisationId: number,
  value: CellValue,
): Promise<AdminResult> {
  const facts = await readAccessFacts(await systemConnection());
  return applyDecision(changeCell(facts, actorId, targetId, organisationId, value));
}

export async function addUserFromHome(
  actorId: number,
  input: NewUserForSeveral,
  now: Date,
  options?: HashOptions,
): Promise<AddUserResult> {
  const facts = await readAccessFacts(await systemConnection());
  return applyDecision(await addUserForSeveral(facts, actorId, input, now, options));
}
