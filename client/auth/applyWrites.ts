// Carrying out a decision's writes against the files, one after another in the order the decision gave;
// the first failure stops the rest and is passed on, so an answer is shown only once what it reports is
// written.
import type { Connection } from '../data/connection';
import { systemAndOpenBooks, systemConnection } from '../data/connections';
import { setAccess } from '../data/ops/organisations';
import { mirrorUsers } from '../data/ops/userMove';
import { addUserWithAccess, listUsers, setPin, setUserActive } from '../data/ops/users';
import { setSessionUser, writeEvent, writeSetting } from '../data/session';
import type { AuditEvent } from './events';
import type { Decision, Write } from './writes';

export const RECOVERY_HASH_KEY = 'recovery.hash';

/** One sign-in history row into the system file's log. */
export function writeSignInEvent(system: Connection, event: AuditEvent): Promise<void> {
  return writeEvent(system, {
    at: event.at,
    userId: event.userId,
    action: event.action,
    entity: event.entity,
    entityId: event.entityId,
    data: event.newJson === null ? null : (JSON.parse(event.newJson) as unknown),
  });
}

async function carryOut(system: Connection, write: Write): Promise<void> {
  switch (write.kind) {
    case 'session':
      return setSessionUser(write.userId);
    case 'sessionEnd':
      return setSessionUser(null);
    case 'event':
      return writeSignInEvent(system, write.event);
    case 'pinHash':
      return setPin(system, write.userId, write.pinHash, write.mustChangePin);
    case 'recoveryHash':
      return writeSetting(system, RECOVERY_HASH_KEY, write.hash);
    case 'userActive':
      return setUserActive(system, write.userId, write.active);
    case 'access':
      return setAccess(system, write.access);
    case 'newUser':
      await addUserWithAccess(system, write.user, write.access);
      return;
    case 'mirrorUsers': {
      const { books } = await systemAndOpenBooks();
      if (books !== system) await mirrorUsers(books, await listUsers(system));
      return;
    }
  }
}

/** Makes a decision's writes one after another; the first failure stops the rest and is passed on. */
export async function applyDecision<R>(decision: Decision<R>): Promise<R> {
  const system = await systemConnection();
  for (const write of decision.writes) await carryOut(system, write);
  return decision.result;
}
