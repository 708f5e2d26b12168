// The settings screen's frame in Chromium, with stand-in pages: the tabs a role sees and the one
// shown first, and the guard of a tab whose form has unsaved changes (go back, a save that fails,
// save and go on, discard), which also answers the frame when the screen itself is left.
import type { Browser, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, inject, it } from 'vitest';
import { launchChromium } from './browser';

let browser: Browser;
beforeAll(async () => {
  browser = await launchChromium();
});
afterAll(async () => {
  await browser?.close();
});

async function openSettings(query: string): Promise<Page> {
  const page = await browser.newPage();
  await page.goto(`${inject('harnessUrl')}?view=settings&${query}`);
  return page;
}
const events = (page: Page) => page.locator('#events li').allTextContents();
const shown = (page: Page) => page.getByRole('tab', { selected: true }).textContent();
const frameSeesChanges = (page: Page) =>
  page.evaluate(() => (window as unknown as { leaveGuard: { dirty(): boolean } }).leaveGuard.dirty());

describe('the settings screen', () => {
  it.each([
    ['admin', '', ['Backup', 'Organisation details', 'Contacts', 'Users', 'Configuration'], 'Backup'],
    ['manager', 'users', ['Contacts', 'Configuration'], 'Configuration'],
  ])(
    'shows a %s the tabs of the role, asked for %s, first the allowed one',
    async (role, tab, tabs, first) => {
      const page = await openSettings(`role=${role}&tab=${tab}`);
      expect(await page.getByRole('tablist').getByRole('tab').allTextContents()).toEqual(tabs);
      expect(await shown(page)).toBe(first);
      await page.close();
    },
  );

  it('asks before leaving unsaved changes: go back stays, a failed save stays, save or discard moves', async () => {
    const page = await openSettings('role=admin&tab=org');
    const name = page.getByLabel('Name');
    const leave = page.getByRole('dialog', { name: 'Save the changes?' });
    // Without changes a tab is left at once.
    await page.getByRole('tab', { name: 'Configuration' }).click();
    await page.getByText('The configuration page').waitFor();
    await page.getByRole('tab', { name: 'Organisation details' }).click();

    await name.fill('Seva');
    expect(await frameSeesChanges(page)).toBe(true);
    await page.getByRole('tab', { name: 'Configuration' }).click();
    await leave.waitFor();
    expect(await page.evaluate(() => document.activeElement?.textContent)).toBe('Go back');
    await page.keyboard.press('Escape');
    await leave.waitFor({ state: 'detached' });
    expect(await shown(page)).toBe('Organisation details');
    expect(await name.inputValue()).toBe('Seva');

    // By the keyboard, and a save that is refused: the form stays as it was typed.
    await name.fill('fail');
    await page.getByRole('tab', { name: 'Organisation details' }).focus();
    await page.keyboard.press('ArrowDown');
    await leave.getByRole('button', { name: 'Save and go on' }).click();
    await leave.waitFor({ state: 'detached' });
    expect(await shown(page)).toBe('Organisation details');
    expect(await name.inputValue()).toBe('fail');

    await name.fill('Seva Trust');
    await page.getByRole('tab', { name: 'Configuration' }).click();
    await leave.getByRole('button', { name: 'Save and go on' }).click();
    await page.getByText('The configuration page').waitFor();
    expect(await frameSeesChanges(page)).toBe(false);

    await page.getByRole('tab', { name: 'Organisation details' }).click();
    await name.fill('typed, then dropped');
    await page.getByRole('tab', { name: 'Users' }).click();
    await leave.getByRole('button', { name: 'Discard the changes' }).click();
    expect(await shown(page)).toBe('Users');
    expect(await frameSeesChanges(page)).toBe(false);
    expect(await events(page)).toEqual([
      'help org',
      'help config',
      'help org',
      'save fail',
      'save Seva Trust',
      'help config',
      'help org',
      'help users',
    ]);
    await page.close();
  });
});
