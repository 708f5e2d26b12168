// The narrow sums against the computations over the loaded books, on fixture books in a real file:
// cancelled vouchers, entries dated outside the year, an account without a group, split vouchers,
// movements between cash and bank, and a second year whose lines must not leak in.

import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { chart } from '../books.fixture';
import { balancesFromSums, balancesOf } from '../balances';
import type { Connection } from '../connection';
import { booksConnection, useBooksFile } from '../connections';
import { positionFigures, positionOn } from '../position';
import { cashBelowZeroOn, groupLookup, ownMoneyMovement } from '../runningBook';
import { booksBalanced, closeChecks } from '../statements';
import { startTestHost } from '../testHost';
import type { AccountGroup, VoucherLine, YearRecord } from '../types';
import { readYearBooks } from '../yearBooks';
import { writeOpenings } from './openings';
import { seedNewBooks } from './seeding';
import { cancelVoucher, createVouchers, type NewVoucher } from './vouchers';
import { countOutsideYear, readCashBelowZero, readMoneyInOut, readYearSums } from './yearSums';
import { addEarlierYear, listYears } from './years';
import { yearFromLabel } from '../../domain/years';

const host = startTestHost();
afterAll(() => host.stop());

let books: Connection;
let year: YearRecord;
let otherYearId: number;

const line = (accountCode: number, debit: number, credit: number): VoucherLine => ({
  accountCode,
  debit,
  credit,
});

function v(
  no: number,
  date: string,
  type: NewVoucher['type'],
  lines: VoucherLine[],
  yearId = year.id,
): NewVoucher {
  return {
    yearId,
    no,
    date,
    type,
    mode: type === 'transfer' ? null : lines.some((l) => l.accountCode === 1999) ? 'cash' : 'bank',
    narration: `Voucher ${no}`,
    createdBy: null,
    createdAt: `${date}T10:00:00`,
    lines,
  };
}

beforeAll(async () => {
  await useBooksFile('org-002.db');
  books = await booksConnection();
  year = await seedNewBooks(books, {
    yearLabel: '2025-26',
    chart: chart.map((a) => ({ ...a, group: a.group as AccountGroup })),
  });
  // An account of an older program that never got a group: it counts in the trial balance only.
  await books.execute(
    "INSERT INTO account (code, name_gu, name_en, grp, normal_side) VALUES (900, 'જૂનું', 'Old', 'asset', 'DR')",
  );
  // The openings do not tally (cash and bank against a smaller fund), so the differences are not 0.
  await writeOpenings(books, year.id, [
    [1999, 30_000],
    [301, 200_000],
    [505, 225_000],
    [900, 1_000],
  ]);
  await createVouchers(books, [
    v(1, '2025-04-05', 'receipt', [line(1999, 50_000, 0), line(101, 0, 50_000)]),
    v(2, '2025-04-20', 'payment', [line(201, 90_000, 0), line(1999, 0, 90_000)]),
    v(3, '2025-05-02', 'receipt', [line(301, 40_000, 0), line(1999, 10_000, 0), line(102, 0, 50_000)]),
    // Cash into the bank: an own-money movement, not money received.
    v(4, '2025-05-02', 'receipt', [line(301, 20_000, 0), line(1999, 0, 20_000)]),
    v(5, '2025-06-30', 'transfer', [line(351, 100_000, 0), line(301, 0, 100_000)]),
    v(6, '2025-06-30', 'payment', [line(900, 5_000, 0), line(202, 2_500, 0), line(1999, 0, 7_500)]),
    // Cancelled: would put cash far below zero earlier.
    v(7, '2025-04-10', 'payment', [line(202, 900_000, 0), line(1999, 0, 900_000)]),
    // Dated outside the year, one cancelled.
    v(8, '2026-04-03', 'receipt', [line(1999, 7_000, 0), line(101, 0, 7_000)]),
    v(9, '2025-03-30', 'payment', [line(202, 1_200, 0), line(301, 0, 1_200)]),
    v(10, '2026-05-01', 'payment', [line(201, 3_000, 0), line(1999, 0, 3_000)]),
  ]);
  for (const no of [7, 10]) {
    const [row] = await books.select<{ id: number }>('SELECT id FROM voucher WHERE voucher_no = $1', [no]);
    await cancelVoucher(books, {
      id: row!.id,
      reason: 'entered twice',
      userId: null,
      at: '2025-07-01T10:00:00',
    });
  }
  // The year before, with entries of its own, which must not count here.
  await addEarlierYear(books, { year: yearFromLabel('2024-25'), userId: null, at: '2025-07-01T10:00:00' });
  const earlier = (await listYears(books)).find((y) => y.label === '2024-25');
  otherYearId = earlier?.id ?? -1;
  if (earlier) {
    await createVouchers(books, [
      v(1, '2024-06-10', 'payment', [line(201, 1_000_000, 0), line(1999, 0, 1_000_000)], earlier.id),
    ]);
  }
});

describe('narrow sums', () => {
  it('gave the fixture another year with entries of its own', () => {
    expect(otherYearId).toBeGreaterThan(0);
  });

  it.each([null, '2025-04-30', '2025-05-02', '2025-06-29', '2026-03-31', '2026-04-30'])(
    'give the balances and figures of the loaded books up to %s',
    async (upTo) => {
      const loaded = await readYearBooks(books, year.id);
      const sums = await readYearSums(books, year.id, upTo);
      const whole = balancesFromSums(loaded.accounts, loaded.openings, sums, false);
      const onDate = balancesFromSums(loaded.accounts, loaded.openings, sums, true);
      const expectedWhole = balancesOf(loaded.accounts, loaded.openings, loaded.vouchers);
      expect(whole).toEqual(expectedWhole);
      expect(onDate).toEqual(
        balancesOf(loaded.accounts, loaded.openings, loaded.vouchers, upTo ?? undefined),
      );
      const date = upTo ?? year.end;
      const position = positionOn(loaded.accounts, expectedWhole, loaded.vouchers, year, date);
      const expectedOnDate = balancesOf(loaded.accounts, loaded.openings, loaded.vouchers, date);
      expect(positionFigures(loaded.accounts, whole, upTo === null ? whole : onDate)).toEqual(
        positionFigures(loaded.accounts, expectedWhole, upTo === null ? expectedWhole : expectedOnDate),
      );
      expect(positionFigures(loaded.accounts, whole, onDate).tbDifference).toBe(position.tbDifference);
      expect(booksBalanced(loaded.accounts, whole)).toEqual(booksBalanced(loaded.accounts, expectedWhole));
      expect(position.tbDifference).not.toBe(0);
    },
  );

  it('count the entries outside the year and find the day cash went below zero as the books do', async () => {
    const loaded = await readYearBooks(books, year.id);
    const balances = balancesOf(loaded.accounts, loaded.openings, loaded.vouchers);
    const checks = closeChecks(loaded.accounts, balances, loaded.vouchers, year, null, '2026-03-31');
    expect(await countOutsideYear(books, year.id, year)).toBe(checks.dates.outside);
    expect(checks.dates.outside).toBe(2);
    for (const opening of [40_000, 39_999, 120_000, 0, -1, 30_000]) {
      await writeOpenings(books, year.id, [[1999, opening]]);
      expect(await readCashBelowZero(books, year.id, year.start)).toBe(
        cashBelowZeroOn(loaded.vouchers, opening, year),
      );
    }
    expect(await readCashBelowZero(books, year.id, year.start)).toBe('2025-04-20');
    expect(await readCashBelowZero(books, otherYearId, '2024-04-01')).toBe('2024-06-10');
  });

  it.each([
    ['2025-04-01', '2025-04-30'],
    ['2025-05-01', '2025-05-31'],
    ['2025-06-30', '2025-06-30'],
    ['2025-03-01', '2026-12-31'],
  ])('sum money received and paid from %s to %s as the loaded books do', async (from, to) => {
    const loaded = await readYearBooks(books, year.id);
    const groupOf = groupLookup(loaded.accounts);
    let received = 0;
    let paid = 0;
    for (const voucher of loaded.vouchers) {
      if (voucher.void || voucher.date < from || voucher.date > to || ownMoneyMovement(voucher, groupOf))
        continue;
      const amount = voucher.lines.reduce((sum, l) => sum + l.debit, 0);
      if (voucher.type === 'receipt') received += amount;
      if (voucher.type === 'payment') paid += amount;
    }
    expect(await readMoneyInOut(books, year.id, from, to)).toEqual({ received, paid });
  });
});
