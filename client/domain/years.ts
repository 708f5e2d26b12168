// Financial years (1 April to 31 March) and their months.

import { daysInMonth, type FinancialYear, isoDate } from './dates';

export type { FinancialYear } from './dates';

/** The start of the earliest financial year the program knows (2021-22). */
export const EARLIEST_YEAR_START = '2021-04-01';

/** The year that starts on 1 April of a calendar year: 2025 gives 2025-26, 2099 gives 2099-00. */
export function yearStartingIn(startYear: number): FinancialYear {
  return {
    label: `${startYear}-${String((startYear + 1) % 100).padStart(2, '0')}`,
    start: isoDate(startYear, 4, 1),
    end: isoDate(startYear + 1, 3, 31),
  };
}

const startYearOf = (year: FinancialYear) => Number(year.start.slice(0, 4));

/** The financial year a date falls in. */
export function financialYearOf(iso: string): FinancialYear {
  const calendarYear = Number(iso.slice(0, 4));
  return yearStartingIn(Number(iso.slice(5, 7)) >= 4 ? calendarYear : calendarYear - 1);
}

/** Reads a label such as 2025-26; fails with "bad year label: …" for anything else. */
export function yearFromLabel(label: string): FinancialYear {
  const m = /^(\d{4})-(\d{2})$/.exec(label);
  if (!m || Number(m[2]) !== (Number(m[1]) + 1) % 100) throw new Error(`bad year label: ${label}`);
  return yearStartingIn(Number(m[1]));
}

export function nextYear(year: FinancialYear): FinancialYear {
  return yearStartingIn(startYearOf(year) + 1);
}

export function previousYear(year: FinancialYear): FinancialYear {
  return yearStartingIn(startYearOf(year) - 1);
}

export interface YearMonth {
  /** Year and month: 2025-04. */
  key: string;
  start: string;
  end: string;
}

/** The twelve months of a year, April first. */
export function monthsOfYear(year: FinancialYear): YearMonth[] {
  const first = startYearOf(year);
  const months: YearMonth[] = [];
  for (let i = 0; i < 12; i++) {
    const calendarYear = i < 9 ? first : first + 1;
    const month = ((i + 3) % 12) + 1;
    months.push({
      key: isoDate(calendarYear, month, 1).slice(0, 7),
      start: isoDate(calendarYear, month, 1),
      end: isoDate(calendarYear, month, daysInMonth(calendarYear, month)),
    });
  }
  return months;
}

/** Whether a date lies in the year, its first and last day included. */
export function insideYear(iso: string, year: FinancialYear): boolean {
  return iso >= year.start && iso <= year.end;
}

/** The year's start for an earlier date, its end for a later one, else the date itself. */
export function clampIntoYear(iso: string, year: FinancialYear): string {
  if (iso < year.start) return year.start;
  return iso > year.end ? year.end : iso;
}
