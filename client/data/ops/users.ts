// Users of the PC in the system file. Which of these is sent when is decided by sign-in, first run
// and user management; PIN hashes are made and checked there, never here.

import type { Connection } from '../connection';
import type { Language, Role, User } from '../types';

interface UserRow {
  id: number;
  name: string;
  login: string;
  role: Role;
  active: number;
  must_change_pin: number;
  lang: Language;
}

export async function listUsers(system: Connection): Promise<User[]> {
  const rows = await system.select<UserRow>(
    'SELECT id, name, login, role, active, must_change_pin, lang FROM user ORDER BY id',
  );
  return rows.map((r) => ({
    id: r.id,
    name: r.name,
    login: r.login,
    role: r.role,
    active: r.active === 1,
    mustChangePin: r.must_change_pin === 1,
    lang: r.lang,
  }));
}

export async function countUsers(system: Connection): Promise<number> {
  const rows = await system.select<{ n: number }>('SELECT count(*) AS n FROM user');
  return rows[0]?.n ?? 0;
}

/** Adds a user and returns the new id. */
export async function addUser(
  system: Connection,
  user: { name: string; login: string; role: Role; pinHash: string; lang: Language; createdAt: string },
): Promise<number> {
  await system.execute(
    'INSERT INTO user (name, login, role, pin_hash, lang, created_at) VALUES ($1, $2, $3, $4, $5, $6)',
    [user.name, user.login, user.role, user.pinHash, user.lang, user.createdAt],
  );
  const rows = await system.select<{ id: number }>('SELECT id FROM user WHERE login = $1', [user.login]);
  const id = rows[0]?.id;
  if (id === undefined) throw new Error(`user ${user.login} was not added`);
  return id;
}

export interface NewUserRow {
  name: string;
  login: string;
  role: Role;
  pinHash: string;
  lang: Language;
  createdAt: string;
}

/** A new user's role in one organisation. */
export interface NewAccess {
  organisationId: number;
  role: Role;
}

/**
 * Adds a user together with an active access row in each organisation of `access`, in one statement that
 * writes all of it or nothing (the system file's `new_user`), and returns the new id.
 */
export async function addUserWithAccess(
  system: Connection,
  user: NewUserRow,
  access: readonly NewAccess[],
): Promise<number> {
  await system.execute(
    'INSERT INTO new_user (name, login, role, pin_hash, lang, created_at, access_json) ' +
      'VALUES ($1, $2, $3, $4, $5, $6, $7)',
    [
      user.name,
      user.login,
      user.role,
      user.pinHash,
      user.lang,
      user.createdAt,
      JSON.stringify(access.map((a) => ({ organisation: a.organisationId, role: a.role }))),
    ],
  );
  const rows = await system.select<{ id: number }>('SELECT id FROM user WHERE login = $1', [user.login]);
  const id = rows[0]?.id;
  if (id === undefined) throw new Error(`user ${user.login} was not added`);
  return id;
}

/** The stored PIN hash, or null when there is no such user. */
export async function pinHashOf(system: Connection, userId: number): Promise<string | null> {
  const rows = await system.select<{ pin_hash: string }>('SELECT pin_hash FROM user WHERE id = $1', [userId]);
  return rows[0]?.pin_hash ?? null;
}

export async function setPin(
  system: Connection,
  userId: number,
  pinHash: string,
  mustChangePin: boolean,
): Promise<void> {
  await system.execute('UPDATE user SET pin_hash = $1, must_change_pin = $2 WHERE id = $3', [
    pinHash,
    mustChangePin ? 1 : 0,
    userId,
  ]);
}

export async function setUserName(system: Connection, userId: number, name: string): Promise<void> {
  await system.execute('UPDATE user SET name = $1 WHERE id = $2', [name, userId]);
}

export async function setUserActive(system: Connection, userId: number, active: boolean): Promise<void> {
  await system.execute('UPDATE user SET active = $1 WHERE id = $2', [active ? 1 : 0, userId]);
}

export async function setUserLanguage(system: Connection, userId: number, lang: Language): Promise<void> {
  await system.execute('UPDATE user SET lang = $1 WHERE id = $2', [lang, userId]);
}

/** The last successful sign-in on this PC, or null. */
export async function lastSignIn(system: Connection): Promise<{ name: string; at: string } | null> {
  const rows = await system.select<{ name: string; at: string }>(
    "SELECT u.name AS name, a.at AS at FROM audit_log a JOIN user u ON u.id = a.user_id WHERE a.entity = 'user' " +
      "AND a.action = 'login' ORDER BY a.id DESC LIMIT 1",
  );
  return rows[0] ?? null;
}

/** Whether first run's `setup` row of the user is in the log. */
export async function setupRowWritten(system: Connection, userId: number): Promise<boolean> {
  const rows = await system.select(
    "SELECT 1 AS one FROM audit_log WHERE entity = 'user' AND action = 'setup' AND entity_id = $1 LIMIT 1",
    [String(userId)],
  );
  return rows.length > 0;
}

/**
 * Whether first run stopped after its admin was made: the system file has users but no `setup` entry. Users
 * brought over from an older books file (the `split` entry of the move) never had one here.
 */
export async function setupUnfinished(system: Connection): Promise<boolean> {
  const [row] = await system.select<{ unfinished: number }>(
    'SELECT EXISTS (SELECT 1 FROM user) ' +
      "AND NOT EXISTS (SELECT 1 FROM audit_log WHERE entity = 'user' AND action = 'setup') " +
      "AND NOT EXISTS (SELECT 1 FROM audit_log WHERE entity = 'database' AND action = 'split') AS unfinished",
  );
  return row?.unfinished === 1;
}

/** The latest 50 events of an entity (of one key of it, when given), newest first. */
export async function recentEvents(
  system: Connection,
  entity: string,
  entityId?: string | number,
): Promise<{ at: string; action: string }[]> {
  return entityId === undefined
    ? system.select('SELECT at, action FROM audit_log WHERE entity = $1 ORDER BY id DESC LIMIT 50', [entity])
    : system.select(
        'SELECT at, action FROM audit_log WHERE entity = $1 AND entity_id = $2 ORDER BY id DESC LIMIT 50',
        [entity, String(entityId)],
      );
}

/**
 * The latest 50 events of every user, newest first, by user id: what the waits after wrong PINs are read
 * from, for a whole list of users in one statement.
 */
export async function recentEventsOfUsers(
  system: Connection,
): Promise<Map<number, { at: string; action: string }[]>> {
  const rows = await system.select<{ entity_id: string; at: string; action: string }>(
    'SELECT entity_id, at, action FROM (SELECT entity_id, at, action, id, row_number() OVER ' +
      "(PARTITION BY entity_id ORDER BY id DESC) AS n FROM audit_log WHERE entity = 'user') " +
      'WHERE n <= 50 ORDER BY entity_id, id DESC',
  );
  const byUser = new Map<number, { at: string; action: string }[]>();
  for (const row of rows) {
    const id = Number(row.entity_id);
    if (!Number.isInteger(id)) continue;
    const list = byUser.get(id) ?? [];
    list.push({ at: row.at, action: row.action });
    byUser.set(id, list);
  }
  return byUser;
}
