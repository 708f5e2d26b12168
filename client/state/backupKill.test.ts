// The program killed at random moments while it backs up: during "Back up now" and during the
// automatic copies at close. Each run kills a real nivakha-host (SIGKILL) after a delay drawn from a
// fixed seed across the whole length of an undisturbed backup, then starts a fresh host on the same
// files, opens the books as the program does, and checks: the target folder holds only whole backups
// (the host's own check of a backup passes) and no file under a backup's name that is not one; the
// books are as before the backup began; `backup.lastAt` names only a backup that exists and whose entry
// is in the books' log; and the next backup into the folder clears what the killed one left. The figures
// are printed. A kill just after the copies and before the entry is tried on purpose as well.
import { cpSync, existsSync, mkdtempSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { HostProcess } from '../e2e/host/host-process';
import { hostProgram, requireFile } from '../e2e/host/paths';
import type { Connection } from '../data/connection';
import { booksConnection, closeBooks, closeSystem, systemConnection } from '../data/connections';
import { setTransport } from '../data/host';
import {
  BACKUP_UNDER_WAY_KEY,
  discardStagedBackup,
  LAST_BACKUP_KEY,
  settleBackupUnderWay,
  stageBackup,
  stagedHasSystem,
} from '../data/ops/backups';
import { mirrorUsers } from '../data/ops/userMove';
import { listUsers } from '../data/ops/users';
import { readSetting, writeSetting } from '../data/session';
import { backupNow, closeTimeCopies } from './backups';
import { addPcUser, listOrganisation, seedOrganisation } from './pc.fixture';

const RUNS_NOW = 30;
const RUNS_CLOSE = 20;
const PREVIOUS = '2026-03-01T08:00:00';
const NOW = new Date(2026, 2, 12, 10, 15, 2);
const folders: string[] = [];
const temp = (prefix: string) => {
  const folder = mkdtempSync(path.join(tmpdir(), prefix));
  folders.push(folder);
  return folder;
};
const template = temp('nivakha-kill-template-');
let admin = 0;

/** mulberry32, so that every run kills at the same moments. */
function random(seed: number) {
  let a = seed >>> 0;
  return () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

/**
 * A host on a data home, with the data layer routed to it; once it is gone every command fails at once.
 * `killAfter` picks a command after whose reply the host is killed, before the caller hears the reply.
 */
async function startHostOn(
  home: string,
  killAfter?: (cmd: string, args: Record<string, unknown>) => boolean,
): Promise<HostProcess> {
  // The connections to the host before it are forgotten (their closing cannot reach it).
  await closeBooks().catch(() => undefined);
  await closeSystem().catch(() => undefined);
  const host = new HostProcess(requireFile(hostProgram), home, () => undefined);
  let gone = false;
  void host.exited.then(() => (gone = true));
  setTransport(async (cmd, args) => {
    if (gone) throw 'the host has ended';
    const reply = await host.invoke(cmd, args);
    if (killAfter?.(cmd, args)) {
      gone = true;
      await host.kill();
    }
    if ('error' in reply) throw reply.error;
    return reply.ok;
  });
  return host;
}

/** What must not change in the books: every table of the bookkeeping, as rows. */
async function booksDigest(books: Connection): Promise<string> {
  const parts = await Promise.all(
    [
      'SELECT code, name_en, acc_group, active FROM account ORDER BY code',
      'SELECT year_id, account_code, amount_paise FROM opening_balance ORDER BY year_id, account_code',
      'SELECT id, label, status FROM financial_year ORDER BY id',
      'SELECT id, voucher_no, date, void FROM voucher ORDER BY id',
      'SELECT voucher_id, account_code, debit_paise, credit_paise FROM voucher_line ORDER BY id',
    ].map((q) => books.select(q)),
  );
  return JSON.stringify(parts);
}

/** A backup the host takes for one: it stages only a whole database (and a whole system file beside it). */
async function whole(file: string): Promise<{ books: boolean; system: boolean }> {
  try {
    await stageBackup(file);
  } catch {
    return { books: false, system: false };
  }
  const system = await stagedHasSystem();
  await discardStagedBackup();
  return { books: true, system };
}

let digest = '';
beforeAll(async () => {
  const host = await startHostOn(template);
  const [system, books] = [await systemConnection(), await booksConnection()];
  // About two megabytes of books, so that a copy takes a while.
  await seedOrganisation(books, { nameEn: 'Village Water Trust', shortName: 'ABC', vouchers: 4000 });
  const id = await listOrganisation(system, 'vahro.db', 'Village Water Trust');
  admin = await addPcUser(system, { name: 'Asha', login: 'asha', role: 'admin' }, { [id]: 'admin' });
  await mirrorUsers(books, await listUsers(system));
  await writeSetting(books, LAST_BACKUP_KEY, PREVIOUS);
  digest = await booksDigest(books);
  await closeBooks();
  await closeSystem();
  await host.stop();
}, 120_000);
afterAll(async () => {
  setTransport(null);
  for (const f of folders) rmSync(f, { recursive: true, force: true });
});

/** Runs `work` on a fresh copy of the PC, killing the host after `delay` ms (never, when null). */
async function killedRun(delay: number | null, work: (usb: string) => Promise<unknown>) {
  const home = temp('nivakha-kill-run-');
  cpSync(template, home, { recursive: true });
  const usb = temp('nivakha-kill-stick-');
  const host = await startHostOn(home);
  // The connections are open before the clock starts, as in a program that is running.
  await Promise.all([booksConnection(), systemConnection()]);
  const started = Date.now();
  const running = work(usb).catch(() => undefined);
  if (delay !== null) {
    await new Promise((resolve) => setTimeout(resolve, delay));
    await host.kill();
  }
  await running;
  const took = Date.now() - started;
  if (delay === null) await host.stop();
  // The program starts again and opens the books.
  const next = await startHostOn(home);
  const books = await booksConnection();
  await settleBackupUnderWay(books);
  return { home, usb, books, took, next };
}

/** The figures: each kill's moment (ms after the backup began) and what was found, then the counts. */
function report(title: string, kills: { delay: number; outcome: string }[], outcomes: Map<string, number>) {
  const lines = [...kills].sort((a, b) => a.delay - b.delay).map((k) => `  ${k.delay} ms: ${k.outcome}`);
  console.log([`${title}:`, ...lines, JSON.stringify(Object.fromEntries(outcomes))].join('\n'));
}

describe('killed between the copy and its entry', () => {
  it('leaves a whole backup that does not count: the next opening puts the date back', async () => {
    const actor = { id: admin, role: 'admin' as const, active: true };
    const home = temp('nivakha-kill-run-');
    cpSync(template, home, { recursive: true });
    const usb = temp('nivakha-kill-stick-');
    // Killed as soon as the system file's copy is written, the last step before the entry.
    const isSystemCopy = (cmd: string, args: Record<string, unknown>) =>
      cmd === 'db_execute' &&
      String(args.query).startsWith('VACUUM INTO') &&
      String((args.values as unknown[])[0]).endsWith('.system.db');
    await startHostOn(home, isSystemCopy);
    expect((await backupNow({ actor, folder: usb, now: NOW }))?.kind).toBe('failed');
    const name = '001-ABC-20260312-101502.db';
    expect(readdirSync(usb).sort()).toEqual([name, name.replace(/\.db$/, '.system.db')]);

    const next = await startHostOn(home);
    expect(await whole(path.join(usb, name))).toEqual({ books: true, system: true });
    const books = await booksConnection();
    await settleBackupUnderWay(books);
    expect(await readSetting(books, LAST_BACKUP_KEY)).toBe(PREVIOUS);
    expect(await readSetting(books, BACKUP_UNDER_WAY_KEY)).toBeNull();
    expect(await books.select("SELECT id FROM audit_log WHERE action = 'backup'")).toEqual([]);
    expect(await booksDigest(books)).toBe(digest);
    await next.stop();
  }, 120_000);
});

describe('killed at random moments', () => {
  it(`during "Back up now" (${RUNS_NOW} runs)`, async () => {
    const actor = { id: admin, role: 'admin' as const, active: true };
    const name = '001-ABC-20260312-101502.db';
    const clean = await killedRun(null, (usb) => backupNow({ actor, folder: usb, now: NOW }));
    expect(readdirSync(clean.usb).sort()).toEqual([name, name.replace(/\.db$/, '.system.db')]);
    await clean.next.stop();
    const length = clean.took;
    const rand = random(20260312);
    const outcomes = new Map<string, number>();
    const kills: { delay: number; outcome: string }[] = [];
    for (let i = 0; i < RUNS_NOW; i++) {
      const delay = Math.round(rand() * length * 1.3);
      const { usb, books, next } = await killedRun(delay, (usb) =>
        backupNow({ actor, folder: usb, now: NOW }),
      );
      const files = readdirSync(usb);
      const hidden = files.filter((f) => f.startsWith('.'));
      const named = files.filter((f) => !f.startsWith('.'));
      // Only whole backups under a backup's name; a system file only beside its books file.
      for (const f of named)
        expect([name, name.replace(/\.db$/, '.system.db')], `run ${i}: ${f}`).toContain(f);
      const copy = named.includes(name) ? await whole(path.join(usb, name)) : null;
      if (copy) expect(copy.books, `run ${i}`).toBe(true);
      expect(copy?.system ?? false, `run ${i}`).toBe(named.includes(name.replace(/\.db$/, '.system.db')));
      // The books as before; their date names only a backup that exists.
      expect(await booksDigest(books), `run ${i}`).toBe(digest);
      const lastAt = await readSetting(books, LAST_BACKUP_KEY);
      expect([PREVIOUS, '2026-03-12T10:15:02'], `run ${i}`).toContain(lastAt);
      if (lastAt !== PREVIOUS) {
        expect(copy?.books, `run ${i}`).toBe(true);
        expect(
          await books.select("SELECT id FROM audit_log WHERE action = 'backup'"),
          `run ${i}`,
        ).toHaveLength(1);
      }
      expect(await readSetting(books, BACKUP_UNDER_WAY_KEY), `run ${i}`).toBeNull();
      const outcome = !copy
        ? hidden.length > 0
          ? 'no backup, a temporary file left'
          : 'no backup, nothing left'
        : `whole backup${copy.system ? ' with its system file' : ' without its system file'}, date ${lastAt === PREVIOUS ? 'as before' : 'of the backup'}`;
      outcomes.set(outcome, (outcomes.get(outcome) ?? 0) + 1);
      kills.push({ delay, outcome });
      // The next backup into the folder clears what the killed one left.
      const again = await backupNow({ actor, folder: usb, now: new Date(2026, 2, 12, 11, 0, 0) });
      expect(again?.kind, `run ${i}`).toBe('ok');
      expect(
        readdirSync(usb).filter((f) => f.startsWith('.')),
        `run ${i}`,
      ).toEqual([]);
      await next.stop();
    }
    report(`kills during "Back up now" (an undisturbed one took ${length} ms)`, kills, outcomes);
    expect([...outcomes.values()].reduce((a, b) => a + b, 0)).toBe(RUNS_NOW);
  }, 300_000);

  it(`during the automatic copies at close (${RUNS_CLOSE} runs)`, async () => {
    const clean = await killedRun(null, () => closeTimeCopies(['vahro.db'], 'en', NOW));
    const backups = (home: string) => path.join(home, 'in.orvalis.vahro', 'backups');
    /** The backup folder's files; none when the run was killed before it was made. */
    const inBackups = (home: string) => (existsSync(backups(home)) ? readdirSync(backups(home)) : []);
    expect(inBackups(clean.home).filter((f) => f.startsWith('auto-'))).toHaveLength(2);
    await clean.next.stop();
    const length = clean.took;
    const rand = random(20260313);
    const outcomes = new Map<string, number>();
    const kills: { delay: number; outcome: string }[] = [];
    for (let i = 0; i < RUNS_CLOSE; i++) {
      const delay = Math.round(rand() * length * 1.3);
      const { home, books, next } = await killedRun(delay, () => closeTimeCopies(['vahro.db'], 'en', NOW));
      const named = inBackups(home).filter((f) => f.startsWith('auto-'));
      const copy = named.find((f) => !f.endsWith('.system.db'));
      const state = copy ? await whole(path.join(backups(home), copy)) : null;
      if (state) expect(state.books, `run ${i}`).toBe(true);
      expect(named.length, `run ${i}`).toBe(copy ? (state?.system ? 2 : 1) : 0);
      expect(await booksDigest(books), `run ${i}`).toBe(digest);
      expect(await readSetting(books, LAST_BACKUP_KEY), `run ${i}`).toBe(PREVIOUS);
      const outcome = !state
        ? 'no copy'
        : state.system
          ? 'whole copy with its system file'
          : 'whole copy without its system file';
      outcomes.set(outcome, (outcomes.get(outcome) ?? 0) + 1);
      kills.push({ delay, outcome });
      await next.stop();
    }
    report(`kills during the close-time copies (an undisturbed one took ${length} ms)`, kills, outcomes);
  }, 300_000);
});
