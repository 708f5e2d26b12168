// Restoring against a real nivakha-host: the preview's refusals and confirmation, and the restore of
// the organisation's own backup, after which the host restarts and the next start logs it. The host
// is restarted here by hand, as the program restarts itself; a restore's command never answers.
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { HostProcess } from '../e2e/host/host-process';
import { hostProgram, requireFile, sqlTool } from '../e2e/host/paths';
import type { Connection } from '../data/connection';
import { restoreUnderWay, setRestoreUnderWay } from '../data/connection';
import {
  booksConnection,
  closeBooks,
  closeSystem,
  openOtherBooks,
  systemConnection,
} from '../data/connections';
import { setTransport } from '../data/host';
import { BACKUP_UNDER_WAY_KEY, LAST_BACKUP_KEY, NEWEST_BOOKS_VERSION, vacuumInto } from '../data/ops/backups';
import { listOrganisationFiles } from '../data/ops/organisations';
import { saveProfile } from '../data/ops/profile';
import { mirrorUsers } from '../data/ops/userMove';
import { listUsers } from '../data/ops/users';
import { createVouchers } from '../data/ops/vouchers';
import { readSetting } from '../data/session';
import { type Actor, backupNow } from './backups';
import { closeWork, setCloseBackupRunner } from './closeWork';
import { backupRuns } from './backupRuns';
import { addPcUser, listOrganisation, profile, receipt, seedOrganisation } from './pc.fixture';
import { cancelRestore, previewRestore, restoreBackup, sameOrganisationName } from './restore';
import { runStartup } from './startup';

const home = mkdtempSync(path.join(tmpdir(), 'nivakha-restore-'));
const data = path.join(home, 'in.orvalis.vahro');
const usb = mkdtempSync(path.join(tmpdir(), 'nivakha-usb-'));
let host: HostProcess;
/** Commands sent after the host announced its restart are never answered, as in the window. */
let restarting = false;

function startHost(): void {
  restarting = false;
  const current = new HostProcess(requireFile(hostProgram), home, (event) => {
    if (event === 'restart') restarting = true;
  });
  host = current;
  setTransport(async (cmd, args) => {
    const reply = await current.invoke(cmd, args);
    if (restarting) return new Promise(() => undefined);
    if ('error' in reply) throw reply.error;
    return reply.ok;
  });
}

startHost();
afterAll(async () => {
  setTransport(null);
  await host.stop();
  rmSync(home, { recursive: true, force: true });
  rmSync(usb, { recursive: true, force: true });
});

let books: Connection;
let system: Connection;
let asha: Actor;
let yearId: number;
/** Another trust's books, never listed on this PC, and their backup. */
let foreignBackup: string;

beforeAll(async () => {
  system = await systemConnection();
  books = await booksConnection();
  yearId = await seedOrganisation(books, { nameEn: 'Village Water Trust', shortName: 'ABC' });
  const first = await listOrganisation(system, 'vahro.db', 'Village Water Trust');
  asha = {
    id: await addPcUser(system, { name: 'Asha', login: 'asha', role: 'admin' }, { [first]: 'admin' }),
    role: 'admin',
    active: true,
  };
  await mirrorUsers(books, await listUsers(system));
  const other = await openOtherBooks('org-009.db');
  await seedOrganisation(other, { nameEn: 'Other Trust', shortName: 'OT', vouchers: 4 });
  foreignBackup = path.join(usb, '009-OT-20260101-090000.db');
  await vacuumInto(other, foreignBackup);
  await other.close();
});

const staged = () => path.join(data, 'backups', '_restore-preview.db');

describe('the preview', () => {
  it('compares English names trimmed and without regard to case; a blank never matches', () => {
    expect(sameOrganisationName(' Village Water Trust ', 'village water trust')).toBe(true);
    expect(sameOrganisationName('', '')).toBe(false);
    expect(sameOrganisationName('Seva', 'Seva Trust')).toBe(false);
  });

  it('lets empty books on a PC of one organisation take any backup, and shows what it holds', async () => {
    const preview = await previewRestore(foreignBackup, asha);
    expect(preview).toEqual({
      kind: 'confirm',
      path: foreignBackup,
      fileName: '009-OT-20260101-090000.db',
      summary: expect.objectContaining({ nameEn: 'Other Trust', years: ['2025-26'], vouchers: 4, users: 0 }),
      offerSystem: false,
    });
    expect(existsSync(staged())).toBe(true);
    await cancelRestore();
    expect(existsSync(staged())).toBe(false);
  });

  it('refuses in order: the role, what is not a backup, a newer program, another organisation', async () => {
    await createVouchers(books, [receipt(yearId, 1, 5_000)]);
    const text = path.join(usb, 'notes.db');
    writeFileSync(text, 'not a database at all');
    const yearless = path.join(usb, 'yearless.db');
    await vacuumInto(system, yearless);
    const newer = path.join(usb, 'newer.db');
    await vacuumInto(books, newer);
    execFileSync(requireFile(sqlTool), [
      newer,
      `INSERT INTO _upgrade_ledger (version, description, success, checksum, execution_time) VALUES (${NEWEST_BOOKS_VERSION + 1}, 'later', 1, x'00', 0)`,
    ]);
    const cases: [string, string, Actor, unknown][] = [
      ['a manager', foreignBackup, { ...asha, role: 'manager' }, { kind: 'notAllowed' }],
      ['a text file', text, asha, { kind: 'notABackup' }],
      ['a file that is no backup', path.join(usb, 'missing.db'), asha, { kind: 'notABackup' }],
      ['the system file', yearless, asha, { kind: 'notABackup' }],
      ['a newer program', newer, asha, { kind: 'newerVersion' }],
      [
        'another organisation',
        foreignBackup,
        asha,
        {
          kind: 'otherOrganisation',
          backup: { gu: 'Other Trust', en: 'Other Trust' },
          open: { gu: 'Village Water Trust', en: 'Village Water Trust' },
        },
      ],
    ];
    for (const [name, file, actor, refusal] of cases) {
      expect(await previewRestore(file, actor), name).toEqual(refusal);
      expect(existsSync(staged()), name).toBe(false);
    }
  });

  it('knows its own books after a rename by their backup key, and offers the system file on a PC of one', async () => {
    const outcome = await backupNow({ actor: asha, folder: usb, now: new Date(2026, 2, 12, 10, 15, 2) });
    expect(outcome?.kind).toBe('ok');
    const own = (outcome as { path: string }).path;
    await saveProfile(books, profile('Village Water Trust of Anand', 'ABC'));
    const preview = await previewRestore(own, asha);
    expect(preview).toMatchObject({
      kind: 'confirm',
      offerSystem: true,
      summary: { nameEn: 'Village Water Trust' },
    });
    // A second organisation on the PC: only the books come back.
    const second = await openOtherBooks('org-002.db');
    await seedOrganisation(second, { nameEn: 'Seva Trust' });
    await second.close();
    await listOrganisation(system, 'org-002.db', 'Seva Trust');
    expect(await previewRestore(own, asha)).toMatchObject({ kind: 'confirm', offerSystem: false });
    await saveProfile(books, profile('Village Water Trust', 'ABC'));
  });
});

describe('the restore', () => {
  it('replaces the books and restarts; no copy is made at a close meanwhile; the next start logs it', async () => {
    const outcome = await backupNow({ actor: asha, folder: usb, now: new Date(2026, 2, 12, 11, 0, 0) });
    const own = (outcome as { path: string }).path;
    await createVouchers(books, [receipt(yearId, 2, 7_000)]);
    expect(await previewRestore(own, asha)).toMatchObject({ kind: 'confirm' });

    setCloseBackupRunner(async () => {
      throw new Error('no automatic copy may be made after a restore');
    });
    const restoring = restoreBackup(own, false, new Date(2026, 2, 12, 11, 5, 0));
    const closing = closeWork();
    for (let i = 0; i < 100 && !restarting; i++) await new Promise((r) => setTimeout(r, 50));
    expect(restarting).toBe(true);
    expect(restoreUnderWay()).toBe(true);
    // Nothing may open the books again before the program starts afresh.
    await expect(booksConnection()).rejects.toThrow('a restore is under way');
    const settled = await Promise.race([
      restoring.then(() => 'answered'),
      closing.then(() => 'closed'),
      new Promise((r) => setTimeout(() => r('waiting'), 500)),
    ]);
    expect(settled).toBe('waiting');
    expect(readdirSync(path.join(data, 'backups')).filter((n) => n.startsWith('auto-'))).toEqual([]);
    expect(readFileSync(path.join(data, 'backups', '.restored-from'), 'utf8')).toBe(own);
    expect(existsSync(path.join(data, 'backups', 'before-restore-20260312-110500-vahro.db'))).toBe(true);

    // The program starts afresh: a new host, a new client.
    await host.kill();
    setCloseBackupRunner(null);
    backupRuns.setClosing(false);
    setRestoreUnderWay(false);
    startHost();
    await closeBooks();
    await closeSystem();
    const started = await runStartup({
      onUpdating: () => undefined,
      now: () => new Date(2026, 2, 12, 11, 6, 0),
    });
    expect(started).toMatchObject({ ok: true, result: { restoredFrom: own } });
    const restored = await booksConnection();
    expect(await restored.select('SELECT count(*) AS n FROM voucher')).toEqual([{ n: 1 }]);
    expect(await restored.select("SELECT new_json FROM audit_log WHERE action = 'restore'")).toEqual([
      { new_json: JSON.stringify({ from: own }) },
    ]);
    expect(await readSetting(restored, LAST_BACKUP_KEY)).toBe('2026-03-12T11:00:00');
    expect(await readSetting(restored, BACKUP_UNDER_WAY_KEY)).toBeNull();
    expect((await listOrganisationFiles(await systemConnection())).length).toBe(2);
  });
});
