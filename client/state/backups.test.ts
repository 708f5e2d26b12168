// Backups against a real nivakha-host: "Back up now" with its files, audit row and date; the runs
// over several organisations; a backup whose audit row cannot be written, which does not count; the
// automatic copies at close with their keys and pruning; a backup a crash interrupted, settled at the
// next opening.
import { execFileSync } from 'node:child_process';
import { copyFileSync, existsSync, mkdtempSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { isBackupKey } from '../data/backupNames';
import type { Connection } from '../data/connection';
import { booksConnection, openOtherBooks, systemConnection } from '../data/connections';
import {
  BACKUP_UNDER_WAY_KEY,
  backupDir,
  beginBackup,
  honestLastBackupAt,
  LAST_BACKUP_KEY,
  listBackups,
  readTrustKey,
  settleBackupUnderWay,
  trustKeyOfFile,
  vacuumInto,
} from '../data/ops/backups';
import { mirrorUsers } from '../data/ops/userMove';
import { listUsers } from '../data/ops/users';
import { readSetting, writeSetting } from '../data/session';
import { startTestHost } from '../data/testHost';
import { requireFile, sqlTool } from '../e2e/host/paths';
import { backupRuns } from './backupRuns';
import { type Actor, autoBackup, backupKeyFor, backupNow, backupSeveral, closeTimeCopies } from './backups';
import { closeWork, markRestoreCarriedOut, rememberOpened, setCloseBackupRunner } from './closeWork';
import { addPcUser, listOrganisation, seedOrganisation } from './pc.fixture';

const host = startTestHost();
const folders: string[] = [];
afterAll(async () => {
  await host.stop();
  for (const f of folders) rmSync(f, { recursive: true, force: true });
});

const usbFolder = () => {
  const folder = mkdtempSync(path.join(tmpdir(), 'nivakha-usb-'));
  folders.push(folder);
  return folder;
};

let system: Connection;
let books: Connection;
let seva: Connection;
let asha: Actor;
let mira: Actor;
/** 10:15:02 on 12 March 2026, local time. */
const NOW = new Date(2026, 2, 12, 10, 15, 2);

/**
 * Makes the writes of one table of a data file fail while `when` holds for the new row, until the returned
 * function is called: triggers written into the file outside the command channel.
 */
function failWrites(file: string, table: string, when: string): () => void {
  const run = (sql: string) => execFileSync(requireFile(sqlTool), [path.join(host.dataFolder, file), sql]);
  const raise = `WHEN ${when} BEGIN SELECT RAISE(ABORT, 'a write made to fail by the test'); END;`;
  const [insert, update] = [`test_fault_${table}_insert`, `test_fault_${table}_update`];
  run(
    `CREATE TRIGGER ${insert} BEFORE INSERT ON "${table}" ${raise} ` +
      `CREATE TRIGGER ${update} BEFORE UPDATE ON "${table}" ${raise}`,
  );
  return () => run(`DROP TRIGGER ${insert}; DROP TRIGGER ${update};`);
}
const FAULT = 'error returned from database: a write made to fail by the test';
const BACKUP_ROW = "NEW.action = 'backup'";

const auditRows = (c: Connection) =>
  c.select<{ user_id: number; new_json: string }>(
    "SELECT user_id, new_json FROM audit_log WHERE action = 'backup' AND entity = 'database' ORDER BY id",
  );

beforeAll(async () => {
  system = await systemConnection();
  books = await booksConnection();
  await seedOrganisation(books, { nameEn: 'Village Water Trust', shortName: 'ABC', vouchers: 3 });
  const first = await listOrganisation(system, 'vahro.db', 'Village Water Trust');
  seva = await openOtherBooks('org-002.db');
  await seedOrganisation(seva, { nameEn: 'Seva Trust', shortName: 'SVT', vouchers: 2 });
  const second = await listOrganisation(system, 'org-002.db', 'Seva Trust');
  asha = {
    id: await addPcUser(
      system,
      { name: 'Asha', login: 'asha', role: 'admin' },
      { [first]: 'admin', [second]: 'admin' },
    ),
    role: 'admin',
    active: true,
  };
  mira = {
    id: await addPcUser(
      system,
      { name: 'Mira', login: 'mira', role: 'manager' },
      { [first]: 'manager', [second]: 'admin' },
    ),
    role: 'manager',
    active: true,
  };
  // As opening the organisation does.
  await mirrorUsers(books, await listUsers(system));
});

describe('back up now', () => {
  it('writes the books and the system file into the folder, one audit row and the date', async () => {
    const usb = usbFolder();
    const outcome = await backupNow({ actor: asha, folder: ` ${usb} `, now: NOW });
    const file = path.join(usb, '001-ABC-20260312-101502.db');
    expect(outcome).toEqual({ kind: 'ok', path: file, folder: usb });
    expect(readdirSync(usb).sort()).toEqual([
      '001-ABC-20260312-101502.db',
      '001-ABC-20260312-101502.system.db',
    ]);
    expect(await readSetting(books, LAST_BACKUP_KEY)).toBe('2026-03-12T10:15:02');
    expect(await readSetting(books, BACKUP_UNDER_WAY_KEY)).toBeNull();
    const rows = await auditRows(books);
    expect(rows).toHaveLength(1);
    expect(rows[0]!.user_id).toBe(asha.id);
    expect(JSON.parse(rows[0]!.new_json)).toEqual({
      path: file,
      system: file.replace(/\.db$/, '.system.db'),
    });
    // The copy carries its own date, and the backup key the restore checks.
    expect((await listBackups(usb)).map((b) => b.name)).toEqual(['001-ABC-20260312-101502.db']);
    expect(isBackupKey(await readTrustKey(books))).toBe(true);
  });

  it('is refused without the right or without a folder, and writes nothing', async () => {
    const usb = usbFolder();
    expect(await backupNow({ actor: mira, folder: usb, now: NOW })).toEqual({ kind: 'notAllowed' });
    expect(await backupNow({ actor: { ...asha, active: false }, folder: usb, now: NOW })).toEqual({
      kind: 'notAllowed',
    });
    expect(await backupNow({ actor: asha, folder: '  ', now: NOW })).toEqual({ kind: 'folderRequired' });
    expect(readdirSync(usb)).toEqual([]);
  });

  it('fails with the system message and puts the date back when the folder cannot take it', async () => {
    await writeSetting(books, LAST_BACKUP_KEY, '2026-03-01T08:00:00');
    const before = (await auditRows(books)).length;
    const gone = path.join(usbFolder(), 'stick-taken-out');
    const outcome = await backupNow({ actor: asha, folder: gone, now: new Date(2026, 2, 12, 11, 0, 0) });
    expect(outcome).toEqual({ kind: 'failed', error: 'No such file or directory' });
    expect(await readSetting(books, LAST_BACKUP_KEY)).toBe('2026-03-01T08:00:00');
    expect(await readSetting(books, BACKUP_UNDER_WAY_KEY)).toBeNull();
    expect(await auditRows(books)).toHaveLength(before);
    expect(existsSync(gone)).toBe(false);

    // A second backup in the same second finds its name taken: nothing is replaced.
    const usb = usbFolder();
    expect((await backupNow({ actor: asha, folder: usb, now: NOW }))?.kind).toBe('ok');
    await writeSetting(books, LAST_BACKUP_KEY, '2026-03-01T08:00:00');
    expect(await backupNow({ actor: asha, folder: usb, now: NOW })).toEqual({
      kind: 'failed',
      error: 'File exists',
    });
    expect(await readSetting(books, LAST_BACKUP_KEY)).toBe('2026-03-01T08:00:00');
  });

  it('is ignored while another backup runs', async () => {
    const usb = usbFolder();
    let release = () => undefined as void;
    const held = backupRuns.run('several', () => new Promise<void>((resolve) => (release = resolve)));
    expect(await backupNow({ actor: asha, folder: usb, now: NOW })).toBeNull();
    release();
    await held;
    expect(readdirSync(usb)).toEqual([]);
  });
});

describe('a backup a crash interrupted', () => {
  it('keeps its date only when its entry names its copy, and the note goes at the next opening', async () => {
    const usb = usbFolder();
    for (const stage of ['begun', 'copied', 'recorded'] as const) {
      await writeSetting(books, LAST_BACKUP_KEY, '2026-03-01T08:00:00');
      const target = path.join(usb, `001-ABC-crash-${stage}.db`);
      await beginBackup(books, target, '2026-03-12T10:00:00');
      if (stage !== 'begun') await vacuumInto(books, target);
      if (stage === 'recorded')
        await books.execute(
          "INSERT INTO audit_log (at, user_id, action, entity, new_json) VALUES ('2026-03-12T10:00:00', $1, 'backup', 'database', $2)",
          [asha.id, JSON.stringify({ path: target })],
        );
      // A whole copy whose entry never reached the log does not count.
      const counted = stage === 'recorded' ? '2026-03-12T10:00:00' : '2026-03-01T08:00:00';
      expect(await honestLastBackupAt(books), stage).toBe(counted);
      await settleBackupUnderWay(books);
      expect(await readSetting(books, LAST_BACKUP_KEY), stage).toBe(counted);
      expect(await readSetting(books, BACKUP_UNDER_WAY_KEY)).toBeNull();
    }
    // Never backed up before, and the copy never made: no date at all.
    await books.execute("DELETE FROM setting WHERE key = 'backup.lastAt'");
    await beginBackup(books, path.join(usb, 'never.db'), '2026-03-12T10:00:00');
    await settleBackupUnderWay(books);
    expect(await readSetting(books, LAST_BACKUP_KEY)).toBeNull();
  });
});

describe('a backup whose entry cannot be written', () => {
  const PREVIOUS = '2026-03-01T08:00:00';

  it('puts the date from before back; when even that fails, the next opening does', async () => {
    await writeSetting(books, LAST_BACKUP_KEY, PREVIOUS);
    const usb = usbFolder();
    let heal = failWrites('vahro.db', 'audit_log', BACKUP_ROW);
    try {
      expect(await backupNow({ actor: asha, folder: usb, now: NOW })).toEqual({
        kind: 'failed',
        error: FAULT,
      });
    } finally {
      heal();
    }
    // The copy is whole, but without its entry it is no backup of record.
    expect(readdirSync(usb)).toContain('001-ABC-20260312-101502.db');
    expect(await readSetting(books, LAST_BACKUP_KEY)).toBe(PREVIOUS);
    expect(await readSetting(books, BACKUP_UNDER_WAY_KEY)).toBeNull();

    // The date cannot be put back either: the note stays, and what is shown is the date from before.
    const later = new Date(2026, 2, 12, 11, 0, 0);
    heal = failWrites('vahro.db', 'audit_log', BACKUP_ROW);
    const healSetting = failWrites(
      'vahro.db',
      'setting',
      `NEW.key = 'backup.lastAt' AND NEW.value = '${PREVIOUS}'`,
    );
    try {
      expect(await backupNow({ actor: asha, folder: usb, now: later })).toEqual({
        kind: 'failed',
        error: FAULT,
      });
      expect(await readSetting(books, LAST_BACKUP_KEY)).toBe('2026-03-12T11:00:00');
      expect(await readSetting(books, BACKUP_UNDER_WAY_KEY)).not.toBeNull();
      expect(await honestLastBackupAt(books)).toBe(PREVIOUS);
    } finally {
      heal();
      healSetting();
    }
    await settleBackupUnderWay(books);
    expect(await readSetting(books, LAST_BACKUP_KEY)).toBe(PREVIOUS);
    expect(await readSetting(books, BACKUP_UNDER_WAY_KEY)).toBeNull();
  });

  it('in a run over several, puts back only the organisations whose entry failed, and names them', async () => {
    await writeSetting(books, LAST_BACKUP_KEY, PREVIOUS);
    await writeSetting(seva, LAST_BACKUP_KEY, PREVIOUS);
    const usb = usbFolder();
    const chosen = [
      { file: 'vahro.db', name: 'Village Water Trust' },
      { file: 'org-002.db', name: 'Seva Trust' },
    ];
    const heal = failWrites('org-002.db', 'audit_log', BACKUP_ROW);
    try {
      expect(await backupSeveral({ actor: asha, chosen, folder: usb, now: NOW })).toEqual({
        kind: 'notRecorded',
        names: ['Seva Trust'],
        error: FAULT,
      });
    } finally {
      heal();
    }
    expect(await readSetting(books, LAST_BACKUP_KEY)).toBe('2026-03-12T10:15:02');
    expect(JSON.parse((await auditRows(books)).at(-1)!.new_json).path).toBe(
      path.join(usb, '001-ABC-20260312-101502.db'),
    );
    expect(await readSetting(seva, LAST_BACKUP_KEY)).toBe(PREVIOUS);
    for (const c of [books, seva]) expect(await readSetting(c, BACKUP_UNDER_WAY_KEY)).toBeNull();
  });
});

describe('backing up several organisations', () => {
  it('copies each books file under its own name with one system file beside the first, users mirrored', async () => {
    const usb = usbFolder();
    // A user added since Seva's books were last opened gets its name copy there.
    const late = await addPcUser(system, { name: 'Late Comer', login: 'late', role: 'dataEntry' }, {});
    const chosen = [
      { file: 'vahro.db', name: 'Village Water Trust' },
      { file: 'org-002.db', name: 'Seva Trust' },
    ];
    const progress: string[] = [];
    const unsubscribe = backupRuns.subscribe(() => {
      const p = backupRuns.current().progress;
      if (p && progress.at(-1) !== `${p.n}/${p.total} ${p.name}`)
        progress.push(`${p.n}/${p.total} ${p.name}`);
    });
    const outcome = await backupSeveral({ actor: asha, chosen, folder: usb, now: NOW });
    unsubscribe();
    expect(outcome).toEqual({
      kind: 'ok',
      folder: usb,
      paths: [path.join(usb, '001-ABC-20260312-101502.db'), path.join(usb, '002-SVT-20260312-101502.db')],
    });
    expect(progress).toEqual(['1/2 Village Water Trust', '2/2 Seva Trust']);
    expect(readdirSync(usb).sort()).toEqual([
      '001-ABC-20260312-101502.db',
      '001-ABC-20260312-101502.system.db',
      '002-SVT-20260312-101502.db',
    ]);
    for (const [c, file] of [
      [books, '001-ABC-20260312-101502.db'],
      [seva, '002-SVT-20260312-101502.db'],
    ] as const) {
      expect(await readSetting(c, LAST_BACKUP_KEY)).toBe('2026-03-12T10:15:02');
      expect(JSON.parse((await auditRows(c)).at(-1)!.new_json)).toEqual({
        path: path.join(usb, file),
        all: true,
      });
    }
    expect(await seva.select('SELECT name FROM user WHERE id = $1', [late])).toEqual([
      { name: 'Late Comer' },
    ]);
  });

  it('is refused unless the user is an active admin in every one of a clean list', async () => {
    const usb = usbFolder();
    const one = [{ file: 'vahro.db', name: 'Village Water Trust' }];
    const both = [...one, { file: 'org-002.db', name: 'Seva Trust' }];
    const cases: [string, Actor, { file: string; name: string }[]][] = [
      ['a manager in one of them', mira, both],
      ['an inactive user', { ...asha, active: false }, one],
      ['no organisation', asha, []],
      ['an organisation twice', asha, [...one, ...one]],
      ['a file that is not listed', asha, [...one, { file: 'org-009.db', name: 'Nine' }]],
    ];
    for (const [name, actor, chosen] of cases) {
      expect(await backupSeveral({ actor, chosen, folder: usb, now: NOW }), name).toEqual({
        kind: 'notAllowed',
      });
    }
    expect(await backupSeveral({ actor: mira, chosen: both.slice(1), folder: ' ', now: NOW })).toEqual({
      kind: 'folderRequired',
    });
    // Only Seva, where Mira is admin: not every organisation was chosen.
    expect((await backupSeveral({ actor: mira, chosen: both.slice(1), folder: usb, now: NOW }))?.kind).toBe(
      'ok',
    );
    expect(JSON.parse((await auditRows(seva)).at(-1)!.new_json).all).toBe(false);
    expect(readdirSync(usb).sort()).toEqual([
      '002-SVT-20260312-101502.db',
      '002-SVT-20260312-101502.system.db',
    ]);
  });
});

describe('the automatic copies', () => {
  it('carry a key kept in both files; a key another organisation already has is made afresh', async () => {
    const key = await backupKeyFor('vahro.db', books, system);
    expect(await readTrustKey(books)).toBe(key);
    expect(await readSetting(system, trustKeyOfFile('vahro.db'))).toBe(key);
    expect(await backupKeyFor('vahro.db', books, system)).toBe(key);
    // Seva's books were copied from the first organisation's: they carry its key.
    await writeSetting(seva, 'backup.trustKey', key);
    await seva.execute("DELETE FROM setting WHERE key = 'backup.trustKey.org-002.db'").catch(() => undefined);
    await system.execute("DELETE FROM setting WHERE key = 'backup.trustKey.org-002.db'");
    const fresh = await backupKeyFor('org-002.db', seva, system, () => '0000beef');
    expect(fresh).toBe('0000beef');
    expect(await readTrustKey(seva)).toBe('0000beef');
    expect(await readSetting(system, trustKeyOfFile('org-002.db'))).toBe('0000beef');
  });

  it('prune the oldest at close beyond 30 of an organisation and leave the others alone', async () => {
    const folder = await backupDir();
    const key = await backupKeyFor('vahro.db', books, system);
    const first = await autoBackup('vahro.db', new Date(2026, 0, 1, 8, 0, 0));
    expect(path.basename(first)).toBe(`auto-001-k${key}-ABC-20260101-080000.db`);
    expect(existsSync(first.replace(/\.db$/, '.system.db'))).toBe(true);
    // 30 copies of the first organisation in all, and 31 of an older one without a key.
    for (let day = 2; day <= 30; day++) {
      const stamp = `202601${String(day).padStart(2, '0')}-080000`;
      copyFileSync(first, path.join(folder, `auto-001-k${key}-ABC-${stamp}.db`));
    }
    for (let day = 1; day <= 31; day++) {
      copyFileSync(first, path.join(folder, `auto-007-OLD-202512${String(day).padStart(2, '0')}-080000.db`));
    }
    const sevaBefore = (await listBackups(null)).filter((b) => b.name.includes('-SVT-')).length;

    rememberOpened('org-002.db');
    setCloseBackupRunner((files) => closeTimeCopies(files, 'en', NOW));
    try {
      await closeWork();
    } finally {
      setCloseBackupRunner(null);
      backupRuns.setClosing(false);
    }
    const names = (await listBackups(null)).map((b) => b.name);
    const own = names.filter((n) => n.startsWith(`auto-001-k${key}-`)).sort();
    expect(own).toHaveLength(30);
    expect(own[0]).toBe(`auto-001-k${key}-ABC-20260102-080000.db`);
    expect(own.at(-1)).toBe(`auto-001-k${key}-ABC-20260312-101502.db`);
    expect(existsSync(first)).toBe(false);
    expect(existsSync(first.replace(/\.db$/, '.system.db'))).toBe(false);
    // Seva got its copy; other organisations' copies beyond 30 go only by their own count.
    expect(names.filter((n) => n.includes('-SVT-'))).toHaveLength(sevaBefore + 1);
    expect(names.filter((n) => n.startsWith('auto-007-OLD-'))).toHaveLength(30);
    // The copies never touch the date of the last backup made by hand.
    expect(await readSetting(seva, BACKUP_UNDER_WAY_KEY)).toBeNull();
  });

  it('are not made at close after a restore was carried out', async () => {
    const before = (await listBackups(null)).length;
    setCloseBackupRunner((files) => closeTimeCopies(files, 'en', new Date(2026, 2, 13, 9, 0, 0)));
    markRestoreCarriedOut(true);
    try {
      await closeWork();
    } finally {
      markRestoreCarriedOut(false);
      setCloseBackupRunner(null);
      backupRuns.setClosing(false);
    }
    expect(await listBackups(null)).toHaveLength(before);
  });
});
