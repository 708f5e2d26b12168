import { describe, expect, it } from 'vitest';
import { balancesOf } from '../../data/balances';
import { chart, voucher, voucherOfLines } from '../../data/books.fixture';
import { groupLookup } from '../../data/runningBook';
import type { YearRecord } from '../../data/types';
import { monthsOfYear, yearFromLabel } from '../../domain/years';
import {
  comparison,
  largestEntries,
  moneyKinds,
  monthlyMoney,
  previousMonthSpan,
  recentEntries,
  sameDateLastYear,
  todayFigures,
  topHeads,
  yearEndDue,
} from './homeFigures';

const year = yearFromLabel('2025-26');
const record = (status: 'open' | 'closed' = 'open'): YearRecord => ({
  ...year,
  id: 1,
  status,
  closedAt: null,
});
const kindOf = moneyKinds(groupLookup(chart));

describe('comparison with the same period last year', () => {
  it.each<[number, number, ReturnType<typeof comparison>]>([
    [500, 0, { kind: 'new' }],
    [0, 0, null],
    [-5, -10, null],
    [300, 300, { kind: 'same' }],
    [1200, 100, { kind: 'upOver' }],
    [1099, 100, { kind: 'up', pct: 999 }],
    [150, 100, { kind: 'up', pct: 50 }],
    [1005, 1000, { kind: 'up', pct: 1 }], // 0.5 % rounds half up
    [1004, 1000, { kind: 'upLess' }],
    [996, 1000, { kind: 'downLess' }],
    [0, 100, { kind: 'down', pct: 100 }],
    [2, 3, { kind: 'down', pct: 33 }],
  ])('%d against %d', (now, before, expected) => {
    expect(comparison(now, before)).toEqual(expected);
  });

  it('looks one year back, 29 February becoming 28', () => {
    expect(sameDateLastYear('2028-02-29')).toBe('2027-02-28');
    expect(sameDateLastYear('2026-02-10')).toBe('2025-02-10');
  });
});

describe('the year-end card', () => {
  it.each<[string, 'open' | 'closed', number | null]>([
    ['2026-01-31', 'open', null],
    ['2026-02-01', 'open', 58],
    ['2026-03-30', 'open', 1],
    ['2026-03-31', 'open', 0],
    ['2026-02-10', 'closed', null],
    ['2026-04-01', 'open', null],
  ])('on %s for an %s year', (today, status, days) => {
    expect(yearEndDue(record(status), today)?.daysLeft ?? null).toBe(days);
  });
});

describe('the previous month span', () => {
  it.each([
    ['2026-03-31', '2026-02-01', '2026-02-28'],
    ['2026-04-15', '2026-03-01', '2026-03-15'],
    ['2026-01-10', '2025-12-01', '2025-12-10'],
  ])('for %s is %s to %s', (today, from, to) => {
    expect(previousMonthSpan(today)).toEqual({ from, to });
  });
});

// Cash 1,000 opening; a donation, an expense, cash into the bank (own money), a transfer, a
// cancelled big payment.
const openings = new Map([
  [1999, 100_000],
  [301, 50_000],
]);
const vouchers = [
  voucher(1, '2025-04-02', 1999, 101, 20_000, { type: 'receipt' }),
  voucher(2, '2025-04-02', 201, 1999, 5_000),
  voucher(3, '2025-04-03', 301, 1999, 30_000, { type: 'receipt' }),
  voucher(4, '2025-05-10', 302, 301, 10_000, { type: 'transfer' }),
  voucher(5, '2025-05-12', 202, 1999, 900_000, { void: true }),
  voucher(6, '2025-05-15', 1999, 102, 20_000, { type: 'receipt' }),
  voucher(7, '2025-05-15', 1999, 101, 20_000, { type: 'receipt' }),
  voucherOfLines(8, '2025-05-20', [
    { accountCode: 201, debit: 1_000, credit: 0 },
    { accountCode: 202, debit: 2_000, credit: 0 },
    { accountCode: 1999, debit: 0, credit: 3_000 },
  ]),
];
const balances = balancesOf(chart, openings, vouchers);

describe('the cards over a small year', () => {
  it('today: money in and out leave own-money movements out; cash at the day end', () => {
    const day = todayFigures(balances, vouchers, year, '2025-04-03', kindOf);
    expect(day).toMatchObject({ kind: 'today', received: 0, paid: 0, cash: 85_000, hasEntries: true });
    // The cash of the position as on today, when given, is the cash of the day's end.
    expect(todayFigures(balances, vouchers, year, '2025-04-03', kindOf, 85_000)).toEqual(day);
    const april = todayFigures(balances, vouchers, year, '2025-04-02', kindOf);
    expect(april).toMatchObject({
      received: 20_000,
      paid: 5_000,
      month: { key: '2025-04', received: 20_000, paid: 5_000 },
    });
    // After the year: its last day with a counted entry, without the month's figures.
    expect(todayFigures(balances, vouchers, year, '2026-06-01', kindOf)).toMatchObject({
      kind: 'lastDay',
      day: '2025-05-20',
      month: null,
    });
    expect(todayFigures(balances, [], year, '2026-06-01', kindOf)).toEqual({ kind: 'noEntries' });
    expect(todayFigures(balances, [], year, '2025-06-01', kindOf)).toMatchObject({
      kind: 'today',
      hasEntries: false,
      yearHasEntries: false,
      month: null,
    });
  });

  it('the combined money of cash, banks and investments at month ends equals the balances', () => {
    const months = monthlyMoney(chart, balances, vouchers, year, '2025-06-10');
    expect(months.map((m) => m.key)).toEqual(['2025-04', '2025-05', '2025-06']);
    for (const month of monthsOfYear(year).slice(0, 2)) {
      const at = balancesOf(chart, openings, vouchers, month.end);
      const total = [1999, 301, 302, 351].reduce((sum, code) => sum + (at.get(code)?.closing ?? 0), 0);
      expect(months.find((m) => m.key === month.key)?.amount).toBe(total);
    }
    expect(months[2]?.amount).toBe(months[1]?.amount);
  });

  it('top heads by closing, ties by the lower code, the cancelled payment left out', () => {
    expect(topHeads(chart, balances)).toEqual({
      came: [
        { code: 101, amount: 40_000 },
        { code: 102, amount: 20_000 },
      ],
      went: [
        { code: 201, amount: 6_000 },
        { code: 202, amount: 2_000 },
      ],
    });
  });

  it('recent entries newest first without cancelled ones; largest by amount, then later date, then number', () => {
    expect(recentEntries(vouchers, 3).map((v) => v.no)).toEqual([8, 7, 6]);
    const may = largestEntries(vouchers, kindOf, '2025-05-31');
    expect(may.receipts.map((v) => v.no)).toEqual([7, 6]);
    expect(may.payments.map((v) => v.no)).toEqual([8]);
    const april = largestEntries(vouchers, kindOf, '2025-04-30');
    expect(april.receipts.map((v) => v.no)).toEqual([1]);
    expect(april.payments.map((v) => v.no)).toEqual([2]);
  });
});
