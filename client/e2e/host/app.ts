// Running the client against a real nivakha-host for the screen tests: a data folder of its own,
// seeded through the host's own commands before the page loads, a Chromium page on the test
// server, and the application state read through the test build's window.nivakhaApp.
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import type { Browser, Page } from 'playwright-core';
import { hashPin } from '../../auth/pinHash';
import { HostProcess } from './host-process';
import { hostProgram, requireFile, testBundle } from './paths';
import { startServer, type TestServer } from './server';

/** Commands straight to a host on the data folder, for seeding and for checking what was written. */
export class Seeder {
  private constructor(private readonly host: HostProcess) {}

  static start(dataHome: string): Seeder {
    return new Seeder(new HostProcess(requireFile(hostProgram), dataHome, () => undefined));
  }

  async invoke<T = unknown>(cmd: string, args: object = {}): Promise<T> {
    const reply = await this.host.invoke(cmd, args);
    if ('error' in reply) throw new Error(`${cmd}: ${reply.error}`);
    return reply.ok as T;
  }

  async execute(file: string, query: string, values: unknown[] = []): Promise<void> {
    await this.invoke('db_open', { file });
    await this.invoke('db_execute', { file, query, values });
  }

  async select<T = Record<string, unknown>>(
    file: string,
    query: string,
    values: unknown[] = [],
  ): Promise<T[]> {
    await this.invoke('db_open', { file });
    return this.invoke<T[]>('db_select', { file, query, values });
  }

  stop(): Promise<void> {
    return this.host.stop();
  }
}

/** A PIN hash as the program stores it, made cheaply (the iteration count is kept in the hash). */
export const testPinHash = (pin: string) => hashPin(pin, 1000);

/** Adds a user to the system file and returns its id. */
export async function addSystemUser(
  seed: Seeder,
  user: { name: string; login: string; role?: string; pin?: string; lang?: string },
): Promise<number> {
  await seed.execute(
    'system',
    'INSERT INTO user (name, login, role, pin_hash, lang, created_at) VALUES ($1, $2, $3, $4, $5, $6)',
    [
      user.name,
      user.login,
      user.role ?? 'admin',
      await testPinHash(user.pin ?? '1234'),
      user.lang ?? 'en',
      '2025-04-01T09:00:00',
    ],
  );
  const rows = await seed.select<{ id: number }>('system', 'SELECT id FROM user WHERE login = $1', [
    user.login,
  ]);
  return rows[0]!.id;
}

export interface AppRun {
  page: Page;
  server: TestServer;
  dataHome: string;
  /** <dataHome>/in.orvalis.vahro */
  dataFolder: string;
  /** The page's errors so far; each test expects none. */
  errors: string[];
}

export interface StartOptions {
  /** Reuse a data folder (a second start); a fresh one otherwise. */
  dataHome?: string;
  /** Runs against the data folder before the page loads. */
  seed?: (seed: Seeder) => Promise<void>;
  /** Set up the page before it loads (clock, local store). */
  prepare?: (page: Page) => Promise<unknown>;
}

/** Serves the test bundle over a host on the data folder and loads it; start-up begins at once. */
export async function startApp(
  chromium: Browser,
  cleanups: Array<() => Promise<void>>,
  options: StartOptions = {},
): Promise<AppRun> {
  const dataHome = options.dataHome ?? mkdtempSync(path.join(tmpdir(), 'nivakha-app-'));
  if (!options.dataHome) cleanups.push(async () => rmSync(dataHome, { recursive: true, force: true }));
  if (options.seed) {
    const seeder = Seeder.start(dataHome);
    try {
      await options.seed(seeder);
    } finally {
      await seeder.stop();
    }
  }
  const server = await startServer({
    hostProgram: requireFile(hostProgram),
    bundleDir: requireFile(testBundle),
    dataHome,
  });
  const context = await chromium.newContext({ viewport: { width: 1366, height: 768 } });
  // Pages close before their server, so that the host still answers what they send meanwhile.
  cleanups.push(() => server.close());
  cleanups.push(() => context.close());
  const page = await context.newPage();
  const errors: string[] = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  await options.prepare?.(page);
  await page.goto(server.url);
  return { page, server, dataHome, dataFolder: path.join(dataHome, 'in.orvalis.vahro'), errors };
}

/** Waits until start-up has ended in `phase` (or failed, which fails the wait with its text). */
export async function waitForPhase(page: Page, phase: string): Promise<void> {
  const handle = await page.waitForFunction(
    (want) => {
      const app = (
        window as unknown as {
          nivakhaApp?: { current: { phase: string; startup: { error: string | null } } };
        }
      ).nivakhaApp?.current;
      if (!app) return false;
      if (app.startup.error !== null) return { error: app.startup.error };
      return app.phase === want ? { ok: true } : false;
    },
    phase,
    { timeout: 20_000 },
  );
  const outcome = (await handle.jsonValue()) as { ok?: true; error?: string };
  if (outcome.error !== undefined) throw new Error(`start-up failed: ${outcome.error}`);
}

/**
 * Waits until the books of the organisation just opened from the home are read: its profile and years come
 * after the phase turns to `app` (the home left both empty), so a test that reads them waits for this first.
 */
export async function waitForBooks(page: Page): Promise<void> {
  await page.waitForFunction(
    () => {
      const app = (
        window as unknown as {
          nivakhaApp?: { current: { phase: string; org: unknown; years: unknown[] } };
        }
      ).nivakhaApp?.current;
      return app?.phase === 'app' && app.org !== null && app.years.length > 0;
    },
    undefined,
    { timeout: 20_000 },
  );
}

/** The application state's plain data (its operations and the text table left out). */
export interface AppData {
  lang: string;
  theme: string;
  skin: string;
  look: string;
  phase: string;
  screen: string;
  homePage: string;
  pendingScreen: string | null;
  navTarget: { screen: string; target: Record<string, unknown> } | null;
  settingsRequest: { tab: string | null; counter: number };
  user: { id: number; name: string; role: string; lang: string; active: boolean };
  organisation: { id: number; file: string; name: string; nameGu: string; role: string } | null;
  organisations: { id: number; file: string; name: string; nameGu: string; role: string }[];
  org: { nameEn: string } | null;
  year: { id: number; label: string } | null;
  config: Record<string, boolean>;
  toastMessage: { text: string } | null;
  [member: string]: unknown;
}

export function appState(page: Page): Promise<AppData> {
  return page.evaluate(() => {
    const app = (window as unknown as { nivakhaApp: { current: Record<string, unknown> } }).nivakhaApp
      .current;
    const data: Record<string, unknown> = {};
    for (const [key, value] of Object.entries(app)) {
      if (typeof value !== 'function' && key !== 't') data[key] = value;
    }
    return JSON.parse(JSON.stringify(data)) as AppData;
  });
}

/** Calls an operation of the application state with plain arguments, and waits for it. */
export function callApp(page: Page, operation: string, ...args: unknown[]): Promise<unknown> {
  return page.evaluate(
    async ({ operation, args }) => {
      const app = (
        window as unknown as { nivakhaApp: { current: Record<string, (...a: unknown[]) => unknown> } }
      ).nivakhaApp.current;
      await app[operation]!(...args);
    },
    { operation, args },
  );
}

/** Closes the welcome card that start-up shows. */
export async function dismissWelcome(page: Page): Promise<void> {
  await page.getByRole('button', { name: 'Continue' }).click();
  await page.getByRole('dialog').waitFor({ state: 'detached' });
}
