// The sign-in history rows the client writes into the system file's audit log. Ids of users go into
// `entity_id` as text, the form the log's own triggers leave there, so that reading them back by id matches.
import { localTimestamp } from './timestamps';
import type { EventRow } from './waits';

export type SignInAction =
  | 'login'
  | 'login_failed'
  | 'login_cleared'
  | 'lock'
  | 'setup'
  | 'recovery_created'
  | 'recovery_used'
  | 'recovery_failed';

export type LockReason = 'manual' | 'idle';

/** One row for `INSERT INTO audit_log (at, user_id, action, entity, entity_id, new_json) VALUES (...)`. */
export interface AuditEvent {
  at: string;
  userId: number | null;
  action: SignInAction;
  entity: 'user' | 'recovery';
  entityId: string | null;
  newJson: string | null;
}

/** The six values of the write statement, in the order of its columns. */
export function auditEventValues(
  event: AuditEvent,
): [string, number | null, string, string, string | null, string | null] {
  return [event.at, event.userId, event.action, event.entity, event.entityId, event.newJson];
}

/** The row as the lockout reads it back. */
export function eventRow(event: AuditEvent): EventRow {
  return { at: event.at, action: event.action };
}

/** The text the log keeps in `entity_id` for a user, and the value to look a user's rows up by. */
export function userEntityId(userId: number): string {
  return String(userId);
}

function userEvent(
  action: SignInAction,
  actorId: number,
  targetId: number,
  now: Date,
  data?: object,
): AuditEvent {
  return {
    at: localTimestamp(now),
    userId: actorId,
    action,
    entity: 'user',
    entityId: userEntityId(targetId),
    newJson: data === undefined ? null : JSON.stringify(data),
  };
}

function recoveryEvent(action: SignInAction, actorId: number | null, now: Date, data?: object): AuditEvent {
  return {
    at: localTimestamp(now),
    userId: actorId,
    action,
    entity: 'recovery',
    entityId: null,
    newJson: data === undefined ? null : JSON.stringify(data),
  };
}

/** A PIN was accepted (also after a recovery). */
export const loginEvent = (userId: number, now: Date) => userEvent('login', userId, userId, now);
/** A wrong PIN. */
export const loginFailedEvent = (userId: number, now: Date) => userEvent('login_failed', userId, userId, now);
/** An admin ended a user's wait or reset the user's PIN. */
export const loginClearedEvent = (adminId: number, targetId: number, now: Date) =>
  userEvent('login_cleared', adminId, targetId, now);
/** Sign-out or idle lock. */
export const lockEvent = (userId: number, reason: LockReason, now: Date) =>
  userEvent('lock', userId, userId, now, { reason });
/** First-run setup made this admin. */
export const setupEvent = (adminId: number, now: Date) => userEvent('setup', adminId, adminId, now);

export const recoveryCreatedEvent = (adminId: number, now: Date) =>
  recoveryEvent('recovery_created', adminId, now);
export const recoveryUsedEvent = (adminId: number, now: Date) => recoveryEvent('recovery_used', adminId, now);
/** A wrong recovery code, typed for the admin of that name; nobody is signed in. */
export const recoveryFailedEvent = (adminName: string, now: Date) =>
  recoveryEvent('recovery_failed', null, now, { admin: adminName });
