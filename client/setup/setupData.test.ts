// First run and new organisations against a real nivakha-host: what lands in the system file and in the
// books files, and what is refused without writing.
import { readdirSync } from 'node:fs';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { failureText, type Connection } from '../data/connection';
import { booksConnection, openOtherBooks, systemConnection } from '../data/connections';
import { listAccounts } from '../data/ops/accounts';
import { ensureOrganisationListed, setAccess } from '../data/ops/organisations';
import { readOpenings } from '../data/ops/openings';
import { readProfile } from '../data/ops/profile';
import { addUser } from '../data/ops/users';
import { listYears } from '../data/ops/years';
import { startTestHost } from '../data/testHost';
import { hashPin } from '../auth/pinHash';
import { readScheduleMap } from '../data/ops/scheduleMap';
import { scheduleLineOf } from '../data/scheduleLines';
import { systemAccounts } from './newBooks';
import { trustChart } from './trustChart';
import { newProfile, type Profile } from './profileRules';
import { addOrganisation, completeSetup, seedBooks, SETUP_DONE } from './setupData';

const host = startTestHost();
afterAll(() => host.stop());

const now = new Date(2025, 5, 10, 9, 30, 0);
const fast = { iterations: 1000 };
const profile = (nameEn: string, fields: Partial<Profile> = {}): Profile => ({
  ...newProfile(),
  nameGu: 'ગ્રામ ટ્રસ્ટ',
  nameEn,
  ...fields,
});
const admin = { name: ' Asha Patel ', login: 'asha', pin: '0042', pin2: '0042' };

let system: Connection;
let adminId: number;

beforeAll(async () => {
  system = await systemConnection();
  // As start-up leaves a fresh PC: the default books file listed, nobody signed in.
  await ensureOrganisationListed(system, 'vahro.db', '2025-06-10T09:00:00');
});

describe('first run', () => {
  it('seeds the empty books, refuses bad input without writing, then creates the first admin', async () => {
    const books = await booksConnection();
    const year = await seedBooks(books, systemAccounts, '2025-26');
    expect((await listAccounts(books)).map((a) => [a.code, a.group, a.normalSide, a.active])).toEqual([
      [505, 'capital', 'CR', true],
      [1999, 'cash', 'DR', true],
    ]);
    expect(await readOpenings(books, year.id)).toEqual(
      new Map([
        [505, 0],
        [1999, 0],
      ]),
    );

    const refused = await completeSetup(
      profile('', { pin: '38800' }),
      { ...admin, login: 'A', pin2: '0043' },
      'en',
      now,
      fast,
    );
    expect(refused).toEqual({
      kind: 'errors',
      errors: {
        profile: { nameEn: 'nameBothRequired', pin: 'pinCode' },
        admin: { login: 'loginFormat', pin2: 'pinMismatch' },
      },
    });
    expect(await system.select('SELECT count(*) AS n FROM user')).toEqual([{ n: 0 }]);
    expect(await readProfile(books)).toBeNull();

    const done = await completeSetup(profile(' Village Trust '), admin, 'en', now, fast);
    if (done.kind !== 'ok') throw new Error('setup refused');
    adminId = done.user.id;
    expect(done.user).toEqual({
      id: adminId,
      name: 'Asha Patel',
      login: 'asha',
      role: 'admin',
      active: true,
      mustChangePin: false,
      lang: 'en',
    });
    expect(await readProfile(books)).toMatchObject({ nameEn: 'Village Trust', signEn: 'SECRETARY-MANAGER' });
    expect(await system.select('SELECT file, name FROM organisation_file')).toEqual([
      { file: 'vahro.db', name: 'Village Trust' },
    ]);
    expect(
      await system.select('SELECT user_id, organisation_file_id, role, active FROM user_access'),
    ).toEqual([{ user_id: adminId, organisation_file_id: 1, role: 'admin', active: 1 }]);
    expect(await books.select('SELECT id, name, login, pin_hash FROM user')).toEqual([
      { id: adminId, name: 'Asha Patel', login: 'asha', pin_hash: '!' },
    ]);
    for (const file of [system, books]) {
      expect(await file.select("SELECT value FROM setting WHERE key = 'session.user_id'")).toEqual([
        { value: String(adminId) },
      ]);
    }
    expect(
      await system.select(
        "SELECT at, user_id, action, entity, entity_id, new_json FROM audit_log WHERE action = 'setup'",
      ),
    ).toEqual([
      {
        at: '2025-06-10T09:30:00',
        user_id: adminId,
        action: 'setup',
        entity: 'user',
        entity_id: String(adminId),
        new_json: null,
      },
    ]);

    await expect(
      completeSetup(profile('Other'), { ...admin, login: 'other' }, 'en', now, fast),
    ).rejects.toThrow(SETUP_DONE);
    await expect(seedBooks(books, systemAccounts, '2026-27')).rejects.toThrow(
      'the database already has data',
    );
  });
});

describe('the ready chart of a trust', () => {
  it('starts the books with the usual accounts of a trust, both names and the lines it names', async () => {
    // The ready chart, with the cash kept by the trustee rather than on its usual line.
    const chart = trustChart.map((a) => (a.code === 1999 ? { ...a, line: 'withTrustee' as const } : a));
    // Books of their own, never listed, so the organisations added below keep their file names.
    const books = await openOtherBooks('org-090.db');
    try {
      await seedBooks(books, chart, '2025-26');
      const accounts = await listAccounts(books);
      expect(
        accounts.map((a) => [a.code, a.nameGu, a.nameEn, a.narrationGu, a.narrationEn, a.group]),
      ).toEqual(chart.map((a) => [a.code, a.nameGu, a.nameEn, a.narrationGu, a.narrationEn, a.group]));
      const map = await readScheduleMap(books);
      expect([...map]).toEqual([[1999, 'withTrustee']]);
      expect(accounts.map((a) => scheduleLineOf(a, map))).toEqual(chart.map((a) => a.line));
      const [year] = await listYears(books);
      expect([...(await readOpenings(books, year?.id ?? 0)).values()].every((amount) => amount === 0)).toBe(
        true,
      );
    } finally {
      await books.close();
    }
  });
});

describe('adding an organisation', () => {
  const added = (nameEn: string, fields: Partial<Profile> = {}) => ({
    profile: profile(nameEn, { nameGu: '', ...fields }),
    englishOnly: true,
    yearLabel: '2024-25',
    chart: systemAccounts,
  });

  it('refuses a user who is admin nowhere, and a profile with errors, without opening any file', async () => {
    const clerk = await addUser(system, {
      name: 'Clerk',
      login: 'clerk',
      role: 'admin',
      pinHash: await hashPin('1234', 1000),
      lang: 'en',
      createdAt: '2025-06-10T09:40:00',
    });
    await setAccess(system, { userId: clerk, organisationId: 1, role: 'dataEntry', active: true });
    const opened = host.sentOf('db_open').length;
    expect(await addOrganisation({ id: clerk }, added('School Trust'), now)).toEqual({ kind: 'notAllowed' });
    expect(await addOrganisation({ id: adminId }, added('School Trust', { phone1: '98765' }), now)).toEqual({
      kind: 'errors',
      errors: { phone1: 'mobile' },
    });
    expect(host.sentOf('db_open').length).toBe(opened);
  });

  it('makes seeded books with the profile in English only, lists them and makes the actor their admin', async () => {
    const result = await addOrganisation({ id: adminId }, added(' School Trust ', { cityEn: 'Anand' }), now);
    expect(result).toEqual({ kind: 'ok', file: 'org-002.db', id: 2 });
    expect(host.sentOf('db_close').filter((args) => args.file === 'org-002.db')).toHaveLength(1);

    const books = await openOtherBooks('org-002.db');
    try {
      const [year] = await listYears(books);
      expect(year).toMatchObject({
        label: '2024-25',
        start: '2024-04-01',
        end: '2025-03-31',
        status: 'open',
      });
      expect((await listAccounts(books)).map((a) => a.code)).toEqual([505, 1999]);
      expect(await readOpenings(books, year?.id ?? 0)).toEqual(
        new Map([
          [505, 0],
          [1999, 0],
        ]),
      );
      expect(await readProfile(books)).toMatchObject({
        nameEn: 'School Trust',
        nameGu: 'School Trust',
        cityGu: 'Anand',
      });
      expect(await books.select('SELECT key, value FROM setting ORDER BY key')).toEqual([
        { key: 'config.englishOnly', value: '1' },
      ]);
      expect(await books.select('SELECT login FROM user ORDER BY id')).toEqual([
        { login: 'asha' },
        { login: 'clerk' },
      ]);
      expect(await books.select("SELECT user_id FROM audit_log WHERE entity = 'organisation'")).toEqual([
        { user_id: adminId },
      ]);
    } finally {
      await books.close();
    }
    expect(await system.select('SELECT id, file, name FROM organisation_file WHERE id = 2')).toEqual([
      { id: 2, file: 'org-002.db', name: 'School Trust' },
    ]);
    expect(
      await system.select(
        'SELECT role, active FROM user_access WHERE user_id = $1 AND organisation_file_id = 2',
        [adminId],
      ),
    ).toEqual([{ role: 'admin', active: 1 }]);
  });

  it('passes over a file left with books by an add that failed half-way', async () => {
    const orphan = await openOtherBooks('org-003.db');
    await seedBooks(orphan, systemAccounts, '2025-26');
    await orphan.close();
    expect(await addOrganisation({ id: adminId }, added('Temple Trust'), now)).toEqual({
      kind: 'ok',
      file: 'org-004.db',
      id: 3,
    });
  });

  it('closes the new file when a write fails, and passes the failure on', async () => {
    host.afterReply = async (command) => {
      if (
        command.cmd === 'db_execute' &&
        String(command.args.query).startsWith('INSERT INTO organisation ')
      ) {
        throw 'disk full';
      }
    };
    try {
      const failure = await addOrganisation({ id: adminId }, added('Failing Trust'), now).catch(failureText);
      expect(failure).toBe('disk full');
    } finally {
      host.afterReply = null;
    }
    expect(host.sentOf('db_close').filter((args) => args.file === 'org-005.db')).toHaveLength(1);
    expect(
      await system.select("SELECT count(*) AS n FROM organisation_file WHERE file = 'org-005.db'"),
    ).toEqual([{ n: 0 }]);
  });

  it('answers noFile and creates no file when every name is taken', async () => {
    await system.execute(
      'WITH RECURSIVE n(i) AS (SELECT 5 UNION ALL SELECT i + 1 FROM n WHERE i < 99) ' +
        "INSERT INTO organisation_file (file, name, added_at) SELECT printf('ORG-%03d.DB', i), '', $1 FROM n",
      ['2025-06-10T10:00:00'],
    );
    const before = readdirSync(host.dataFolder).sort();
    expect(await addOrganisation({ id: adminId }, added('One Too Many'), now)).toEqual({ kind: 'noFile' });
    expect(readdirSync(host.dataFolder).sort()).toEqual(before);
  });
});
