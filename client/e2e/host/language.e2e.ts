// The language of the interface against a real nivakha-host: the switch on the sign-in screen and in the
// header, the choice stored for the PC (`ui.lang`) and on the user, the language chosen before sign-in
// carried into the session, and an organisation kept in English only.
import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { expectAccessible } from '../axe';
import { chromiumPerFile } from '../browser';
import { addSystemUser, appState, callApp, type Seeder, startApp, waitForPhase } from './app';

const chromium = chromiumPerFile();
const cleanups = chromium.cleanups;

async function seedOrganisation(seed: Seeder, englishOnly: boolean): Promise<void> {
  await seed.execute(
    'vahro.db',
    "INSERT INTO organisation (id, name_gu, name_en, city_gu, city_en, short_name) VALUES (1, 'સેવા ટ્રસ્ટ', 'Seva Trust', 'સુરત', 'Surat', 'SEVA')",
  );
  await seed.execute(
    'vahro.db',
    "INSERT INTO financial_year (label, start_date, end_date) VALUES ('2025-26', '2025-04-01', '2026-03-31')",
  );
  if (englishOnly) {
    await seed.execute('vahro.db', "INSERT INTO setting (key, value) VALUES ('config.englishOnly', '1')");
  }
  for (const user of [
    { name: 'Asha Patel', login: 'asha', lang: 'en' },
    { name: 'Ravi Shah', login: 'ravi', lang: 'gu' },
  ]) {
    // Start-up gives each of them access to the organisation.
    await addSystemUser(seed, user);
  }
}

const switchOf = (page: Page) => page.locator('.lang-switch');
const docLang = (page: Page) => page.evaluate(() => document.documentElement.lang);
const titleBar = (page: Page) => page.locator('.titlebar-title').textContent();

async function stored(page: Page) {
  return page.evaluate(async () => {
    const host = (
      window as unknown as { nivakhaHost: { invoke: (c: string, a: object) => Promise<unknown> } }
    ).nivakhaHost;
    const select = (query: string) => host.invoke('db_select', { file: 'system', query, values: [] });
    const [pc] = (await select("SELECT value FROM setting WHERE key = 'ui.lang'")) as { value: string }[];
    const users = (await select('SELECT login, lang FROM user ORDER BY id')) as {
      login: string;
      lang: string;
    }[];
    return { pc: pc?.value ?? null, users: Object.fromEntries(users.map((u) => [u.login, u.lang])) };
  });
}

async function userRecord(page: Page, login: string) {
  return page.evaluate(async (login) => {
    const host = (
      window as unknown as { nivakhaHost: { invoke: (c: string, a: object) => Promise<unknown> } }
    ).nivakhaHost;
    const [r] = (await host.invoke('db_select', {
      file: 'system',
      query: 'SELECT id, name, login, role, lang FROM user WHERE login = $1',
      values: [login],
    })) as { id: number; name: string; login: string; role: string; lang: string }[];
    return { ...r!, active: true, mustChangePin: false };
  }, login);
}

async function signIn(page: Page, login: string): Promise<void> {
  await callApp(page, 'signedIn', await userRecord(page, login));
  await waitForPhase(page, 'adminHome');
}

async function closeWelcome(page: Page): Promise<void> {
  await page.getByRole('dialog').waitFor();
  await callApp(page, 'closeWelcome');
  await page.getByRole('dialog').waitFor({ state: 'detached' });
}

const poll = <T>(read: () => Promise<T>) => expect.poll(read, { timeout: 15_000, interval: 50 });

describe('the language switch and the stored choices', () => {
  it('a choice on the sign-in screen holds for the PC and the next sign-in; the header stores the user’s', async () => {
    const run = await startApp(chromium.browser, cleanups, { seed: (s) => seedOrganisation(s, false) });
    const { page } = run;
    await waitForPhase(page, 'signIn');
    await closeWelcome(page);
    // Nothing stored yet: English, with the switch offering Gujarati.
    expect(await docLang(page)).toBe('en');
    const gate = switchOf(page);
    expect(await gate.getAttribute('aria-label')).toBe('Language');
    expect(await gate.getByRole('button').allTextContents()).toEqual(['ગુજરાતી', 'English']);
    await gate.getByRole('button', { name: 'ગુજરાતી' }).click();
    await poll(() => docLang(page)).toBe('gu');
    expect(await gate.getAttribute('aria-label')).toBe('ભાષા');
    expect(await gate.getByRole('button', { name: 'ગુજરાતી' }).getAttribute('aria-pressed')).toBe('true');
    await poll(() => stored(page)).toEqual({ pc: 'gu', users: { asha: 'en', ravi: 'gu' } });
    await expectAccessible(page, 'the sign-in screen in Gujarati');

    // Asha signs in after the choice: it becomes hers.
    await signIn(page, 'asha');
    expect((await appState(page)).lang).toBe('gu');
    await poll(() => stored(page)).toEqual({ pc: 'gu', users: { asha: 'gu', ravi: 'gu' } });
    expect(await titleBar(page)).toBe('Nivakha · નિવાખા');

    // The header's switch: English for Asha and for the PC.
    await switchOf(page).getByRole('button', { name: 'English' }).click();
    await poll(() => docLang(page)).toBe('en');
    await poll(() => stored(page)).toEqual({ pc: 'en', users: { asha: 'en', ravi: 'gu' } });
    await expectAccessible(page, 'the all-organisations home in English');

    // Ravi signs in without choosing: his own language, stored or not on the PC.
    await callApp(page, 'lock', 'manual');
    await waitForPhase(page, 'signIn');
    expect(await docLang(page)).toBe('en');
    await signIn(page, 'ravi');
    expect((await appState(page)).lang).toBe('gu');
    await poll(() => docLang(page)).toBe('gu');
    expect((await stored(page)).users).toEqual({ asha: 'en', ravi: 'gu' });

    // A restart starts in the language last stored for the PC.
    const again = await startApp(chromium.browser, cleanups, { dataHome: run.dataHome });
    await waitForPhase(again.page, 'signIn');
    expect(await docLang(again.page)).toBe('en');
    expect(run.errors).toEqual([]);
  });

  it('an organisation kept in English only shows English without a switch; the homes keep the user’s language', async () => {
    const run = await startApp(chromium.browser, cleanups, {
      seed: async (s) => {
        await seedOrganisation(s, true);
        await s.execute('system', "INSERT INTO setting (key, value) VALUES ('ui.lang', 'gu')");
      },
    });
    const { page } = run;
    await waitForPhase(page, 'signIn');
    await closeWelcome(page);
    // The books in view are English only: so is the sign-in screen.
    expect(await docLang(page)).toBe('en');
    expect(await switchOf(page).count()).toBe(0);

    await signIn(page, 'ravi');
    await poll(() => docLang(page)).toBe('gu');
    expect(await switchOf(page).count()).toBe(1);
    expect(await titleBar(page)).toBe('Nivakha · નિવાખા');

    const [first] = (await appState(page)).organisations;
    await callApp(page, 'chooseOrganisation', first);
    await waitForPhase(page, 'app');
    await poll(() => titleBar(page)).toBe('Nivakha – Seva Trust');
    expect(await docLang(page)).toBe('en');
    expect(await switchOf(page).count()).toBe(0);
    // Ravi's own choice is kept for elsewhere.
    expect((await stored(page)).users.ravi).toBe('gu');

    await callApp(page, 'switchOrganisation');
    await waitForPhase(page, 'adminHome');
    await poll(() => docLang(page)).toBe('gu');
    expect(await switchOf(page).count()).toBe(1);
    expect(run.errors).toEqual([]);
  });
});
