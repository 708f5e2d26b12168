// Schedule VIII, Schedule IX and the Receipts and Payments account of a small trust whose books and
// schedule choices are written to and read back from a real books file through nivakha-host.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { account, rupees } from './books.fixture';
import { balancesOf } from './balances';
import type { Connection } from './connection';
import { openOtherBooks } from './connections';
import type { ChartAccount } from './ops/accounts';
import { writeOpenings } from './ops/openings';
import { readScheduleMap, writeScheduleChoice } from './ops/scheduleMap';
import { seedNewBooks } from './ops/seeding';
import { cancelVoucher, createVouchers, type NewVoucher } from './ops/vouchers';
import { readYearBooks } from './yearBooks';
import { receiptsAndPayments } from './receiptsPayments';
import { cashBook, runningBook } from './runningBook';
import type { ScheduleLine, ScheduleMap } from './scheduleLines';
import { type ScheduleSideFigures, scheduleIX, scheduleVIII } from './schedules';
import { balanceSheet, incomeAndExpenditure } from './statements';
import { startTestHost } from './testHost';
import type { AccountGroup, VoucherLine, YearBooks } from './types';

const host = startTestHost();
afterAll(() => host.stop());

const accounts: [number, AccountGroup][] = [
  [101, 'income'],
  [131, 'income'],
  [147, 'income'],
  [171, 'income'],
  [201, 'expense'],
  [221, 'expense'],
  [233, 'expense'],
  [265, 'expense'],
  [301, 'bank'],
  [321, 'bank'],
  [351, 'investments'],
  [451, 'fixedAssets'],
  [501, 'capital'],
  [505, 'capital'],
  [521, 'funds'],
  [571, 'creditors'],
  [1999, 'cash'],
];

let books: Connection;
let yearId = 0;

const dr = (code: number, amount: number): VoucherLine => ({
  accountCode: code,
  debit: rupees(amount),
  credit: 0,
});
const cr = (code: number, amount: number): VoucherLine => ({
  accountCode: code,
  debit: 0,
  credit: rupees(amount),
});

/**
 * Openings of ₹1,60,000 on each side; donations, rent and interest; salaries, repairs, an audit bill
 * partly paid, school fees; a fixed deposit made, cash banked, a corpus donation, an entry on 505
 * itself, and a cancelled payment.
 */
beforeAll(async () => {
  books = await openOtherBooks('org-002.db');
  const chart: ChartAccount[] = accounts.map(([code, group]) => ({ ...account(code, group), group }));
  yearId = (await seedNewBooks(books, { yearLabel: '2025-26', chart })).id;
  await writeOpenings(books, yearId, [
    [1999, rupees(10000)],
    [301, rupees(50000)],
    [451, rupees(100000)],
    [501, rupees(100000)],
    [505, rupees(60000)],
  ]);
  const entries: [string, VoucherLine[]][] = [
    ['2025-04-05', [dr(1999, 25000), cr(101, 25000)]],
    ['2025-04-30', [dr(301, 6000), cr(131, 6000)]],
    ['2025-05-31', [dr(301, 1200), cr(147, 1200)]],
    ['2025-06-01', [dr(201, 9000), cr(1999, 9000)]],
    ['2025-06-15', [dr(221, 4000), cr(301, 4000)]],
    ['2025-07-01', [dr(233, 5000), cr(1999, 3000), cr(571, 2000)]],
    ['2025-07-10', [dr(265, 7000), cr(321, 7000)]],
    ['2025-08-01', [dr(351, 20000), cr(301, 20000)]],
    ['2025-08-02', [dr(321, 10000), cr(1999, 10000)]],
    ['2025-09-01', [dr(301, 15000), cr(501, 15000)]],
    ['2025-09-02', [dr(505, 500), cr(1999, 500)]],
    ['2025-10-01', [dr(1999, 300), cr(171, 300)]],
    ['2025-10-02', [dr(201, 99999), cr(1999, 99999)]],
  ];
  await createVouchers(
    books,
    entries.map(([date, lines], i): NewVoucher => ({
      yearId,
      no: i + 1,
      date,
      type: 'transfer',
      mode: null,
      narration: '',
      createdBy: null,
      createdAt: `${date}T10:00:00`,
      lines,
    })),
  );
  const [last] = await books.select<{ id: number }>('SELECT id FROM voucher WHERE voucher_no = 13');
  await cancelVoucher(books, {
    id: last!.id,
    reason: 'entered twice',
    userId: null,
    at: '2025-10-03T10:00:00',
  });
});

async function figures() {
  const year: YearBooks = await readYearBooks(books, yearId);
  const map = await readScheduleMap(books);
  return { ...year, map, balances: balancesOf(year.accounts, year.openings, year.vouchers) };
}

/** Every line's total by line id. */
function lineTotals(...sides: ScheduleSideFigures[]): Record<string, number> {
  return Object.fromEntries(
    sides.flatMap((side) => side.headings.flatMap((h) => h.lines.map((l) => [l.line, l.total]))),
  );
}

describe('the schedules of a trust', () => {
  it.each([true, false])('end with the statements totals (zero balances hidden: %s)', async (hideZero) => {
    const { accounts: chart, balances, map } = await figures();
    const sheet = balanceSheet(chart, balances, hideZero);
    const viii = scheduleVIII(chart, balances, hideZero, map);
    expect(viii.fundsAndLiabilities.total).toBe(sheet.totalLiabilities);
    expect(viii.propertyAndAssets.total).toBe(sheet.totalAssets);
    expect(viii.difference).toBe(0);
    const ie = incomeAndExpenditure(chart, balances, hideZero);
    const ix = scheduleIX(chart, balances, hideZero, map);
    // Income 32,500 less expenditure 25,000: a surplus of 7,500 carried to the balance sheet.
    expect([ix.expenditure.total, ix.income.total, ix.surplus]).toEqual([
      ie.totalExpenses,
      ie.totalIncome,
      rupees(7500),
    ]);
    expect(ix.sideTotal).toBe(ie.sideTotal);
    // 505 as the Income and Expenditure Account: its last balance, the entry on it, and the surplus.
    expect(viii.ieAccount).toEqual({
      lastBalance: rupees(60000),
      adjustments: -rupees(500),
      surplus: rupees(7500),
      listed: true,
    });
    expect(lineTotals(viii.fundsAndLiabilities).ieAccount).toBe(rupees(60000 - 500 + 7500));
    expect(lineTotals(viii.fundsAndLiabilities, viii.propertyAndAssets)).toMatchObject({
      corpus: rupees(115000),
      forExpenses: rupees(2000),
      investments: rupees(20000),
      immovable: rupees(100000),
      savingsAccounts: rupees(48200),
      currentAccounts: rupees(3000),
      withManager: rupees(12800),
    });
  });

  it("receipts and payments close on the cash book's and the bank books' closings", async () => {
    const { accounts: chart, balances, vouchers, openings } = await figures();
    const rp = receiptsAndPayments(chart, balances, vouchers, true);
    const closing = new Map(rp.closings.map((r) => [r.code, r.amount]));
    expect(closing.get(1999)).toBe(cashBook(vouchers, openings.get(1999) ?? 0).closing);
    for (const bank of [301, 321]) {
      expect(closing.get(bank)).toBe(runningBook(vouchers, bank, openings.get(bank) ?? 0).closingDr);
    }
    expect(rp.totalClosing).toBe(
      cashBook(vouchers, rupees(10000)).closing + runningBook(vouchers, [301, 321], rupees(50000)).closingDr,
    );
    expect(rp.totalOpening + rp.totalReceipts - rp.totalPayments).toBe(rp.totalClosing);
    // The deposit into the bank is neither; the fixed deposit is a payment; the audit bill is paid
    // by the 3,000 of cash, not the 2,000 still owed; 505's own entry is paid to it.
    expect(rp.receipts).toEqual([
      { code: 101, amount: rupees(25000) },
      { code: 131, amount: rupees(6000) },
      { code: 147, amount: rupees(1200) },
      { code: 171, amount: rupees(300) },
      { code: 501, amount: rupees(15000) },
    ]);
    expect(rp.payments).toEqual([
      { code: 201, amount: rupees(9000) },
      { code: 221, amount: rupees(4000) },
      { code: 233, amount: rupees(3000) },
      { code: 265, amount: rupees(7000) },
      { code: 351, amount: rupees(20000) },
      { code: 505, amount: rupees(500) },
    ]);
  });

  it('moves an account to the line chosen for it, and nothing else', async () => {
    const before = await figures();
    const totals = (f: typeof before, map: ScheduleMap = f.map) => {
      const viii = scheduleVIII(f.accounts, f.balances, true, map);
      const ix = scheduleIX(f.accounts, f.balances, true, map);
      return {
        lines: lineTotals(viii.fundsAndLiabilities, viii.propertyAndAssets, ix.expenditure, ix.income),
        sides: [
          viii.fundsAndLiabilities.total,
          viii.propertyAndAssets.total,
          ix.expenditure.total,
          ix.income.total,
        ],
      };
    };
    const was = totals(before);
    const auditBefore = await books.select<{ n: number }>('SELECT count(*) AS n FROM audit_log');

    await writeScheduleChoice(books, 221, 'propertyOther');
    await writeScheduleChoice(books, 351, 'otherLoans');
    const after = await figures();
    expect([...after.map]).toEqual([
      [221, 'propertyOther'],
      [351, 'otherLoans'],
    ]);
    const now = totals(after);
    const moved = (line: ScheduleLine, by: number) => ({ [line]: (was.lines[line] ?? 0) + by });
    expect(now.lines).toEqual({
      ...was.lines,
      ...moved('repairs', -rupees(4000)),
      ...moved('propertyOther', rupees(4000)),
      ...moved('investments', -rupees(20000)),
      ...moved('otherLoans', rupees(20000)),
    });
    expect(now.sides).toEqual(was.sides);
    // A presentation setting: no audit entry.
    expect(await books.select('SELECT count(*) AS n FROM audit_log')).toEqual(auditBefore);

    // Back to its default line: the choice is removed and the other one stays.
    await writeScheduleChoice(books, 221, null);
    expect([...(await readScheduleMap(books))]).toEqual([[351, 'otherLoans']]);
    await writeScheduleChoice(books, 351, null);
    expect(totals(await figures()).lines).toEqual(was.lines);
  });

  it('replaces a damaged setting when a choice is written', async () => {
    await books.execute("UPDATE setting SET value = 'not json' WHERE key = 'schedule.map'");
    expect([...(await readScheduleMap(books))]).toEqual([]);
    await writeScheduleChoice(books, 131, 'otherIncome');
    expect(await books.select("SELECT value FROM setting WHERE key = 'schedule.map'")).toEqual([
      { value: '{"131":"otherIncome"}' },
    ]);
    await writeScheduleChoice(books, 131, null);
  });
});
