// User, access and contact management carried out against a real nivakha-host: what lands in the system
// file and the open books, what a refusal leaves (nothing), a new user that arrives whole or not at all,
// and contacts kept per organisation. The PC: Trust A (vahro.db, open) and Trust B (org-002.db); Asha is
// admin of both, Kiran admin of B only, Dev data entry in A and B, Om has access to B only.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { failureText, type Connection } from '../data/connection';
import { booksConnection, systemConnection, useBooksFile } from '../data/connections';
import { ensureOrganisationListed, setAccess } from '../data/ops/organisations';
import { addUser } from '../data/ops/users';
import { startTestHost } from '../data/testHost';
import type { ContactFields } from '../data/ops/contacts';
import type { Role } from '../data/types';
import { assignContactAs, contactsForHome, deleteContactAs, listContacts, saveContact } from './contactsData';
import { hashPin, verifyPin } from './pinHash';
import {
  addUserFromHome,
  addUserInTab,
  changeAccessInTab,
  endWaitInTab,
  makeRecoveryCodeInTab,
  manageUserFromHome,
  readUsersView,
  resetPinInTab,
  setActiveInTab,
} from './userAdminData';

const host = startTestHost();
afterAll(() => host.stop());

const fast = { iterations: 1000 };
const at = (minutes: number) => new Date(2025, 5, 10, 9, minutes, 0);
let system: Connection;
let books: Connection;
const ids: Record<string, number> = {};
const A = 1;
const B = 2;

async function user(login: string, role: Role, access: [number, Role][]) {
  const id = await addUser(system, {
    name: login[0]!.toUpperCase() + login.slice(1),
    login,
    role,
    pinHash: await hashPin('1234', 1000),
    lang: 'en',
    createdAt: '2025-06-01T09:00:00',
  });
  for (const [organisationId, there] of access)
    await setAccess(system, { userId: id, organisationId, role: there, active: true });
  ids[login] = id;
}

const count = async (query: string, values: unknown[] = []) =>
  (await system.select<{ n: number }>(query, values))[0]?.n;

beforeAll(async () => {
  system = await systemConnection();
  books = await booksConnection();
  await ensureOrganisationListed(system, books.file, '2025-06-01T09:00:00');
  await ensureOrganisationListed(system, 'org-002.db', '2025-06-01T09:00:00');
  await user('asha', 'admin', [
    [A, 'admin'],
    [B, 'admin'],
  ]);
  await user('kiran', 'manager', [[B, 'admin']]);
  await user('dev', 'dataEntry', [
    [A, 'dataEntry'],
    [B, 'dataEntry'],
  ]);
  await user('om', 'dataEntry', [[B, 'manager']]);
});

const inA = () => ({ actorId: ids.asha!, here: A });

describe('the Users tab', () => {
  it('adds a user with access here, in one statement, and copies the names into the books', async () => {
    const added = await addUserInTab(
      inA(),
      { name: ' Nila ', login: 'nila', role: 'manager', pin: '5678' },
      at(0),
      fast,
    );
    expect(added).toEqual({ kind: 'ok', name: 'Nila' });
    const [nila] = await system.select<{ id: number; role: string }>(
      "SELECT id, role FROM user WHERE login = 'nila'",
    );
    expect(
      await system.select('SELECT organisation_file_id, role, active FROM user_access WHERE user_id = $1', [
        nila!.id,
      ]),
    ).toEqual([{ organisation_file_id: A, role: 'manager', active: 1 }]);
    expect(
      await system.select(
        "SELECT user_id, action FROM audit_log WHERE entity IN ('user', 'access') AND (entity_id = $1 OR entity_id = $2) ORDER BY id",
        [String(nila!.id), `${nila!.id}@${A}`],
      ),
    ).toEqual([
      { user_id: ids.asha, action: 'create' },
      { user_id: ids.asha, action: 'grant' },
    ]);
    expect(await books.select("SELECT name, pin_hash FROM user WHERE login = 'nila'")).toEqual([
      { name: 'Nila', pin_hash: '!' },
    ]);
  });

  it('reaches no user who has no role here, whatever the action', async () => {
    const before = await count('SELECT count(*) AS n FROM audit_log');
    expect(await setActiveInTab(inA(), ids.om!, true)).toEqual({ kind: 'notHere' });
    expect(await setActiveInTab(inA(), ids.om!, false)).toEqual({ kind: 'notHere' });
    expect(await endWaitInTab(inA(), ids.om!, at(1))).toEqual({ kind: 'notHere' });
    expect(await resetPinInTab(inA(), ids.om!, '4321', at(1), fast)).toEqual({ kind: 'notHere' });
    // Nor from another organisation's tab than the open one.
    expect(await endWaitInTab({ actorId: ids.asha!, here: B }, ids.om!, at(1))).toEqual({
      kind: 'notAllowed',
    });
    expect(await changeAccessInTab({ actorId: ids.asha!, here: B }, ids.om!, { kind: 'remove' })).toEqual({
      kind: 'notAllowed',
    });
    expect(await count('SELECT count(*) AS n FROM audit_log')).toBe(before);
  });

  it('resets a PIN to a temporary one that must be changed, and ends the wait', async () => {
    const dev = ids.dev!;
    for (let i = 0; i < 5; i++) {
      await system.execute(
        "INSERT INTO audit_log (at, user_id, action, entity, entity_id) VALUES ($1, $2, 'login_failed', 'user', $3)",
        ['2025-06-10T09:02:00', dev, String(dev)],
      );
    }
    expect((await readUsersView(at(2))).waits.get(dev)).toBe(60);
    expect(await resetPinInTab(inA(), dev, '0042', at(2), fast)).toEqual({ kind: 'ok' });
    const [stored] = await system.select<{ pin_hash: string; must_change_pin: number }>(
      'SELECT pin_hash, must_change_pin FROM user WHERE id = $1',
      [dev],
    );
    expect(stored!.must_change_pin).toBe(1);
    expect(await verifyPin('0042', stored!.pin_hash)).toBe(true);
    expect((await readUsersView(at(2))).waits.has(dev)).toBe(false);
    const logged = await system.select<{ action: string; user_id: number; text: string }>(
      "SELECT action, user_id, coalesce(old_json, '') || coalesce(new_json, '') AS text FROM audit_log " +
        "WHERE entity = 'user' AND entity_id = $1 ORDER BY id DESC LIMIT 2",
      [String(dev)],
    );
    expect(logged.map((row) => [row.action, row.user_id])).toEqual([
      ['login_cleared', ids.asha],
      ['pin_reset', ids.asha],
    ]);
    expect(logged.map((row) => row.text).join()).not.toContain('0042');
  });

  it('sets no PIN and makes no recovery code for a user who works where the actor is not admin', async () => {
    // Ila works in B and in C, which was archived since; Kiran is admin of B alone, Asha of A and B.
    const C = 3;
    await ensureOrganisationListed(system, 'org-003.db', '2025-06-01T09:00:00');
    await user('ila', 'dataEntry', [
      [B, 'dataEntry'],
      [C, 'dataEntry'],
    ]);
    await system.execute('UPDATE organisation_file SET archived = 1 WHERE id = $1', [C]);
    const recoveryHash = () => system.select("SELECT value FROM setting WHERE key = 'recovery.hash'");
    const [entries, hash] = [await count('SELECT count(*) AS n FROM audit_log'), await recoveryHash()];
    const kiranInB = { actorId: ids.kiran!, here: B };
    await useBooksFile('org-002.db');
    try {
      // Whoever sets Asha's PIN signs in as her and opens A; Dev works in A too.
      for (const target of [ids.asha!, ids.dev!, ids.ila!])
        expect(await resetPinInTab(kiranInB, target, '1111', at(8), fast), `user ${target}`).toEqual({
          kind: 'pinOtherOrganisations',
        });
      // The recovery code resets the PIN of any global admin: only an admin of A and B makes it.
      expect(await makeRecoveryCodeInTab(kiranInB, at(8), fast)).toBeNull();
    } finally {
      await useBooksFile(books.file);
    }
    for (const [actor, target] of [
      [ids.kiran!, ids.asha!],
      [ids.kiran!, ids.dev!],
      [ids.asha!, ids.ila!],
    ] as const)
      expect(await manageUserFromHome(actor, target, 'resetPin', at(8), '1111', fast)).toEqual({
        kind: 'pinOtherOrganisations',
      });
    expect(await count('SELECT count(*) AS n FROM audit_log')).toBe(entries);
    expect(await recoveryHash()).toEqual(hash);

    // Om works in B alone: Kiran may. Asha, admin of every organisation listed, makes the code.
    expect(await manageUserFromHome(ids.kiran!, ids.om!, 'resetPin', at(8), '2222', fast)).toEqual({
      kind: 'ok',
    });
    expect(await makeRecoveryCodeInTab(inA(), at(8), fast)).toMatch(/^[0-9A-Z]{4}(-[0-9A-Z]{4}){3}$/);
  });

  it('keeps a user of a trust where the actor is not admin, but lets the access here go', async () => {
    const kiranInB = { actorId: ids.kiran!, here: B };
    // The tab of B works only while B's books are the open ones.
    expect(await setActiveInTab(kiranInB, ids.dev!, false)).toEqual({ kind: 'notAllowed' });
    await useBooksFile('org-002.db');
    try {
      expect(await setActiveInTab(kiranInB, ids.dev!, false)).toEqual({ kind: 'otherOrganisations' });
      expect(await changeAccessInTab(kiranInB, ids.dev!, { kind: 'remove' })).toEqual({ kind: 'ok' });
    } finally {
      await useBooksFile(books.file);
    }
    expect(
      await system.select(
        'SELECT role, active FROM user_access WHERE user_id = $1 AND organisation_file_id = $2',
        [ids.dev, B],
      ),
    ).toEqual([{ role: 'dataEntry', active: 0 }]);
    await setAccess(system, { userId: ids.dev!, organisationId: B, role: 'dataEntry', active: true });
  });
});

describe('the all-organisations home', () => {
  it('adds a user for two organisations whole, or not at all when a write fails half-way', async () => {
    const input = {
      name: 'Tara',
      login: 'tara',
      pin: '2468',
      pin2: '2468',
      access: [
        { organisationId: A, role: 'dataEntry' as Role },
        { organisationId: B, role: 'manager' as Role },
      ],
    };
    // B is archived after the checks passed and before the user is written.
    host.afterReply = async (command) => {
      if (command.cmd === 'db_execute' && (command.args.values as unknown[])[0] === 'session.user_id')
        await host.direct('db_execute', {
          file: 'system',
          query: 'UPDATE organisation_file SET archived = 1 WHERE id = $1',
          values: [B],
        });
    };
    try {
      const failure = await addUserFromHome(ids.asha!, input, at(3), fast).catch(failureText);
      expect(failure).toBe('error returned from database: access is given only in listed organisations');
    } finally {
      host.afterReply = null;
      await system.execute('UPDATE organisation_file SET archived = 0 WHERE id = $1', [B]);
    }
    expect(await count("SELECT count(*) AS n FROM user WHERE login = 'tara'")).toBe(0);

    expect(await addUserFromHome(ids.asha!, input, at(3), fast)).toEqual({ kind: 'ok', name: 'Tara' });
    expect(
      await system.select(
        "SELECT u.role AS global, a.organisation_file_id AS org, a.role FROM user u JOIN user_access a ON a.user_id = u.id WHERE u.login = 'tara' ORDER BY org",
      ),
    ).toEqual([
      { global: 'manager', org: A, role: 'dataEntry' },
      { global: 'manager', org: B, role: 'manager' },
    ]);
  });

  it('switches off a user only where the actor is admin everywhere', async () => {
    expect(await manageUserFromHome(ids.kiran!, ids.dev!, 'deactivate', at(4))).toEqual({
      kind: 'otherOrganisations',
    });
    expect(await manageUserFromHome(ids.kiran!, ids.om!, 'deactivate', at(4))).toEqual({ kind: 'ok' });
    expect(await count('SELECT active AS n FROM user WHERE id = $1', [ids.om])).toBe(0);
    expect(await manageUserFromHome(ids.kiran!, ids.om!, 'activate', at(4))).toEqual({ kind: 'ok' });
  });
});

describe('contacts', () => {
  const person = (name: string, extra: Partial<ContactFields> = {}): ContactFields => ({
    name,
    role: 'trustee',
    roleTitle: '',
    phone1: '',
    phone2: '',
    email: '',
    address: '',
    note: '',
    ...extra,
  });

  it('lets data entry read and managers keep contacts, each in their own organisation', async () => {
    expect(await saveContact(ids.dev!, A, null, person('Ravi'), at(5))).toEqual({ kind: 'notAllowed' });
    expect(await saveContact(ids.kiran!, A, null, person('Ravi'), at(5))).toEqual({ kind: 'notAllowed' });
    expect(await saveContact(ids.asha!, A, null, person('Ravi', { phone1: '12345' }), at(5))).toEqual({
      kind: 'errors',
      codes: ['phoneInvalid'],
    });
    const saved = await saveContact(
      ids.asha!,
      A,
      null,
      person('  Ravi  Shah', { phone1: '+91 98250-12345' }),
      at(5),
    );
    expect(saved).toMatchObject({ kind: 'ok', name: 'Ravi Shah' });
    const id = saved.kind === 'ok' ? saved.id : 0;
    expect(await listContacts(ids.dev!, A)).toMatchObject({
      kind: 'ok',
      contacts: [{ id, phone1: '+91 98250-12345' }],
    });
    expect(await listContacts(ids.kiran!, A)).toEqual({ kind: 'notAllowed' });
    // Kiran manages B's contacts only: the same contact through B is not found.
    expect(await deleteContactAs(ids.kiran!, B, id, at(6))).toEqual({ kind: 'notFound' });
    expect(await deleteContactAs(ids.asha!, A, id, at(6))).toEqual({ kind: 'ok' });
    expect(await listContacts(ids.asha!, A)).toEqual({ kind: 'ok', contacts: [] });
    expect((await contactsForHome(ids.asha!)).contacts.map((c) => c.id)).not.toContain(id);
  });

  it('puts a person in no organisation into one once', async () => {
    const saved = await saveContact(ids.kiran!, null, null, person('Loose'), at(7));
    const id = saved.kind === 'ok' ? saved.id : 0;
    expect(await listContacts(ids.dev!, null)).toEqual({ kind: 'notAllowed' });
    expect(await assignContactAs(ids.kiran!, id, A, at(7))).toEqual({ kind: 'notAllowed' });
    expect(await assignContactAs(ids.kiran!, id, B, at(7))).toEqual({ kind: 'ok' });
    expect(await assignContactAs(ids.asha!, id, A, at(7))).toEqual({ kind: 'alreadyInTrust' });
    const home = await contactsForHome(ids.kiran!);
    expect(home).toMatchObject({ withNoTrust: true, manageable: [B] });
    expect(home.contacts.find((c) => c.id === id)?.fileId).toBe(B);
  });
});
