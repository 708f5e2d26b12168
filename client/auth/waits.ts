// The wait after wrong tries. The count is not kept anywhere of its own: it is read from the newest rows of
// the system file's audit log, so it survives a restart. Five tries are free; the 5th, 6th and 7th-or-later
// failure start a wait of 1, 5 and 15 minutes, counted from the newest failure. A clearing row ends the count.
import { parseLocalTimestamp } from './timestamps';

/** An audit row as the lockout reads it: `SELECT at, action FROM audit_log ... ORDER BY id DESC LIMIT 50`. */
export interface EventRow {
  at: string;
  action: string;
}

export interface WaitState {
  /** Failures since the newest clearing row, among the rows read. */
  failures: number;
  /** Whole seconds still to wait; 0 when a try is allowed. */
  waitSeconds: number;
  triesLeft: number;
}

export interface WaitRule {
  failAction: string;
  clearActions: readonly string[];
}

/** How many of the newest rows count. */
export const recentEventLimit = 50;
export const freeTries = 5;
const waitMinutesByFailure = [1, 5, 15];

/** Wrong PINs of one user: entity `user`, entity_id that user's id. */
export const pinWaitRule: WaitRule = { failAction: 'login_failed', clearActions: ['login', 'login_cleared'] };
/** Wrong recovery codes, shared by all admins: entity `recovery`, any id. */
export const recoveryWaitRule: WaitRule = {
  failAction: 'recovery_failed',
  clearActions: ['recovery_used', 'recovery_created'],
};

/**
 * The wait from `rows`, newest first. When the clock reads earlier than the newest failure, or that failure's
 * time cannot be read, the full wait applies: a clock turned back must not shorten it.
 */
export function waitState(
  rows: readonly EventRow[],
  now: Date,
  failAction: string,
  clearActions: readonly string[],
): WaitState {
  let failures = 0;
  let newestFailure: string | null = null;
  for (const row of rows.slice(0, recentEventLimit)) {
    if (clearActions.includes(row.action)) break;
    if (row.action !== failAction) continue;
    failures += 1;
    newestFailure ??= row.at;
  }
  if (failures < freeTries) return { failures, waitSeconds: 0, triesLeft: freeTries - failures };

  const index = Math.min(failures - freeTries, waitMinutesByFailure.length - 1);
  const waitMs = (waitMinutesByFailure[index] as number) * 60_000;
  const since = parseLocalTimestamp(newestFailure ?? '');
  const elapsedMs = since === null ? -1 : now.getTime() - since.getTime();
  const remainingMs = elapsedMs < 0 ? waitMs : waitMs - elapsedMs;
  return { failures, waitSeconds: Math.max(0, Math.ceil(remainingMs / 1000)), triesLeft: 0 };
}

export function pinWait(rows: readonly EventRow[], now: Date): WaitState {
  return waitState(rows, now, pinWaitRule.failAction, pinWaitRule.clearActions);
}

export function recoveryWait(rows: readonly EventRow[], now: Date): WaitState {
  return waitState(rows, now, recoveryWaitRule.failAction, recoveryWaitRule.clearActions);
}

/** A wait as shown: whole minutes, rounded up, at least 1. */
export function waitMinutes(seconds: number): number {
  return Math.max(1, Math.ceil(seconds / 60));
}

/** The rows as the log reads after `row` was written: newest first, at most the rows that count. */
export function withEvent(rows: readonly EventRow[], row: EventRow): EventRow[] {
  return [row, ...rows].slice(0, recentEventLimit);
}
