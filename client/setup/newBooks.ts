// What a new books file starts with: the two system accounts, and the financial year the person picks from
// the list offered. Used by first-run setup and by the add-organisation form.
import { todayIso } from '../domain/dates';
import { EARLIEST_YEAR_START, financialYearOf, nextYear, previousYear } from '../domain/years';
import type { ChartAccount } from '../data/ops/accounts';
import { CASH_CODE, GENERAL_FUND_CODE } from '../data/types';

/** "Start empty": the general fund and cash in hand, each active, with both names and narrations. */
export const systemAccounts: readonly ChartAccount[] = [
  {
    code: GENERAL_FUND_CODE,
    group: 'capital',
    nameGu: 'સામાન્ય ફંડ (આવક-ખર્ચ ખાતું)',
    nameEn: 'GENERAL FUND (INCOME AND EXPENDITURE)',
    narrationGu: 'વર્ષનો વધારો / ઘટાડો',
    narrationEn: 'Surplus or deficit for the year',
  },
  {
    code: CASH_CODE,
    group: 'cash',
    nameGu: 'રોકડ સિલક',
    nameEn: 'CASH IN HAND',
    narrationGu: 'રોકડ',
    narrationEn: 'Cash',
  },
];

/** What new books start with: the two system accounts, or the usual accounts of a public trust. */
export type ChartChoice = 'empty' | 'trust';

export interface YearChoice {
  /** Labels, newest first: the year after the current one, the current one, and each earlier one to 2021-22. */
  labels: string[];
  /** The current financial year, chosen at first (the earliest offered when the clock reads before it). */
  chosen: string;
}

/** The years a new books file may start in, as of `now`. */
export function firstYearChoice(now: Date): YearChoice {
  const current = financialYearOf(todayIso(now));
  const labels: string[] = [];
  for (let year = nextYear(current); year.start >= EARLIEST_YEAR_START; year = previousYear(year)) {
    labels.push(year.label);
  }
  if (labels.length === 0) labels.push(financialYearOf(EARLIEST_YEAR_START).label);
  return {
    labels,
    chosen: labels.includes(current.label) ? current.label : (labels.at(-1) ?? current.label),
  };
}
