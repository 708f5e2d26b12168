import { describe, expect, it } from 'vitest';
import { chart, rupees, voucher, voucherOfLines } from './books.fixture';
import { balancesOf } from './balances';
import { moneyMovedBy, receiptsAndPayments, shareInProportion } from './receiptsPayments';
import type { VoucherLine } from './types';

const byCode = new Map(chart.map((a) => [a.code, a]));
const dr = (accountCode: number, amount: number): VoucherLine => ({ accountCode, debit: amount, credit: 0 });
const cr = (accountCode: number, amount: number): VoucherLine => ({ accountCode, debit: 0, credit: amount });
const moved = (lines: VoucherLine[]) => [...moneyMovedBy(voucherOfLines(1, '2025-05-01', lines), byCode)];

describe('what one voucher received or paid', () => {
  it.each([
    ['a donation into cash', [dr(1999, 500), cr(101, 500)], [[101, 500]]],
    ['an expense paid by bank', [dr(201, 300), cr(301, 300)], [[201, -300]]],
    ['a fixed deposit made', [dr(351, 10000), cr(301, 10000)], [[351, -10000]]],
    [
      'a fixed deposit maturing with interest',
      [dr(301, 10700), cr(351, 10000), cr(102, 700)],
      [
        [351, 10000],
        [102, 700],
      ],
    ],
    ['cash deposited into the bank', [dr(301, 800), cr(1999, 800)], []],
    ['between two banks', [dr(302, 800), cr(301, 800)], []],
    ['a journal with no cash or bank line', [dr(201, 400), cr(521, 400)], []],
    // A deposit and a donation in one voucher: only the donation is money received.
    ['a deposit with a donation', [dr(301, 1000), cr(1999, 800), cr(101, 200)], [[101, 200]]],
    // A bill of 500, 300 paid in cash and 200 owed: the 300 is a payment for the expense.
    ['a bill partly paid', [dr(201, 500), cr(1999, 300), cr(521, 200)], [[201, -300]]],
    // 100 paid on bills of 100 and 200, the rest owed: shared 33 and 67 (the larger remainder takes the paisa).
    [
      'shared in proportion',
      [dr(201, 100), dr(202, 200), cr(1999, 100), cr(521, 200)],
      [
        [201, -33],
        [202, -67],
      ],
    ],
  ])('%s', (_name, lines, expected) => {
    expect(moved(lines as VoucherLine[])).toEqual(expected);
  });

  it.each([
    [100, [1, 2], [33, 67]],
    [10, [1, 1, 1], [4, 3, 3]],
    [999999999999, [3, 3, 3], [333333333333, 333333333333, 333333333333]],
    [999999999999, [999999999999, 1], [999999999998, 1]],
  ])('shares %i over %j as %j', (amount, weights, shares) => {
    expect(shareInProportion(amount, weights)).toEqual(shares);
    expect(shareInProportion(amount, weights).reduce((a, b) => a + b, 0)).toBe(amount);
  });
});

describe('the receipts and payments account', () => {
  const openings = new Map([
    [1999, rupees(1000)],
    [301, rupees(5000)],
    [505, rupees(6000)],
  ]);
  const vouchers = [
    voucher(1, '2025-04-10', 1999, 101, rupees(2000), { type: 'receipt' }),
    voucher(2, '2025-04-12', 301, 101, rupees(500), { type: 'receipt', mode: 'bank' }),
    voucher(3, '2025-05-01', 201, 1999, rupees(700)),
    voucher(4, '2025-05-02', 301, 1999, rupees(1000), { type: 'transfer' }),
    voucher(5, '2025-06-01', 351, 301, rupees(3000), { mode: 'bank' }),
    voucher(6, '2025-06-02', 201, 1999, rupees(9999), { void: true }),
  ];
  const balances = balancesOf(chart, openings, vouchers);

  it('opens with cash and banks, groups money by account, and closes on the books', () => {
    const rp = receiptsAndPayments(chart, balances, vouchers, true);
    expect(rp).toEqual({
      openings: [
        { code: 1999, amount: rupees(1000) },
        { code: 301, amount: rupees(5000) },
      ],
      receipts: [{ code: 101, amount: rupees(2500) }],
      payments: [
        { code: 201, amount: rupees(700) },
        { code: 351, amount: rupees(3000) },
      ],
      closings: [
        { code: 1999, amount: rupees(1300) },
        { code: 301, amount: rupees(3500) },
      ],
      totalOpening: rupees(6000),
      totalReceipts: rupees(2500),
      totalPayments: rupees(3700),
      totalClosing: rupees(4800),
      sideTotal: rupees(8500),
    });
    expect(rp.totalPayments + rp.totalClosing).toBe(rp.sideTotal);
  });

  it('lists the idle bank at zero only while zero balances are shown', () => {
    const rp = receiptsAndPayments(chart, balances, vouchers, false);
    expect(rp.openings.map((r) => r.code)).toEqual([1999, 301, 302]);
    expect(rp.closings).toContainEqual({ code: 302, amount: 0 });
  });
});
