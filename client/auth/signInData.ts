// The sign-in, PIN-change and recovery decisions carried out against the files: each reads what its decision
// needs through the data layer, decides, makes the writes in order and stops at the first failure, and only
// then answers. So a wrong PIN or code is answered only once its history row is in the log, and a failure to
// write it surfaces as a failure rather than as a refusal that left no trace.
import type { Connection } from '../data/connection';
import { systemConnection } from '../data/connections';
import { listOrganisationFiles } from '../data/ops/organisations';
import { lastSignIn, listUsers, pinHashOf, recentEvents, setupUnfinished } from '../data/ops/users';
import { readSetting } from '../data/session';
import type { User } from '../data/types';
import { applyDecision, RECOVERY_HASH_KEY } from './applyWrites';
import { changeOwnPin, signIn, type PinChangeResult, type SignInResult } from './signIn';
import {
  clearWait,
  createRecoveryCode,
  recoverWithCode,
  type Actor,
  type RecoveryInput,
  type RecoveryResult,
} from './recovery';
import type { HashOptions } from './pinHash';
import { pinWait, recoveryWait } from './waits';

export { applyDecision, RECOVERY_HASH_KEY, writeSignInEvent } from './applyWrites';

export interface SignInScreenFacts {
  users: User[];
  /** The newest sign-in of any user, or null. */
  last: { name: string; at: string } | null;
  /** Whether a recovery code exists (`forgotPin` shows only then). */
  recoveryExists: boolean;
  /** How many organisations the PC lists (archived ones left out). */
  organisationCount: number;
}

/** What the sign-in screen shows on entry. */
export async function readSignInScreen(): Promise<SignInScreenFacts> {
  const system = await systemConnection();
  const [users, last, hash, files] = await Promise.all([
    listUsers(system),
    lastSignIn(system),
    readSetting(system, RECOVERY_HASH_KEY),
    listOrganisationFiles(system),
  ]);
  return {
    users,
    last,
    recoveryExists: hash !== null,
    organisationCount: files.filter((file) => !file.archived).length,
  };
}

async function userEvents(system: Connection, userId: number) {
  return recentEvents(system, 'user', userId);
}

/** The chosen user's wait in seconds, as the form polls it. */
export async function readPinWait(userId: number, now: Date): Promise<number> {
  const system = await systemConnection();
  return pinWait(await userEvents(system, userId), now).waitSeconds;
}

/**
 * A sign-in try with the chosen user's PIN. An admin signing in on a PC whose first run stopped half-way
 * finishes it, and the answer carries the new recovery code.
 */
export async function trySignIn(
  userId: number,
  pin: string,
  now: Date,
  options: HashOptions = {},
): Promise<SignInResult> {
  const system = await systemConnection();
  const [users, events, unfinished] = await Promise.all([
    listUsers(system),
    userEvents(system, userId),
    setupUnfinished(system),
  ]);
  const user = users.find((candidate) => candidate.id === userId);
  const decision = await signIn(
    {
      user,
      events,
      readPinHash: async () => (await pinHashOf(system, userId)) ?? '',
      setupUnfinished: unfinished,
    },
    pin,
    now,
    options,
  );
  return applyDecision(decision);
}

/** The signed-in user's own new PIN after a reset. */
export async function saveOwnPin(user: User, pin: string, pin2: string): Promise<PinChangeResult> {
  return applyDecision(await changeOwnPin(user, pin, pin2));
}

/** A try with the recovery code for the chosen admin. */
export async function tryRecovery(
  adminId: number,
  input: RecoveryInput,
  now: Date,
  options: HashOptions = {},
): Promise<RecoveryResult> {
  const system = await systemConnection();
  const [users, hash, events] = await Promise.all([
    listUsers(system),
    readSetting(system, RECOVERY_HASH_KEY),
    recentEvents(system, 'recovery'),
  ]);
  const admin = users.find((candidate) => candidate.id === adminId);
  return applyDecision(await recoverWithCode({ recoveryHash: hash, admin, events }, input, now, options));
}

/** The recovery form's wait, shared by all admins, in seconds. */
export async function readRecoveryWait(now: Date): Promise<number> {
  const system = await systemConnection();
  return recoveryWait(await recentEvents(system, 'recovery'), now).waitSeconds;
}

/** A new recovery code for the actor to be shown once; null when the actor's role may not make one. */
export async function makeRecoveryCode(
  actor: Actor,
  now: Date,
  options: HashOptions = {},
): Promise<string | null> {
  const result = await applyDecision(await createRecoveryCode(actor, now, options));
  return result.kind === 'ok' ? result.code : null;
}

/** An admin ends a user's wait; false when the actor's role may not. */
export async function endWait(actor: Actor, targetId: number, now: Date): Promise<boolean> {
  const result = await applyDecision(clearWait(actor, targetId, now));
  return result.kind === 'ok';
}
