// The session inside the frame, against a real nivakha-host: after sign-in, opening an
// organisation, navigation with its leave guard, the user menu, the idle lock, the blocked keys
// and the close path.
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { chromiumPerFile } from '../browser';
import {
  addSystemUser,
  type AppRun,
  appState,
  callApp,
  dismissWelcome,
  Seeder,
  startApp,
  type StartOptions,
  waitForPhase,
} from './app';

const chromium = chromiumPerFile();
const cleanups = chromium.cleanups;

const ASHA = { name: 'Asha Patel', login: 'asha' };

/** The books of one organisation with a profile and a year, and Asha, admin, allowed to open them. */
async function seedOrganisation(seed: Seeder): Promise<void> {
  await seed.execute(
    'vahro.db',
    "INSERT INTO organisation (id, name_gu, name_en, city_en, short_name) VALUES (1, 'સેવા ટ્રસ્ટ', 'Seva Trust', 'Surat', 'SEVA')",
  );
  await seed.execute(
    'vahro.db',
    "INSERT INTO financial_year (label, start_date, end_date) VALUES ('2025-26', '2025-04-01', '2026-03-31')",
  );
  await addSystemUser(seed, ASHA);
}

/** Starts the program and signs the first user in; ends on the all-organisations home. */
async function signedIn(options: StartOptions = {}): Promise<AppRun & { userId: number }> {
  const run = await startApp(chromium.browser, cleanups, { seed: seedOrganisation, ...options });
  await waitForPhase(run.page, 'signIn');
  await dismissWelcome(run.page);
  const user = await userRecord(run.page, ASHA.login);
  await callApp(run.page, 'signedIn', user);
  await waitForPhase(run.page, 'adminHome');
  return { ...run, userId: user.id };
}

async function userRecord(page: Page, login: string) {
  return page.evaluate(async (login) => {
    const host = (
      window as unknown as { nivakhaHost: { invoke: (c: string, a: object) => Promise<unknown> } }
    ).nivakhaHost;
    const rows = (await host.invoke('db_select', {
      file: 'system',
      query: 'SELECT id, name, login, role, active, must_change_pin, lang FROM user WHERE login = $1',
      values: [login],
    })) as { id: number; name: string; login: string; role: string; active: number; lang: string }[];
    const r = rows[0]!;
    return {
      id: r.id,
      name: r.name,
      login: r.login,
      role: r.role,
      active: r.active === 1,
      mustChangePin: false,
      lang: r.lang,
    };
  }, login);
}

/** Opens the first organisation the user may open; ends in phase `app` on the home screen. */
async function openFirstOrganisation(page: Page): Promise<void> {
  const [first] = (await appState(page)).organisations;
  await callApp(page, 'chooseOrganisation', first);
  await waitForPhase(page, 'app');
}

async function withSeeder<T>(dataHome: string, work: (seed: Seeder) => Promise<T>): Promise<T> {
  const seed = Seeder.start(dataHome);
  try {
    return await work(seed);
  } finally {
    await seed.stop();
  }
}

describe('after sign-in', () => {
  it('lands on the all-organisations home, and opening the organisation prepares its books', async () => {
    const run = await signedIn();
    const home = await appState(run.page);
    expect([home.homePage, home.user.role, home.organisations.map((o) => o.file)]).toEqual([
      'overview',
      'admin',
      ['vahro.db'],
    ]);
    // A list made before it kept Gujarati names learns the name when the books are opened.
    await withSeeder(run.dataHome, (seed) =>
      seed.execute('system', "UPDATE organisation_file SET name_gu = '' WHERE file = 'vahro.db'"),
    );
    await openFirstOrganisation(run.page);
    await run.page.getByText('Seva Trust – Surat').waitFor();
    const inside = await appState(run.page);
    expect([
      inside.screen,
      inside.organisation?.file,
      inside.year?.label,
      inside.organisation?.nameGu,
    ]).toEqual(['home', 'vahro.db', '2025-26', 'સેવા ટ્રસ્ટ']);
    await withSeeder(run.dataHome, async (seed) => {
      const id = String(run.userId);
      expect(
        await seed.select(
          'system',
          "SELECT key, value FROM setting WHERE key LIKE 'org.last%' OR key = 'session.user_id' ORDER BY key",
        ),
      ).toEqual([
        { key: 'org.last', value: 'vahro.db' },
        { key: `org.last.${id}`, value: 'vahro.db' },
        { key: 'session.user_id', value: id },
      ]);
      expect(
        await seed.select('vahro.db', "SELECT value FROM setting WHERE key = 'session.user_id'"),
      ).toEqual([{ value: id }]);
      expect(await seed.select('system', 'SELECT name, name_gu FROM organisation_file')).toEqual([
        { name: 'Seva Trust', name_gu: 'સેવા ટ્રસ્ટ' },
      ]);
    });

    // Back to the all-organisations home: nobody acts in the books any more.
    await run.page.getByRole('button', { name: 'Admin Dashboard', exact: true }).click();
    await waitForPhase(run.page, 'adminHome');
    const back = await appState(run.page);
    expect([back.homePage, back.organisation, back.org, back.year]).toEqual(['overview', null, null, null]);
    await withSeeder(run.dataHome, async (seed) => {
      expect(
        await seed.select('vahro.db', "SELECT value FROM setting WHERE key = 'session.user_id'"),
      ).toEqual([]);
      expect(await seed.select('system', "SELECT value FROM setting WHERE key = 'session.user_id'")).toEqual([
        { value: String(run.userId) },
      ]);
    });
    expect(run.errors).toEqual([]);
  });

  it('sends a user with no active access back to sign-in with noOrgAccess', async () => {
    const run = await startApp(chromium.browser, cleanups, {
      seed: async (seed) => {
        await seedOrganisation(seed);
        const ravi = await addSystemUser(seed, { name: 'Ravi', login: 'ravi', role: 'dataEntry' });
        await seed.execute(
          'system',
          'INSERT INTO organisation_file (file, name, added_at) VALUES ($1, $2, $3)',
          ['vahro.db', 'Seva Trust', '2025-04-01T09:00:00'],
        );
        await seed.execute(
          'system',
          "INSERT INTO user_access (user_id, organisation_file_id, role, active) VALUES ($1, 1, 'dataEntry', 0)",
          [ravi],
        );
      },
    });
    await waitForPhase(run.page, 'signIn');
    await dismissWelcome(run.page);
    await callApp(run.page, 'signedIn', await userRecord(run.page, 'ravi'));
    const state = await appState(run.page);
    expect([state.phase, state.toastMessage?.text, state.user.id]).toEqual([
      'signIn',
      'You cannot open any organisation on this PC yet. Ask an Admin to give you access.',
      0,
    ]);
    expect(run.errors).toEqual([]);
  });
});

describe('navigation', () => {
  it('does nothing when going to the screen shown, even with a target', async () => {
    const run = await signedIn();
    await openFirstOrganisation(run.page);
    await callApp(run.page, 'go', 'home', { accountCode: 1999 });
    expect((await appState(run.page)).navTarget).toBeNull();

    await callApp(run.page, 'go', 'ledger', { accountCode: 1999 });
    await callApp(run.page, 'go', 'ledger', { accountCode: 505 });
    const state = await appState(run.page);
    expect([state.screen, state.navTarget]).toEqual([
      'ledger',
      { screen: 'ledger', target: { accountCode: 1999 } },
    ]);

    // Settings asked with a tab get it and a new counter; without a tab the counter stays.
    await callApp(run.page, 'go', 'set', { settingsTab: 'backup' });
    expect((await appState(run.page)).settingsRequest).toEqual({ tab: 'backup', counter: 1 });
    await callApp(run.page, 'go', 'home');
    await callApp(run.page, 'go', 'set');
    expect((await appState(run.page)).settingsRequest).toEqual({ tab: null, counter: 1 });
    expect(run.errors).toEqual([]);
  });

  it('holds a move away from unsaved changes in the leave dialog; Escape stays, a failed save stays', async () => {
    const run = await signedIn();
    await openFirstOrganisation(run.page);
    const { page } = run;
    await page.evaluate(() => {
      const saved = { tries: 0 };
      (window as unknown as { saved: typeof saved }).saved = saved;
      (
        window as unknown as { nivakhaApp: { current: { setLeaveGuard(g: object): void } } }
      ).nivakhaApp.current.setLeaveGuard({
        dirty: () => true,
        save: async () => ++saved.tries > 1,
      });
    });
    const menu = page.getByRole('navigation', { name: 'Main menu' });
    const dialog = page.getByRole('dialog', { name: 'Save the changes?' });

    await menu.getByRole('button', { name: 'Day Book' }).click();
    await dialog.waitFor();
    expect(await page.evaluate(() => document.activeElement?.textContent)).toBe('Go back');
    expect((await appState(page)).pendingScreen).toBe('day');
    await page.keyboard.press('Escape');
    await dialog.waitFor({ state: 'detached' });
    expect([(await appState(page)).screen, (await appState(page)).pendingScreen]).toEqual(['home', null]);

    // The first save fails: the user stays. The second succeeds: the move happens.
    await menu.getByRole('button', { name: 'Day Book' }).click();
    await dialog.getByRole('button', { name: 'Save and go on' }).click();
    await dialog.waitFor({ state: 'detached' });
    expect((await appState(page)).screen).toBe('home');
    await menu.getByRole('button', { name: 'Day Book' }).click();
    await dialog.getByRole('button', { name: 'Save and go on' }).click();
    await page.waitForFunction(
      () =>
        (window as unknown as { nivakhaApp: { current: { screen: string } } }).nivakhaApp.current.screen ===
        'day',
    );
    // The guard is gone with the form: the next move is not held.
    await menu.getByRole('button', { name: 'Ledgers' }).click();
    expect((await appState(page)).screen).toBe('ledger');
    expect(run.errors).toEqual([]);
  });
});

describe('help', () => {
  it("opens the page's topic with the section in view first, and gives focus back on close", async () => {
    const run = await signedIn();
    const { page } = run;
    await page.getByRole('navigation', { name: 'Main menu' }).getByRole('button', { name: 'Users' }).click();
    const button = page.getByRole('button', { name: 'Help: Admin Dashboard' });
    await button.click();
    const dialog = page.getByRole('dialog', { name: 'Admin Dashboard' });
    await dialog.waitFor();
    const sections = await dialog.locator('.help-section h3').allTextContents();
    expect(sections[0]).toBe('UsersYou are here');
    expect(sections).toHaveLength(6);
    expect(await page.evaluate(() => document.activeElement?.textContent)).toBe('Close');
    await page.keyboard.press('Escape');
    await dialog.waitFor({ state: 'detached' });
    expect(await page.evaluate(() => document.activeElement?.getAttribute('aria-label'))).toBe(
      'Help: Admin Dashboard',
    );
    expect(run.errors).toEqual([]);
  });
});

describe('the user menu and locking', () => {
  it('works by keyboard, and signing out writes a lock row', async () => {
    const run = await signedIn();
    await openFirstOrganisation(run.page);
    const { page } = run;
    const button = page.getByRole('button', { name: 'Asha Patel (Admin) – menu' });
    const focused = () => page.evaluate(() => document.activeElement?.textContent?.trim() ?? '');

    await button.focus();
    await page.keyboard.press('Enter');
    expect(await focused()).toBe('Organisation settings');
    await page.keyboard.press('ArrowUp');
    expect(await focused()).toBe('Close Nivakha');
    await page.keyboard.press('ArrowDown');
    expect(await focused()).toBe('Organisation settings');
    await page.keyboard.press('End');
    await page.keyboard.press('ArrowUp');
    expect(await focused()).toBe('Sign out');
    await page.keyboard.press('Escape');
    expect(await page.getByRole('menu').count()).toBe(0);
    expect(await page.evaluate(() => document.activeElement?.getAttribute('aria-haspopup'))).toBe('menu');

    await page.keyboard.press('Enter');
    await page.getByRole('menuitem', { name: 'Sign out' }).click();
    await waitForPhase(page, 'signIn');
    await expect
      .poll(() =>
        withSeeder(run.dataHome, (seed) =>
          seed.select(
            'system',
            "SELECT user_id, entity, entity_id, new_json FROM audit_log WHERE action = 'lock'",
          ),
        ),
      )
      .toEqual([
        {
          user_id: run.userId,
          entity: 'user',
          entity_id: String(run.userId),
          new_json: '{"reason":"manual"}',
        },
      ]);
    expect(run.errors).toEqual([]);
  });

  it('warns after 14 idle minutes and locks after 15, logging the idle lock', async () => {
    const run = await signedIn({
      prepare: (page) => page.clock.install({ time: new Date(2026, 2, 15, 10, 0, 0) }),
    });
    await openFirstOrganisation(run.page);
    const { page } = run;
    const banner = page.getByRole('alert');
    await page.clock.fastForward('13:59');
    expect(await banner.count()).toBe(0);
    await page.clock.fastForward('00:02');
    await banner.waitFor();
    expect(await banner.textContent()).toContain('No use for 14 minutes');
    await page.clock.fastForward('01:00');
    await waitForPhase(page, 'signIn');
    expect((await appState(page)).toastMessage?.text).toBe('Locked after 15 minutes without use.');
    await expect
      .poll(() =>
        withSeeder(run.dataHome, async (seed) => [
          await seed.select('system', "SELECT entity_id, new_json FROM audit_log WHERE action = 'lock'"),
          await seed.select('system', "SELECT value FROM setting WHERE key = 'session.user_id'"),
          await seed.select('vahro.db', "SELECT value FROM setting WHERE key = 'session.user_id'"),
        ]),
      )
      .toEqual([[{ entity_id: String(run.userId), new_json: '{"reason":"idle"}' }], [], []]);
    expect(run.errors).toEqual([]);
  });
});

describe('the window', () => {
  it('ignores F5, Ctrl+R, Alt+Left and the mouse back button', async () => {
    const run = await signedIn({
      // Every key press as the page saw it; whether it was cancelled is read after it was handled.
      prepare: (page) =>
        page.addInitScript(() => {
          const keys: KeyboardEvent[] = [];
          (window as unknown as { keys: KeyboardEvent[] }).keys = keys;
          window.addEventListener('keydown', (e) => keys.push(e), { capture: true });
        }),
    });
    const { page } = run;
    await page.evaluate(() => {
      history.pushState(null, '', '#second');
      (window as unknown as { stillHere: boolean }).stillHere = true;
    });
    for (const key of ['F5', 'Control+r', 'Alt+ArrowLeft', 'ArrowLeft']) await page.keyboard.press(key);
    const cdp = await page.context().newCDPSession(page);
    for (const type of ['mousePressed', 'mouseReleased'] as const) {
      await cdp.send('Input.dispatchMouseEvent', { type, x: 700, y: 400, button: 'back', clickCount: 1 });
    }
    await page.waitForTimeout(500);
    expect(
      await page.evaluate(() =>
        (window as unknown as { keys: KeyboardEvent[] }).keys
          .filter((e) => !['Control', 'Alt'].includes(e.key))
          .map((e) => `${e.key} ${e.defaultPrevented ? 'cancelled' : 'passed'}`),
      ),
    ).toEqual(['F5 cancelled', 'r cancelled', 'ArrowLeft cancelled', 'ArrowLeft passed']);
    expect(
      await page.evaluate(() => [location.hash, (window as unknown as { stillHere?: boolean }).stillHere]),
    ).toEqual(['#second', true]);
    expect((await appState(page)).phase).toBe('adminHome');
    expect(run.errors).toEqual([]);
  });

  it('on close waits for the client and discards a staged backup', async () => {
    const run = await signedIn();
    const { page } = run;
    const source = path.join(mkdtempSync(path.join(tmpdir(), 'nivakha-usb-')), 'copy.db');
    cleanups.push(async () => rmSync(path.dirname(source), { recursive: true, force: true }));
    const staged = await page.evaluate(async (source) => {
      const host = (
        window as unknown as { nivakhaHost: { invoke: (c: string, a?: object) => Promise<unknown> } }
      ).nivakhaHost;
      await host.invoke('db_open', { file: 'vahro.db' });
      await host.invoke('db_execute', { file: 'vahro.db', query: 'VACUUM INTO $1', values: [source] });
      return (await host.invoke('stage_backup', { source })) as string;
    }, source);
    expect(existsSync(staged)).toBe(true);

    await page.getByRole('button', { name: 'Close', exact: true }).click();
    await expect
      .poll(() => run.server.shellCalls.filter((c) => c.startsWith('shell_close')))
      .toEqual(['shell_close', 'shell_close_hold', 'shell_close_done']);
    expect(existsSync(staged)).toBe(false);
    expect(run.errors).toEqual([]);
  });
});
