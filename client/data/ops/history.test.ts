// The history against real books and system logs: what an organisation's history leaves out,
// filters whose values are bound, and pages found by their keys over both logs.

import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { Connection } from '../connection';
import { openOtherBooks, systemConnection } from '../connections';
import { writeEvent } from '../session';
import { startTestHost } from '../testHost';
import { addContact, assignContact, changeContact, type ContactFields } from './contacts';
import {
  countHistory,
  HISTORY_KINDS,
  type HistoryFilter,
  type HistorySource,
  keyOf,
  type LogEntry,
  type LogPage,
  organisationHistory,
  type PageStep,
  readLogPage,
  readNewest,
  systemHistory,
} from './history';
import { addOrganisationFile } from './organisations';

const host = startTestHost();
afterAll(() => host.stop());

const readAll = (source: HistorySource, filter: HistoryFilter) => readNewest(source, filter, 300);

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
    const entries = await readAll(organisationHistory(books, system, 1), { kind: 'all' });
    const shown = entries.map((e) => `${e.source} ${e.entity} ${e.action}`);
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
    expect(await countHistory(organisationHistory(books, system, 1), { kind: 'all' })).toBe(entries.length);
  });

  it('counts from the day counts what it reads, for every kind, person and span of days', async () => {
    for (const source of [organisationHistory(books, system, 1), systemHistory(system, [1, 2])]) {
      for (const kind of HISTORY_KINDS) {
        for (const more of [
          {},
          { userId: 1 },
          { from: '2021-05-05' },
          { from: '2021-04-01', to: '2021-05-05' },
        ]) {
          const filter = { kind, ...more };
          expect(await countHistory(source, filter), JSON.stringify(filter)).toBe(
            (await readAll(source, filter)).length,
          );
        }
      }
    }
  });

  it('shows the people in no trust when read from the all-organisations home without an organisation', async () => {
    const entries = await readAll(systemHistory(system, [1]), { kind: 'organisation' });
    expect(entries.map((e) => `${e.action} ${JSON.parse(e.newJson ?? '{}').name}`)).toEqual([
      'update Asha Patel',
      'create Chetan Desai',
      'create Asha Patel',
    ]);
  });

  it('binds every value of a filter, so a value never changes the statement; an unreadable date is ignored', async () => {
    const source = organisationHistory(books, system, 2);
    const read = (filter: HistoryFilter) =>
      readAll(source, filter).then((rows) => rows.map((e) => `${e.entity} ${e.action}`));
    expect(await read({ kind: 'all', from: '2021-05-05', to: '2021-05-05' })).toEqual([
      'user login',
      'database backup',
    ]);
    const everything = await read({ kind: 'all' });
    expect(await read({ kind: 'all', to: "2000-01-01' OR '1' = '1" })).toEqual(everything);
    expect(await read({ kind: 'all', userId: '1 OR 1 = 1' as unknown as number })).toEqual([]);
    expect(await read({ kind: 'signIn', userId: 1 })).toEqual([]);
    expect(await read({ kind: 'signIn' })).toEqual(['user login']);
  });
});

describe('pages found by their keys', () => {
  let books: Connection;
  let system: Connection;
  const backup = (n: number) => ({
    at: `2025-06-01T10:${String(n).padStart(2, '0')}:00`,
    userId: null,
    action: 'backup',
    entity: 'database',
    entityId: null,
    data: { n },
  });

  beforeAll(async () => {
    system = await systemConnection();
    books = await openOtherBooks('org-003.db');
    // Backups 1 to 42, one a minute; every third is in the system log.
    for (let n = 1; n <= 42; n++) await writeEvent(n % 3 === 0 ? system : books, backup(n));
    // On 2 June at one second: the same ids in both logs, and ids of one log only.
    const at = '2025-06-02T08:00:00';
    for (const [log, id] of [
      [books, 5000],
      [system, 5000],
      [system, 4999],
      [books, 4998],
      [system, 5001],
    ] as const) {
      await log.execute(
        "INSERT INTO audit_log (id, at, user_id, action, entity, entity_id) VALUES ($1, $2, NULL, 'close', 'financial_year', $3)",
        [id, at, String(id)],
      );
    }
  });
  afterAll(() => books.close());

  const numbers = (page: LogPage) => page.rows.map((e) => JSON.parse(e.newJson ?? '{}').n as number);
  const span = (page: LogPage) => [page.page, page.pages, page.first, page.last, page.total];

  it('steps forward to the last page and back, reads the last page oldest first, and counts both logs', async () => {
    const source = organisationHistory(books, system, 3);
    const filter: HistoryFilter = { kind: 'backup', from: '2025-06-01', to: '2025-06-01' };
    const step = (s: PageStep) => readLogPage(source, filter, s, 10);
    const next = (page: LogPage) =>
      step({ to: 'next', page: page.page, after: keyOf(page.rows[page.rows.length - 1]!) });
    const previous = (page: LogPage) =>
      step({ to: 'previous', page: page.page, before: keyOf(page.rows[0]!) });

    const first = await step({ to: 'first' });
    expect(span(first)).toEqual([1, 5, 1, 10, 42]);
    expect(numbers(first)).toEqual([42, 41, 40, 39, 38, 37, 36, 35, 34, 33]);
    expect(first.rows.map((e) => e.source)).toEqual(
      [42, 41, 40, 39, 38, 37, 36, 35, 34, 33].map((n) => (n % 3 === 0 ? 'system' : 'books')),
    );
    let page = first;
    for (let i = 0; i < 4; i++) page = await next(page);
    expect([span(page), numbers(page)]).toEqual([
      [5, 5, 41, 42, 42],
      [2, 1],
    ]);
    const fourth = await previous(page);
    expect([span(fourth), numbers(fourth)]).toEqual([
      [4, 5, 31, 40, 42],
      [12, 11, 10, 9, 8, 7, 6, 5, 4, 3],
    ]);
    const last = await step({ to: 'last' });
    expect([span(last), numbers(last)]).toEqual([
      [5, 5, 41, 42, 42],
      [2, 1],
    ]);
    const second = await next(first);
    expect(numbers(await previous(second))).toEqual(numbers(first));
    expect(span(await previous(second))).toEqual([1, 5, 1, 10, 42]);

    expect(
      span(await readLogPage(source, { kind: 'backup', from: '2030-01-01' }, { to: 'last' }, 10)),
    ).toEqual([1, 1, 1, 0, 0]);
  });

  it('orders entries of one second by the larger id, the books entry first when the ids are equal, one step at a time', async () => {
    const source = organisationHistory(books, system, 3);
    const filter: HistoryFilter = { kind: 'year', from: '2025-06-02', to: '2025-06-02' };
    const order = ['system 5001', 'books 5000', 'system 5000', 'system 4999', 'books 4998'];
    const shown = (rows: LogEntry[]) => rows.map((e) => `${e.source} ${e.id}`);
    expect(shown((await readLogPage(source, filter, { to: 'first' }, 20)).rows)).toEqual(order);

    // Forward and back with pages of one entry: each key is the boundary of the next read.
    const seen: string[] = [];
    let page = await readLogPage(source, filter, { to: 'first' }, 1);
    seen.push(...shown(page.rows));
    while (page.page < page.pages) {
      page = await readLogPage(
        source,
        filter,
        { to: 'next', page: page.page, after: keyOf(page.rows[0]!) },
        1,
      );
      seen.push(...shown(page.rows));
    }
    expect(seen).toEqual(order);
    const back: string[] = [];
    while (page.page > 1) {
      page = await readLogPage(
        source,
        filter,
        { to: 'previous', page: page.page, before: keyOf(page.rows[0]!) },
        1,
      );
      back.push(...shown(page.rows));
    }
    expect(back).toEqual(order.slice(0, -1).reverse());
  });

  it('lists failed recoveries under sign-ins and PIN resets under users', async () => {
    await writeEvent(system, {
      at: '2025-06-03T09:00:00',
      userId: null,
      action: 'recovery_failed',
      entity: 'recovery',
      entityId: null,
      data: { admin: 'Asha' },
    });
    await writeEvent(system, {
      at: '2025-06-03T09:01:00',
      userId: null,
      action: 'pin_reset',
      entity: 'user',
      entityId: '1',
    });
    await writeEvent(system, {
      at: '2025-06-03T09:02:00',
      userId: null,
      action: 'login_failed',
      entity: 'user',
      entityId: '1',
    });
    const source = systemHistory(system, [3]);
    const actions = async (kind: HistoryFilter['kind']) =>
      (await readNewest(source, { kind, from: '2025-06-03', to: '2025-06-03' }, 20)).map((e) => e.action);
    expect(await actions('signIn')).toEqual(['login_failed', 'recovery_failed']);
    expect(await actions('users')).toEqual(['pin_reset']);
  });
});
