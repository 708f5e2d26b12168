// Vouchers through the real host and schema: batches, numbering with its one retry, changes,
// cancelling and restoring, and a voucher read back through the year's-books loader.

import { afterAll, beforeEach, describe, expect, it } from 'vitest';
import { chart } from '../books.fixture';
import { type Connection, failureText } from '../connection';
import { booksConnection, closeBooks, useBooksFile } from '../connections';
import { startTestHost } from '../testHost';
import type { AccountGroup, HistoryEntry, Voucher, YearBooks } from '../types';
import { type LoadState, yearBooksLoader } from '../yearBooks';
import { entryChanges, entrySubject } from './historyEntry';
import { writeOpenings } from './openings';
import { seedNewBooks } from './seeding';
import {
  cancelVoucher,
  changeVoucher,
  createNumberedVoucher,
  createVouchers,
  lastEntryAt,
  type NewVoucher,
  nextVoucherNo,
  readVoucher,
  readYearVouchers,
  restoreVoucher,
} from './vouchers';
import { addEarlierYear, listYears } from './years';

const host = startTestHost();
afterAll(() => host.stop());

let books: Connection;
let yearId: number;
let nextFile = 2;

/** Each test works in seeded books of its own, opened as the shared books connection. */
beforeEach(async () => {
  await closeBooks();
  await useBooksFile(`org-${String(nextFile++).padStart(3, '0')}.db`);
  books = await booksConnection();
  const year = await seedNewBooks(books, {
    yearLabel: '2025-26',
    chart: chart.map((a) => ({ ...a, group: a.group as AccountGroup })),
  });
  yearId = year.id;
  host.sent.length = 0;
});

/** A cash receipt for account 101. */
const receipt = (no: number, amount = 50_000, extra: Partial<NewVoucher> = {}): NewVoucher => ({
  yearId,
  no,
  date: '2025-04-15',
  type: 'receipt',
  mode: 'cash',
  narration: `donation ${no}`,
  createdBy: null,
  createdAt: '2025-04-15T11:00:00',
  lines: [
    { accountCode: 1999, debit: amount, credit: 0 },
    { accountCode: 101, debit: 0, credit: amount },
  ],
  ...extra,
});

const voucherCount = async () =>
  (await books.select<{ n: number }>('SELECT count(*) AS n FROM voucher'))[0]?.n;

describe('creating', () => {
  it('reads a created voucher back through the year loader, with the openings and the chart', async () => {
    await writeOpenings(books, yearId, [
      [1999, 10_000],
      [505, 10_000],
    ]);
    await createVouchers(
      books,
      [
        receipt(1, 150_050, { flags: ['dateMoved'], sourceRef: 'cashbook.csv:12' }),
        receipt(2, 700, {
          type: 'transfer',
          mode: null,
          lines: [
            { accountCode: 301, debit: 400, credit: 0 },
            { accountCode: 302, debit: 300, credit: 0 },
            { accountCode: 1999, debit: 0, credit: 700 },
          ],
        }),
      ],
      'import-2025',
    );
    const states: LoadState<YearBooks>[] = [];
    const loader = yearBooksLoader((s) => states.push(s));
    loader.show(yearId, 1);
    await expect.poll(() => states.at(-1)?.status).toBe('ready');
    const ready = states.at(-1) as { value: YearBooks };
    expect(states[0]).toEqual({ status: 'loading' });
    expect(ready.value.accounts).toEqual(chart);
    expect(ready.value.openings.get(1999)).toBe(10_000);
    expect(ready.value.vouchers).toEqual([
      {
        id: expect.any(Number),
        no: 1,
        date: '2025-04-15',
        type: 'receipt',
        mode: 'cash',
        narration: 'donation 1',
        void: false,
        voidReason: null,
        voidedAt: null,
        voidedBy: null,
        lines: [
          { accountCode: 1999, debit: 150_050, credit: 0 },
          { accountCode: 101, debit: 0, credit: 150_050 },
        ],
        flags: ['dateMoved'],
      },
      expect.objectContaining({ no: 2, type: 'transfer', mode: null, flags: [], lines: expect.any(Array) }),
    ]);
    expect(ready.value.vouchers[1]?.lines.map((l) => l.accountCode)).toEqual([301, 302, 1999]);
    expect(await books.select('SELECT voucher_no, source_ref FROM voucher ORDER BY voucher_no')).toEqual([
      { voucher_no: 1, source_ref: 'cashbook.csv:12' },
      { voucher_no: 2, source_ref: 'import-2025' },
    ]);
    expect(await lastEntryAt(books)).toBe('2025-04-15T11:00:00');

    loader.show(null, 1);
    await expect.poll(() => states.length).toBe(4);
    expect(states.at(-1)).toMatchObject({ status: 'ready', value: { openings: new Map(), vouchers: [] } });
  });

  it('refuses a batch holding an unbalanced voucher before sending it', async () => {
    const bad = receipt(2, 500, {
      lines: [
        { accountCode: 1999, debit: 500, credit: 0 },
        { accountCode: 101, debit: 0, credit: 499 },
      ],
    });
    await expect(createVouchers(books, [receipt(1), bad, receipt(3)])).rejects.toThrow(
      'voucher 2 does not balance',
    );
    expect(host.sentOf('db_execute')).toEqual([]);
  });

  it('stores no voucher of a batch that the database refuses, and shows the UNIQUE failure of a taken number', async () => {
    await createVouchers(books, [receipt(1)]);
    const failure = await createVouchers(books, [receipt(2), receipt(1)]).catch(failureText);
    expect(failure).toBe(
      'error returned from database: UNIQUE constraint failed: voucher.year_id, voucher.voucher_no',
    );
    expect(await voucherCount()).toBe(1);
  });

  it('numbers a voucher after the highest, cancelled ones included', async () => {
    expect(await nextVoucherNo(books, yearId)).toBe(1);
    await createVouchers(
      books,
      [1, 2, 3, 4, 5].map((no) => receipt(no)),
    );
    const [fifth] = await books.select<{ id: number }>('SELECT id FROM voucher WHERE voucher_no = 5');
    await cancelVoucher(books, {
      id: fifth?.id as number,
      reason: 'wrong amount',
      userId: null,
      at: '2025-04-16T09:00:00',
    });
    const stored = await createNumberedVoucher(books, receipt(0));
    expect(stored).toMatchObject({ no: 6, narration: 'donation 0', void: false });
  });

  /** Another entry takes the number just handed out, `times` times. */
  function takeNumbers(times: number) {
    let left = times;
    host.afterReply = async ({ cmd, args }) => {
      if (left > 0 && cmd === 'db_select' && String(args.query).includes('MAX(voucher_no)')) {
        left--;
        const [{ n }] = (await host.direct('db_select', {
          file: args.file,
          query: 'SELECT COALESCE(MAX(voucher_no), 0) + 1 AS n FROM voucher',
          values: [],
        })) as [{ n: number }];
        await createVouchers(books, [receipt(n, 100, { narration: 'other screen' })]).catch(() => undefined);
      }
    };
  }

  it('asks for a fresh number once when another entry took it', async () => {
    takeNumbers(1);
    try {
      expect(await createNumberedVoucher(books, receipt(0))).toMatchObject({
        no: 2,
        narration: 'donation 0',
      });
    } finally {
      host.afterReply = null;
    }
    expect(await books.select('SELECT voucher_no, narration FROM voucher ORDER BY voucher_no')).toEqual([
      { voucher_no: 1, narration: 'other screen' },
      { voucher_no: 2, narration: 'donation 0' },
    ]);
  });

  it('reports a second UNIQUE failure to the caller', async () => {
    takeNumbers(2);
    try {
      await expect(createNumberedVoucher(books, receipt(0))).rejects.toMatch(
        /^error returned from database: UNIQUE/,
      );
    } finally {
      host.afterReply = null;
    }
    expect(await voucherCount()).toBe(2);
  });
});

describe('reading a year', () => {
  it('gives each voucher exactly its own lines when the order of dates is not the order of entry', async () => {
    await addEarlierYear(books, {
      year: { label: '2024-25', start: '2024-04-01', end: '2025-03-31' },
      userId: null,
      at: '2025-04-01T09:00:00',
    });
    const earlierId = (await listYears(books)).find((y) => y.label === '2024-25')?.id as number;
    const line = (accountCode: number, debit: number, credit: number) => ({ accountCode, debit, credit });
    // Entered one after another, so that the ids of the two years interleave.
    const entries: NewVoucher[] = [
      receipt(1, 100, { date: '2025-06-01' }),
      receipt(1, 300, {
        yearId: earlierId,
        date: '2024-05-01',
        lines: [line(1999, 300, 0), line(101, 0, 100), line(102, 0, 200)],
      }),
      receipt(2, 700, {
        date: '2025-04-10',
        type: 'payment',
        lines: [line(201, 400, 0), line(202, 300, 0), line(1999, 0, 700)],
      }),
      receipt(3, 900, { date: '2025-05-01' }),
    ];
    for (const entry of entries) await createVouchers(books, [entry]);
    const first = (await readVoucher(books, yearId, 1)) as Voucher;
    const edited = [line(301, 250, 0), line(102, 0, 250)];
    await changeVoucher(books, first, { ...first, date: '2025-05-20', lines: edited });

    const lines = (vouchers: readonly Voucher[]) => vouchers.map((v) => [v.no, v.date, v.lines]);
    expect(lines(await readYearVouchers(books, yearId))).toEqual([
      [2, '2025-04-10', entries[2]?.lines],
      [3, '2025-05-01', entries[3]?.lines],
      [1, '2025-05-20', edited],
    ]);
    expect(lines(await readYearVouchers(books, earlierId))).toEqual([[1, '2024-05-01', entries[1]?.lines]]);
    expect((await readVoucher(books, yearId, 2))?.lines).toEqual(entries[2]?.lines);
    expect(await readYearVouchers(books, earlierId + yearId + 1)).toEqual([]);
  });
});

describe('changing, cancelling and restoring', () => {
  const stored = async (): Promise<Voucher> => (await readYearVouchers(books, yearId))[0] as Voucher;

  it('sends nothing for an unchanged edit and refuses unbalanced lines; a change rewrites the voucher', async () => {
    await createVouchers(books, [receipt(1)]);
    const v = await stored();
    host.sent.length = 0;
    const same = { date: v.date, type: v.type, mode: v.mode, narration: v.narration, lines: v.lines };
    expect(await changeVoucher(books, v, same)).toBe(false);
    await expect(
      changeVoucher(books, v, {
        ...same,
        lines: [
          { accountCode: 1999, debit: 1, credit: 0 },
          { accountCode: 101, debit: 0, credit: 2 },
        ],
      }),
    ).rejects.toThrow('voucher does not balance');
    expect(host.sentOf('db_execute')).toEqual([]);

    const lines = [
      { accountCode: 301, debit: 60_000, credit: 0 },
      { accountCode: 102, debit: 0, credit: 60_000 },
    ];
    expect(await changeVoucher(books, v, { ...same, mode: 'bank', date: '2025-04-20', lines })).toBe(true);
    expect(await stored()).toMatchObject({ id: v.id, no: 1, mode: 'bank', date: '2025-04-20', lines });
    const [row] = await books.select<{
      at: string;
      action: string;
      entity_id: string;
      old_json: string;
      new_json: string;
    }>(
      "SELECT at, action, entity_id, old_json, new_json FROM audit_log WHERE entity = 'voucher' ORDER BY id DESC LIMIT 1",
    );
    const logged: HistoryEntry = {
      id: 1,
      at: row!.at,
      userName: null,
      action: row!.action,
      entity: 'voucher',
      entityId: row!.entity_id,
      oldJson: row!.old_json,
      newJson: row!.new_json,
    };
    expect(entrySubject(logged)).toBe('1');
    expect(entryChanges(logged)).toEqual([
      { field: 'date', from: '15-04-2025', to: '20-04-2025' },
      { field: 'mode', from: 'cash', to: 'bank' },
      { field: 'lines', from: '1999 DR ₹500, 101 CR ₹500', to: '301 DR ₹600, 102 CR ₹600' },
    ]);
  });

  it('cancels once with the trimmed reason, restores once, and names the voucher otherwise', async () => {
    await createVouchers(books, [receipt(1)]);
    const { id } = await stored();
    await cancelVoucher(books, { id, reason: ' entered twice ', userId: null, at: '2025-04-16T09:00:00' });
    expect(await stored()).toMatchObject({
      void: true,
      voidReason: 'entered twice',
      voidedAt: '2025-04-16T09:00:00',
    });
    await expect(
      cancelVoucher(books, { id, reason: 'again', userId: null, at: '2025-04-16T09:01:00' }),
    ).rejects.toThrow(`voucher ${id} not found or already voided`);
    await restoreVoucher(books, id);
    expect(await stored()).toMatchObject({ void: false, voidReason: null, voidedAt: null });
    await expect(restoreVoucher(books, id)).rejects.toThrow(`voucher ${id} not found or not deleted`);
  });
});
