// Financial years of a books file: list, the first year, close, reopen and the earlier year.
// The user and the time of a close, reopen or earlier year are written by the views as given.

import type { Connection } from '../connection';
import type { FinancialYear, YearRecord } from '../types';

interface YearRow {
  id: number;
  label: string;
  start_date: string;
  end_date: string;
  status: 'open' | 'closed';
  closed_at: string | null;
}

export async function listYears(books: Connection): Promise<YearRecord[]> {
  const rows = await books.select<YearRow>(
    'SELECT id, label, start_date, end_date, status, closed_at FROM financial_year ORDER BY start_date',
  );
  return rows.map((r) => ({
    id: r.id,
    label: r.label,
    start: r.start_date,
    end: r.end_date,
    status: r.status,
    closedAt: r.closed_at,
  }));
}

/** Creates the first year (first run, a new organisation) and returns it as stored. */
export async function createFirstYear(books: Connection, year: FinancialYear): Promise<YearRecord> {
  await books.execute('INSERT INTO financial_year (label, start_date, end_date) VALUES ($1, $2, $3)', [
    year.label,
    year.start,
    year.end,
  ]);
  const created = (await listYears(books)).find((y) => y.label === year.label);
  if (!created) throw new Error(`year ${year.label} was not created`);
  return created;
}

export interface YearClose {
  yearId: number;
  next: FinancialYear;
  /** The next year's openings, account code → normal-side paise, one per account. */
  openings: ReadonlyMap<number, number>;
  userId: number | null;
  at: string;
}

/** Closes a year, creating the next one or updating its openings; returns the next year's label. */
export async function closeYear(books: Connection, close: YearClose): Promise<string> {
  const openings = [...close.openings].map(([code, amount]) => ({ code, amount }));
  await books.execute(
    'INSERT INTO year_close (year_id, next_label, next_start, next_end, openings_json, user_id, at) ' +
      'VALUES ($1, $2, $3, $4, $5, $6, $7)',
    [
      close.yearId,
      close.next.label,
      close.next.start,
      close.next.end,
      JSON.stringify(openings),
      close.userId,
      close.at,
    ],
  );
  return close.next.label;
}

/** Reopens the latest closed year; the reason is stored trimmed. */
export async function reopenYear(
  books: Connection,
  reopen: { yearId: number; reason: string; userId: number | null; at: string },
): Promise<void> {
  await books.execute('INSERT INTO year_reopen (year_id, reason, user_id, at) VALUES ($1, $2, $3, $4)', [
    reopen.yearId,
    reopen.reason.trim(),
    reopen.userId,
    reopen.at,
  ]);
}

/** Adds the year just before the earliest one, with a zero opening for every account; returns its label. */
export async function addEarlierYear(
  books: Connection,
  add: { year: FinancialYear; userId: number | null; at: string },
): Promise<string> {
  await books.execute(
    'INSERT INTO year_add (label, start_date, end_date, user_id, at) VALUES ($1, $2, $3, $4, $5)',
    [add.year.label, add.year.start, add.year.end, add.userId, add.at],
  );
  return add.year.label;
}
