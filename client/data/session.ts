// Settings of either file, the acting user the audit triggers read, and the audit entries the
// client writes itself (sign-in, lock, recovery, setup, restore, backup).

import type { Connection } from './connection';
import { systemAndOpenBooks } from './connections';

export const SESSION_USER_KEY = 'session.user_id';

export async function readSetting(connection: Connection, key: string): Promise<string | null> {
  const rows = await connection.select<{ value: string }>('SELECT value FROM setting WHERE key = $1', [key]);
  return rows[0]?.value ?? null;
}

export async function writeSetting(connection: Connection, key: string, value: string): Promise<void> {
  await connection.execute(
    'INSERT INTO setting (key, value) VALUES ($1, $2) ON CONFLICT (key) DO UPDATE SET value = excluded.value',
    [key, value],
  );
}

export async function deleteSetting(connection: Connection, key: string): Promise<void> {
  await connection.execute('DELETE FROM setting WHERE key = $1', [key]);
}

/**
 * Writes the acting user (as decimal text) into the system file and then into the books file in
 * view, or deletes the key in both when `userId` is null. With no books file open (the
 * all-organisations home) only the system file is written.
 */
export async function setSessionUser(userId: number | null): Promise<void> {
  const { books, system } = await systemAndOpenBooks();
  for (const connection of books === system ? [system] : [system, books]) {
    if (userId === null) await deleteSetting(connection, SESSION_USER_KEY);
    else await writeSetting(connection, SESSION_USER_KEY, String(userId));
  }
}

export interface AuditEvent {
  /** Local timestamp YYYY-MM-DDTHH:MM:SS. */
  at: string;
  userId: number | null;
  action: string;
  entity: string;
  entityId: string | number | null;
  /** Written as JSON text; null or absent writes NULL. */
  data?: unknown;
}

/** Inserts an audit entry the client makes itself. */
export async function writeEvent(connection: Connection, event: AuditEvent): Promise<void> {
  await connection.execute(
    'INSERT INTO audit_log (at, user_id, action, entity, entity_id, new_json) VALUES ($1, $2, $3, $4, $5, $6)',
    [
      event.at,
      event.userId,
      event.action,
      event.entity,
      // A number bound into the TEXT column would be stored as "7.0".
      event.entityId === null ? null : String(event.entityId),
      event.data === undefined || event.data === null ? null : JSON.stringify(event.data),
    ],
  );
}
