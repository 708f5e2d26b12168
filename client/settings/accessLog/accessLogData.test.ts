// The access logs' reads against a real host: the reader's rights read again for every source,
// the contacts each source shows, and what a print brings; and the dates a filter may name.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { openOtherBooks, systemConnection } from '../../data/connections';
import { addContact, type ContactFields } from '../../data/ops/contacts';
import { addOrganisationFile } from '../../data/ops/organisations';
import { saveProfile } from '../../data/ops/profile';
import { addUser } from '../../data/ops/users';
import { writeEvent } from '../../data/session';
import { startTestHost } from '../../data/testHost';
import { newProfile } from '../../setup/profileRules';
import { NotAllowed, readLogForPrint, readLogView } from './accessLogData';
import { dateSpan, readDateInput } from './logDates';

const host = startTestHost();
afterAll(() => host.stop());

const person = (name: string): ContactFields => ({
  name,
  role: 'trustee',
  roleTitle: '',
  phone1: '',
  phone2: '',
  email: '',
  address: '',
  note: '',
});

const users = { asha: 0, mira: 0 };

/** Asha is admin of the Village Trust and manager of the School Trust; Mira is manager of the first. */
beforeAll(async () => {
  const system = await systemConnection();
  await addOrganisationFile(system, 'vahro.db', 'Village Trust', '2025-05-01T09:00:00');
  await addOrganisationFile(system, 'org-002.db', 'School Trust', '2025-05-01T09:00:00');
  for (const [key, name] of [
    ['asha', 'Asha Patel'],
    ['mira', 'Mira Shah'],
  ] as const) {
    users[key] = await addUser(system, {
      name,
      login: key,
      role: 'admin',
      pinHash: '!',
      lang: 'en',
      createdAt: '2025-05-01T09:00:00',
    });
  }
  await system.execute(
    "INSERT INTO user_access (user_id, organisation_file_id, role) VALUES ($1, 1, 'admin'), ($1, 2, 'manager'), ($2, 1, 'manager')",
    [users.asha, users.mira],
  );
  await addContact(system, 1, person('Ravi of the Village'));
  await addContact(system, 2, person('Sita of the School'));
  await addContact(system, null, person('Nobody’s Kiran'));
  const books = await openOtherBooks('vahro.db');
  await saveProfile(
    books,
    { ...newProfile(), nameGu: 'ગામ', nameEn: 'Village Trust' },
    '2025-05-02T09:00:00',
  );
  await writeEvent(books, {
    at: '2025-05-03T09:00:00',
    userId: null,
    action: 'backup',
    entity: 'database',
    entityId: null,
  });
  await books.close();
});

const contacts = (rows: { entity: string; newJson: string | null }[]) =>
  rows.filter((e) => e.entity === 'contact').map((e) => JSON.parse(e.newJson ?? '{}').name as string);

describe('reading a source', () => {
  it('reads an organisation where the reader is admin, with its own contacts only', async () => {
    const view = await readLogView(
      users.asha,
      { kind: 'organisation', id: 1 },
      { kind: 'all' },
      { to: 'first' },
      100,
      '2025-06-01',
    );
    expect(contacts(view.page.rows)).toEqual(['Ravi of the Village']);
    expect(view.page.rows.map((e) => e.source)).toContain('books');
    expect(view.span).toEqual({ min: '2021-04-01', max: '2025-06-01' });
  });

  it('reads this PC with the contacts of the reader’s organisations and of none', async () => {
    const view = await readLogView(
      users.asha,
      { kind: 'pc' },
      { kind: 'organisation' },
      { to: 'first' },
      100,
      '2025-06-01',
    );
    expect(contacts(view.page.rows).sort()).toEqual([
      'Nobody’s Kiran',
      'Ravi of the Village',
      'Sita of the School',
    ]);
    expect(view.page.rows.every((e) => e.source === 'system')).toBe(true);
  });

  it.each([
    ['an organisation where the reader is manager', 'asha', { kind: 'organisation', id: 2 }],
    ['this PC, for a reader who is admin nowhere', 'mira', { kind: 'pc' }],
    ['an organisation the reader may not open at all', 'mira', { kind: 'organisation', id: 2 }],
  ] as const)('refuses %s', async (_case, who, choice) => {
    await expect(
      readLogView(users[who], choice, { kind: 'all' }, { to: 'first' }, 20, '2025-06-01'),
    ).rejects.toBeInstanceOf(NotAllowed);
    await expect(readLogForPrint(users[who], choice, { kind: 'all' })).rejects.toBeInstanceOf(NotAllowed);
  });

  it('prints oldest first with the organisation’s profile and switches; this PC with none and the brand line', async () => {
    const own = await readLogForPrint(users.asha, { kind: 'organisation', id: 1 }, { kind: 'backup' });
    expect([own.org?.nameEn, own.config.printBrand, own.entries.map((e) => e.at)]).toEqual([
      'Village Trust',
      true,
      ['2025-05-03T09:00:00'],
    ]);
    const pc = await readLogForPrint(users.asha, { kind: 'pc' }, { kind: 'organisation' });
    expect([pc.org, pc.config.printBrand]).toEqual([null, true]);
    expect(pc.entries.map((e) => e.id)).toEqual([...pc.entries.map((e) => e.id)].sort((x, y) => x - y));
  });
});

describe('the dates of a filter', () => {
  it.each([
    ['no years: from the earliest year to today', [], '2025-06-01', { min: '2021-04-01', max: '2025-06-01' }],
    [
      'the first start to the last end, when it lies after today',
      [
        { start: '2024-04-01', end: '2025-03-31' },
        { start: '2025-04-01', end: '2026-03-31' },
      ],
      '2025-06-01',
      { min: '2024-04-01', max: '2026-03-31' },
    ],
    [
      'to today, when it lies after the last end',
      [{ start: '2023-04-01', end: '2024-03-31' }],
      '2025-06-01',
      { min: '2023-04-01', max: '2025-06-01' },
    ],
  ])('%s', (_case, years, today, span) => {
    expect(dateSpan(years, today)).toEqual(span);
  });

  const span = { min: '2024-04-01', max: '2026-03-31' };
  it.each([
    ['', { iso: null, error: null }],
    ['15-03-2026', { iso: '2026-03-15', error: null }],
    ['15-3', { iso: '2026-03-15', error: null }],
    ['1/4/2024', { iso: '2024-04-01', error: null }],
    ['31-02-2025', { iso: null, error: 'invalid' }],
    ['soon', { iso: null, error: 'invalid' }],
    ['31-03-2024', { iso: null, error: 'outside' }],
    ['01-04-2026', { iso: null, error: 'outside' }],
  ])('"%s" reads as %j', (typed, input) => {
    expect(readDateInput(typed, span, '2025-06-01')).toEqual(input);
  });
});
