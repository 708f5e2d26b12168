// The system file's operations against a real nivakha-host: users, organisation files and access,
// contacts, and the name copies in the books.

import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { Connection } from '../connection';
import { openOtherBooks, systemConnection } from '../connections';
import { setSessionUser, writeEvent } from '../session';
import { startTestHost } from '../testHost';
import {
  activeContactsOf,
  addContact,
  assignContact,
  changeContact,
  type ContactFields,
  contactFieldCodes,
  contactsForAdmin,
  contactsOf,
  countActiveContacts,
  deleteContact,
  normaliseContact,
  readContact,
  setContactActive,
} from './contacts';
import {
  addOrganisationFile,
  ensureOrganisationListed,
  grantFirstOrganisation,
  keepNameOfFile,
  listAccess,
  listOrganisationFiles,
  nextOrganisationFile,
  organisationNumber,
  setAccess,
} from './organisations';
import { saveProfile } from './profile';
import { settleUsersAndFiles, usersToMove } from './userMove';
import {
  addUser,
  countUsers,
  lastSignIn,
  listUsers,
  pinHashOf,
  recentEvents,
  setPin,
  setUserActive,
  setUserLanguage,
} from './users';

const host = startTestHost();
afterAll(() => host.stop());

const HASH = 'pbkdf2-sha256$600000$c2FsdA==$a2V5';
let system: Connection;
let asha: number;
let bhavin: number;
/** Books of an older version, whose users still have their PIN hashes. */
let oldBooks: Connection;
let moveNeededWithoutUsers: boolean;

beforeAll(async () => {
  system = await systemConnection();
  oldBooks = await openOtherBooks('org-005.db');
  await oldBooks.execute(
    "INSERT INTO user (id, name, login, role, pin_hash, created_at) VALUES (40, 'Old', 'asha', 'admin', $1, '2022-01-01T00:00:00')",
    [HASH],
  );
  moveNeededWithoutUsers = await usersToMove(system, oldBooks);
  asha = await addUser(system, {
    name: 'Asha',
    login: 'asha',
    role: 'admin',
    pinHash: HASH,
    lang: 'en',
    createdAt: '2025-05-01T09:00:00',
  });
  bhavin = await addUser(system, {
    name: 'Bhavin',
    login: 'bhavin',
    role: 'dataEntry',
    pinHash: HASH,
    lang: 'gu',
    createdAt: '2025-05-01T09:00:00',
  });
});

describe('users', () => {
  it('lists, counts and changes users, and reads sign-ins', async () => {
    await setPin(system, bhavin, 'pbkdf2-sha256$600000$bmV3$bmV3', true);
    await setUserLanguage(system, bhavin, 'en');
    await setUserActive(system, bhavin, false);
    expect(await listUsers(system)).toEqual([
      {
        id: asha,
        name: 'Asha',
        login: 'asha',
        role: 'admin',
        active: true,
        mustChangePin: false,
        lang: 'en',
      },
      {
        id: bhavin,
        name: 'Bhavin',
        login: 'bhavin',
        role: 'dataEntry',
        active: false,
        mustChangePin: true,
        lang: 'en',
      },
    ]);
    expect(await countUsers(system)).toBe(2);
    expect(await pinHashOf(system, bhavin)).toBe('pbkdf2-sha256$600000$bmV3$bmV3');
    expect(await pinHashOf(system, 99)).toBeNull();
    await setUserActive(system, bhavin, true);

    expect(await lastSignIn(system)).toBeNull();
    await writeEvent(system, {
      at: '2025-05-02T09:00:00',
      userId: asha,
      action: 'login_failed',
      entity: 'user',
      entityId: asha,
    });
    await writeEvent(system, {
      at: '2025-05-02T09:01:00',
      userId: asha,
      action: 'login',
      entity: 'user',
      entityId: asha,
    });
    expect(await lastSignIn(system)).toEqual({ name: 'Asha', at: '2025-05-02T09:01:00' });
    expect((await recentEvents(system, 'user', asha)).slice(0, 2)).toEqual([
      { at: '2025-05-02T09:01:00', action: 'login' },
      { at: '2025-05-02T09:00:00', action: 'login_failed' },
    ]);
  });
});

describe('organisation files and access', () => {
  it('lists files once, keeps their names in step, and grants the first organisation to users without access', async () => {
    await ensureOrganisationListed(system, 'vahro.db', '2025-05-01T09:00:00');
    await ensureOrganisationListed(system, 'vahro.db', '2025-05-01T09:05:00');
    const second = await addOrganisationFile(
      system,
      'org-002.db',
      { en: 'School Trust', gu: 'શાળા ટ્રસ્ટ' },
      '2025-05-01T09:10:00',
    );
    await keepNameOfFile(system, 'vahro.db', { en: '  Village Trust ', gu: ' ગ્રામ ટ્રસ્ટ ' });
    const files = await listOrganisationFiles(system);
    expect(files).toEqual([
      { id: 1, file: 'vahro.db', name: 'Village Trust', nameGu: 'ગ્રામ ટ્રસ્ટ', archived: false },
      { id: second, file: 'org-002.db', name: 'School Trust', nameGu: 'શાળા ટ્રસ્ટ', archived: false },
    ]);
    expect(nextOrganisationFile(files)).toBe('org-003.db');

    await grantFirstOrganisation(system);
    await setSessionUser(asha);
    await setAccess(system, { userId: bhavin, organisationId: second, role: 'manager', active: true });
    await setAccess(system, { userId: bhavin, organisationId: second, role: 'manager', active: true });
    expect(await listAccess(system)).toEqual([
      { userId: asha, organisationId: 1, role: 'admin', active: true },
      { userId: bhavin, organisationId: 1, role: 'dataEntry', active: true },
      { userId: bhavin, organisationId: second, role: 'manager', active: true },
    ]);
    expect(
      await system.select(
        "SELECT action, entity_id, user_id FROM audit_log WHERE entity = 'access' ORDER BY id",
      ),
    ).toEqual([
      { action: 'grant', entity_id: `${asha}@1`, user_id: null },
      { action: 'grant', entity_id: `${bhavin}@1`, user_id: null },
      { action: 'grant', entity_id: `${bhavin}@${second}`, user_id: asha },
    ]);
    await expect(
      setAccess(system, { userId: asha, organisationId: 1, role: 'manager', active: true }),
    ).rejects.toBe('error returned from database: at least one active admin is needed in each organisation');
    await setSessionUser(null);
  });

  it.each([
    [[], 'org-002.db'],
    [['vahro.db', 'org-002.db', 'ORG-003.DB'], 'org-004.db'],
    [Array.from({ length: 98 }, (_, i) => `org-${String(i + 2).padStart(3, '0')}.db`), null],
  ])('the next file after %j is %s', (listed, next) => {
    expect(nextOrganisationFile(listed.map((file) => ({ file })))).toBe(next);
  });

  it.each([
    ['vahro.db', 1],
    ['org-002.db', 2],
    ['org-099.db', 99],
    ['org-2.db', 1],
  ])('%s is organisation number %i', (file, number) => {
    expect(organisationNumber(file)).toBe(number);
  });
});

describe('contacts', () => {
  const person = (name: string, extra: Partial<ContactFields> = {}): ContactFields => ({
    name,
    role: 'secretary',
    roleTitle: '',
    phone1: '',
    phone2: '',
    email: '',
    address: '',
    note: '',
    ...extra,
  });

  it('changes a contact only through its own organisation, and never once it is deleted', async () => {
    const second = (await listOrganisationFiles(system)).find((o) => o.file === 'org-002.db')?.id as number;
    const id = await addContact(system, 1, person('Chetan'));
    const loose = await addContact(system, null, person('Daksha', { role: 'other', roleTitle: 'Volunteer' }));
    expect(await changeContact(system, id, second, person('Chetan Desai'), '2025-05-03T10:00:00')).toBe(
      false,
    );
    expect(await changeContact(system, id, 1, person('Chetan Desai'), '2025-05-03T10:00:00')).toBe(true);
    expect(await setContactActive(system, id, 1, false, '2025-05-03T10:01:00')).toBe(true);
    expect(await assignContact(system, id, second, '2025-05-03T10:02:00')).toBe(false);
    expect(await assignContact(system, loose, second, '2025-05-03T10:02:00')).toBe(true);

    expect(await contactsOf(system, 1)).toMatchObject([
      { id, fileId: 1, name: 'Chetan Desai', role: 'secretary', active: false },
    ]);
    expect(await contactsOf(system, second)).toMatchObject([
      { id: loose, roleTitle: 'Volunteer', role: 'other' },
    ]);
    expect((await activeContactsOf(system, [1, second])).map((c) => c.id)).toEqual([loose]);
    expect(await countActiveContacts(system, 1)).toBe(0);

    host.sent.length = 0;
    expect(await activeContactsOf(system, [])).toEqual([]);
    expect(host.sent).toEqual([]);

    const nobody = await addContact(system, null, person('Esha'));
    expect((await contactsForAdmin(system, [1], false)).map((c) => c.id)).toEqual([id]);
    expect((await contactsForAdmin(system, [1], true)).map((c) => c.id)).toEqual([id, nobody]);

    expect(await deleteContact(system, id, 1, '2025-05-04T10:00:00')).toBe(true);
    expect(await contactsOf(system, 1)).toEqual([]);
    expect(await readContact(system, id)).toMatchObject({ id, name: 'Chetan Desai', deleted: true });
    expect(await changeContact(system, id, 1, person('Chetan'), '2025-05-05T10:00:00')).toBe(false);
    expect(await readContact(system, 999)).toBeNull();
  });

  it.each([
    ['a clean contact', person('Asha'), []],
    ['a blank name', person('   '), ['nameRequired']],
    ['81 characters', person('a'.repeat(81)), ['nameTooLong']],
    ['80 Gujarati letters', person('ક'.repeat(80)), []],
    ['role other without a title', person('A', { role: 'other' }), ['roleTitleRequired']],
    ['an unknown role', person('A', { role: 'chief' as ContactFields['role'] }), ['roleInvalid']],
    ['phones of 12 digits with plus, spaces and hyphens', person('A', { phone1: '+91 98765-43210' }), []],
    [
      'a phone of 5 digits and one with a letter',
      person('A', { phone1: '12345', phone2: '98765x43210' }),
      ['phoneInvalid', 'phone2Invalid'],
    ],
    ['a malformed e-mail', person('A', { email: 'asha@example' }), ['emailInvalid']],
    [
      'long e-mail, address and note',
      person('A', { email: `${'a'.repeat(115)}@x.com`, address: 'x'.repeat(201), note: 'y'.repeat(201) }),
      ['emailTooLong', 'addressTooLong', 'noteTooLong'],
    ],
  ])('checks %s', (_case, fields, codes) => {
    expect(contactFieldCodes(normaliseContact(fields))).toEqual(codes);
  });

  it('normalises a name with double spaces and drops a title typed for another role', () => {
    expect(
      normaliseContact(person('  Asha   Ben \t Patel ', { roleTitle: 'Head', email: ' a@b.in ' })),
    ).toMatchObject({
      name: 'Asha Ben Patel',
      roleTitle: '',
      email: 'a@b.in',
    });
  });
});

describe('name copies in the books', () => {
  it('lists the books file, names it, clears old PINs and writes every user as a name copy, once users moved', async () => {
    const books = oldBooks;
    expect(moveNeededWithoutUsers).toBe(true);
    expect(await usersToMove(system, books)).toBe(false);
    await saveProfile(books, {
      nameGu: 'નવું ટ્રસ્ટ',
      nameEn: 'New Trust',
      addrGu: '',
      addrEn: '',
      cityGu: '',
      cityEn: '',
      pin: '',
      phone1: '',
      phone2: '',
      email: '',
      regNo: '',
      pan: '',
      g80: '',
      signGu: '',
      signEn: '',
      shortName: '',
      logo: '',
    });

    await settleUsersAndFiles(system, books, { file: 'org-005.db', at: '2025-05-06T09:00:00' });
    expect((await listOrganisationFiles(system)).find((o) => o.file === 'org-005.db')).toMatchObject({
      name: 'New Trust',
      nameGu: 'નવું ટ્રસ્ટ',
    });
    expect(await books.select('SELECT id, name, login, pin_hash, active FROM user ORDER BY id')).toEqual([
      { id: asha, name: 'Asha', login: 'asha', pin_hash: '!', active: 1 },
      { id: bhavin, name: 'Bhavin', login: 'bhavin', pin_hash: '!', active: 1 },
      { id: 40, name: 'Old', login: 'asha#40', pin_hash: '!', active: 1 },
    ]);
    expect(await books.select("SELECT new_json FROM audit_log WHERE action = 'split'")).toEqual([
      { new_json: '{"pins_cleared":1}' },
    ]);
    await books.close();
  });
});
