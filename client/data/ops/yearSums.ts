// Narrow sums of a year's books, for figures that do not need the year in memory: the organisation
// rows of the all-organisations home, and the previous year's comparisons on the organisation home.
// Each answers what the computations over the loaded books answer (balancesFromSums turns the sums
// into the same balances as balancesOf), and a table test on fixture books holds them to that.
// Cancelled vouchers are left out throughout.

import type { Connection } from '../connection';
import { CASH_CODE } from '../types';

/** One account's line totals over the counted vouchers of a year, whole and up to a date. */
export interface AccountSums {
  code: number;
  debit: number;
  credit: number;
  /** The totals of the vouchers dated on or before the date asked (the whole year's without one). */
  debitUpTo: number;
  creditUpTo: number;
}

/** Per account: the totals of its lines in the year's counted vouchers, whole and up to `upTo`. */
export async function readYearSums(
  books: Connection,
  yearId: number,
  upTo: string | null,
): Promise<AccountSums[]> {
  return books.select<AccountSums>(
    'SELECT l.account_code AS code, sum(l.debit_paise) AS debit, sum(l.credit_paise) AS credit, ' +
      'sum(CASE WHEN $2 IS NULL OR v.date <= $2 THEN l.debit_paise ELSE 0 END) AS debitUpTo, ' +
      'sum(CASE WHEN $2 IS NULL OR v.date <= $2 THEN l.credit_paise ELSE 0 END) AS creditUpTo ' +
      'FROM voucher v JOIN voucher_line l ON l.voucher_id = v.id WHERE v.year_id = $1 AND v.void = 0 ' +
      'GROUP BY l.account_code ORDER BY l.account_code',
    [yearId, upTo],
  );
}

/**
 * The date cash in hand first went below zero in the year: the year's start when its opening (read
 * here) is below zero, else the date of the first counted voucher, in cash-book order (date, then
 * number), after which the running cash balance is below zero; null when it never was.
 */
export async function readCashBelowZero(
  books: Connection,
  yearId: number,
  yearStart: string,
): Promise<string | null> {
  const rows = await books.select<{ date: string | null }>(
    'SELECT CASE WHEN o.v < 0 THEN $3 ELSE (SELECT date FROM (SELECT v.date AS date, v.voucher_no AS no, ' +
      'sum(sum(l.debit_paise - l.credit_paise)) OVER (ORDER BY v.date, v.voucher_no ROWS UNBOUNDED PRECEDING) AS run ' +
      'FROM voucher v JOIN voucher_line l ON l.voucher_id = v.id ' +
      'WHERE v.year_id = $1 AND v.void = 0 AND l.account_code = $2 GROUP BY v.id) ' +
      'WHERE o.v + run < 0 ORDER BY date, no LIMIT 1) END AS date ' +
      'FROM (SELECT coalesce((SELECT amount_paise FROM opening_balance WHERE year_id = $1 AND account_code = $2), 0) AS v) o',
    [yearId, CASH_CODE, yearStart],
  );
  return rows[0]?.date ?? null;
}

/** The year's counted vouchers dated outside it. */
export async function countOutsideYear(
  books: Connection,
  yearId: number,
  year: { start: string; end: string },
): Promise<number> {
  const rows = await books.select<{ n: number }>(
    'SELECT count(*) AS n FROM voucher WHERE year_id = $1 AND void = 0 AND (date < $2 OR date > $3)',
    [yearId, year.start, year.end],
  );
  return rows[0]?.n ?? 0;
}

/**
 * Money received and paid between two dates: the debit totals of the counted receipts and payments,
 * leaving out those that only move the organisation's own money (every line on cash, bank,
 * investments or liquid).
 */
export async function readMoneyInOut(
  books: Connection,
  yearId: number,
  from: string,
  to: string,
): Promise<{ received: number; paid: number }> {
  const rows = await books.select<{ type: string; amount: number }>(
    'SELECT v.type AS type, sum(l.debit_paise) AS amount FROM voucher v JOIN voucher_line l ON l.voucher_id = v.id ' +
      "WHERE v.year_id = $1 AND v.void = 0 AND v.type IN ('receipt', 'payment') AND v.date BETWEEN $2 AND $3 " +
      'AND EXISTS (SELECT 1 FROM voucher_line o LEFT JOIN account a ON a.code = o.account_code ' +
      "WHERE o.voucher_id = v.id AND (a.acc_group IS NULL OR a.acc_group NOT IN ('cash', 'bank', 'investments', 'liquid'))) " +
      'GROUP BY v.type',
    [yearId, from, to],
  );
  const of = (type: string) => rows.find((r) => r.type === type)?.amount ?? 0;
  return { received: of('receipt'), paid: of('payment') };
}

/** The date of the newest counted voucher of the file, or null. */
export async function readLastEntryDate(books: Connection): Promise<string | null> {
  const rows = await books.select<{ d: string | null }>('SELECT max(date) AS d FROM voucher WHERE void = 0');
  return rows[0]?.d ?? null;
}
