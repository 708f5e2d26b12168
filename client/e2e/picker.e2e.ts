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

// The harness chart: cash 1999, income 101-109 (110 inactive), expense 201, bank 301, fund 505.
const VOUCHER_PICKER = 'list=1&onDemand=1&excludeCash=1&cashNote=Cash+is+not+picked+here';

/** Opens the harness and tabs from the field before the picker into its search field. */
async function openPicker(query: string): Promise<Page> {
  const page = await browser.newPage();
  await page.goto(`${inject('harnessUrl')}?view=picker&${query}`);
  await page.locator('#before').focus();
  await page.keyboard.press('Tab');
  return page;
}

const search = (page: Page) => page.getByRole('combobox', { name: 'Account' });
const options = (page: Page) => page.getByRole('option').allTextContents();
const highlighted = (page: Page) => page.locator('[role="option"][aria-selected="true"]').textContent();
const listShown = (page: Page) => page.getByRole('listbox').isVisible();
const events = (page: Page) => page.locator('#events li').allTextContents();
const focusedId = (page: Page) =>
  page.evaluate(() => document.activeElement?.id ?? document.activeElement?.tagName);

describe('account picker', () => {
  it('finds at most seven accounts by code in a list on demand and chooses with Enter', async () => {
    const page = await openPicker(VOUCHER_PICKER);
    expect(await listShown(page)).toBe(false);
    await page.keyboard.type('1');
    expect(await options(page)).toEqual(
      [101, 102, 103, 104, 105, 106, 107].map((c) =>
        c === 101 ? '101DonationsIncome' : `${c}Income ${c}Income`,
      ),
    );
    expect(await page.locator('[aria-live="polite"]').last().textContent()).toBe('7 accounts found');
    await page.keyboard.press('ArrowUp');
    expect(await highlighted(page)).toBe('107Income 107Income');
    await page.keyboard.press('ArrowDown');
    expect(await highlighted(page)).toBe('101DonationsIncome');
    await page.keyboard.press('ArrowDown');
    await page.keyboard.press('Enter');
    expect(await events(page)).toEqual(['change 102', 'picked']);
    expect(await page.locator('.picker-card-label').textContent()).toBe('102 · Income 102');
    await page.close();
  });

  it('wraps from the last row to the first', async () => {
    const page = await openPicker(VOUCHER_PICKER);
    await page.keyboard.type('bank');
    expect(await options(page)).toEqual(['301Bank of BarodaBank']);
    await page.keyboard.press('ArrowDown');
    expect(await highlighted(page)).toBe('301Bank of BarodaBank');
    await page.keyboard.press('Escape');
    await page.keyboard.type('10');
    expect((await options(page)).length).toBe(7);
    for (let i = 0; i < 6; i++) await page.keyboard.press('ArrowDown');
    expect(await highlighted(page)).toBe('107Income 107Income');
    await page.keyboard.press('ArrowDown');
    expect(await highlighted(page)).toBe('101DonationsIncome');
    await page.close();
  });

  it('finds no inactive account by its exact code', async () => {
    const page = await openPicker(VOUCHER_PICKER);
    await page.keyboard.type('110');
    expect(await options(page)).toEqual([]);
    expect(await page.getByRole('listbox').textContent()).toBe('No account matches this name or code.');
    await page.keyboard.press('Enter');
    expect(await events(page)).toEqual([]);
    await page.close();
  });

  it.each([
    ['cas', true, []],
    ['19', false, []],
    ['199', true, []],
    ['sal', false, ['201SalariesExpenses']],
  ])('typing %j shows the cash note: %s', async (typed, note, rows) => {
    const page = await openPicker(VOUCHER_PICKER);
    await page.keyboard.type(typed);
    expect(await page.getByText('Cash is not picked here').count()).toBe(note ? 1 : 0);
    expect(await options(page)).toEqual(rows);
    expect(await page.getByText('No account matches this name or code.').count()).toBe(
      note || rows.length ? 0 : 1,
    );
    await page.close();
  });

  it('does nothing on Enter with nothing typed and the list closed', async () => {
    const page = await openPicker(VOUCHER_PICKER);
    await page.keyboard.press('Enter');
    expect(await focusedId(page)).toBe(await search(page).getAttribute('id'));
    expect(await events(page)).toEqual([]);
    await page.close();
  });

  it('opens the list on demand with an arrow key, clears with Escape, closes on leaving', async () => {
    const page = await openPicker(VOUCHER_PICKER);
    await page.keyboard.press('ArrowDown');
    expect((await options(page)).map((o) => o.slice(0, 3))).toEqual([
      '101', '102', '103', '104', '105', '106', '107', '108', '109', '201', '301', '505',
    ]); // prettier-ignore
    await page.keyboard.press('Escape');
    expect(await listShown(page)).toBe(false);
    await page.keyboard.type('don');
    expect(await options(page)).toEqual(['101DonationsIncome']);
    await page.keyboard.press('Escape');
    expect([await search(page).inputValue(), await listShown(page)]).toEqual(['', false]);
    await page.keyboard.type('don');
    await page.keyboard.press('Tab');
    expect(await listShown(page)).toBe(false);
    expect(await focusedId(page)).toBe('after');
    await page.close();
  });

  it('opens a list on focus with every match and the cash account offered', async () => {
    const page = await openPicker('list=1');
    expect((await options(page)).map((o) => o.split(/\D/)[0])).toEqual([
      '101', '102', '103', '104', '105', '106', '107', '108', '109', '201', '301', '505', '1999',
    ]); // prettier-ignore
    await page.keyboard.type('1');
    expect((await options(page)).length).toBe(10);
    await page.keyboard.press('Enter');
    expect(await events(page)).toEqual(['change 101', 'picked']);
    await page.close();
  });

  it('shows the chosen account as a card; Change gives the search field back', async () => {
    const page = await openPicker(VOUCHER_PICKER);
    await page.keyboard.type('don');
    await page.keyboard.press('Enter');
    const card = page.locator('.picker-card');
    expect(await card.locator('.picker-card-label').textContent()).toBe('101 · Donations');
    expect(await card.locator('.picker-card-group').textContent()).toBe('Income · Donation received');
    expect(await card.locator('.picker-card-balance').textContent()).toBe('Current balance₹2,500.50 CR');
    await page.locator('#focus').click();
    expect(await page.evaluate(() => document.activeElement?.textContent)).toBe('Change');
    await page.keyboard.press('Enter');
    expect(await events(page)).toEqual(['change 101', 'picked', 'change null']);
    expect(await focusedId(page)).toBe(await search(page).getAttribute('id'));
    await page.keyboard.type('bank');
    await page.keyboard.press('Enter');
    expect(await card.locator('.picker-card-balance').textContent()).toBe('Current balance₹1,200 CR');
    await page.close();
  });

  it('offers frequent accounts while nothing is typed and chooses one by click', async () => {
    const page = await openPicker(`${VOUCHER_PICKER}&frequent=201,301`);
    const frequent = page.locator('.picker-frequent');
    expect(await frequent.textContent()).toBe('Frequent:201 · Salaries301 · Bank of Baroda');
    await page.keyboard.type('x');
    expect(await frequent.count()).toBe(0);
    await page.keyboard.press('Backspace');
    // Deleting the typed text closes a list that opens on demand, so it hides no shortcut.
    expect(await listShown(page)).toBe(false);
    await page.getByRole('button', { name: '301 · Bank of Baroda' }).click();
    expect(await events(page)).toEqual(['change 301', 'picked']);
    await page.close();
  });

  it('toggles the list with the arrow button without taking the focus, and chooses a row by click', async () => {
    const page = await openPicker(VOUCHER_PICKER);
    const arrow = page.getByRole('button', { name: 'Show all accounts' });
    await arrow.click();
    expect(await listShown(page)).toBe(true);
    expect(await focusedId(page)).toBe(await search(page).getAttribute('id'));
    await arrow.click();
    expect(await listShown(page)).toBe(false);
    await arrow.click();
    await page.getByRole('option', { name: /^201/ }).click();
    expect(await events(page)).toEqual(['change 201', 'picked']);
    await page.close();
  });

  it('forgets its text when the screen asks', async () => {
    const page = await openPicker(`${VOUCHER_PICKER}&error=Choose+an+account`);
    expect(await page.getByText('Choose an account').count()).toBe(1);
    await page.keyboard.type('sal');
    await page.locator('#clear').click();
    expect([await search(page).inputValue(), await listShown(page)]).toEqual(['', false]);
    await page.close();
  });
});
