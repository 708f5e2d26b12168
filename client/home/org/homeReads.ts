// What the organisation home reads besides the shared year's books: the books' last backup, the
// previous year's figures for the comparisons (narrow sums, not a second year in memory), and the
// organisation's first contacts. Each is read again for a new key; the value of an older key of the
// same organisation and year stays on show meanwhile, so a reload never blanks a card.
import { useEffect, useState } from 'react';
import { balancesFromSums } from '../../data/balances';
import { failureText, type Connection } from '../../data/connection';
import { activeContactsOf } from '../../data/ops/contacts';
import { honestLastBackupAt } from '../../data/ops/backups';
import { listAccounts } from '../../data/ops/accounts';
import { readOpenings } from '../../data/ops/openings';
import { readMoneyInOut, readYearSums } from '../../data/ops/yearSums';
import { booksConnection, systemConnection } from '../../data/connections';
import { incomeAndExpenditure } from '../../data/statements';
import { sortContacts } from '../../data/contactList';
import type { Contact, YearRecord } from '../../data/types';

export interface Read<T> {
  value: T | undefined;
  error: string | null;
}

/**
 * Reads `read()` for every new `key`; the last value stays while the key's `family` (the part that
 * names the organisation and year) is the same. A null key reads nothing.
 */
export function useRead<T>(family: string, key: string | null, read: () => Promise<T>): Read<T> {
  const [state, setState] = useState<{
    family: string;
    key: string | null;
    value: T | undefined;
    error: string | null;
  }>({
    family,
    key: null,
    value: undefined,
    error: null,
  });
  useEffect(() => {
    if (key === null) return;
    let current = true;
    read().then(
      (value) => current && setState({ family, key, value, error: null }),
      (e: unknown) => current && setState((s) => ({ ...s, family, key, error: failureText(e) })),
    );
    return () => {
      current = false;
    };
    // eslint-disable-next-line react-hooks/exhaustive-deps -- read again only for a new key
  }, [key]);
  if (state.family !== family) return { value: undefined, error: null };
  return { value: state.value, error: state.error };
}

/** The books' last backup as it truly stands. */
export const readBackupLastAt = async (): Promise<string | null> =>
  honestLastBackupAt(await booksConnection());

/** The year that ends the day before `year` starts, when the file has it. */
export function previousYearOf(year: YearRecord, years: readonly YearRecord[]): YearRecord | null {
  return years.find((y) => endsBefore(y, year)) ?? null;
}

function endsBefore(earlier: YearRecord, year: YearRecord): boolean {
  const day = new Date(`${year.start}T00:00:00Z`);
  day.setUTCDate(day.getUTCDate() - 1);
  return earlier.end === day.toISOString().slice(0, 10);
}

export interface PreviousYearFigures {
  /** Income and expenses of the previous year up to the same date last year. */
  income: number;
  expenses: number;
}

async function hasEntries(books: Connection, yearId: number): Promise<boolean> {
  const rows = await books.select('SELECT 1 AS one FROM voucher WHERE year_id = $1 AND void = 0 LIMIT 1', [
    yearId,
  ]);
  return rows.length > 0;
}

/**
 * Income and expenses of `previous` up to `upTo`, as the I&E of its balances up to that date; null
 * when that year has no counted entry.
 */
export async function readPreviousYearFigures(
  previous: YearRecord,
  upTo: string,
): Promise<PreviousYearFigures | null> {
  const books = await booksConnection();
  if (!(await hasEntries(books, previous.id))) return null;
  const [accounts, openings, sums] = await Promise.all([
    listAccounts(books),
    readOpenings(books, previous.id),
    readYearSums(books, previous.id, upTo),
  ]);
  const ie = incomeAndExpenditure(accounts, balancesFromSums(accounts, openings, sums, true), false);
  return { income: ie.totalIncome, expenses: ie.totalExpenses };
}

/** Money in and out of `previous` between two dates. */
export async function readPreviousInOut(previous: YearRecord, from: string, to: string) {
  return readMoneyInOut(await booksConnection(), previous.id, from, to);
}

/** The organisation's active contacts in their sort order. */
export async function readActiveContacts(organisationId: number, lang: string): Promise<Contact[]> {
  return sortContacts(await activeContactsOf(await systemConnection(), [organisationId]), lang);
}
