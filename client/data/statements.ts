// The three statements of a trust (income and expenditure, balance sheet, trial balance), the
// checks before a year is closed and the openings it carries forward. All pure, from balancesOf.

import { toDebitPositive } from '../domain/money';
import { insideYear } from '../domain/years';
import { type Balances, type StatementRow, inCodeOrder, isBalanceSheetGroup, sectionRows } from './balances';
import type { Account, AccountGroup, FinancialYear, Voucher } from './types';
import { GENERAL_FUND_CODE } from './types';

const sum = (rows: readonly StatementRow[]) => rows.reduce((total, row) => total + row.amount, 0);

export interface IncomeAndExpenditure {
  income: StatementRow[];
  expenses: StatementRow[];
  totalIncome: number;
  totalExpenses: number;
  /** Income less expenses; negative for a deficit. */
  surplus: number;
  /** The larger total, which both sides of the statement end with. */
  sideTotal: number;
}

export function incomeAndExpenditure(
  accounts: readonly Account[],
  balances: Balances,
  hideZero: boolean,
): IncomeAndExpenditure {
  const income = sectionRows('income', accounts, balances, hideZero);
  const expenses = sectionRows('expense', accounts, balances, hideZero);
  const totalIncome = sum(income);
  const totalExpenses = sum(expenses);
  return {
    income,
    expenses,
    totalIncome,
    totalExpenses,
    surplus: totalIncome - totalExpenses,
    sideTotal: Math.max(totalIncome, totalExpenses),
  };
}

export const LIABILITY_SECTIONS = ['capital', 'funds', 'loans', 'creditors', 'depositsReceived'] as const;
export const ASSET_SECTIONS = [
  'fixedAssets',
  'investments',
  'depositsPaid',
  'debtors',
  'bank',
  'cash',
  'liquid',
] as const;

export interface BalanceSheetSection {
  group: AccountGroup;
  rows: StatementRow[];
  /** The rows' sum; for capital also the year's surplus. */
  total: number;
  /** Only on the capital section: the surplus (negative: deficit) it carries. */
  surplus?: number;
}

export interface BalanceSheet {
  liabilities: BalanceSheetSection[];
  assets: BalanceSheetSection[];
  totalLiabilities: number;
  totalAssets: number;
  /** Assets less liabilities; the sheet tallies at 0. */
  difference: number;
}

/** Income and expense accounts appear only through the surplus, which goes to capital beside 505. */
export function balanceSheet(
  accounts: readonly Account[],
  balances: Balances,
  hideZero: boolean,
): BalanceSheet {
  const { surplus } = incomeAndExpenditure(accounts, balances, false);
  const section = (group: AccountGroup): BalanceSheetSection => {
    if (group !== 'capital') {
      const rows = sectionRows(group, accounts, balances, hideZero);
      return { group, rows, total: sum(rows) };
    }
    const forced = surplus !== 0 ? GENERAL_FUND_CODE : undefined;
    const rows = sectionRows(group, accounts, balances, hideZero, forced);
    return { group, rows, total: sum(rows) + surplus, surplus };
  };
  const liabilities = LIABILITY_SECTIONS.map(section);
  const assets = ASSET_SECTIONS.map(section);
  const totalLiabilities = liabilities.reduce((total, s) => total + s.total, 0);
  const totalAssets = assets.reduce((total, s) => total + s.total, 0);
  return { liabilities, assets, totalLiabilities, totalAssets, difference: totalAssets - totalLiabilities };
}

export interface TrialBalanceRow {
  code: number;
  /** The debit-positive closing split into columns: one of the two is 0. */
  debit: number;
  credit: number;
}

export interface TrialBalance {
  rows: TrialBalanceRow[];
  totalDebit: number;
  totalCredit: number;
  /** Debit less credit; tallies at 0. */
  difference: number;
}

/** Every account with a non-zero closing, in code order; the zero-balance setting does not apply. */
export function trialBalance(accounts: readonly Account[], balances: Balances): TrialBalance {
  const rows: TrialBalanceRow[] = [];
  let totalDebit = 0;
  let totalCredit = 0;
  for (const account of inCodeOrder(accounts)) {
    const closing = balances.get(account.code)?.closing ?? 0;
    if (closing === 0) continue;
    const amount = toDebitPositive(closing, account.normalSide);
    if (amount > 0) {
      rows.push({ code: account.code, debit: amount, credit: 0 });
      totalDebit += amount;
    } else {
      rows.push({ code: account.code, debit: 0, credit: -amount });
      totalCredit -= amount;
    }
  }
  return { rows, totalDebit, totalCredit, difference: totalDebit - totalCredit };
}

/** Whether both the trial balance and the balance sheet tally; `difference` is the larger miss. */
export function booksBalanced(
  accounts: readonly Account[],
  balances: Balances,
): { ok: boolean; difference: number } {
  const difference = Math.max(
    Math.abs(trialBalance(accounts, balances).difference),
    Math.abs(balanceSheet(accounts, balances, false).difference),
  );
  return { ok: difference === 0, difference };
}

/**
 * The next year's normal-side openings: balance-sheet accounts carry their closing, income and
 * expense accounts start at 0, and 505 takes the year's surplus (a deficit lowers it).
 */
export function nextYearOpenings(accounts: readonly Account[], balances: Balances): Map<number, number> {
  if (!accounts.some((a) => a.code === GENERAL_FUND_CODE)) {
    throw new Error('account 505 (consolidated income–expenditure) is missing');
  }
  const openings = new Map<number, number>();
  for (const account of accounts) {
    openings.set(
      account.code,
      isBalanceSheetGroup(account.group) ? (balances.get(account.code)?.closing ?? 0) : 0,
    );
  }
  const { surplus } = incomeAndExpenditure(accounts, balances, false);
  openings.set(GENERAL_FUND_CODE, (openings.get(GENERAL_FUND_CODE) ?? 0) + surplus);
  return openings;
}

export interface CloseChecks {
  trialBalance: { ok: boolean; difference: number };
  /** Vouchers that are not cancelled yet dated outside the year. */
  dates: { ok: boolean; outside: number };
  /** A backup made today: the books setting backup.lastAt starts with today's date. */
  backup: { ok: boolean; at: string | null };
  allPass: boolean;
}

export function closeChecks(
  accounts: readonly Account[],
  balances: Balances,
  vouchers: readonly Voucher[],
  year: FinancialYear,
  backupLastAt: string | null | undefined,
  today: string,
): CloseChecks {
  const { difference } = trialBalance(accounts, balances);
  let outside = 0;
  for (const voucher of vouchers) {
    if (!voucher.void && !insideYear(voucher.date, year)) outside++;
  }
  const at = backupLastAt ?? null;
  const checks = {
    trialBalance: { ok: difference === 0, difference },
    dates: { ok: outside === 0, outside },
    backup: { ok: at !== null && at.slice(0, 10) === today, at },
  };
  return { ...checks, allPass: checks.trialBalance.ok && checks.dates.ok && checks.backup.ok };
}
