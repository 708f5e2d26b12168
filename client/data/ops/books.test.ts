// The books operations against a real nivakha-host and the real schema: seeding, the profile,
// accounts with their openings and usage, and the year operations.

import { afterAll, describe, expect, it } from 'vitest';
import { chart } from '../books.fixture';
import { type Connection, failureText } from '../connection';
import { openOtherBooks } from '../connections';
import { startTestHost } from '../testHost';
import type { AccountGroup, Profile } from '../types';
import {
  accountUsage,
  accountYearFigures,
  type ChartAccount,
  listAccounts,
  removeAccount,
  saveAccount,
  setAccountActive,
} from './accounts';
import { readOpenings, writeOpenings } from './openings';
import { readProfile, saveProfile } from './profile';
import { ALREADY_HAS_DATA, isBooksEmpty, seedNewBooks } from './seeding';
import { cancelVoucher, createVouchers } from './vouchers';
import { addEarlierYear, closeYear, listYears, reopenYear } from './years';

const host = startTestHost();
afterAll(() => host.stop());

const seedChart: ChartAccount[] = chart.map((a) => ({ ...a, group: a.group as AccountGroup }));
let nextFile = 2;
/** Books of their own for each test: org-002.db, org-003.db, … */
const freshBooks = () => openOtherBooks(`org-${String(nextFile++).padStart(3, '0')}.db`);

async function seeded(): Promise<{ books: Connection; yearId: number }> {
  const books = await freshBooks();
  const year = await seedNewBooks(books, { yearLabel: '2025-26', chart: seedChart });
  return { books, yearId: year.id };
}

describe('seeding new books', () => {
  it('creates the year, the chart and a zero opening for every account', async () => {
    const books = await freshBooks();
    expect(await isBooksEmpty(books)).toBe(true);
    const year = await seedNewBooks(books, { yearLabel: '2025-26', chart: seedChart });
    expect(year).toEqual({
      id: year.id,
      label: '2025-26',
      start: '2025-04-01',
      end: '2026-03-31',
      status: 'open',
      closedAt: null,
    });
    expect(await listAccounts(books)).toEqual(chart);
    expect(await readOpenings(books, year.id)).toEqual(new Map(chart.map((a) => [a.code, 0])));
    expect(
      await books.select('SELECT grp, placement FROM account WHERE code IN (401, 521) ORDER BY code'),
    ).toEqual([
      { grp: 'asset', placement: 'receivable' },
      { grp: 'fund', placement: 'fund' },
    ]);
    expect(await isBooksEmpty(books)).toBe(false);
  });

  it('is refused on books that hold an account, and writes nothing', async () => {
    const books = await freshBooks();
    await books.execute(
      'INSERT INTO account (code, name_gu, name_en, grp, normal_side) VALUES (1, $1, $1, $2, $3)',
      ['x', 'income', 'CR'],
    );
    const counts = () =>
      books.select(
        'SELECT (SELECT count(*) FROM account) AS a, (SELECT count(*) FROM financial_year) AS y, ' +
          '(SELECT count(*) FROM opening_balance) AS o',
      );
    const before = await counts();
    await expect(seedNewBooks(books, { yearLabel: '2025-26', chart: seedChart })).rejects.toThrow(
      ALREADY_HAS_DATA,
    );
    expect(await counts()).toEqual(before);
  });

  it('keeps the year of a seeding that stopped before its chart, and writes the chart into it', async () => {
    const books = await freshBooks();
    await books.execute('INSERT INTO financial_year (label, start_date, end_date) VALUES ($1, $2, $3)', [
      '2024-25',
      '2024-04-01',
      '2025-03-31',
    ]);
    const year = await seedNewBooks(books, { yearLabel: '2025-26', chart: seedChart });
    expect(year.label).toBe('2024-25');
    expect((await listYears(books)).map((y) => y.label)).toEqual(['2024-25']);
    expect(await readOpenings(books, year.id)).toEqual(new Map(chart.map((a) => [a.code, 0])));
  });

  it('writes the chart whole or not at all', async () => {
    const books = await freshBooks();
    // The second account's code is taken by the first: the one statement writes neither.
    const clash = [seedChart[0]!, { ...seedChart[1]!, code: seedChart[0]!.code }];
    await expect(seedNewBooks(books, { yearLabel: '2025-26', chart: clash })).rejects.toThrow(
      'account code already exists',
    );
    expect(await books.select('SELECT count(*) AS n FROM account')).toEqual([{ n: 0 }]);
    expect(await books.select('SELECT count(*) AS n FROM opening_balance')).toEqual([{ n: 0 }]);
    // A try with the chart mended completes it in the year already made.
    const year = await seedNewBooks(books, { yearLabel: '2025-26', chart: seedChart });
    expect((await listYears(books)).map((y) => y.id)).toEqual([year.id]);
    expect(await listAccounts(books)).toEqual(chart);
  });
});

describe('profile', () => {
  it('is none before first run, and is saved trimmed with an empty logo as none', async () => {
    const books = await freshBooks();
    expect(await readProfile(books)).toBeNull();
    const profile: Profile = {
      nameGu: ' ગ્રામ પાણી ટ્રસ્ટ ',
      nameEn: ' Village Water Trust ',
      addrGu: '',
      addrEn: 'Main Road ',
      cityGu: '',
      cityEn: 'Anand',
      pin: '388001',
      phone1: '9876543210',
      phone2: '',
      email: '',
      regNo: 'E/123',
      pan: '',
      g80: '',
      signGu: 'મંત્રી',
      signEn: 'SECRETARY',
      shortName: ' VWT ',
      logo: '',
    };
    await saveProfile(books, profile, '2025-05-01T10:00:00');
    const stored = await readProfile(books);
    expect(stored).toMatchObject({
      nameGu: 'ગ્રામ પાણી ટ્રસ્ટ',
      nameEn: 'Village Water Trust',
      addrEn: 'Main Road',
      pin: '388001',
      shortName: 'VWT',
      logo: '',
    });
    expect(await books.select('SELECT logo, updated_at FROM organisation')).toEqual([
      { logo: null, updated_at: '2025-05-01T10:00:00' },
    ]);

    await saveProfile(
      books,
      { ...profile, cityEn: 'Nadiad', logo: 'data:image/png;base64,AAAA' },
      '2025-05-02T10:00:00',
    );
    expect(await readProfile(books)).toMatchObject({ cityEn: 'Nadiad', logo: 'data:image/png;base64,AAAA' });
  });
});

describe('accounts', () => {
  it('saves an account with its opening, then updates it without touching openings when no year is given', async () => {
    const { books, yearId } = await seeded();
    const fields = {
      code: 541,
      nameGu: 'ભંડોળ',
      nameEn: 'Building Fund',
      narrationGu: '',
      narrationEn: 'for the hall',
      group: 'funds' as const,
    };
    await saveAccount(books, fields, { isNew: true, yearId, openingPaise: 250_000 });
    await saveAccount(
      books,
      { ...fields, nameEn: 'Hall Fund', group: 'loans' },
      { isNew: false, yearId: null, openingPaise: 9 },
    );
    expect((await listAccounts(books)).find((a) => a.code === 541)).toEqual({
      code: 541,
      nameGu: 'ભંડોળ',
      nameEn: 'Hall Fund',
      narrationGu: '',
      narrationEn: 'for the hall',
      group: 'loans',
      normalSide: 'CR',
      active: true,
    });
    expect((await readOpenings(books, yearId)).get(541)).toBe(250_000);
    await expect(saveAccount(books, fields, { isNew: true, yearId: null, openingPaise: 0 })).rejects.toBe(
      'error returned from database: account code already exists',
    );
  });

  it('switches an account off and on, and names a missing code', async () => {
    const { books } = await seeded();
    await setAccountActive(books, 202, false);
    expect((await listAccounts(books)).find((a) => a.code === 202)?.active).toBe(false);
    await setAccountActive(books, 202, true);
    await expect(setAccountActive(books, 9999, false)).rejects.toThrow('account 9999 not found');
  });

  it('counts usage per year, cancelled vouchers included, and removes only an unused account', async () => {
    const { books, yearId } = await seeded();
    await writeOpenings(books, yearId, [
      [401, 5_000],
      [505, 5_000],
    ]);
    await createVouchers(
      books,
      [1, 2].map((no) => ({
        yearId,
        no,
        date: '2025-04-10',
        type: 'payment' as const,
        mode: 'cash' as const,
        narration: '',
        createdBy: null,
        createdAt: '2025-04-10T10:00:00',
        lines: [
          { accountCode: 201, debit: 100, credit: 0 },
          { accountCode: 1999, debit: 0, credit: 100 },
        ],
      })),
    );
    const cancelled = (await books.select<{ id: number }>('SELECT id FROM voucher WHERE voucher_no = 2'))[0]
      ?.id as number;
    await cancelVoucher(books, {
      id: cancelled,
      reason: 'entered twice',
      userId: null,
      at: '2025-04-11T10:00:00',
    });

    expect(await accountUsage(books, 201)).toEqual({ entries: 2, years: ['2025-26'], openings: [] });
    expect(await accountUsage(books, 401)).toEqual({
      entries: 0,
      years: [],
      openings: [{ year: '2025-26', amount: 5_000 }],
    });
    // One account's closing per year, newest first, without the cancelled voucher.
    const earlier = { label: '2024-25', start: '2024-04-01', end: '2025-03-31' };
    await addEarlierYear(books, { year: earlier, userId: null, at: '2026-04-07T10:00:00' });
    const figures = async (code: number, normalSide: 'DR' | 'CR') =>
      (await accountYearFigures(books, { code, normalSide })).map((f) => [f.label, f.status, f.closing]);
    expect(await figures(201, 'DR')).toEqual([
      ['2025-26', 'open', 100],
      ['2024-25', 'open', 0],
    ]);
    expect(await figures(505, 'CR')).toEqual([
      ['2025-26', 'open', 5_000],
      ['2024-25', 'open', 0],
    ]);
    expect((await figures(1999, 'DR'))[0]).toEqual(['2025-26', 'open', -100]);

    const refusals = await Promise.all(
      [201, 401, 505].map((code) => removeAccount(books, code).catch(failureText)),
    );
    expect(refusals).toEqual([
      'error returned from database: an account with entries is deactivated, not deleted',
      'error returned from database: an account with an opening balance cannot be deleted',
      'error returned from database: a system account cannot be deleted',
    ]);
    await removeAccount(books, 102);
    expect((await listAccounts(books)).map((a) => a.code)).not.toContain(102);
    expect((await readOpenings(books, yearId)).has(102)).toBe(false);
  });
});

describe('years', () => {
  it('closes a year into the next, reopens it with a trimmed reason, and adds the earlier year', async () => {
    const { books, yearId } = await seeded();
    await writeOpenings(books, yearId, [
      [1999, 10_000],
      [505, 10_000],
    ]);
    const openings = new Map(chart.map((a) => [a.code, a.code === 1999 || a.code === 505 ? 10_000 : 0]));
    const next = { label: '2026-27', start: '2026-04-01', end: '2027-03-31' };
    expect(await closeYear(books, { yearId, next, openings, userId: null, at: '2026-04-05T10:00:00' })).toBe(
      '2026-27',
    );
    expect((await listYears(books)).map((y) => [y.label, y.status, y.closedAt])).toEqual([
      ['2025-26', 'closed', '2026-04-05T10:00:00'],
      ['2026-27', 'open', null],
    ]);
    const nextId = (await listYears(books))[1]?.id as number;
    expect((await readOpenings(books, nextId)).get(1999)).toBe(10_000);

    await reopenYear(books, {
      yearId,
      reason: '  bank charges missed  ',
      userId: null,
      at: '2026-04-06T10:00:00',
    });
    expect(await books.select("SELECT new_json FROM audit_log WHERE action = 'reopen'")).toEqual([
      { new_json: '{"status":"open","reason":"bank charges missed"}' },
    ]);

    const earlier = { label: '2024-25', start: '2024-04-01', end: '2025-03-31' };
    expect(await addEarlierYear(books, { year: earlier, userId: null, at: '2026-04-07T10:00:00' })).toBe(
      '2024-25',
    );
    expect((await listYears(books)).map((y) => y.label)).toEqual(['2024-25', '2025-26', '2026-27']);
  });
});
