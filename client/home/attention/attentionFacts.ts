// The facts of the attention list that live in the system file (users with their newest history,
// the recovery code, contacts, the user's seen and dismissed lists, the backup folder's size), read
// in a few narrow statements; and the writes of the seen and dismissed lists.
import type { Connection } from '../../data/connection';
import { systemConnection } from '../../data/connections';
import { backupFolderBytes } from '../../data/ops/backups';
import { listUsers } from '../../data/ops/users';
import { readSetting, writeSetting } from '../../data/session';
import type { AttentionUser } from './attentionList';
import { contactsDismissalKey } from './attentionList';
import { dismissedKey, parseKeyList, seenKey, withDismissal } from './noticeLists';

/** The newest 50 `user` rows of the system log of every user, newest first. */
async function userHistories(system: Connection): Promise<Map<string, { at: string; action: string }[]>> {
  const rows = await system.select<{ id: string; at: string; action: string }>(
    'SELECT entity_id AS id, at, action FROM (SELECT entity_id, at, action, ' +
      'row_number() OVER (PARTITION BY entity_id ORDER BY id DESC) AS n FROM audit_log ' +
      "WHERE entity = 'user' AND entity_id IS NOT NULL) WHERE n <= 50 ORDER BY id, n",
  );
  const histories = new Map<string, { at: string; action: string }[]>();
  for (const row of rows) {
    const list = histories.get(row.id) ?? [];
    list.push({ at: row.at, action: row.action });
    histories.set(row.id, list);
  }
  return histories;
}

export interface PcFacts {
  recoveryCode: boolean;
  users: (AttentionUser & { id: number })[];
}

/** The users with their histories and whether a recovery code exists. */
export async function readPcFacts(system: Connection): Promise<PcFacts> {
  const [users, histories, recovery] = await Promise.all([
    listUsers(system),
    userHistories(system),
    readSetting(system, 'recovery.hash'),
  ]);
  return {
    recoveryCode: recovery !== null && recovery !== '',
    users: users.map((u) => ({
      id: u.id,
      name: u.name,
      active: u.active,
      mustChangePin: u.mustChangePin,
      history: histories.get(String(u.id)) ?? [],
    })),
  };
}

/** Active contacts per organisation file id. */
export async function activeContactCounts(system: Connection): Promise<Map<number, number>> {
  const rows = await system.select<{ id: number; n: number }>(
    'SELECT organisation_file_id AS id, count(*) AS n FROM contact WHERE active = 1 AND deleted_at IS NULL ' +
      'AND organisation_file_id IS NOT NULL GROUP BY organisation_file_id',
  );
  return new Map(rows.map((r) => [r.id, r.n]));
}

export interface UserLists {
  seen: string[];
  dismissed: string[];
}

export async function readUserLists(system: Connection, userId: number): Promise<UserLists> {
  const [seen, dismissed] = await Promise.all([
    readSetting(system, seenKey(userId)),
    readSetting(system, dismissedKey(userId)),
  ]);
  return { seen: parseKeyList(seen), dismissed: parseKeyList(dismissed) };
}

/** The size of the automatic copies, only for a user who manages backups; null when unknown. */
export async function folderBytesFor(mayManage: boolean): Promise<number | null> {
  if (!mayManage) return null;
  try {
    return await backupFolderBytes();
  } catch {
    return null;
  }
}

/** The facts of the bell in an open organisation, apart from the books. */
export interface TrustSystemFacts extends PcFacts, UserLists {
  activeContacts: number;
  backupFolderBytes: number | null;
}

export async function readTrustSystemFacts(
  organisationId: number,
  userId: number,
  mayManageBackups: boolean,
): Promise<TrustSystemFacts> {
  const system = await systemConnection();
  const [pc, counts, lists, folder] = await Promise.all([
    readPcFacts(system),
    activeContactCounts(system),
    readUserLists(system, userId),
    folderBytesFor(mayManageBackups),
  ]);
  return { ...pc, ...lists, activeContacts: counts.get(organisationId) ?? 0, backupFolderBytes: folder };
}

/** The seen list becomes the keys of the notices now shown. */
export async function storeSeen(userId: number, keys: readonly string[]): Promise<void> {
  await writeSetting(await systemConnection(), seenKey(userId), JSON.stringify(keys));
}

/** "Don't remind me" of the contacts reminder of one books file. */
export async function dismissContactsReminder(userId: number, file: string): Promise<void> {
  const system = await systemConnection();
  const { dismissed } = await readUserLists(system, userId);
  await writeSetting(
    system,
    dismissedKey(userId),
    JSON.stringify(withDismissal(dismissed, contactsDismissalKey(file))),
  );
}
