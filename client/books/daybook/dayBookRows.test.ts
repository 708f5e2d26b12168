// The Day Book's figures on a small year: months cut from the whole year, cancelled vouchers,
// own money, the all-banks book, the tab counts and the search.
import { describe, expect, it } from 'vitest';
import { account, chart, voucher } from '../../data/books.fixture';
import { journalRows, groupLookup, runningBook } from '../../data/runningBook';
import type { YearBooks } from '../../data/types';
import { monthsOfYear, yearFromLabel } from '../../domain/years';
import { balancesOf } from '../../data/balances';
import {
  amountSign,
  bankChoices,
  bookCodes,
  bookPeriod,
  defaultMonth,
  listPeriod,
  openingOf,
  periodOf,
  tabCounts,
  yearEndMoney,
} from './dayBookRows';
import {
  bookNarration,
  bookRowMatches,
  listNarration,
  listRowMatches,
  namesOf,
  queryOf,
} from './dayBookSearch';

const year = yearFromLabel('2025-26');
const accounts = [
  ...chart.map((a) => (a.code === 101 ? { ...a, narrationEn: 'Donation received' } : a)),
  account(303, 'bank', { active: false }),
  account(1500, 'liquid'),
];
/** Cash opening ₹100, bank 301 ₹1,000, 302 ₹500. */
const openings = new Map([
  [1999, 10_000],
  [301, 100_000],
  [302, 50_000],
  [505, 160_000],
]);
const vouchers = [
  voucher(1, '2025-04-05', 1999, 101, 20_000, { type: 'receipt' }),
  voucher(2, '2025-04-20', 201, 1999, 5_000, { type: 'payment' }),
  voucher(3, '2025-05-02', 301, 1999, 10_000, { type: 'payment', narration: 'cash into the bank' }),
  voucher(4, '2025-05-10', 1999, 102, 150_000, { type: 'receipt', void: true }),
  voucher(5, '2025-05-31', 202, 301, 7_000, { type: 'payment', mode: 'bank' }),
  voucher(6, '2025-06-01', 1999, 101, 150_000, { type: 'receipt' }),
  voucher(7, '2025-06-15', 302, 301, 25_000, { type: 'transfer', mode: null }),
  voucher(8, '2025-06-16', 202, 1999, 3_000, { type: 'payment', narration: 'Repairs to the well' }),
  voucher(1500, '2025-06-20', 1500, 1999, 1_000, { type: 'payment' }),
];
const books: YearBooks = { accounts, openings, vouchers };
const june = periodOf(year, '2025-06');
const names = namesOf(accounts, 'en');

describe('the cash book', () => {
  const cash = (period: ReturnType<typeof periodOf>, hideDeleted = false) =>
    bookPeriod(vouchers, hideDeleted, bookCodes(accounts, 'cash', 'all'), openingOf(books, [1999]), period);

  it('opens June on the year’s opening moved by April and May, serial numbers from the year’s start', () => {
    const { rows, figures } = cash(june);
    // 100 + 200 − 50 − 100 (the cancelled receipt of May moves nothing)
    expect(figures).toEqual({
      opening: 15_000,
      totalIn: 150_000,
      totalOut: 4_000,
      closing: 161_000,
      count: 3,
    });
    expect(rows.map((r) => [r.sr, r.voucher.no, r.counterCode, r.in, r.out, r.balance])).toEqual([
      [5, 6, 101, 150_000, 0, 165_000],
      [6, 8, 202, 0, 3_000, 162_000],
      [7, 1500, 1500, 0, 1_000, 161_000],
    ]);
  });

  it('shows a cancelled voucher in place without moving the balance or counting it', () => {
    const { rows, figures } = cash(periodOf(year, '2025-05'));
    expect(rows.map((r) => [r.voucher.no, r.voucher.void, r.balance])).toEqual([
      [3, false, 15_000],
      [4, true, 15_000],
    ]);
    expect(figures.count).toBe(1);
    // Left out while the organisation hides cancelled vouchers: the serial numbers close up.
    expect(cash(june, true).rows[0]?.sr).toBe(4);
  });

  it('runs as the ledger’s running book does', () => {
    for (const period of [null, june]) {
      const ledger = runningBook(vouchers, [1999], 10_000, period?.from, period?.to);
      const { rows, figures } = cash(period);
      expect(rows.map((r) => [r.voucher.id, r.counterCode, r.in, r.out, r.balance])).toEqual(
        ledger.rows.map((r) => [r.voucherId, r.counterCodes[0], r.debit, r.credit, r.balance]),
      );
      expect([figures.opening, figures.closing]).toEqual([ledger.openingDr, ledger.closingDr]);
    }
  });

  it('takes the whole year without limits, and its default narration from the counter account', () => {
    const { rows, figures } = cash(null);
    expect(rows).toHaveLength(7);
    expect(figures.closing).toBe(161_000);
    expect(bookNarration(rows[0]!, names)).toBe('Donation received');
    expect(bookNarration(rows[2]!, names)).toBe('cash into the bank');
  });
});

describe('the bank books', () => {
  it('show a transfer between two banks in the all-banks book with no counter account', () => {
    const codes = bookCodes(accounts, 'bank', 'all');
    expect(codes).toEqual([301, 302, 303]);
    const { rows, figures } = bookPeriod(vouchers, false, codes, openingOf(books, codes), june);
    expect(rows.map((r) => [r.voucher.no, r.counterCode, r.in, r.out])).toEqual([
      [7, undefined, 25_000, 25_000],
    ]);
    expect(figures.opening).toBe(150_000 + 10_000 - 7_000);
    expect(figures.closing).toBe(figures.opening);
  });

  it('of one bank have that bank’s opening and rows', () => {
    const book = bookPeriod(vouchers, false, bookCodes(accounts, 'bank', 302), openingOf(books, [302]), null);
    expect(book.figures).toEqual({
      opening: 50_000,
      totalIn: 25_000,
      totalOut: 0,
      closing: 75_000,
      count: 1,
    });
  });

  it('take a bank whose code a books file holds beyond the codes typed on screen', () => {
    const far = { ...books, accounts: [...accounts, account(12_001, 'bank')] };
    const moved = [...vouchers, voucher(10, '2025-06-30', 12_001, 1999, 4_000, { type: 'payment' })];
    const codes = bookCodes(far.accounts, 'bank', 12_001);
    expect(bookPeriod(moved, false, codes, 0, june).rows.map((r) => [r.voucher.no, r.in])).toEqual([
      [10, 4_000],
    ]);
    expect(tabCounts(moved, june, [12_001])).toEqual({ all: 5, cash: 4, bank: 1, transfer: 1 });
    const lastRow = listPeriod({ ...far, vouchers: moved }, false, 'all', june).rows.at(-1);
    expect([lastRow?.voucher.no, lastRow?.ownMoney]).toEqual([10, true]);
  });

  it('list the active banks, and inactive ones in use only while inactive accounts show', () => {
    expect(bankChoices(books, true).map((a) => a.code)).toEqual([301, 302]);
    expect(bankChoices(books, false).map((a) => a.code)).toEqual([301, 302]);
    const used = { ...books, vouchers: [...vouchers, voucher(9, '2025-07-01', 303, 1999, 100)] };
    expect(bankChoices(used, false).map((a) => a.code)).toEqual([301, 302, 303]);
  });
});

describe('the list of all entries', () => {
  const list = (period: ReturnType<typeof periodOf>) => listPeriod(books, false, 'all', period);

  it('carries cash and bank balances from the year’s start, and the period’s figures by kind', () => {
    const { rows, figures } = list(june);
    expect(rows.map((r) => [r.sr, r.voucher.no, r.cash, r.bank])).toEqual([
      [6, 6, 165_000, 153_000],
      [7, 7, 165_000, 153_000],
      [8, 8, 162_000, 153_000],
      [9, 1500, 161_000, 153_000],
    ]);
    expect(figures).toEqual({
      count: 4,
      receipts: 150_000,
      payments: 3_000,
      ownMoney: 1_000,
      transfers: 25_000,
      cashOpening: 15_000,
      bankOpening: 153_000,
    });
  });

  it('cuts each month from the whole year alike, counted from the year’s start or back from its end', () => {
    const yearEnd = yearEndMoney(accounts, balancesOf(accounts, openings, vouchers));
    for (const hideDeleted of [false, true]) {
      for (const tab of ['all', 'transfer'] as const) {
        const whole = listPeriod(books, hideDeleted, tab, null).rows;
        for (const month of monthsOfYear(year)) {
          const period = periodOf(year, month.key);
          const inMonth = whole.filter((r) => r.voucher.date >= month.start && r.voucher.date <= month.end);
          const forward = listPeriod(books, hideDeleted, tab, period);
          const backward = listPeriod(books, hideDeleted, tab, period, yearEnd);
          expect(forward.rows).toEqual(inMonth);
          expect(backward).toEqual(forward);
        }
      }
    }
  });

  it('counts cash into the bank as own money, shown without a sign', () => {
    const { rows, figures } = list(periodOf(year, '2025-05'));
    expect(figures).toMatchObject({ count: 2, receipts: 0, payments: 7_000, ownMoney: 10_000 });
    expect(rows.map((r) => amountSign(r))).toEqual([null, null, 'out']);
    expect(amountSign(list(june).rows[0]!)).toBe('in');
  });

  it('takes the narration of the first account that is not cash or a bank', () => {
    const rows = list(null).rows;
    expect(listNarration(rows[0]!, names)).toBe('Donation received');
    expect(listNarration(rows[6]!, names)).toBe('');
  });

  it('lists the vouchers and amounts of the journal rows', () => {
    const journal = journalRows(vouchers, 'all', groupLookup(accounts));
    expect(list(null).rows.map((r) => [r.voucher.id, r.amount])).toEqual(
      journal.map((r) => [r.voucher.id, r.amount]),
    );
  });

  it('lists only transfers on the transfers tab, numbered among themselves', () => {
    const transfers = listPeriod(books, false, 'transfer', null);
    expect(transfers.rows.map((r) => [r.sr, r.voucher.no])).toEqual([[1, 7]]);
  });
});

describe('the tabs and the month first shown', () => {
  it('count the period’s counted vouchers on each tab', () => {
    expect(tabCounts(vouchers, june, [301, 302, 303])).toEqual({ all: 4, cash: 3, bank: 1, transfer: 1 });
    expect(tabCounts(vouchers, null, [302])).toEqual({ all: 8, cash: 6, bank: 1, transfer: 1 });
    expect(tabCounts(vouchers, null, []).bank).toBe(0);
  });

  it('open on the month of the latest voucher, or April for a year without one inside it', () => {
    expect(defaultMonth(vouchers, year)).toBe('2025-06');
    expect(defaultMonth([], year)).toBe('2025-04');
    expect(defaultMonth([voucher(1, '2026-04-02', 1999, 101, 1)], year)).toBe('2025-04');
    expect(tabCounts([], periodOf(year, '2025-04'), [])).toEqual({ all: 0, cash: 0, bank: 0, transfer: 0 });
  });
});

describe('search', () => {
  const cash = bookPeriod(vouchers, false, [1999], 10_000, null).rows;
  const list = listPeriod(books, false, 'all', null).rows;
  const found = (typed: string) => {
    const q = queryOf(typed)!;
    return {
      book: cash.filter((r) => bookRowMatches(r, q, names)).map((r) => r.voucher.no),
      list: list.filter((r) => listRowMatches(r, q, names)).map((r) => r.voucher.no),
    };
  };

  it('finds 1500 by amount, by voucher number and by a code that starts with it', () => {
    expect(found('1500')).toEqual({ book: [4, 6, 1500], list: [4, 6, 1500] });
    expect(found('₹ 1,500')).toEqual({ book: [4, 6], list: [4, 6] });
  });

  it('finds names and narrations whatever their case, and code prefixes', () => {
    expect(found('REPAIRS')).toEqual({ book: [8], list: [8] });
    expect(found('account 20')).toEqual({ book: [2, 8], list: [2, 5, 8] });
    expect(found('ખાતું 102')).toEqual({ book: [4], list: [4] });
    // 30 is also ₹30, the amount of voucher 8.
    expect(found('30')).toEqual({ book: [3, 8], list: [3, 5, 7, 8] });
    expect(queryOf('   ')).toBeNull();
    expect(queryOf('abc')?.amount).toBeNull();
  });
});
