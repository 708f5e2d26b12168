// The settings screen of an organisation in Chromium against a real nivakha-host: the tab each role
// lands on, the configuration switches stored and applied at once (cancelled entries in the Day
// Book), unsaved organisation details held at every way out (another screen, another tab, the
// all-organisations home, signing out) while the idle lock never waits, and the details saved into
// both files, with the listed name finished by a retry when the system file refused it.
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { cancelVoucher, createVouchers } from '../../data/ops/vouchers';
import { expectAccessible } from '../axe';
import { chromiumPerFile } from '../browser';
import { appState, callApp, waitForPhase } from './app';
import { FAULT, failWrites, hasText, poll, select, visible } from './gate';
import { openScreen, prepareTrust, type TrustUser } from './trust';

const chromium = chromiumPerFile();
const cleanups = chromium.cleanups;
const template = { dir: '', users: {} as Record<string, TrustUser> };

/** Two cash receipts into 101 in June; the second is cancelled. */
beforeAll(async () => {
  template.dir = mkdtempSync(path.join(tmpdir(), 'nivakha-settings-'));
  template.users = await prepareTrust(template.dir, async ({ books }, yearId) => {
    await createVouchers(
      books,
      [1, 2].map((no) => ({
        yearId,
        no,
        date: '2025-06-10',
        type: 'receipt' as const,
        mode: 'cash' as const,
        narration: `Receipt ${no}`,
        createdBy: null,
        createdAt: '2025-06-10T10:00:00',
        lines: [
          { accountCode: 1999, debit: no * 10_000, credit: 0 },
          { accountCode: 101, debit: 0, credit: no * 10_000 },
        ],
      })),
    );
    const [v] = await books.select<{ id: number }>('SELECT id FROM voucher WHERE voucher_no = 2');
    await cancelVoucher(books, {
      id: v!.id,
      reason: 'entered twice',
      userId: null,
      at: '2025-06-11T10:00:00',
    });
  });
}, 120_000);
afterAll(() => rmSync(template.dir, { recursive: true, force: true }));

const open = (login: string, options: Parameters<typeof openScreen>[5] = {}) =>
  openScreen(chromium.browser, cleanups, template, login, 'set', options);
const selectedTab = (page: Page) => page.getByRole('tab', { selected: true });
const tab = (page: Page, name: string) => page.getByRole('tab', { name, exact: true });
const toast = (page: Page) => page.locator('.toast');
const leaveDialog = (page: Page) => page.getByRole('dialog', { name: 'Save the changes?' });
const nameField = (page: Page) => page.getByRole('textbox', { name: /^Organisation name/ });
const books = (page: Page, query: string) => select(page, 'vahro.db', query);
const system = (page: Page, query: string) => select(page, 'system', query);

describe('the tabs', () => {
  it.each([
    ['asha', 'Backup', ['Backup', 'Organisation details', 'Contacts', 'Users', 'Configuration']],
    ['mira', 'Configuration', ['Contacts', 'Configuration']],
    ['dev', 'Contacts', ['Contacts']],
  ])('%s lands on %s and sees %j', async (login, first, tabs) => {
    const { page } = await open(login);
    await hasText(selectedTab(page), first);
    expect(await page.getByRole('tab').allInnerTexts()).toEqual(tabs);
    if (login === 'mira') {
      // Users is not hers: asked for, it gives way to the first tab she may use.
      await callApp(page, 'go', 'home');
      await callApp(page, 'go', 'set', { settingsTab: 'users' });
      await hasText(selectedTab(page), 'Configuration');
    }
  });
});

describe('configuration', () => {
  it('stores each switch as the box says and applies it at once: cancelled entries come and go in the Day Book', async () => {
    const { page } = await open('mira');
    await hasText(selectedTab(page), 'Configuration');
    await expectAccessible(page, 'the Configuration tab');
    const boxes = page.getByRole('checkbox');
    // Gujarati is offered beside English: the English-only box is listed, ticked for these books.
    expect(
      await boxes.evaluateAll((els) =>
        els.map((el) => el.closest('li')?.querySelector('label')?.textContent),
      ),
    ).toEqual([
      'Show cancelled entries in the Day Book',
      'Show inactive accounts',
      'Show accounts with a zero balance in the statements',
      'English only',
      'Name Nivakha at the foot of printed pages',
    ]);
    expect(await boxes.evaluateAll((els) => els.map((el) => (el as HTMLInputElement).checked))).toEqual([
      false,
      false,
      false,
      true,
      true,
    ]);
    const stored = (key: string) =>
      books(page, `SELECT value FROM setting WHERE key = 'config.${key}'`).then((rows) =>
        rows.map((r) => (r as { value: string }).value),
      );
    const showCancelled = page.getByRole('checkbox', { name: 'Show cancelled entries in the Day Book' });
    const dayBookRow = (no: string) =>
      page.getByRole('table', { name: 'Day Book' }).getByRole('rowheader', { name: no, exact: true });

    await showCancelled.check();
    await hasText(toast(page), 'Configuration saved.');
    expect(await stored('hideDeleted')).toEqual(['0']);
    await page
      .getByRole('navigation', { name: 'Main menu' })
      .getByRole('button', { name: 'Day Book' })
      .click();
    await visible(dayBookRow('2'));

    await callApp(page, 'go', 'set', { settingsTab: 'config' });
    await showCancelled.uncheck();
    await poll(() => stored('hideDeleted')).toEqual(['1']);
    await page
      .getByRole('navigation', { name: 'Main menu' })
      .getByRole('button', { name: 'Day Book' })
      .click();
    await visible(dayBookRow('1'));
    expect(await dayBookRow('2').count()).toBe(0);

    await callApp(page, 'go', 'set', { settingsTab: 'config' });
    await page.getByRole('checkbox', { name: 'Name Nivakha at the foot of printed pages' }).uncheck();
    await poll(() => stored('printBrand')).toEqual(['0']);
    expect((await appState(page)).config.printBrand).toBe(false);

    // Both languages for these books: the header offers the switch at once.
    expect(await page.locator('.lang-switch').count()).toBe(0);
    await page.getByRole('checkbox', { name: 'English only' }).uncheck();
    await poll(() => stored('englishOnly')).toEqual(['0']);
    await visible(page.getByRole('group', { name: 'Language' }));
  });
});

describe('unsaved organisation details', () => {
  it('hold the other screens, the other tabs, the home and signing out; Escape stays and discarding signs out', async () => {
    const { page } = await open('asha');
    await tab(page, 'Organisation details').click();
    await expectAccessible(page, 'the Organisation details tab');
    await nameField(page).fill('Village Water Trust, Anand');
    await visible(page.getByText('You have unsaved changes.'));

    const staysAfterEscape = async (leave: () => Promise<void>) => {
      await leave();
      await visible(leaveDialog(page));
      expect(await page.evaluate(() => document.activeElement?.textContent)).toBe('Go back');
      await page.keyboard.press('Escape');
      await leaveDialog(page).waitFor({ state: 'detached' });
      const state = await appState(page);
      expect([state.phase, state.screen, state.pendingScreen]).toEqual(['app', 'set', null]);
      await hasText(selectedTab(page), 'Organisation details');
      expect(await nameField(page).inputValue()).toBe('Village Water Trust, Anand');
    };
    await staysAfterEscape(() =>
      page.getByRole('navigation', { name: 'Main menu' }).getByRole('button', { name: 'Ledgers' }).click(),
    );
    await staysAfterEscape(() => tab(page, 'Configuration').click());
    await staysAfterEscape(() => page.getByRole('button', { name: 'Admin Dashboard', exact: true }).click());
    const signOut = async () => {
      await page.getByRole('button', { name: 'Asha Patel (Admin) – menu' }).click();
      await page.getByRole('menuitem', { name: 'Sign out' }).click();
    };
    await staysAfterEscape(signOut);

    await signOut();
    await leaveDialog(page).getByRole('button', { name: 'Discard the changes' }).click();
    await waitForPhase(page, 'signIn');
    expect(await books(page, 'SELECT name_en FROM organisation')).toEqual([
      { name_en: 'Village Water Trust' },
    ]);
  });

  it('are lost to the idle lock, which never waits for an answer', async () => {
    const { page } = await open('asha', {
      before: (p) => p.clock.install({ time: new Date(2025, 5, 15, 10) }),
    });
    await tab(page, 'Organisation details').click();
    await nameField(page).fill('Village Water Trust, Anand');
    await page.clock.runFor(14 * 60_000 + 1_000);
    await visible(page.getByRole('alert').filter({ hasText: 'signs you out' }));
    await page.clock.runFor(60_000);
    await waitForPhase(page, 'signIn');
    expect(await leaveDialog(page).count()).toBe(0);
    await hasText(toast(page), 'Locked after 15 minutes without use.');
    expect(await books(page, 'SELECT name_en FROM organisation')).toEqual([
      { name_en: 'Village Water Trust' },
    ]);
    await poll(() =>
      system(page, "SELECT new_json FROM audit_log WHERE action = 'lock' ORDER BY id DESC LIMIT 1"),
    ).toEqual([{ new_json: '{"reason":"idle"}' }]);
  });
});

describe('saving the organisation details', () => {
  it('writes both files, and when the list refuses the name says the details are saved and finishes with a retry', async () => {
    const run = await open('asha');
    const { page } = run;
    await tab(page, 'Organisation details').click();
    const listed = () => system(page, 'SELECT name FROM organisation_file WHERE id = 1');

    // A form with an error is not saved; leaving through "Save and go on" stays.
    await nameField(page).fill('');
    await page
      .getByRole('navigation', { name: 'Main menu' })
      .getByRole('button', { name: 'Ledgers' })
      .click();
    await leaveDialog(page).getByRole('button', { name: 'Save and go on' }).click();
    await leaveDialog(page).waitFor({ state: 'detached' });
    expect((await appState(page)).screen).toBe('set');
    await visible(page.getByRole('alert').filter({ hasText: 'The name is needed' }));

    await nameField(page).fill('  Village Water Trust Anand ');
    await nameField(page).press('Control+s');
    await hasText(toast(page), 'Organisation details saved.');
    expect(await books(page, 'SELECT name_en FROM organisation')).toEqual([
      { name_en: 'Village Water Trust Anand' },
    ]);
    expect(await listed()).toEqual([{ name: 'Village Water Trust Anand' }]);
    await poll(async () => (await appState(page)).organisations[0]?.name).toBe('Village Water Trust Anand');
    expect(await nameField(page).inputValue()).toBe('Village Water Trust Anand');
    expect(await page.getByText('You have unsaved changes.').count()).toBe(0);

    const release = failWrites(run, 'system.db', 'organisation_file');
    await nameField(page).fill('Anand Water Trust');
    await page.getByRole('button', { name: 'Save', exact: true }).click();
    const notice = page.getByRole('alert').filter({ hasText: 'The details are saved, but the list' });
    await visible(notice);
    await hasText(notice.locator('.field-hint'), `error returned from database: ${FAULT}`);
    expect(await books(page, 'SELECT name_en FROM organisation')).toEqual([{ name_en: 'Anand Water Trust' }]);
    expect(await listed()).toEqual([{ name: 'Village Water Trust Anand' }]);
    // The details are saved: nothing holds the way out.
    expect(await page.getByText('You have unsaved changes.').count()).toBe(0);

    release();
    await page.getByRole('button', { name: 'Change the name in the list' }).click();
    await notice.waitFor({ state: 'detached' });
    expect(await listed()).toEqual([{ name: 'Anand Water Trust' }]);
    await poll(async () => (await appState(page)).organisations[0]?.name).toBe('Anand Water Trust');
  });
});
