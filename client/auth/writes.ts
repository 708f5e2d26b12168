// What a sign-in decision asks the data layer to write, in order. The decisions themselves read and write
// nothing; the data layer carries out each write with the statement named beside it and stops at the first
// failure, so a wrong try is answered only once its history row is in the log.
import type { Access } from '../data/types';
import type { NewAccess, NewUserRow } from '../data/ops/users';
import type { AuditEvent } from './events';

export type Write =
  /** `session.user_id` = the id, in the system file and in the open books file (if one is open). */
  | { kind: 'session'; userId: number }
  /** Delete `session.user_id` in the system file and in the open books file (if one is open). */
  | { kind: 'sessionEnd' }
  /** One row into the system file's audit log. */
  | { kind: 'event'; event: AuditEvent }
  /** `UPDATE user SET pin_hash = $1, must_change_pin = $2 WHERE id = $3`. */
  | { kind: 'pinHash'; userId: number; pinHash: string; mustChangePin: boolean }
  /** The system file's setting `recovery.hash`, replacing any earlier one. */
  | { kind: 'recoveryHash'; hash: string }
  /** `UPDATE user SET active = $1 WHERE id = $2`. */
  | { kind: 'userActive'; userId: number; active: boolean }
  /** One access row given, changed or switched off; an unchanged row is left alone. */
  | { kind: 'access'; access: Access }
  /** A new user with an active access row in each organisation named, in one statement or not at all. */
  | { kind: 'newUser'; user: NewUserRow; access: readonly NewAccess[] }
  /** The name copies of every user of the system file into the open books file, when one is open. */
  | { kind: 'mirrorUsers' };

/** An answer for the screen and the writes that must succeed, in order, before it is shown. */
export interface Decision<R> {
  result: R;
  writes: Write[];
}
