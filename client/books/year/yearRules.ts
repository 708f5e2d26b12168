// The decisions of the year screen, kept apart from how it is drawn: the next and the earlier year,
// the refusals of closing, reopening and adding a year in their order, whether a close comes early,
// and the next year's openings that a close would change.
import type { CloseChecks } from '../../data/statements';
import type { YearRecord } from '../../data/types';
import {
  EARLIEST_YEAR_START,
  type FinancialYear,
  nextYear,
  previousYear,
  yearStartingIn,
} from '../../domain/years';
import type { TextKey } from '../../text/catalogue';

/** The label of the earliest year the program knows. */
export const EARLIEST_YEAR_LABEL = yearStartingIn(Number(EARLIEST_YEAR_START.slice(0, 4))).label;

export type YearRefusal =
  | 'notAllowed'
  | 'yearClosed'
  | 'nextYearClosed'
  | 'checksFailed'
  | 'yearOpen'
  | 'laterYearClosed'
  | 'reasonRequired'
  | 'tooEarly';

export const refusalText: Readonly<Record<YearRefusal, TextKey>> = {
  notAllowed: 'errNotAllowed',
  yearClosed: 'errYearClosed',
  nextYearClosed: 'eNextYearClosed',
  checksFailed: 'eChecksFailed',
  yearOpen: 'eYearOpen',
  laterYearClosed: 'eLaterYearClosed',
  reasonRequired: 'eReasonRequired',
  tooEarly: 'eTooEarly',
};

/** The year after `year`, as the books hold it (with its id and status), or just its dates when it does not exist. */
export function nextYearOf(
  year: FinancialYear,
  years: readonly YearRecord[],
): { year: FinancialYear; stored: YearRecord | null } {
  const next = nextYear(year);
  return { year: next, stored: years.find((y) => y.label === next.label) ?? null };
}

/** Closing: the right, a year still open, a next year not closed, every check green. */
export function closeRefusal(input: {
  mayAct: boolean;
  year: YearRecord;
  next: YearRecord | null;
  checks: CloseChecks;
}): YearRefusal | null {
  if (!input.mayAct) return 'notAllowed';
  if (input.year.status === 'closed') return 'yearClosed';
  if (input.next?.status === 'closed') return 'nextYearClosed';
  if (!input.checks.allPass) return 'checksFailed';
  return null;
}

/** Reopening: the right, a closed year, no later year closed, a reason. */
export function reopenRefusal(input: {
  mayAct: boolean;
  year: YearRecord;
  years: readonly YearRecord[];
  reason: string;
}): YearRefusal | null {
  if (!input.mayAct) return 'notAllowed';
  if (input.year.status !== 'closed') return 'yearOpen';
  if (input.years.some((y) => y.start > input.year.start && y.status === 'closed')) return 'laterYearClosed';
  if (input.reason.trim() === '') return 'reasonRequired';
  return null;
}

/** The year before the earliest one, when it starts on or after the earliest start the program knows. */
export function earlierYear(years: readonly YearRecord[]): FinancialYear | null {
  const earliest = years.reduce<YearRecord | null>(
    (first, y) => (!first || y.start < first.start ? y : first),
    null,
  );
  if (!earliest) return null;
  const before = previousYear(earliest);
  return before.start >= EARLIEST_YEAR_START ? before : null;
}

/** The earliest year the books hold. */
export function earliestYear(years: readonly YearRecord[]): YearRecord | null {
  return years.reduce<YearRecord | null>((first, y) => (!first || y.start < first.start ? y : first), null);
}

export function addRefusal(input: { mayAct: boolean; years: readonly YearRecord[] }): YearRefusal | null {
  if (!input.mayAct) return 'notAllowed';
  if (earlierYear(input.years) === null) return 'tooEarly';
  return null;
}

/** Closing on or before the year's last day is closing early. */
export function closesEarly(year: FinancialYear, today: string): boolean {
  return today <= year.end;
}

export interface OpeningChange {
  code: number;
  /** Stored now in the next year (0 when it has none). */
  now: number;
  /** After closing. */
  after: number;
}

/** For every code in either map, in code order, the stored and the computed opening, where they differ. */
export function openingChanges(
  stored: ReadonlyMap<number, number>,
  computed: ReadonlyMap<number, number>,
): OpeningChange[] {
  const codes = [...new Set([...stored.keys(), ...computed.keys()])].sort((a, b) => a - b);
  return codes
    .map((code) => ({ code, now: stored.get(code) ?? 0, after: computed.get(code) ?? 0 }))
    .filter((c) => c.now !== c.after);
}
