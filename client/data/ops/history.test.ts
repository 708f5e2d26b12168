// The history against real books and system logs: what an organisation's history leaves out,
// filters whose values are bound, and paging over both logs.

import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { Connection } from '../connection';
import { openOtherBooks, systemConnection } from '../connections';
import { writeEvent } from '../session';
import { startTestHost } from '../testHost';
import type { HistoryEntry } from '../types';
import { addContact, assignContact, changeContact, type ContactFields } from './contacts';
import {
  countCombinedHistory,
  mergeHistories,
  organisationHistory,
  readCombinedHistory,
  readHistoryPage,
  systemHistory,
} from './history';
import { addOrganisationFile } from './organisations';

const host = startTestHost();
afterAll(() => host.stop());

const person = (name: string): ContactFields => ({
  name,
  role: 'treasurer',
  roleTitle: '',
  phone1: '',
  phone2: '',
  email: '',
  address: '',
  note: '',
});

describe("an organisation's history", () => {
  let books: Connection;
  let system: Connection;

  beforeAll(async () => {
    system = await systemConnection();
    books = await openOtherBooks('vahro.db');
    await addOrganisationFile(system, 'vahro.db', 'Village Trust', '2025-05-01T09:00:00');
    await addOrganisationFile(system, 'org-002.db', 'School Trust', '2025-05-01T09:00:01');
    const own = await addContact(system, 1, person('Asha Patel'));
    const other = await addContact(system, 2, person('Bhavin Shah'));
    await changeContact(
      system,
      other,
      2,
      { ...person('Bhavin Shah'), phone1: '98765 43210' },
      '2025-05-02T10:00:00',
    );
    const noTrust = await addContact(system, null, person('Chetan Desai'));
    await assignContact(system, noTrust, 2, '2025-05-03T10:00:00');
    await changeContact(
      system,
      own,
      1,
      { ...person('Asha Patel'), email: 'asha@example.in' },
      '2025-05-04T10:00:00',
    );
    // Entries an older books file kept from before its users moved to the system file.
    for (const [entity, action] of [
      ['user', 'login'],
      ['user', 'create'],
      ['recovery', 'recovery_used'],
    ] as const) {
      await writeEvent(books, { at: '2021-04-01T08:00:00', userId: null, action, entity, entityId: null });
    }
    await writeEvent(books, {
      at: '2021-05-05T10:00:00',
      userId: null,
      action: 'backup',
      entity: 'database',
      entityId: null,
      data: { path: '/media/usb/001-VT.db' },
    });
    await writeEvent(system, {
      at: '2021-05-05T11:00:00',
      userId: null,
      action: 'login',
      entity: 'user',
      entityId: '1',
    });
  });

  it("shows its own contacts and the system's entries, never other organisations' contacts or the books' old user entries", async () => {
    const entries = await readCombinedHistory(organisationHistory(books, system, 1), { kind: 'all' });
    const shown = entries.map((e) => `${e.id < 0 ? 'system' : 'books'} ${e.entity} ${e.action}`);
    // The trigger-made entries carry the time of the run, the hand-written ones a time in 2021.
    expect(shown).toEqual([
      'system contact update',
      'system contact create',
      'system organisation_file create',
      'system organisation_file create',
      'system user login',
      'books database backup',
    ]);
    expect(
      entries.filter((e) => e.entity === 'contact').every((e) => e.newJson?.includes('Asha Patel')),
    ).toBe(true);
    expect(await countCombinedHistory(organisationHistory(books, system, 1), { kind: 'all' })).toBe(
      entries.length,
    );
  });

  it('shows the people in no trust when read from the all-organisations home without an organisation', async () => {
    const entries = await readCombinedHistory(systemHistory(system, [1]), { kind: 'organisation' });
    expect(entries.map((e) => `${e.action} ${JSON.parse(e.newJson ?? '{}').name}`)).toEqual([
      'update Asha Patel',
      'create Chetan Desai',
      'create Asha Patel',
    ]);
  });

  it('binds every value of a filter, so a value never changes the statement', async () => {
    const source = organisationHistory(books, system, 2);
    const read = (filter: Parameters<typeof readCombinedHistory>[1]) =>
      readCombinedHistory(source, filter).then((rows) => rows.map((e) => `${e.entity} ${e.action}`));
    expect(await read({ kind: 'all', from: '2021-05-05', to: '2021-05-05' })).toEqual([
      'user login',
      'database backup',
    ]);
    expect(await read({ kind: 'all', to: "2000-01-01' OR '1' = '1" })).toEqual([]);
    expect(await read({ kind: 'all', leaveOut: ['contact', "organisation_file') OR ('1' = '1"] })).toEqual([
      'organisation_file create',
      'organisation_file create',
      'user login',
      'database backup',
    ]);
    expect(await read({ kind: 'signIn', userId: 1 })).toEqual([]);
    expect(await read({ kind: 'signIn' })).toEqual(['user login']);
  });
});

describe('paging', () => {
  it('orders entries of equal time by the larger id whatever its log', () => {
    const entry = (id: number, at: string): HistoryEntry => ({
      id,
      at,
      userName: null,
      action: 'x',
      entity: 'y',
      entityId: null,
      oldJson: null,
      newJson: null,
    });
    const merged = mergeHistories(
      [entry(5, '2025-05-01T10:00:00'), entry(3, '2025-05-01T09:00:00')],
      [entry(7, '2025-05-01T10:00:00'), entry(4, '2025-05-01T10:00:00')],
      3,
    );
    expect(merged.map((e) => e.id)).toEqual([-7, 5, -4]);
  });

  it('shows rows 41 and 42 on page 5 of 42 rows over both logs, and page 5 again when page 9 is asked', async () => {
    const system = await systemConnection();
    const books = await openOtherBooks('org-002.db');
    // Backups 1 to 42, one a minute; every third is in the system log.
    for (let n = 1; n <= 42; n++) {
      await writeEvent(n % 3 === 0 ? system : books, {
        at: `2025-06-01T10:${String(n).padStart(2, '0')}:00`,
        userId: null,
        action: 'backup',
        entity: 'database',
        entityId: null,
        data: { n },
      });
    }
    const source = organisationHistory(books, system, 2);
    const page = (asked: number) =>
      readHistoryPage(source, { kind: 'backup', from: '2025-06-01' }, asked, 10);
    const numbers = (rows: HistoryEntry[]) => rows.map((e) => JSON.parse(e.newJson ?? '{}').n);

    const fifth = await page(5);
    expect({ ...fifth, rows: numbers(fifth.rows) }).toEqual({
      page: 5,
      pages: 5,
      first: 41,
      last: 42,
      total: 42,
      rows: [2, 1],
    });
    expect(numbers((await page(9)).rows)).toEqual([2, 1]);
    const first = await page(1);
    expect(numbers(first.rows)).toEqual([42, 41, 40, 39, 38, 37, 36, 35, 34, 33]);
    expect(first.rows.map((e) => Math.sign(e.id))).toEqual([-1, 1, 1, -1, 1, 1, -1, 1, 1, -1]);
    expect(await readHistoryPage(source, { kind: 'backup', from: '2030-01-01' }, 3, 10)).toEqual({
      page: 1,
      pages: 1,
      first: 1,
      last: 0,
      total: 0,
      rows: [],
    });
    await books.close();
  });
});
