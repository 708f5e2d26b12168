import { describe, expect, it } from 'vitest';
import { yearFromLabel } from '../domain/years';
import { account, chart, voucher } from './books.fixture';
import { balancesOf } from './balances';
import { monthlyIncomeExpense, positionOn } from './position';

const year = yearFromLabel('2025-26');

describe('positionOn', () => {
  const accounts = [
    ...chart,
    account(303, 'bank', { active: false }),
    account(304, 'bank', { active: false }),
  ];
  const vouchers = [
    voucher(1, '2025-04-05', 1999, 101, 1000, { type: 'receipt' }),
    voucher(2, '2025-05-01', 201, 1999, 300),
    voucher(3, '2025-06-10', 301, 1999, 200, { mode: 'cash' }),
    voucher(4, '2025-06-10', 202, 304, 50, { mode: 'bank' }),
    voucher(5, '2025-07-01', 351, 301, 100, { type: 'transfer' }),
    voucher(6, '2025-07-02', 202, 1999, 999, { void: true }),
    voucher(7, '2026-04-02', 201, 1999, 10),
    voucher(8, '2025-08-01', 101, 102, 5, { type: 'transfer' }),
  ];
  const balances = balancesOf(
    accounts,
    new Map([
      [1999, 100],
      [304, 500],
      [505, 600],
    ]),
    vouchers,
  );

  it('gives cash and banks on the date and the whole year beside them', () => {
    expect(positionOn(accounts, balances, vouchers, year, '2025-06-10')).toEqual({
      asOn: '2025-06-10',
      laterEntries: 2,
      cash: 100 + 1000 - 300 - 200,
      banks: [
        { code: 301, closing: 200 },
        { code: 302, closing: 0 },
        { code: 304, closing: 450 },
        { code: 351, closing: 0 },
      ],
      bankTotal: 650,
      income: 1000,
      expenses: 360,
      surplus: 640,
      entryCount: 7,
      tbDifference: 0,
      outOfYear: 1,
    });
  });

  it('leaves out banks that are inactive with nothing in them on the date', () => {
    const early = positionOn(accounts, balances, vouchers, year, '2025-04-01');
    expect(early.banks.map((b) => b.code)).toEqual([301, 302, 304, 351]);
    expect([early.cash, early.laterEntries]).toEqual([100, 6]);
  });
});

describe('monthlyIncomeExpense', () => {
  it('counts each counted voucher in its month, April first', () => {
    const vouchers = [
      voucher(1, '2025-04-30', 1999, 101, 1000, { type: 'receipt' }),
      voucher(2, '2025-04-01', 102, 1999, 30),
      voucher(3, '2026-03-31', 201, 1999, 400),
      voucher(4, '2025-05-05', 201, 1999, 9999, { void: true }),
      voucher(5, '2026-04-01', 201, 1999, 7777),
      voucher(6, '2025-03-31', 1999, 101, 8888, { type: 'receipt' }),
      voucher(7, '2025-12-12', 202, 101, 25, { type: 'transfer' }),
    ];
    const months = monthlyIncomeExpense(chart, vouchers, year);
    expect(months).toHaveLength(12);
    expect(months[0]).toEqual({ key: '2025-04', income: 970, expense: 0 });
    expect(months[1]).toEqual({ key: '2025-05', income: 0, expense: 0 });
    expect(months[8]).toEqual({ key: '2025-12', income: 25, expense: 25 });
    expect(months[11]).toEqual({ key: '2026-03', income: 0, expense: 400 });
    expect(months.reduce((s, m) => s + m.income + m.expense, 0)).toBe(970 + 50 + 400);
  });
});
