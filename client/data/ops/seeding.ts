// Whether a books file is still empty, and filling a new one: its first year, its chart and a
// zero opening for every account. Seeding is refused on books that hold any account.
//
// The channel has no transaction across statements, so seeding is statements that can each be
// retried: the year, the schedule lines the chart chooses away from their defaults (when it chooses
// any), then the chart with its openings in one statement. Books left with a year but no account (a
// seeding stopped before the chart) keep that year and get the chart into it.

import { yearFromLabel } from '../../domain/years';
import type { Connection } from '../connection';
import { type ScheduleLine, storedChoice } from '../scheduleLines';
import type { YearRecord } from '../types';
import { type ChartAccount, writeChart } from './accounts';
import { writeScheduleMap } from './scheduleMap';
import { createFirstYear, listYears } from './years';

export const ALREADY_HAS_DATA = 'the database already has data';

/** Empty: no account and no year. */
export async function isBooksEmpty(books: Connection): Promise<boolean> {
  const rows = await books.select<{ n: number }>(
    'SELECT (SELECT count(*) FROM account) + (SELECT count(*) FROM financial_year) AS n',
  );
  return rows[0]?.n === 0;
}

/** Whether the books still need their chart: they hold no account (a year may be there). */
export async function needsSeeding(books: Connection): Promise<boolean> {
  const rows = await books.select<{ n: number }>('SELECT count(*) AS n FROM account');
  return rows[0]?.n === 0;
}

/** The year a seeding that stopped before its chart left: the open one with the latest start, else the latest. */
function yearLeftBehind(years: readonly YearRecord[]): YearRecord | undefined {
  return years.filter((year) => year.status === 'open').at(-1) ?? years.at(-1);
}

/** An account of a chart to seed, with the schedule line it stands on when the chart names one. */
export type SeedAccount = ChartAccount & { line?: ScheduleLine };

/** The lines a chart names away from their defaults, as `schedule.map` keeps them. */
export function chartScheduleMap(chart: readonly SeedAccount[]): Map<number, ScheduleLine> {
  const map = new Map<number, ScheduleLine>();
  for (const account of chart) {
    const chosen = account.line === undefined ? null : storedChoice(account, account.line);
    if (chosen !== null) map.set(account.code, chosen);
  }
  return map;
}

/**
 * Seeds books without accounts with the year of `yearLabel` (or the year already there) and the chart,
 * each account with a zero opening in that year; returns the year as stored.
 */
export async function seedNewBooks(
  books: Connection,
  seed: { yearLabel: string; chart: readonly SeedAccount[] },
): Promise<YearRecord> {
  const first = yearFromLabel(seed.yearLabel);
  if (!(await needsSeeding(books))) throw new Error(ALREADY_HAS_DATA);
  const year = yearLeftBehind(await listYears(books)) ?? (await createFirstYear(books, first));
  await writeScheduleMap(books, chartScheduleMap(seed.chart));
  await writeChart(books, seed.chart, year.id);
  return year;
}
