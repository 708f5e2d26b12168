// The move of users out of an older books file, against a real nivakha-host whose system file has
// no users yet.

import { afterAll, expect, it } from 'vitest';
import { booksConnection, systemConnection } from '../connections';
import { startTestHost } from '../testHost';
import { listBackups } from './backups';
import { moveUsersFromBooks, settleUsersAndFiles } from './userMove';
import { setupUnfinished } from './users';

const host = startTestHost();
afterAll(() => host.stop());

const HASH_A = 'pbkdf2-sha256$600000$c2FsdEE=$a2V5QQ==';
const HASH_B = 'pbkdf2-sha256$600000$c2FsdEI=$a2V5Qg==';

it('brings the users, the PC settings and their history over once, after a safety copy, then clears the books', async () => {
  const books = await booksConnection();
  const system = await systemConnection();
  // What an older books file held before users moved to the system file.
  await books.execute(
    'INSERT INTO user (id, name, login, role, pin_hash, active, must_change_pin, lang, created_at) VALUES ' +
      "(3, 'Asha', 'asha', 'admin', $1, 1, 0, 'en', '2022-04-01T09:00:00'), " +
      "(5, 'Bhavin', 'bhavin', 'dataEntry', $2, 0, 1, 'gu', '2022-05-01T09:00:00')",
    [HASH_A, HASH_B],
  );
  await books.execute(
    "INSERT INTO setting (key, value) VALUES ('ui.theme', 'dark'), ('pdf.folder.3', '/home/asha/pdf'), " +
      "('recovery.hash', $1), ('config.hideDeleted', '0'), ('PDF.FOLDER.9', 'not copied')",
    [HASH_A],
  );
  await books.execute(
    'INSERT INTO audit_log (at, user_id, action, entity, entity_id, old_json, new_json) VALUES ' +
      "('2024-01-01T10:00:00', 3, 'login', 'user', '3', NULL, NULL), " +
      "('2024-01-02T10:00:00', 3, 'recovery_created', 'recovery', NULL, NULL, NULL), " +
      "('2024-01-03T10:00:00', 3, 'create', 'account', '101', NULL, '{\"name_en\":\"Rent\"}')",
  );

  expect(await moveUsersFromBooks(system, books, { file: 'vahro.db', at: '2025-06-01T09:30:05' })).toBe(true);
  expect((await listBackups()).map((b) => b.name)).toEqual(['before-split-20250601-093005.db']);
  expect(
    await system.select(
      'SELECT id, login, role, pin_hash, active, must_change_pin, lang FROM user ORDER BY id',
    ),
  ).toEqual([
    { id: 3, login: 'asha', role: 'admin', pin_hash: HASH_A, active: 1, must_change_pin: 0, lang: 'en' },
    {
      id: 5,
      login: 'bhavin',
      role: 'dataEntry',
      pin_hash: HASH_B,
      active: 0,
      must_change_pin: 1,
      lang: 'gu',
    },
  ]);
  expect(await system.select('SELECT key, value FROM setting ORDER BY key')).toEqual([
    { key: 'pdf.folder.3', value: '/home/asha/pdf' },
    { key: 'recovery.hash', value: HASH_A },
    { key: 'ui.theme', value: 'dark' },
  ]);
  expect(
    await system.select('SELECT action, entity, entity_id, new_json FROM audit_log ORDER BY id'),
  ).toEqual([
    { action: 'login', entity: 'user', entity_id: '3', new_json: null },
    { action: 'recovery_created', entity: 'recovery', entity_id: null, new_json: null },
    { action: 'split', entity: 'database', entity_id: 'vahro.db', new_json: '{"users":2,"events":2}' },
  ]);
  expect(await moveUsersFromBooks(system, books, { file: 'vahro.db', at: '2025-06-01T09:31:00' })).toBe(
    false,
  );
  // The users came with the books, not from a first run here: no sign-in treats them as first run unfinished.
  expect(await setupUnfinished(system)).toBe(false);

  await settleUsersAndFiles(system, books, { file: 'vahro.db', at: '2025-06-01T09:31:00' });
  expect(
    await system.select(
      'SELECT user_id, organisation_file_id, role, active FROM user_access ORDER BY user_id',
    ),
  ).toEqual([
    { user_id: 3, organisation_file_id: 1, role: 'admin', active: 1 },
    { user_id: 5, organisation_file_id: 1, role: 'dataEntry', active: 0 },
  ]);
  expect(await books.select('SELECT id, pin_hash FROM user ORDER BY id')).toEqual([
    { id: 3, pin_hash: '!' },
    { id: 5, pin_hash: '!' },
  ]);
  expect(await books.select("SELECT value FROM setting WHERE key = 'recovery.hash'")).toEqual([]);
});
