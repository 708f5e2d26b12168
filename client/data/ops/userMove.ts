// Users live in the system file; a books file keeps name copies so that every voucher, closing and
// audit entry still names its user. Older books files held the users and their PINs themselves:
// at start-up those are brought over once, in one statement, after a safety copy of the books.

import type { Connection } from '../connection';
import type { User } from '../types';
import { backupDir, backupStamp, joinPath, vacuumInto } from './backups';
import { ensureOrganisationListed, grantFirstOrganisation, keepNameOfFile } from './organisations';
import { readProfile } from './profile';
import { countUsers, listUsers } from './users';

/** Writes the name copies of the system file's users into a books file; sends nothing for none. */
export async function mirrorUsers(books: Connection, users: readonly User[]): Promise<void> {
  if (users.length === 0) return;
  const rows = users.map((u) => ({
    id: u.id,
    name: u.name,
    login: u.login,
    role: u.role,
    active: u.active ? 1 : 0,
    lang: u.lang,
  }));
  await books.execute(
    "INSERT INTO user_mirror (id, name, login, role, active, lang) SELECT json_extract(value, '$.id'), " +
      "json_extract(value, '$.name'), json_extract(value, '$.login'), json_extract(value, '$.role'), " +
      "json_extract(value, '$.active'), json_extract(value, '$.lang') FROM json_each($1)",
    [JSON.stringify(rows)],
  );
}

/** Clears PIN hashes and the recovery code left in a books file (a file already clear writes nothing). */
export async function clearBooksPins(books: Connection, at: string): Promise<void> {
  await books.execute('INSERT INTO user_pins_clear (at) VALUES ($1)', [at]);
}

/** The move is needed while the system file has no user and the books hold a user with a real PIN hash. */
export async function usersToMove(system: Connection, books: Connection): Promise<boolean> {
  if ((await countUsers(system)) > 0) return false;
  const rows = await books.select("SELECT 1 AS one FROM user WHERE pin_hash IS NOT '!' LIMIT 1");
  return rows.length > 0;
}

interface BooksUserRow {
  id: number;
  pin_hash: string;
}

/**
 * Brings the users, the PC's settings and the user and recovery history of an older books file
 * into the system file, after a safety copy `before-split-…` of the books in the backup folder.
 * Does nothing unless the move is needed; returns whether it ran. Fails with "user {id} did not
 * arrive in system.db" when a user's PIN hash is not found as it was.
 */
export async function moveUsersFromBooks(
  system: Connection,
  books: Connection,
  move: { file: string; at: string },
): Promise<boolean> {
  if (!(await usersToMove(system, books))) return false;
  await vacuumInto(books, joinPath(await backupDir(), `before-split-${backupStamp(move.at)}.db`));
  const [users, settings, events] = await Promise.all([
    books.select<BooksUserRow>(
      'SELECT id, name, login, role, pin_hash, active, must_change_pin, lang, created_at FROM user ORDER BY id',
    ),
    books.select(
      "SELECT key, value FROM setting WHERE key IN ('ui.lang', 'ui.theme', 'ui.skin', 'ui.look', 'recovery.hash', " +
        "'backup.folder') OR substr(key, 1, 11) = 'pdf.folder.'",
    ),
    books.select(
      'SELECT at, user_id, action, entity, entity_id, old_json, new_json FROM audit_log ' +
        "WHERE entity IN ('user', 'recovery') ORDER BY id",
    ),
  ]);
  await system.execute(
    'INSERT INTO system_import (users_json, settings_json, events_json, file, at) VALUES ($1, $2, $3, $4, $5)',
    [JSON.stringify(users), JSON.stringify(settings), JSON.stringify(events), move.file, move.at],
  );
  const arrived = new Map(
    (await system.select<BooksUserRow>('SELECT id, pin_hash FROM user')).map((u) => [u.id, u.pin_hash]),
  );
  for (const u of users) {
    if (arrived.get(u.id) !== u.pin_hash) throw new Error(`user ${u.id} did not arrive in system.db`);
  }
  return true;
}

/**
 * What start-up does for the books file opened first, after any move: the file is listed, every
 * user without access gets the first organisation, the listed name follows the profile, and once
 * the system file has users the books' PINs are cleared and the name copies written.
 */
export async function settleUsersAndFiles(
  system: Connection,
  books: Connection,
  settle: { file: string; at: string },
): Promise<void> {
  await ensureOrganisationListed(system, settle.file, settle.at);
  await grantFirstOrganisation(system);
  const profile = await readProfile(books);
  if (profile) await keepNameOfFile(system, settle.file, { en: profile.nameEn, gu: profile.nameGu });
  const users = await listUsers(system);
  if (users.length > 0) {
    await clearBooksPins(books, settle.at);
    await mirrorUsers(books, users);
  }
}
