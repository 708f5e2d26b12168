// A PC for the tests of the gate screens (first run, sign-in, recovery) in Chromium: a data folder of its
// own, made ready through the client's data layer, a test server with a real nivakha-host over it, and fresh
// clients on it (each its own browser context with a fixed clock; a new client is a restart). Also the waits
// the tests share, and writes made to fail from inside a data file.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import type { Browser, Locator, Page } from 'playwright-core';
import { expect } from 'vitest';
import { hostProgram, requireFile, sqlTool, testBundle } from './paths';
import { prepareData, type Files } from './prepared';
import { startServer, type TestServer } from './server';

type Cleanups = Array<() => Promise<void>>;

export interface Pc {
  server: TestServer;
  dataHome: string;
  /** <dataHome>/in.orvalis.vahro */
  dataFolder: string;
}

export async function startPc(cleanups: Cleanups, prepare?: (files: Files) => Promise<unknown>): Promise<Pc> {
  const dataHome = mkdtempSync(path.join(tmpdir(), 'nivakha-gate-'));
  cleanups.push(async () => rmSync(dataHome, { recursive: true, force: true }));
  if (prepare) await prepareData(dataHome, prepare);
  const server = await startServer({
    hostProgram: requireFile(hostProgram),
    bundleDir: requireFile(testBundle),
    dataHome,
  });
  cleanups.push(() => server.close());
  return { server, dataHome, dataFolder: path.join(dataHome, 'in.orvalis.vahro') };
}

/** A fresh client (its own browser context, clock at `time`) on the PC; the welcome card is closed. */
export async function openClient(browser: Browser, cleanups: Cleanups, pc: Pc, time: Date): Promise<Page> {
  const context = await browser.newContext({ viewport: { width: 1366, height: 768 } });
  cleanups.push(() => context.close());
  await context.clock.install({ time });
  const page = await context.newPage();
  const errors: string[] = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  cleanups.push(async () => expect(errors).toEqual([]));
  await page.goto(pc.server.url);
  const welcome = page.getByRole('dialog', { name: 'Welcome' });
  await welcome.waitFor({ state: 'visible', timeout: 20_000 });
  // It also closes by itself after a few seconds.
  await welcome
    .getByRole('button', { name: 'Continue' })
    .click({ timeout: 3_000 })
    .catch(() => undefined);
  await welcome.waitFor({ state: 'detached' });
  return page;
}

type Host = { invoke: (cmd: string, args?: object) => Promise<unknown> };

/** Runs a statement on the PC's files through the page's bridge, as the client's own writes go. */
export function select(page: Page, file: string, query: string, values: unknown[] = []): Promise<unknown[]> {
  return page.evaluate(
    ({ file, query, values }) =>
      (window as unknown as { nivakhaHost: Host }).nivakhaHost.invoke('db_select', {
        file,
        query,
        values,
      }) as Promise<unknown[]>,
    { file, query, values },
  );
}

export function execute(page: Page, file: string, query: string, values: unknown[] = []): Promise<unknown> {
  return page.evaluate(
    ({ file, query, values }) =>
      (window as unknown as { nivakhaHost: Host }).nivakhaHost.invoke('db_execute', { file, query, values }),
    { file, query, values },
  );
}

/** The message every write refused by failWrites carries. */
export const FAULT = 'a write made to fail by the test';

/**
 * Makes the writes (inserts and updates) of one table of a data file fail while `when` holds for the new
 * row, until the returned function is called. Done with triggers in the file itself, written outside the
 * command channel: the program under test has no hook for it.
 */
export function failWrites(pc: Pc, file: string, table: string, when = '1'): () => void {
  const run = (sql: string) => execFileSync(requireFile(sqlTool), [path.join(pc.dataFolder, file), sql]);
  const raise = `WHEN ${when} BEGIN SELECT RAISE(ABORT, '${FAULT}'); END;`;
  run(
    `CREATE TRIGGER test_fault_insert BEFORE INSERT ON "${table}" ${raise} ` +
      `CREATE TRIGGER test_fault_update BEFORE UPDATE ON "${table}" ${raise}`,
  );
  return () => run('DROP TRIGGER test_fault_insert; DROP TRIGGER test_fault_update;');
}

/** Waits for a condition of the page; the host's answers and PBKDF2 may take a few seconds. */
export const poll = <T>(read: () => Promise<T>) => expect.poll(read, { timeout: 15_000, interval: 50 });
// Each read of a poll gives up soon on an element that is not there, so that the poll's own time decides:
// a read that waited as long as Playwright would (30 s), once more after the poll's time ran out, let a
// missing element end the whole test by its time limit instead of by the step that failed.
const READ = { timeout: 2_000 };
export const visible = (locator: Locator) => locator.waitFor({ state: 'visible', timeout: 15_000 });
export const focused = (locator: Locator) =>
  poll(() => locator.evaluate((element) => element === document.activeElement, undefined, READ)).toBe(true);
export const disabled = (locator: Locator) => poll(() => locator.isDisabled(READ)).toBe(true);
export const hasText = (locator: Locator, text: string) =>
  poll(async () => (await locator.textContent(READ))?.trim()).toBe(text);
export const containsText = (locator: Locator, text: string) =>
  poll(async () => (await locator.textContent(READ)) ?? '').toContain(text);
export const hasValue = (locator: Locator, value: string) => poll(() => locator.inputValue(READ)).toBe(value);
export const hasCount = (locator: Locator, count: number) => poll(() => locator.count()).toBe(count);
