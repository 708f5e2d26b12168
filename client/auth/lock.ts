// Ending a session: by the user (sign out) or after 15 minutes without input, with a warning one minute
// before. Only the phases inside the frame are watched.
import { lockEvent, type LockReason } from './events';
import type { Write } from './writes';

export const idleWarningMs = 840_000;
export const idleLockMs = 900_000;
/** The minutes named in the toast after an idle lock. */
export const idleLockMinutes = idleLockMs / 60_000;

export type Phase = 'loading' | 'setup' | 'signIn' | 'adminHome' | 'app';

export function idleWatched(phase: Phase): boolean {
  return phase === 'app' || phase === 'adminHome';
}

/** What the time since the last pointer press or move, key press or wheel turn calls for. */
export function idleStage(msSinceInput: number): 'active' | 'warning' | 'lock' {
  if (msSinceInput >= idleLockMs) return 'lock';
  return msSinceInput >= idleWarningMs ? 'warning' : 'active';
}

/** The writes of a lock, made in the background after the screen has left the session. */
export function lockWrites(userId: number, reason: LockReason, now: Date): Write[] {
  return [{ kind: 'event', event: lockEvent(userId, reason, now) }, { kind: 'sessionEnd' }];
}
