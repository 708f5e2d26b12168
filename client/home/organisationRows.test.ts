// Reading the organisations for the all-organisations home through a real host: one after another,
// a damaged file and a missing one failing on their own rows (the missing one is not made afresh),
// and a read row's figures equal to the computations over the loaded books.
import { existsSync, mkdirSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { balancesOf } from '../data/balances';
import { chart } from '../data/books.fixture';
import { booksConnection, closeBooks } from '../data/connections';
import { writeOpenings } from '../data/ops/openings';
import { seedNewBooks } from '../data/ops/seeding';
import { createVouchers } from '../data/ops/vouchers';
import { positionOn } from '../data/position';
import { booksBalanced } from '../data/statements';
import { startTestHost } from '../data/testHost';
import type { AccountGroup } from '../data/types';
import { readYearBooks } from '../data/yearBooks';
import type { Organisation } from '../state/app';
import { OrganisationReading, type OrganisationRow } from './organisationRows';

const host = startTestHost();
afterAll(() => host.stop());

const organisations: Organisation[] = [
  { id: 1, file: 'vahro.db', name: 'Village', nameGu: '', role: 'admin' },
  { id: 2, file: 'org-002.db', name: 'Damaged', nameGu: '', role: 'admin' },
  { id: 3, file: 'org-003.db', name: 'Missing', nameGu: '', role: 'manager' },
];

beforeAll(async () => {
  const books = await booksConnection();
  const year = await seedNewBooks(books, {
    yearLabel: '2025-26',
    chart: chart.map((a) => ({ ...a, group: a.group as AccountGroup })),
  });
  await writeOpenings(books, year.id, [
    [1999, 10_000],
    [505, 9_000],
  ]);
  const entry = (no: number, date: string, debit: number, credit: number, amount: number) => ({
    yearId: year.id,
    no,
    date,
    type: 'receipt' as const,
    mode: 'cash' as const,
    narration: '',
    createdBy: null,
    createdAt: `${date}T10:00:00`,
    lines: [
      { accountCode: debit, debit: amount, credit: 0 },
      { accountCode: credit, debit: 0, credit: amount },
    ],
  });
  await createVouchers(books, [
    entry(1, '2025-05-01', 1999, 101, 7_000),
    entry(2, '2026-03-01', 301, 101, 4_000),
  ]);
  await closeBooks();
  mkdirSync(host.dataFolder, { recursive: true });
  writeFileSync(path.join(host.dataFolder, 'org-002.db'), 'this is not a database, only text '.repeat(200));
});

function readAll(now: Date): Promise<OrganisationRow[]> {
  return new Promise((resolve) => {
    const rows: OrganisationRow[] = [];
    new OrganisationReading(organisations, (row) => rows.push(row), {
      now: () => now,
      context: async () => (o) => ({ activeContacts: o.id === 1 ? 0 : 2, dismissed: [] }),
      finished: () => resolve(rows),
    });
  });
}

describe('reading the organisations', () => {
  it('fills the rows one by one, failing the damaged and the missing file on their own rows', async () => {
    const rows = await readAll(new Date(2026, 1, 10, 12, 0, 0));
    expect(rows.map((r) => `${r.organisation.name} ${r.state}`)).toEqual([
      'Village read',
      'Damaged failed',
      'Missing failed',
    ]);
    expect(rows[2]).toMatchObject({ error: 'database file not found: org-003.db' });
    expect(existsSync(path.join(host.dataFolder, 'org-003.db'))).toBe(false);

    const village = rows[0]!;
    if (village.state !== 'read') throw new Error('not read');
    const books = await booksConnection();
    const loaded = await readYearBooks(books, 1);
    const balances = balancesOf(loaded.accounts, loaded.openings, loaded.vouchers);
    const year = { label: '2025-26', start: '2025-04-01', end: '2026-03-31' };
    const position = positionOn(loaded.accounts, balances, loaded.vouchers, year, '2026-02-10');
    expect(village.figures.summary).toEqual({
      yearLabel: '2025-26',
      asOn: '2026-02-10',
      cash: position.cash,
      banks: position.bankTotal,
      surplus: position.surplus,
    });
    expect(village.figures.summary?.banks).toBe(0); // the bank receipt comes after today
    expect(village.figures.balanced).toEqual(booksBalanced(loaded.accounts, balances));
    expect(village.figures.balanced?.ok).toBe(false);
    expect(village.figures.notices.map((n) => n.code)).toEqual(['tbOff', 'backupNone', 'contactsNone']);
    expect(village.figures.lastEntry).toBe('2026-03-01');
    expect(village.figures.yearEnd).toEqual({ stillOpen: [], window: { year: '2025-26', days: 49 } });
  });

  it('uses the year that holds today, else the latest open one, as on its last day', async () => {
    const [village] = await readAll(new Date(2026, 5, 1, 12, 0, 0));
    if (village?.state !== 'read') throw new Error('not read');
    expect(village.figures.summary).toMatchObject({ asOn: '2026-03-31', banks: 4_000 });
    expect(village.figures.yearEnd.stillOpen).toEqual(['2025-26']);
  });
});
