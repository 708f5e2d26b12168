// "Back up now" to a stick that is read only or full: a real host whose view of two folders is a
// read-only and a nearly full memory file system (in a mount namespace of its own). The backup fails
// with the system's message, the date of the last backup stays as it was, and no backup is there.
import { spawnSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { booksConnection, systemConnection } from '../data/connections';
import { BACKUP_UNDER_WAY_KEY, LAST_BACKUP_KEY, listBackups } from '../data/ops/backups';
import { mirrorUsers } from '../data/ops/userMove';
import { listUsers } from '../data/ops/users';
import { readSetting, writeSetting } from '../data/session';
import { startTestHost, type TestHost } from '../data/testHost';
import { backupNow } from './backups';
import { addPcUser, listOrganisation, seedOrganisation } from './pc.fixture';

const namespaces = spawnSync('unshare', ['-Urm', 'true']).status === 0;
const mounts = mkdtempSync(path.join(tmpdir(), 'nivakha-sticks-'));
const readOnly = path.join(mounts, 'read-only');
const full = path.join(mounts, 'full');
let host: TestHost | null = null;
let admin = 0;

beforeAll(async () => {
  if (!namespaces) return;
  spawnSync('mkdir', [readOnly, full]);
  host = startTestHost({
    command: 'unshare',
    args: [
      '-Urm',
      'bash',
      '-c',
      'mount -t tmpfs -o ro,size=1m tmpfs "$RO" && mount -t tmpfs -o size=64k tmpfs "$FULL" && exec "$NIVAKHA_HOST"',
    ],
    env: { RO: readOnly, FULL: full },
  });
  const [system, books] = [await systemConnection(), await booksConnection()];
  // Some hundreds of kilobytes of books: more than the full stick holds.
  await seedOrganisation(books, { nameEn: 'Village Water Trust', shortName: 'ABC', vouchers: 1500 });
  const id = await listOrganisation(system, 'vahro.db', 'Village Water Trust');
  admin = await addPcUser(system, { name: 'Asha', login: 'asha', role: 'admin' }, { [id]: 'admin' });
  await mirrorUsers(books, await listUsers(system));
});
afterAll(async () => {
  await host?.stop();
  rmSync(mounts, { recursive: true, force: true });
});

describe.skipIf(!namespaces)('a stick that cannot take the backup', () => {
  it.each([
    ['read only', () => readOnly, 'Read-only file system'],
    ['full', () => full, 'No space left on device'],
  ])('%s: the system says why, the date stays and nothing is left', async (_case, folder, error) => {
    const books = await booksConnection();
    await writeSetting(books, LAST_BACKUP_KEY, '2026-03-01T08:00:00');
    const outcome = await backupNow({
      actor: { id: admin, role: 'admin', active: true },
      folder: folder(),
      now: new Date(2026, 2, 12, 10, 15, 2),
    });
    expect(outcome).toEqual({ kind: 'failed', error });
    expect(await readSetting(books, LAST_BACKUP_KEY)).toBe('2026-03-01T08:00:00');
    expect(await readSetting(books, BACKUP_UNDER_WAY_KEY)).toBeNull();
    expect(await listBackups(folder())).toEqual([]);
  });
});
