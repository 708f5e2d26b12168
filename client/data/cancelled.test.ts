// A cancelled voucher counts nowhere: every computation gives the same figures with it as without
// it, and only the running books and the day-book lists show it, as a row that moves nothing.

import { describe, expect, it } from 'vitest';
import { yearFromLabel } from '../domain/years';
import { chart, voucher } from './books.fixture';
import { balancesOf } from './balances';
import { monthlyIncomeExpense, positionOn } from './position';
import { cashBelowZeroOn, cashBook, groupLookup, journalRows, runningBook } from './runningBook';
import {
  balanceSheet,
  booksBalanced,
  closeChecks,
  incomeAndExpenditure,
  nextYearOpenings,
  trialBalance,
} from './statements';
import type { Voucher } from './types';

const year = yearFromLabel('2025-26');
const openings = new Map([
  [1999, 1000],
  [505, 1000],
]);
const counted = [
  voucher(1, '2025-04-10', 1999, 101, 5000, { type: 'receipt' }),
  voucher(2, '2025-05-20', 201, 1999, 2000),
  voucher(3, '2025-06-01', 301, 1999, 1000, { mode: 'cash' }),
];
const cancelled = [
  // Would put cash below zero, make an expense and leave the trial balance alone.
  voucher(4, '2025-05-15', 202, 1999, 900000, { void: true }),
  // Would count as an entry outside the year and as income in the bank.
  voucher(5, '2026-04-02', 301, 102, 777, { type: 'receipt', mode: 'bank', void: true }),
];
const withCancelled = [...counted, ...cancelled];

function everyFigure(vouchers: readonly Voucher[]) {
  const balances = balancesOf(chart, openings, vouchers);
  return {
    balances,
    upToMay: balancesOf(chart, openings, vouchers, '2025-05-31'),
    incomeAndExpenditure: incomeAndExpenditure(chart, balances, true),
    balanceSheet: balanceSheet(chart, balances, false),
    trialBalance: trialBalance(chart, balances),
    booksBalanced: booksBalanced(chart, balances),
    nextYearOpenings: nextYearOpenings(chart, balances),
    closeChecks: closeChecks(chart, balances, vouchers, year, '2026-03-31T10:00:00', '2026-03-31'),
    position: positionOn(chart, balances, vouchers, year, '2025-05-01'),
    monthly: monthlyIncomeExpense(chart, vouchers, year),
    cashBelowZeroOn: cashBelowZeroOn(vouchers, 1000, year),
  };
}

describe('a cancelled voucher', () => {
  it('changes no balance, statement, check or position', () => {
    const without = everyFigure(counted);
    expect(everyFigure(withCancelled)).toEqual(without);
    expect(without.cashBelowZeroOn).toBeNull();
    expect(without.closeChecks.allPass).toBe(true);
  });

  it.each([
    ['ledger of cash', () => runningBook(withCancelled, 1999, 1000), () => runningBook(counted, 1999, 1000)],
    [
      'cash book from May',
      () => cashBook(withCancelled, 1000, '2025-05-01'),
      () => cashBook(counted, 1000, '2025-05-01'),
    ],
    ['bank book', () => runningBook(withCancelled, [301], 0), () => runningBook(counted, [301], 0)],
  ])('gives a void row in the %s that moves nothing', (_name, withIt, withoutIt) => {
    const book = withIt();
    const plain = withoutIt();
    const rows: readonly { void: boolean; balance: number }[] = book.rows;
    const at = rows.findIndex((r) => r.void);
    expect(rows.filter((r) => r.void)).toHaveLength(1);
    expect(book.rows.filter((r) => !r.void)).toEqual(plain.rows);
    expect({ ...book, rows: [] }).toEqual({ ...plain, rows: [] });
    const opening = 'opening' in book ? book.opening : book.openingDr;
    expect(rows[at]?.balance).toBe(at > 0 ? rows[at - 1]?.balance : opening);
  });

  it('still shows in the day-book list', () => {
    const rows = journalRows(withCancelled, 'all', groupLookup(chart));
    expect(rows.map((r) => [r.voucher.no, r.voucher.void])).toEqual([
      [1, false],
      [4, true],
      [2, false],
      [3, false],
      [5, true],
    ]);
  });
});
