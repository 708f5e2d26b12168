// The shared controls of the screens in Chromium, by the keyboard where they are used by it: tabs
// both ways, a table that draws one page, the pager, the entry form's keys, a confirm dialog.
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

async function openKit(): Promise<Page> {
  const page = await browser.newPage();
  await page.goto(`${inject('harnessUrl')}?view=kit`);
  return page;
}
const events = (page: Page) => page.locator('#events li').allTextContents();
const focused = (page: Page) =>
  page.evaluate(() => document.activeElement?.id || document.activeElement?.textContent || '');

describe('tabs', () => {
  it('move with the arrows of their direction, wrapping, and jump with Home and End', async () => {
    const page = await openKit();
    const dayTabs = page.getByRole('tablist', { name: 'Day book views' }).getByRole('tab');
    expect(await dayTabs.evaluateAll((tabs) => tabs.map((t) => t.tabIndex))).toEqual([0, -1, -1, -1]);
    await dayTabs.first().focus();
    await page.keyboard.press('ArrowLeft');
    await page.keyboard.press('ArrowDown');
    await page.keyboard.press('ArrowRight');
    expect(await focused(page)).toBe('day-tab-all');

    await page.getByRole('tablist', { name: 'Settings' }).getByRole('tab', { name: 'org' }).focus();
    for (const key of ['End', 'ArrowDown', 'ArrowUp', 'Home', 'ArrowLeft']) await page.keyboard.press(key);
    expect(await focused(page)).toBe('set-tab-backup');
    expect(await events(page)).toEqual([
      'day transfer',
      'day all',
      'settings config',
      'settings backup',
      'settings config',
      'settings backup',
    ]);
    expect(await page.getByRole('tab', { name: 'backup' }).getAttribute('aria-selected')).toBe('true');
    await page.close();
  });
});

describe('the table and its pager', () => {
  it('draws only the rows of the page, in Indian grouping, with negatives coloured', async () => {
    const page = await openKit();
    const table = page.getByRole('table', { name: 'Lines' });
    const rows = table.locator('tbody tr');
    expect(await rows.count()).toBe(10);
    expect(await rows.first().locator('td').innerText()).toBe('12,34,567.50');
    expect(await table.locator('td.negative').allInnerTexts()).toEqual(['-5', '-10']);
    const pager = page.getByRole('navigation', { name: 'Pages' });
    expect(await pager.getByText('Showing 1–10 of 45').count()).toBe(1);
    expect(await pager.getByRole('button', { name: 'Previous' }).isDisabled()).toBe(true);

    await pager.getByRole('button', { name: 'Last' }).click();
    expect(await rows.allInnerTexts()).toEqual(['41\t41', '42\t42', '43\t43', '44\t44', '45\t-45']);
    expect(await pager.innerText()).toContain('Page 5 of 5');
    expect(await pager.getByRole('button', { name: 'Next' }).isDisabled()).toBe(true);

    // A bigger page keeps the page number within the pages there are.
    await pager.getByLabel('Rows per page').selectOption('50');
    expect(await rows.count()).toBe(45);
    expect(await pager.innerText()).toContain('Page 1 of 1');
    await page.close();
  });

  it('opens a row on a click, but not when the click ends a text selection', async () => {
    const page = await openKit();
    const row = page.getByRole('row', { name: /^3\b/ });
    await row.click();
    // Dragging across the amount selects it; the click that ends the drag opens nothing.
    const box = (await page.getByRole('row', { name: /^4\b/ }).locator('td').boundingBox())!;
    await page.mouse.move(box.x + 2, box.y + box.height / 2);
    await page.mouse.down();
    await page.mouse.move(box.x + box.width - 2, box.y + box.height / 2, { steps: 5 });
    await page.mouse.up();
    expect(await page.evaluate(() => getSelection()?.toString())).not.toBe('');
    expect(await events(page)).toEqual(['row 3']);
    await page.close();
  });
});

describe('form keys', () => {
  it('Enter steps to the next step field that can take the focus; Ctrl+S saves; a text area keeps Enter', async () => {
    const page = await openKit();
    await page.locator('#first').focus();
    await page.keyboard.press('Enter');
    expect(await focused(page)).toBe('note');
    await page.keyboard.type('line one');
    await page.keyboard.press('Enter');
    expect([await focused(page), await page.locator('#note').inputValue()]).toEqual(['note', 'line one\n']);
    await page.locator('#plain').focus();
    await page.keyboard.press('Enter');
    expect(await focused(page)).toBe('plain');
    await page.keyboard.press('Control+s');
    await page.locator('#last').focus();
    await page.keyboard.press('Meta+S');
    expect(await events(page)).toEqual(['save', 'save']);
    await page.close();
  });
});

describe('the confirm dialog', () => {
  it('puts the safe choice first in focus, draws the other as danger, and gives focus back on Escape', async () => {
    const page = await openKit();
    await page.locator('#ask').focus();
    await page.keyboard.press('Enter');
    const dialog = page.getByRole('dialog', { name: 'Delete it?' });
    await dialog.waitFor();
    expect(await focused(page)).toBe('Go back');
    expect(await dialog.getByRole('button', { name: 'Yes, delete' }).getAttribute('class')).toBe(
      'btn danger',
    );
    await page.keyboard.press('Escape');
    await dialog.waitFor({ state: 'detached' });
    expect([await focused(page), await events(page)]).toEqual(['ask', ['safe']]);
    await page.close();
  });
});
