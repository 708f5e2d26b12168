import { describe, expect, it } from 'vitest';
import { yearFromLabel } from '../domain/years';
import { account, chart, rupees, voucher } from './books.fixture';
import { balancesOf, sectionRows, showsInStatement } from './balances';
import {
  balanceSheet,
  booksBalanced,
  closeChecks,
  incomeAndExpenditure,
  nextYearOpenings,
  trialBalance,
} from './statements';
import type { Account } from './types';

const openings = (entries: [number, number][]) => new Map(entries);

/** Sum of next-year openings on the debit side less those on the credit side. */
function openingsDifference(accounts: Account[], next: Map<number, number>): number {
  return accounts.reduce((d, a) => d + (a.normalSide === 'DR' ? 1 : -1) * (next.get(a.code) ?? 0), 0);
}

describe('balancesOf', () => {
  const books = [
    voucher(1, '2025-04-10', 1999, 101, 10000, { type: 'receipt' }),
    voucher(2, '2025-04-20', 201, 1999, 3000),
    voucher(3, '2025-05-01', 201, 1999, 99999, { void: true }),
  ];
  const opened = openings([
    [1999, 5000],
    [505, 5000],
  ]);

  it('moves each account from its opening on its normal side', () => {
    const balances = balancesOf(chart, opened, books);
    expect(balances.get(1999)).toEqual({
      code: 1999,
      opening: 5000,
      debit: 10000,
      credit: 3000,
      closing: 12000,
    });
    expect(balances.get(101)).toEqual({ code: 101, opening: 0, debit: 0, credit: 10000, closing: 10000 });
    expect(balances.get(201)?.closing).toBe(3000);
    expect(balances.get(202)).toEqual({ code: 202, opening: 0, debit: 0, credit: 0, closing: 0 });
    expect(balances.size).toBe(chart.length);
  });

  it('counts vouchers up to and including upTo', () => {
    const balances = balancesOf(chart, opened, books, '2025-04-10');
    expect([balances.get(1999)?.closing, balances.get(201)?.closing]).toEqual([15000, 0]);
  });

  it('fails on a line outside the chart', () => {
    expect(() => balancesOf(chart, opened, [...books, voucher(7, '2025-06-01', 999, 1999, 1)])).toThrow(
      'voucher 7 uses unknown account 999',
    );
  });
});

describe('which accounts a statement lists', () => {
  const zero = { code: 0, opening: 0, debit: 0, credit: 0, closing: 0 };
  const movedToZero = { ...zero, debit: 500, credit: 500 };
  const nonZero = { ...zero, closing: 1 };
  const active = account(201, 'expense');
  const inactive = account(202, 'expense', { active: false });
  it.each([
    ['active, no balance', active, undefined, true, false],
    ['active, zero', active, zero, true, false],
    ['inactive, zero', inactive, zero, false, false],
    ['inactive, no balance', inactive, undefined, false, false],
    ['inactive, moved back to zero', inactive, movedToZero, true, false],
    ['inactive, non-zero', inactive, nonZero, true, true],
  ])('%s: listed %s without hideZero, %s with it', (_name, acc, balance, shown, shownHidingZero) => {
    expect(showsInStatement(acc, balance, false)).toBe(shown);
    expect(showsInStatement(acc, balance, true)).toBe(shownHidingZero);
  });

  it('lists a section in code order with the forced code even at zero', () => {
    const unsorted = [account(521, 'funds'), account(505, 'capital'), account(501, 'capital')];
    const balances = balancesOf(unsorted, openings([[501, 700]]), []);
    expect(sectionRows('capital', unsorted, balances, true)).toEqual([{ code: 501, amount: 700 }]);
    expect(sectionRows('capital', unsorted, balances, true, 505)).toEqual([
      { code: 501, amount: 700 },
      { code: 505, amount: 0 },
    ]);
  });
});

describe('income and expenditure, balance sheet, trial balance', () => {
  // Income ₹1,00,000 and expenses ₹80,000 through the bank; a cancelled expense counts nowhere.
  const books = [
    voucher(1, '2025-05-01', 301, 101, rupees(100000), { type: 'receipt', mode: 'bank' }),
    voucher(2, '2025-06-01', 201, 301, rupees(80000), { mode: 'bank' }),
    voucher(3, '2025-06-02', 202, 301, rupees(5000), { mode: 'bank', void: true }),
  ];
  const balances = balancesOf(
    chart,
    openings([
      [301, rupees(50000)],
      [505, rupees(50000)],
    ]),
    books,
  );

  it('carries a surplus: both I&E sides end with the larger total', () => {
    expect(incomeAndExpenditure(chart, balances, true)).toEqual({
      income: [{ code: 101, amount: rupees(100000) }],
      expenses: [{ code: 201, amount: rupees(80000) }],
      totalIncome: rupees(100000),
      totalExpenses: rupees(80000),
      surplus: rupees(20000),
      sideTotal: rupees(100000),
    });
    const shown = incomeAndExpenditure(chart, balances, false);
    expect(shown.income.map((r) => r.code)).toEqual([101, 102]);
    expect(shown.expenses.map((r) => r.code)).toEqual([201, 202]);
    expect(shown.totalExpenses).toBe(rupees(80000));
  });

  it('puts the surplus into capital beside 505 and tallies', () => {
    const sheet = balanceSheet(chart, balances, true);
    expect(sheet.liabilities.map((s) => s.group)).toEqual([
      'capital',
      'funds',
      'loans',
      'creditors',
      'depositsReceived',
    ]);
    expect(sheet.assets.map((s) => s.group)).toEqual([
      'fixedAssets',
      'investments',
      'depositsPaid',
      'debtors',
      'bank',
      'cash',
      'liquid',
    ]);
    expect(sheet.liabilities[0]).toEqual({
      group: 'capital',
      rows: [{ code: 505, amount: rupees(50000) }],
      total: rupees(70000),
      surplus: rupees(20000),
    });
    expect(sheet.assets[4]).toEqual({
      group: 'bank',
      rows: [{ code: 301, amount: rupees(70000) }],
      total: rupees(70000),
    });
    expect(sheet.assets[5]?.rows).toEqual([]);
    expect([sheet.totalLiabilities, sheet.totalAssets, sheet.difference]).toEqual([
      rupees(70000),
      rupees(70000),
      0,
    ]);
  });

  it('lists 505 to receive the surplus even at zero with zero balances hidden', () => {
    const noFund = balancesOf(chart, new Map(), books);
    const capital = balanceSheet(chart, noFund, true).liabilities[0];
    expect(capital).toEqual({
      group: 'capital',
      rows: [{ code: 505, amount: 0 }],
      total: rupees(20000),
      surplus: rupees(20000),
    });
    const quiet = balancesOf(chart, new Map(), []);
    expect(balanceSheet(chart, quiet, true).liabilities[0]?.rows).toEqual([]);
  });

  it('lists the trial balance in debit-positive columns and tallies', () => {
    expect(trialBalance(chart, balances)).toEqual({
      rows: [
        { code: 101, debit: 0, credit: rupees(100000) },
        { code: 201, debit: rupees(80000), credit: 0 },
        { code: 301, debit: rupees(70000), credit: 0 },
        { code: 505, debit: 0, credit: rupees(50000) },
      ],
      totalDebit: rupees(150000),
      totalCredit: rupees(150000),
      difference: 0,
    });
    expect(booksBalanced(chart, balances)).toEqual({ ok: true, difference: 0 });
  });

  it('shows income with debits above credits as negative income and a debit in the trial balance', () => {
    const refund = balancesOf(chart, new Map(), [voucher(1, '2025-05-01', 102, 1999, 500)]);
    expect(incomeAndExpenditure(chart, refund, true).income).toEqual([{ code: 102, amount: -500 }]);
    expect(incomeAndExpenditure(chart, refund, true).surplus).toBe(-500);
    expect(trialBalance(chart, refund).rows).toContainEqual({ code: 102, debit: 500, credit: 0 });
  });

  it('never lists an inactive untouched account, not even in the trial balance', () => {
    const withInactive = [...chart, account(250, 'expense', { active: false })];
    const b = balancesOf(withInactive, new Map(), books);
    expect(incomeAndExpenditure(withInactive, b, false).expenses.map((r) => r.code)).toEqual([201, 202]);
    expect(trialBalance(withInactive, b).rows.map((r) => r.code)).not.toContain(250);
  });
});

describe('next year openings and close checks', () => {
  const year = yearFromLabel('2024-25');
  const opened = openings([
    [301, rupees(10000)],
    [1999, rupees(500)],
    [505, rupees(10500)],
  ]);

  it.each([
    ['surplus', 100000, 60000, rupees(10500 + 40000)],
    ['deficit', 60000, 100000, rupees(10500 - 40000)],
  ])('carries a %s into 505 and zeroes income and expense', (_kind, income, expense, fund) => {
    const books = [
      voucher(1, '2024-05-01', 301, 101, rupees(income), { type: 'receipt', mode: 'bank' }),
      voucher(2, '2024-06-01', 201, 301, rupees(expense), { mode: 'bank' }),
    ];
    const next = nextYearOpenings(chart, balancesOf(chart, opened, books));
    expect(Object.fromEntries(next)).toEqual({
      101: 0,
      102: 0,
      201: 0,
      202: 0,
      301: rupees(10000 + income - expense),
      302: 0,
      351: 0,
      401: 0,
      505: fund,
      521: 0,
      1999: rupees(500),
    });
    expect(openingsDifference(chart, next)).toBe(0);
  });

  it('lets a one-sided opening put the trial balance, the sheet and next openings off by the same amount', () => {
    const oneSided = balancesOf(chart, openings([[301, 1234]]), [voucher(1, '2024-05-01', 1999, 101, 700)]);
    expect(trialBalance(chart, oneSided).difference).toBe(1234);
    expect(balanceSheet(chart, oneSided, true).difference).toBe(1234);
    expect(openingsDifference(chart, nextYearOpenings(chart, oneSided))).toBe(1234);
    expect(booksBalanced(chart, oneSided)).toEqual({ ok: false, difference: 1234 });
  });

  it('refuses a chart without 505', () => {
    const noFund = chart.filter((a) => a.code !== 505);
    expect(() => nextYearOpenings(noFund, balancesOf(noFund, new Map(), []))).toThrow(
      'account 505 (consolidated income–expenditure) is missing',
    );
  });

  it.each([
    ['all pass', '2025-03-31T09:15:00', [], true, true, true],
    ['backup yesterday', '2025-03-30T23:59:59', [], true, false, true],
    ['no backup', null, [], true, false, true],
    [
      'voucher after the year',
      '2025-03-31T09:15:00',
      [voucher(9, '2025-04-01', 1999, 101, 1)],
      false,
      true,
      true,
    ],
    [
      'cancelled voucher outside the year',
      '2025-03-31T09:15:00',
      [voucher(9, '2024-03-31', 1999, 101, 1, { void: true })],
      true,
      true,
      true,
    ],
    ['one-sided entry', '2025-03-31T09:15:00', [], true, true, false],
  ])('close checks: %s', (name, backupAt, extra, datesOk, backupOk, tbOk) => {
    const base = name === 'one-sided entry' ? openings([[301, 5]]) : opened;
    const vouchers = [voucher(1, '2024-04-01', 1999, 101, 100, { type: 'receipt' }), ...extra];
    const balances = balancesOf(chart, base, vouchers);
    const checks = closeChecks(chart, balances, vouchers, year, backupAt, '2025-03-31');
    expect(checks).toEqual({
      trialBalance: { ok: tbOk, difference: tbOk ? 0 : 5 },
      dates: { ok: datesOk, outside: datesOk ? 0 : 1 },
      backup: { ok: backupOk, at: backupAt },
      allPass: datesOk && backupOk && tbOk,
    });
  });
});
