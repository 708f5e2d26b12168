// Making a recovery code, signing an admin in with one, and ending a user's wait. Like sign-in, each decision
// takes what the data layer read and answers with the writes to make first.
import {
  eventRow,
  loginClearedEvent,
  loginEvent,
  recoveryCreatedEvent,
  recoveryFailedEvent,
  recoveryUsedEvent,
} from './events';
import { pinPairError } from './inputRules';
import { hashPin, pinHashIterations, type HashOptions } from './pinHash';
import { may } from './permissions';
import { strongRandomBytes } from './random';
import { checkRecoveryCode, hashRecoveryCode, makeRecoveryCode } from './recoveryCode';
import type { Role } from './roles';
import type { User } from './user';
import { recoveryWait, withEvent, type EventRow } from './waits';
import type { Decision, Write } from './writes';

/** The signed-in user acting, with the role that counts where the action is taken. */
export interface Actor {
  id: number;
  role: Role;
}

export type NotAllowed = { kind: 'notAllowed' };

/**
 * A new code for the actor to show once, replacing any earlier one, which stops working at once. Only a
 * role that may manage the organisation makes one. The code is the only secret ever answered: it is the one
 * showing of it.
 */
export async function createRecoveryCode(
  actor: Actor,
  now: Date,
  { iterations = pinHashIterations, random = strongRandomBytes }: HashOptions = {},
): Promise<Decision<{ kind: 'ok'; code: string } | NotAllowed>> {
  if (!may(actor.role, 'organisation.manage')) return { result: { kind: 'notAllowed' }, writes: [] };
  const code = makeRecoveryCode(random);
  const hash = await hashRecoveryCode(code, iterations, random);
  return {
    result: { kind: 'ok', code },
    writes: [
      { kind: 'recoveryHash', hash },
      { kind: 'event', event: recoveryCreatedEvent(actor.id, now) },
    ],
  };
}

export type RecoveryRefusal =
  | { kind: 'noCode' }
  | { kind: 'notAdmin' }
  | { kind: 'pinFormat' }
  | { kind: 'pinMismatch' }
  | { kind: 'wait'; seconds: number }
  | { kind: 'wrongCode'; triesLeft: number };

export type RecoveryResult = { kind: 'ok'; admin: User; code: string } | RecoveryRefusal;

export interface RecoveryFacts {
  /** The setting `recovery.hash`, or null when no code was ever made. */
  recoveryHash: string | null;
  /** The chosen user, found among all users; undefined when there is none with that id. */
  admin: User | undefined;
  /** The newest 50 audit rows of entity `recovery` (any id), newest first. */
  events: readonly EventRow[];
}

export interface RecoveryInput {
  code: string;
  pin: string;
  pin2: string;
}

/**
 * A try with the recovery code. Only an active user whose global role is admin may use it. A wrong code is
 * logged first (the wait it counts towards is shared by all admins); the right one sets the admin's new PIN,
 * signs them in and replaces the code at once with a new one, answered for showing.
 */
export async function recoverWithCode(
  facts: RecoveryFacts,
  input: RecoveryInput,
  now: Date,
  { iterations = pinHashIterations, random = strongRandomBytes }: HashOptions = {},
): Promise<Decision<RecoveryResult>> {
  const refuse = (result: RecoveryRefusal): Decision<RecoveryResult> => ({ result, writes: [] });
  const { recoveryHash, admin } = facts;
  if (recoveryHash === null) return refuse({ kind: 'noCode' });
  if (admin === undefined || !admin.active || admin.role !== 'admin') return refuse({ kind: 'notAdmin' });
  const pinError = pinPairError(input.pin, input.pin2);
  if (pinError !== null) return refuse({ kind: pinError });
  const before = recoveryWait(facts.events, now);
  if (before.waitSeconds > 0) return refuse({ kind: 'wait', seconds: before.waitSeconds });

  if (!(await checkRecoveryCode(input.code, recoveryHash))) {
    const failed = recoveryFailedEvent(admin.name, now);
    const after = recoveryWait(withEvent(facts.events, eventRow(failed)), now);
    return {
      result:
        after.waitSeconds > 0
          ? { kind: 'wait', seconds: after.waitSeconds }
          : { kind: 'wrongCode', triesLeft: after.triesLeft },
      writes: [{ kind: 'event', event: failed }],
    };
  }

  const pinHash = await hashPin(input.pin, iterations, random);
  const next = await createRecoveryCode({ id: admin.id, role: 'admin' }, now, { iterations, random });
  if (next.result.kind !== 'ok') throw new Error('an admin could not make a recovery code');
  const writes: Write[] = [
    { kind: 'session', userId: admin.id },
    { kind: 'pinHash', userId: admin.id, pinHash, mustChangePin: false },
    { kind: 'event', event: recoveryUsedEvent(admin.id, now) },
    { kind: 'event', event: loginEvent(admin.id, now) },
    ...next.writes,
  ];
  return {
    result: { kind: 'ok', admin: { ...admin, mustChangePin: false }, code: next.result.code },
    writes,
  };
}

/** An admin ends the wait of `targetId`: the next try of that user is free again. */
export function clearWait(actor: Actor, targetId: number, now: Date): Decision<{ kind: 'ok' } | NotAllowed> {
  if (!may(actor.role, 'organisation.manage')) return { result: { kind: 'notAllowed' }, writes: [] };
  return {
    result: { kind: 'ok' },
    writes: [{ kind: 'event', event: loginClearedEvent(actor.id, targetId, now) }],
  };
}
