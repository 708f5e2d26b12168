// Whether a books file is still empty, and filling a new one: its first year, its chart and a
// zero opening for every account. Seeding is refused on books that hold any account or year.

import { yearFromLabel } from '../../domain/years';
import type { Connection } from '../connection';
import type { YearRecord } from '../types';
import { type ChartAccount, writeChart } from './accounts';
import { writeOpenings } from './openings';
import { createFirstYear } from './years';

export const ALREADY_HAS_DATA = 'the database already has data';

/** Empty: no account and no year. */
export async function isBooksEmpty(books: Connection): Promise<boolean> {
  const rows = await books.select<{ n: number }>(
    'SELECT (SELECT count(*) FROM account) + (SELECT count(*) FROM financial_year) AS n',
  );
  return rows[0]?.n === 0;
}

/** Seeds empty books with the year of `yearLabel` and the chart; returns the year as stored. */
export async function seedNewBooks(
  books: Connection,
  seed: { yearLabel: string; chart: readonly ChartAccount[] },
): Promise<YearRecord> {
  const first = yearFromLabel(seed.yearLabel);
  if (!(await isBooksEmpty(books))) throw new Error(ALREADY_HAS_DATA);
  const year = await createFirstYear(books, first);
  await writeChart(books, seed.chart);
  await writeOpenings(
    books,
    year.id,
    seed.chart.map((a) => [a.code, 0] as const),
  );
  return year;
}
