// The organisation's position on a date and its income and expenses month by month,
// for the home screens and the attention list.

import { insideYear, monthsOfYear } from '../domain/years';
import { type Balances, balancesOf, inCodeOrder } from './balances';
import { groupLookup } from './runningBook';
import { incomeAndExpenditure, trialBalance } from './statements';
import type { Account, FinancialYear, Voucher } from './types';
import { CASH_CODE } from './types';

export interface Position {
  asOn: string;
  /** Counted vouchers dated after `asOn` that touch cash, a bank or an investment. */
  laterEntries: number;
  /** Cash in hand (1999) at the end of `asOn`. */
  cash: number;
  /** Bank and investment accounts that are active or hold a balance on `asOn`, in code order. */
  banks: { code: number; closing: number }[];
  bankTotal: number;
  /** Whole-year totals. */
  income: number;
  expenses: number;
  surplus: number;
  /** Vouchers that are not cancelled. */
  entryCount: number;
  tbDifference: number;
  /** Counted vouchers dated outside the year. */
  outOfYear: number;
}

/** The figures of a position that come from balances alone. */
export type PositionFigures = Pick<
  Position,
  'cash' | 'banks' | 'bankTotal' | 'income' | 'expenses' | 'surplus' | 'tbDifference'
>;

/**
 * Cash and banks from the balances on the date; income, expenses, surplus and the trial balance's
 * difference from the whole year's. The all-organisations home gives it balances built from SQL sums.
 */
export function positionFigures(
  accounts: readonly Account[],
  wholeYear: Balances,
  onDate: Balances,
): PositionFigures {
  const banks: Position['banks'] = [];
  let bankTotal = 0;
  for (const account of inCodeOrder(accounts)) {
    if (account.group !== 'bank' && account.group !== 'investments') continue;
    const closing = onDate.get(account.code)?.closing ?? 0;
    if (!account.active && closing === 0) continue;
    banks.push({ code: account.code, closing });
    bankTotal += closing;
  }
  const ie = incomeAndExpenditure(accounts, wholeYear, false);
  return {
    cash: onDate.get(CASH_CODE)?.closing ?? 0,
    banks,
    bankTotal,
    income: ie.totalIncome,
    expenses: ie.totalExpenses,
    surplus: ie.surplus,
    tbDifference: trialBalance(accounts, wholeYear).difference,
  };
}

/**
 * `balances` are the whole year's (from balancesOf); the year's openings are taken from them, so
 * figures on the date and for the whole year come from the same books.
 */
export function positionOn(
  accounts: readonly Account[],
  balances: Balances,
  vouchers: readonly Voucher[],
  year: FinancialYear,
  date: string,
  /** The balances up to the date, when the caller has them already. */
  known?: Balances,
): Position {
  let onDate = known;
  if (onDate === undefined) {
    const openings = new Map<number, number>();
    for (const [code, balance] of balances) openings.set(code, balance.opening);
    onDate = balancesOf(accounts, openings, vouchers, date);
  }

  const groupOf = groupLookup(accounts);
  let entryCount = 0;
  let outOfYear = 0;
  let laterEntries = 0;
  for (const voucher of vouchers) {
    if (voucher.void) continue;
    entryCount++;
    if (!insideYear(voucher.date, year)) outOfYear++;
    if (
      voucher.date > date &&
      voucher.lines.some((l) => {
        if (l.accountCode === CASH_CODE) return true;
        const group = groupOf(l.accountCode);
        return group === 'bank' || group === 'investments';
      })
    ) {
      laterEntries++;
    }
  }

  return {
    asOn: date,
    laterEntries,
    ...positionFigures(accounts, balances, onDate),
    entryCount,
    outOfYear,
  };
}

export interface MonthIncomeExpense {
  /** Year and month: 2025-04. */
  key: string;
  income: number;
  expense: number;
}

/** Income (credit − debit on income accounts) and expense (debit − credit on expense accounts) per month, April first. */
export function monthlyIncomeExpense(
  accounts: readonly Account[],
  vouchers: readonly Voucher[],
  year: FinancialYear,
): MonthIncomeExpense[] {
  const months = monthsOfYear(year).map((m) => ({ key: m.key, income: 0, expense: 0 }));
  const monthByKey = new Map(months.map((m) => [m.key, m]));
  const groupOf = groupLookup(accounts);
  for (const voucher of vouchers) {
    if (voucher.void) continue;
    const month = monthByKey.get(voucher.date.slice(0, 7));
    if (month === undefined) continue;
    for (const line of voucher.lines) {
      const group = groupOf(line.accountCode);
      if (group === 'income') month.income += line.credit - line.debit;
      else if (group === 'expense') month.expense += line.debit - line.credit;
    }
  }
  return months;
}
