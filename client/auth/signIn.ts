// Signing in with a PIN, and the own PIN change that follows a reset. Each decision is pure apart from the
// hashing: it takes what the data layer read and answers the result with the writes to make first.
import { eventRow, loginEvent, loginFailedEvent, setupEvent } from './events';
import { pinPairError, type PinCode } from './inputRules';
import { hashPin, pinHashIterations, verifyPin, type HashOptions } from './pinHash';
import { strongRandomBytes } from './random';
import { createRecoveryCode } from './recovery';
import type { User } from './user';
import { pinWait, withEvent, type EventRow } from './waits';
import type { Decision } from './writes';

export type SignInRefusal =
  | { kind: 'unknownUser' }
  | { kind: 'inactive' }
  | { kind: 'wait'; seconds: number }
  | { kind: 'wrongPin'; triesLeft: number };

/** A sign-in that finished first run also answers the new recovery code, for showing once before the home. */
export type SignInResult = { kind: 'ok'; user: User; recoveryCode?: string } | SignInRefusal;

export interface SignInFacts {
  /** The chosen user, found among all users (active or not); undefined when there is none with that id. */
  user: User | undefined;
  /** The newest 50 audit rows of entity `user` with this user's id, newest first. */
  events: readonly EventRow[];
  /** Reads the user's stored PIN hash; called only when the PIN is to be checked. */
  readPinHash: () => Promise<string>;
  /**
   * First run stopped after its admin was made and before its `setup` entry: the system file has users, no
   * `setup` entry, and its users did not come over from an older books file.
   */
  setupUnfinished?: boolean;
}

/** Whether the chosen user may try a PIN now: none when yes, else the refusal. Nothing is written. */
export function signInGate(
  user: User | undefined,
  events: readonly EventRow[],
  now: Date,
): SignInRefusal | null {
  if (user === undefined) return { kind: 'unknownUser' };
  if (!user.active) return { kind: 'inactive' };
  const { waitSeconds } = pinWait(events, now);
  return waitSeconds > 0 ? { kind: 'wait', seconds: waitSeconds } : null;
}

/**
 * A sign-in try. A wrong PIN is logged first and answered with the wait it started or the tries left; a right
 * one makes the user the session's user and is logged as `login`. When first run stopped half-way and an
 * admin signs in, first run is finished: a recovery code is made for this admin to see, and then the `setup`
 * entry is written, last, so that a failure before it leaves first run unfinished and the next sign-in tries
 * again.
 */
export async function signIn(
  facts: SignInFacts,
  pin: string,
  now: Date,
  { iterations = pinHashIterations, random = strongRandomBytes }: HashOptions = {},
): Promise<Decision<SignInResult>> {
  const refusal = signInGate(facts.user, facts.events, now);
  if (refusal !== null || facts.user === undefined)
    return { result: refusal ?? { kind: 'unknownUser' }, writes: [] };
  const user = facts.user;

  if (!(await verifyPin(pin, await facts.readPinHash()))) {
    const failed = loginFailedEvent(user.id, now);
    const after = pinWait(withEvent(facts.events, eventRow(failed)), now);
    return {
      result:
        after.waitSeconds > 0
          ? { kind: 'wait', seconds: after.waitSeconds }
          : { kind: 'wrongPin', triesLeft: after.triesLeft },
      writes: [{ kind: 'event', event: failed }],
    };
  }
  const signedIn: Decision<SignInResult> = {
    result: { kind: 'ok', user },
    writes: [
      { kind: 'session', userId: user.id },
      { kind: 'event', event: loginEvent(user.id, now) },
    ],
  };
  if (!facts.setupUnfinished || user.role !== 'admin') return signedIn;
  const code = await createRecoveryCode({ id: user.id, role: 'admin' }, now, { iterations, random });
  if (code.result.kind !== 'ok') throw new Error('an admin could not make a recovery code');
  return {
    result: { kind: 'ok', user, recoveryCode: code.result.code },
    writes: [...signedIn.writes, ...code.writes, { kind: 'event', event: setupEvent(user.id, now) }],
  };
}

export type PinChangeResult = { kind: 'ok'; user: User } | { kind: PinCode };

/**
 * The signed-in user's own new PIN after a reset: checked as a pair, stored with the must-change flag cleared.
 * The session's user is already this user, so the file logs the change as theirs.
 */
export async function changeOwnPin(
  user: User,
  pin: string,
  pin2: string,
  { iterations = pinHashIterations, random = strongRandomBytes }: HashOptions = {},
): Promise<Decision<PinChangeResult>> {
  const error = pinPairError(pin, pin2);
  if (error !== null) return { result: { kind: error }, writes: [] };
  const pinHash = await hashPin(pin, iterations, random);
  return {
    result: { kind: 'ok', user: { ...user, mustChangePin: false } },
    writes: [{ kind: 'pinHash', userId: user.id, pinHash, mustChangePin: false }],
  };
}
