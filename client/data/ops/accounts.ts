// The chart of accounts: list, save with an opening, activate, usage, removal and a whole chart.

import type { Connection } from '../connection';
import { type Account, type AccountGroup, normalSideOf } from '../types';

interface AccountRow {
  code: number;
  name_gu: string;
  name_en: string;
  narration_gu: string;
  narration_en: string;
  acc_group: AccountGroup | null;
  normal_side: 'DR' | 'CR';
  active: number;
}

export async function listAccounts(books: Connection): Promise<Account[]> {
  const rows = await books.select<AccountRow>(
    'SELECT code, name_gu, name_en, narration_gu, narration_en, acc_group, normal_side, active FROM account ORDER BY code',
  );
  return rows.map((r) => ({
    code: r.code,
    nameGu: r.name_gu,
    nameEn: r.name_en,
    narrationGu: r.narration_gu,
    narrationEn: r.narration_en,
    group: r.acc_group,
    normalSide: r.normal_side,
    active: r.active === 1,
  }));
}

/** What an account is saved with; the normal side always follows the group. */
export type AccountFields = Pick<Account, 'code' | 'nameGu' | 'nameEn' | 'narrationGu' | 'narrationEn'> & {
  group: AccountGroup;
};

/**
 * Creates (`isNew`) or updates an account together with its opening for one year, in one
 * statement. `yearId` null leaves every opening alone; the opening is in normal-side paise.
 */
export async function saveAccount(
  books: Connection,
  account: AccountFields,
  options: { isNew: boolean; yearId: number | null; openingPaise: number },
): Promise<void> {
  await books.execute(
    'INSERT INTO account_entry (code, name_gu, name_en, narration_gu, narration_en, acc_group, normal_side, ' +
      'is_new, year_id, opening_paise) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10)',
    [
      account.code,
      account.nameGu,
      account.nameEn,
      account.narrationGu,
      account.narrationEn,
      account.group,
      normalSideOf(account.group),
      options.isNew ? 1 : 0,
      options.yearId,
      options.openingPaise,
    ],
  );
}

export async function setAccountActive(books: Connection, code: number, active: boolean): Promise<void> {
  const result = await books.execute('UPDATE account SET active = $1 WHERE code = $2', [
    active ? 1 : 0,
    code,
  ]);
  if (result.rowsAffected !== 1) throw new Error(`account ${code} not found`);
}

export interface AccountUsage {
  /** Voucher lines using the account, cancelled vouchers included. */
  entries: number;
  /** Labels of the years with such lines, by start date. */
  years: string[];
  /** Non-zero openings, by the year's start date. */
  openings: { year: string; amount: number }[];
}

/** How much an account is used, asked before it is removed. */
export async function accountUsage(books: Connection, code: number): Promise<AccountUsage> {
  const [lines, openings] = await Promise.all([
    books.select<{ label: string; n: number }>(
      'SELECT fy.label, count(*) AS n FROM voucher_line l JOIN voucher v ON v.id = l.voucher_id ' +
        'JOIN financial_year fy ON fy.id = v.year_id WHERE l.account_code = $1 GROUP BY fy.id ORDER BY fy.start_date',
      [code],
    ),
    books.select<{ label: string; amount_paise: number }>(
      'SELECT fy.label, ob.amount_paise FROM opening_balance ob JOIN financial_year fy ON fy.id = ob.year_id ' +
        'WHERE ob.account_code = $1 AND ob.amount_paise <> 0 ORDER BY fy.start_date',
      [code],
    ),
  ]);
  return {
    entries: lines.reduce((n, r) => n + r.n, 0),
    years: lines.map((r) => r.label),
    openings: openings.map((r) => ({ year: r.label, amount: r.amount_paise })),
  };
}

/**
 * The labels of the closed years that hold a non-zero opening for the account, by start date: the years
 * whose figures a change of the account's side would change, which the books refuse.
 */
export async function closedYearsWithOpening(books: Connection, code: number): Promise<string[]> {
  const rows = await books.select<{ label: string }>(
    'SELECT fy.label FROM opening_balance ob JOIN financial_year fy ON fy.id = ob.year_id ' +
      "WHERE ob.account_code = $1 AND ob.amount_paise <> 0 AND fy.status = 'closed' ORDER BY fy.start_date",
    [code],
  );
  return rows.map((r) => r.label);
}

/** One account's figures in one year. */
export interface YearFigure {
  yearId: number;
  label: string;
  start: string;
  status: 'open' | 'closed';
  /** Normal-side closing: the year's opening plus its counted lines. */
  closing: number;
}

/**
 * One account's closing in every year, newest first, by one narrow statement: its opening and the
 * sum of its lines in the vouchers that are not cancelled, per year. No year's books are loaded.
 */
export async function accountYearFigures(
  books: Connection,
  account: Pick<Account, 'code' | 'normalSide'>,
): Promise<YearFigure[]> {
  const rows = await books.select<{
    id: number;
    label: string;
    start_date: string;
    status: 'open' | 'closed';
    opening: number;
    movement: number;
  }>(
    'SELECT fy.id, fy.label, fy.start_date, fy.status, ' +
      'coalesce((SELECT ob.amount_paise FROM opening_balance ob WHERE ob.year_id = fy.id AND ob.account_code = $1), 0) AS opening, ' +
      'coalesce((SELECT sum(l.debit_paise) - sum(l.credit_paise) FROM voucher_line l JOIN voucher v ON v.id = l.voucher_id ' +
      'WHERE l.account_code = $1 AND v.year_id = fy.id AND v.void = 0), 0) AS movement ' +
      'FROM financial_year fy ORDER BY fy.start_date DESC',
    [account.code],
  );
  return rows.map((r) => ({
    yearId: r.id,
    label: r.label,
    start: r.start_date,
    status: r.status,
    closing: r.opening + (account.normalSide === 'DR' ? r.movement : -r.movement),
  }));
}

/** Removes an account that was never used, with its (all zero) openings. */
export async function removeAccount(books: Connection, code: number): Promise<void> {
  await books.execute('INSERT INTO account_removal (code) VALUES ($1)', [code]);
}

/** An account of a whole chart (first run, a new organisation); every one is created active. */
export type ChartAccount = AccountFields;

/**
 * Creates a whole chart, each account with a zero opening in the year, in one statement through
 * `account_entry`: the chart is written whole or not at all.
 */
export async function writeChart(
  books: Connection,
  chart: readonly ChartAccount[],
  yearId: number,
): Promise<void> {
  const rows = chart.map((a) => ({
    code: a.code,
    name_gu: a.nameGu,
    name_en: a.nameEn,
    narration_gu: a.narrationGu,
    narration_en: a.narrationEn,
    acc_group: a.group,
    normal_side: normalSideOf(a.group),
  }));
  await books.execute(
    'INSERT INTO account_entry (code, name_gu, name_en, narration_gu, narration_en, acc_group, normal_side, ' +
      "is_new, year_id, opening_paise) SELECT json_extract(value, '$.code'), json_extract(value, '$.name_gu'), " +
      "json_extract(value, '$.name_en'), json_extract(value, '$.narration_gu'), " +
      "json_extract(value, '$.narration_en'), json_extract(value, '$.acc_group'), " +
      "json_extract(value, '$.normal_side'), 1, $2, 0 FROM json_each($1)",
    [JSON.stringify(rows), yearId],
  );
}
