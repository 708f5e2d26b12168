// What the year screen reads beside the shared books (the date of the last backup, the next year's
// stored openings, the years as they stand now) and the three writes it makes through the books'
// views: closing, reopening and adding the earlier year.
import { booksConnection } from '../../data/connections';
import { honestLastBackupAt } from '../../data/ops/backups';
import { readOpenings } from '../../data/ops/openings';
import { addEarlierYear, closeYear, listYears, reopenYear } from '../../data/ops/years';
import type { FinancialYear, YearRecord } from '../../data/types';
import { localTimestamp } from '../../domain/dates';

export async function readLastBackupAt(): Promise<string | null> {
  return honestLastBackupAt(await booksConnection());
}

export async function readNextOpenings(nextYearId: number): Promise<Map<number, number>> {
  return readOpenings(await booksConnection(), nextYearId);
}

export async function readYearsNow(): Promise<YearRecord[]> {
  return listYears(await booksConnection());
}

export async function writeClose(input: {
  yearId: number;
  next: FinancialYear;
  openings: ReadonlyMap<number, number>;
  userId: number;
  now?: Date;
}): Promise<string> {
  return closeYear(await booksConnection(), {
    yearId: input.yearId,
    next: input.next,
    openings: input.openings,
    userId: input.userId,
    at: localTimestamp(input.now),
  });
}

export async function writeReopen(input: {
  yearId: number;
  reason: string;
  userId: number;
  now?: Date;
}): Promise<void> {
  await reopenYear(await booksConnection(), {
    yearId: input.yearId,
    reason: input.reason,
    userId: input.userId,
    at: localTimestamp(input.now),
  });
}

/** Adds the earlier year and returns it as stored. */
export async function writeAdd(input: {
  year: FinancialYear;
  userId: number;
  now?: Date;
}): Promise<YearRecord> {
  const books = await booksConnection();
  await addEarlierYear(books, { year: input.year, userId: input.userId, at: localTimestamp(input.now) });
  const added = (await listYears(books)).find((y) => y.label === input.year.label);
  if (!added) throw new Error(`year ${input.year.label} was not created`);
  return added;
}
