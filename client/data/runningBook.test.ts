import { describe, expect, it } from 'vitest';
import { yearFromLabel } from '../domain/years';
import { chart, voucher, voucherOfLines } from './books.fixture';
import {
  cashBelowZeroOn,
  cashBook,
  groupLookup,
  journalRows,
  ownMoneyMovement,
  runningBook,
} from './runningBook';

const groupOf = groupLookup(chart);

describe('runningBook', () => {
  // Bank 301 over April to June, out of order as stored, with a cancelled voucher in May.
  const vouchers = [
    voucher(5, '2025-06-02', 201, 301, 400),
    voucher(2, '2025-04-15', 201, 301, 300),
    voucher(1, '2025-04-15', 301, 101, 1000, { type: 'receipt' }),
    voucher(3, '2025-05-01', 301, 102, 250, { type: 'receipt' }),
    voucher(4, '2025-05-20', 202, 301, 9999, { void: true, narration: 'wrong amount' }),
    voucher(6, '2025-05-31', 1999, 101, 50, { type: 'receipt' }),
  ];

  it('gives a May ledger that carries April forward and leaves June out', () => {
    const may = runningBook(vouchers, 301, 100, '2025-05-01', '2025-05-31');
    expect(may).toEqual({
      accountCode: 301,
      openingDr: 100 + 1000 - 300,
      rows: [
        {
          voucherNo: 3,
          voucherId: 3,
          date: '2025-05-01',
          void: false,
          counterCodes: [102],
          narration: '',
          debit: 250,
          credit: 0,
          balance: 1050,
        },
        {
          voucherNo: 4,
          voucherId: 4,
          date: '2025-05-20',
          void: true,
          counterCodes: [202],
          narration: 'wrong amount',
          debit: 0,
          credit: 9999,
          balance: 1050,
        },
      ],
      totalDebit: 250,
      totalCredit: 0,
      closingDr: 1050,
      entryCount: 1,
    });
  });

  it('orders by date then number and runs the balance over the whole year', () => {
    const book = runningBook(vouchers, 301, 0);
    expect(book.rows.map((r) => [r.voucherNo, r.balance])).toEqual([
      [1, 1000],
      [2, 700],
      [3, 950],
      [4, 950],
      [5, 550],
    ]);
    expect([book.totalDebit, book.totalCredit, book.closingDr, book.entryCount]).toEqual([1250, 700, 550, 4]);
  });

  it('keeps a cancelled voucher before the period out of the opening', () => {
    expect(runningBook(vouchers, 301, 0, '2025-06-01').openingDr).toBe(950);
  });

  it('books a transfer between two banks of the set with no counter account', () => {
    const banks = [
      voucher(1, '2025-04-01', 302, 301, 700, { type: 'transfer' }),
      voucherOfLines(2, '2025-04-02', [
        { accountCode: 201, debit: 60, credit: 0 },
        { accountCode: 201, debit: 40, credit: 0 },
        { accountCode: 302, debit: 0, credit: 100 },
      ]),
    ];
    const book = runningBook(banks, new Set([301, 302]), 5000);
    expect(book.accountCode).toBe(301);
    expect(book.rows.map((r) => [r.counterCodes, r.debit, r.credit, r.balance])).toEqual([
      [[], 700, 700, 5000],
      [[201], 0, 100, 4900],
    ]);
    expect(runningBook(banks, [], 0)).toMatchObject({ accountCode: 0, rows: [] });
  });

  it('names the cash book for money in and out', () => {
    const book = cashBook(vouchers, 20, '2025-05-01');
    expect(book).toEqual({
      bookCode: 1999,
      opening: 20,
      rows: [
        {
          voucherNo: 6,
          voucherId: 6,
          date: '2025-05-31',
          void: false,
          counterCodes: [101],
          narration: '',
          cashIn: 50,
          cashOut: 0,
          balance: 70,
        },
      ],
      totalIn: 50,
      totalOut: 0,
      closing: 70,
    });
    expect(cashBook(vouchers, 0, undefined, undefined, 302).rows).toEqual([]);
  });
});

describe('cashBelowZeroOn', () => {
  const year = yearFromLabel('2025-26');
  it.each([
    ['a payment above the cash', 5000, [voucher(1, '2025-05-10', 201, 1999, 6000)], '2025-05-10'],
    [
      'a negative opening',
      -1,
      [voucher(1, '2025-05-10', 1999, 101, 6000, { type: 'receipt' })],
      '2025-04-01',
    ],
    ['a cancelled payment only', 5000, [voucher(1, '2025-05-10', 201, 1999, 6000, { void: true })], null],
    [
      'the first of two dips',
      5000,
      [
        voucher(3, '2025-07-01', 201, 1999, 9000),
        voucher(1, '2025-05-10', 201, 1999, 6000),
        voucher(2, '2025-05-11', 1999, 101, 5000, { type: 'receipt' }),
      ],
      '2025-05-10',
    ],
    ['cash that reaches exactly zero', 5000, [voucher(1, '2025-05-10', 201, 1999, 5000)], null],
  ])('%s', (_name, opening, vouchers, expected) => {
    expect(cashBelowZeroOn(vouchers, opening, year)).toBe(expected);
  });
});

describe('journalRows and own money', () => {
  const vouchers = [
    voucher(3, '2025-05-02', 1999, 301, 500, { type: 'receipt', mode: 'bank' }),
    voucher(1, '2025-04-30', 201, 1999, 100),
    voucher(2, '2025-05-01', 351, 301, 900, { type: 'transfer' }),
    voucher(4, '2025-05-03', 202, 302, 70, { mode: 'bank', void: true }),
    voucherOfLines(5, '2025-06-01', [
      { accountCode: 201, debit: 30, credit: 0 },
      { accountCode: 202, debit: 20, credit: 0 },
      { accountCode: 1999, debit: 0, credit: 50 },
    ]),
  ];

  it.each([
    ['all', undefined, undefined, [1, 2, 3, 4, 5]],
    ['all', '2025-05-01', '2025-05-31', [2, 3, 4]],
    ['transfer', undefined, undefined, [2]],
    ['cash', undefined, undefined, [1, 3, 5]],
    ['bank', undefined, undefined, [2, 3, 4]],
  ] as const)('tab %s from %s to %s', (tab, from, to, numbers) => {
    expect(journalRows(vouchers, tab, groupOf, from, to).map((r) => r.voucher.no)).toEqual(numbers);
  });

  it('splits each voucher into debit and credit lines', () => {
    const split = journalRows(vouchers, 'cash', groupOf, '2025-06-01').map(({ debits, credits, amount }) => ({
      debits,
      credits,
      amount,
    }));
    expect(split).toEqual([
      {
        debits: [
          { code: 201, amount: 30 },
          { code: 202, amount: 20 },
        ],
        credits: [{ code: 1999, amount: 50 }],
        amount: 50,
      },
    ]);
  });

  it.each([
    ['cash into the bank as a payment', voucher(1, '2025-05-01', 301, 1999, 5, { mode: 'cash' }), true],
    ['the same as a transfer', voucher(1, '2025-05-01', 301, 1999, 5, { type: 'transfer' }), false],
    ['bank into an FD', voucher(1, '2025-05-01', 351, 301, 5, { mode: 'bank' }), true],
    ['an expense paid in cash', voucher(1, '2025-05-01', 201, 1999, 5), false],
    ['a deposit paid from the bank', voucher(1, '2025-05-01', 401, 301, 5, { mode: 'bank' }), false],
  ])('own money movement: %s is %s', (_name, v, expected) => {
    expect(ownMoneyMovement(v, groupOf)).toBe(expected);
  });
});
