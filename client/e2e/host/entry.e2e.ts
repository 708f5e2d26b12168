// Voucher entry in Chromium against a real nivakha-host: saving by the keyboard with no wait after
// the save, every error of a bad form at once with nothing written, amounts and narrations as
// users paste them, a voucher saved by another program meanwhile, a refused write, and the
// screen's states (a closed year, an earlier open year), with the accessibility check.
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { expectAccessible } from '../axe';
import { chromiumPerFile } from '../browser';
import { addEarlierYear, closeYear } from '../../data/ops/years';
import { yearFromLabel } from '../../domain/years';
import { appState, callApp } from './app';
import { execute as executeIn, failWrites, type Pc, select as selectIn } from './gate';
import { openScreen, prepareTrust, type TrustUser } from './trust';

const chromium = chromiumPerFile();
const cleanups = chromium.cleanups;
const template = { dir: '', users: {} as Record<string, TrustUser> };

beforeAll(async () => {
  template.dir = mkdtempSync(path.join(tmpdir(), 'nivakha-entry-'));
  template.users = await prepareTrust(template.dir);
});
afterAll(() => rmSync(template.dir, { recursive: true, force: true }));

const openEntry = async (login = 'mira') => {
  const run = await openScreen(chromium.browser, cleanups, template, login, 'entry');
  await expect.poll(() => focusedLabel(run.page)).toBe('Received for (credit account)');
  return run;
};

const select = (page: Page, query: string) => selectIn(page, 'vahro.db', query);
const execute = (page: Page, query: string) => executeIn(page, 'vahro.db', query);
const form = (page: Page) => page.locator('form.entry-form');
const firstPicker = (page: Page) => form(page).locator('.account-picker input').first();
const toast = (page: Page) => page.locator('.toast');
const alerts = (page: Page) => form(page).getByRole('alert').allInnerTexts();
const focusedLabel = (page: Page) =>
  page.evaluate(() => {
    const el = document.activeElement as HTMLElement | null;
    return el?.id
      ? (document.querySelector(`label[for="${el.id}"]`)?.textContent ?? el.textContent)
      : el?.textContent;
  });
const savedRows = (page: Page) => page.locator('.saved-list li').allInnerTexts();
type Line = {
  no: number;
  type: string;
  mode: string | null;
  narration: string;
  code: number;
  dr: number;
  cr: number;
};
const lines = (page: Page) =>
  select(
    page,
    'SELECT v.voucher_no AS no, v.type, v.mode, v.narration, l.account_code AS code, l.debit_paise AS dr, l.credit_paise AS cr ' +
      'FROM voucher v JOIN voucher_line l ON l.voucher_id = v.id ORDER BY v.voucher_no, l.id',
  ) as Promise<Line[]>;

/** Picks an account in the focused picker by typing its code and Enter. */
async function pick(page: Page, code: string) {
  await page.keyboard.type(code);
  await page.locator('.picker-list [role=option]').first().waitFor();
  await page.keyboard.press('Enter');
}

describe('saving', () => {
  it('saves a cash receipt of ₹500 for 101 by the keyboard as voucher 1, ready for the next at once', async () => {
    const { page } = await openEntry();
    await expectAccessible(page, 'the entry screen');
    expect(await page.locator('.vno-value').innerText()).toBe('1 (automatic)');
    expect(await form(page).getByLabel('Date', { exact: true }).inputValue()).toBe('15-06-2025');
    // The first picker has the focus; picking moves on to the amount.
    expect(await focusedLabel(page)).toBe('Received for (credit account)');
    await pick(page, '101');
    expect(await focusedLabel(page)).toBe('Amount (₹)');
    await page.keyboard.type('500');
    expect(await form(page).locator('.amount-echo').innerText()).toBe('₹500');
    expect(await page.locator('.posting-lines').innerText()).toContain('Debit\n1999 · CASH IN HAND');
    expect(await form(page).getByLabel('Narration').getAttribute('placeholder')).toBe('Donation received');
    // Enter steps to the narration, then to Save, which Enter presses.
    await page.keyboard.press('Enter');
    expect(await focusedLabel(page)).toBe('Narration');
    await page.keyboard.press('Enter');
    expect(await focusedLabel(page)).toBe('Save');
    await page.keyboard.press('Enter');

    await expect.poll(() => toast(page).innerText()).toBe('Voucher 1 saved – ₹500');
    expect(await savedRows(page)).toEqual(['#1\n101 · Donations\nReceipt ₹500']);
    expect(await focusedLabel(page)).toBe('Received for (credit account)');
    expect(await firstPicker(page).isEnabled()).toBe(true);
    expect(await page.locator('.vno-value').innerText()).toBe('2 (automatic)');
    // Type, date and mode stay; the amount and narration are cleared.
    expect(await form(page).getByLabel('Amount (₹)').inputValue()).toBe('');
    expect(
      await form(page)
        .getByRole('button', { name: /^Receipt/ })
        .getAttribute('aria-pressed'),
    ).toBe('true');
    expect(await lines(page)).toEqual([
      { no: 1, type: 'receipt', mode: 'cash', narration: '', code: 1999, dr: 50_000, cr: 0 },
      { no: 1, type: 'receipt', mode: 'cash', narration: '', code: 101, dr: 0, cr: 50_000 },
    ]);
    // The balance on the picked account's card follows at once: Ctrl+S from the amount field.
    await pick(page, '101');
    expect(await form(page).locator('.picker-card-balance').innerText()).toContain('₹500 CR');
    await page.keyboard.type('250.50');
    await page.keyboard.press('Control+s');
    await expect.poll(() => toast(page).innerText()).toBe('Voucher 2 saved – ₹250.50');

    await callApp(page, 'go', 'day');
    const table = page.getByRole('table', { name: 'Day Book' });
    await expect.poll(() => table.locator('tbody tr').count()).toBe(2);
    expect(await table.locator('tbody tr').first().innerText()).toContain('1999 · CASH IN HAND');
    expect(await table.locator('tbody tr').first().innerText()).toContain('Donation received');
  });

  it('builds the lines of a bank payment and of a transfer, and offers the accounts used most', async () => {
    const { page } = await openEntry();
    await form(page)
      .getByRole('button', { name: /^Payment/ })
      .click();
    await form(page).getByRole('button', { name: 'Bank / cheque / UPI' }).click();
    // 302 is an active bank: it stays chosen.
    expect(await form(page).getByLabel('Bank / cheque / UPI', { exact: true }).inputValue()).toBe('302');
    await form(page).getByLabel('Bank / cheque / UPI', { exact: true }).selectOption('301');
    await firstPicker(page).focus();
    await pick(page, '201');
    await page.keyboard.type('1200');
    await page.keyboard.press('Control+s');
    await expect.poll(() => toast(page).innerText()).toBe('Voucher 1 saved – ₹1,200');

    await form(page)
      .getByRole('button', { name: /^Transfer/ })
      .click();
    expect(await form(page).getByText('Paid from').count()).toBe(0);
    await firstPicker(page).focus();
    await pick(page, '301');
    expect(await focusedLabel(page)).toBe('Debit account (transfer to)');
    await pick(page, '302');
    await page.keyboard.type('300');
    await page.keyboard.press('Control+s');
    await expect.poll(() => toast(page).innerText()).toBe('Voucher 2 saved – ₹300');
    expect((await lines(page)).map((l) => [l.no, l.type, l.mode, l.code, l.dr, l.cr])).toEqual([
      [1, 'payment', 'bank', 201, 120_000, 0],
      [1, 'payment', 'bank', 301, 0, 120_000],
      [2, 'transfer', null, 302, 30_000, 0],
      [2, 'transfer', null, 301, 0, 30_000],
    ]);
    // Frequent accounts: those with lines, not cash.
    await form(page)
      .getByRole('button', { name: /^Receipt/ })
      .click();
    expect(await form(page).locator('.picker-frequent button').allInnerTexts()).toEqual([
      '301 · Bank of Baroda',
      '201 · Electricity',
      '302 · State Bank',
    ]);
    expect(await savedRows(page)).toEqual([
      '#2\n301 · Bank of Baroda\nTransfer ₹300',
      '#1\n201 · Electricity\nPayment ₹1,200',
    ]);
  });
});

describe('no wait after a save', () => {
  // The year's vouchers, read in date order (a voucher read back after its save is not held).
  const isYearRead = (body: string | null) => body?.includes('ORDER BY v.date, v.voucher_no') === true;
  const reading = (page: Page) =>
    page.evaluate(
      () =>
        (
          window as unknown as { nivakhaApp: { books: { getSnapshot: () => { reading: boolean } } } }
        ).nivakhaApp.books.getSnapshot().reading,
    );

  it('shows the saved voucher everywhere and takes the next one while the reload is held back', async () => {
    const { page } = await openEntry();
    let release: () => void = () => undefined;
    const held = new Promise<void>((resolve) => (release = resolve));
    await page.route('**/__nivakha/invoke', async (route) => {
      if (isYearRead(route.request().postData())) await held;
      await route.continue();
    });
    await pick(page, '101');
    await page.keyboard.type('500');
    await page.keyboard.press('Control+s');
    await expect.poll(() => toast(page).innerText()).toBe('Voucher 1 saved – ₹500');
    expect(await reading(page)).toBe(true);
    // Ready at once: the number, the card's balance and the frequent accounts follow the merge.
    expect(await focusedLabel(page)).toBe('Received for (credit account)');
    expect(await page.locator('.vno-value').innerText()).toBe('2 (automatic)');
    await pick(page, '101');
    expect(await form(page).locator('.picker-card-balance').innerText()).toContain('₹500 CR');
    await page.keyboard.type('20');
    await page.keyboard.press('Control+s');
    await expect.poll(() => toast(page).innerText()).toBe('Voucher 2 saved – ₹20');
    expect(await reading(page)).toBe(true);
    // The Day Book has both before any reload came back.
    await callApp(page, 'go', 'day');
    await expect
      .poll(() => page.getByRole('table', { name: 'Day Book' }).locator('tbody tr').count())
      .toBe(2);
    expect(await reading(page)).toBe(true);
    release();
    await expect.poll(() => reading(page)).toBe(false);
    expect(await page.getByRole('table', { name: 'Day Book' }).locator('tbody tr').count()).toBe(2);
  });
});

describe('bad input', () => {
  it('shows every error at once and writes nothing; each error goes when its field changes', async () => {
    const { page } = await openEntry();
    // A bank receipt into the bank itself, 12.345 and a date outside the year.
    await form(page).getByRole('button', { name: 'Bank / cheque / UPI' }).click();
    await form(page).getByLabel('Date', { exact: true }).fill('5-1-2027');
    await firstPicker(page).focus();
    await pick(page, '302');
    await form(page).getByLabel('Amount (₹)').fill('12.345');
    await form(page).getByRole('button', { name: 'Save', exact: true }).click();
    expect(await alerts(page)).toEqual([
      'Date must be between 01-04-2025 and 31-03-2026.',
      'The two accounts must be different.',
      'The amount is not valid (at most 2 decimals).',
    ]);
    await expectAccessible(page, 'the entry form with errors');
    // The first field in error has the focus.
    expect(await focusedLabel(page)).toBe('Date');
    expect(await select(page, 'SELECT count(*) AS n FROM voucher')).toEqual([{ n: 0 }]);
    await form(page).getByLabel('Amount (₹)').fill('12.34');
    expect(await alerts(page)).toEqual([
      'Date must be between 01-04-2025 and 31-03-2026.',
      'The two accounts must be different.',
    ]);

    // Amounts as people type them.
    for (const [typed, message] of [
      ['-5', 'The amount is not valid (at most 2 decimals).'],
      ['1e3', 'The amount is not valid (at most 2 decimals).'],
      ['₹ 1,00,000.50', 'The amount is not valid (at most 2 decimals).'],
      ['0', 'Amount must be more than 0.'],
      ['', 'Amount must be more than 0.'],
    ]) {
      await form(page).getByLabel('Amount (₹)').fill(typed!);
      await form(page).getByRole('button', { name: 'Save', exact: true }).click();
      expect((await alerts(page)).at(-1)).toBe(message);
    }
    await form(page).getByLabel('Amount (₹)').fill('1,00,000.50');
    expect(await form(page).locator('.amount-echo').innerText()).toBe('₹1,00,000.50');
    expect(await select(page, 'SELECT count(*) AS n FROM voucher')).toEqual([{ n: 0 }]);
  });

  it('stores and shows a pasted narration of any length without breaking the layout', async () => {
    const { page } = await openEntry();
    const long = `${'Donation for the new water tank from the villagers of Vadtal '.repeat(60)}ઠીક`;
    await pick(page, '101');
    await page.keyboard.type('75');
    await form(page).getByLabel('Narration').fill(long);
    await page.keyboard.press('Control+s');
    await expect.poll(() => toast(page).innerText()).toBe('Voucher 1 saved – ₹75');
    expect(await select(page, 'SELECT narration FROM voucher')).toEqual([{ narration: long.trim() }]);
    await callApp(page, 'go', 'day');
    const row = page.getByRole('table', { name: 'Day Book' }).locator('tbody tr').first();
    await row.waitFor();
    const box = await row.boundingBox();
    expect(box!.height).toBeLessThan(120);
    expect(
      await page.evaluate(() => {
        const scroller = document.querySelector('.daybook-page .table-scroll')!;
        return (
          scroller.scrollWidth <= scroller.clientWidth + 1 && document.body.scrollWidth <= window.innerWidth
        );
      }),
    ).toBe(true);
  });

  it('saves under a fresh number when another program saved a voucher meanwhile', async () => {
    const { page } = await openEntry();
    expect(await page.locator('.vno-value').innerText()).toBe('1 (automatic)');
    await execute(
      page,
      'INSERT INTO voucher_entry (year_id, voucher_no, date, type, mode, narration, created_by, created_at, source_ref, import_flags, lines_json) ' +
        "VALUES (1, 1, '2025-06-01', 'receipt', 'cash', 'elsewhere', NULL, '2025-06-01T10:00:00', NULL, NULL, " +
        '\'[{"account":1999,"debit":100,"credit":0},{"account":102,"debit":0,"credit":100}]\')',
    );
    await pick(page, '101');
    await page.keyboard.type('10');
    await page.keyboard.press('Control+s');
    await expect.poll(() => toast(page).innerText()).toBe('Voucher 2 saved – ₹10');
    expect(await savedRows(page)).toEqual(['#2\n101 · Donations\nReceipt ₹10']);
    // The reload behind the save brings the other program's voucher too.
    await expect.poll(() => page.locator('.vno-value').innerText()).toBe('3 (automatic)');
  });

  it('keeps the form as typed when the books refuse the write', async () => {
    const { page, dataFolder } = await openEntry();
    await pick(page, '101');
    await page.keyboard.type('10');
    const allow = failWrites({ dataFolder } as Pc, 'vahro.db', 'voucher');
    await page.keyboard.press('Control+s');
    await expect
      .poll(() => toast(page).innerText())
      .toBe(
        'Could not save. Please try again; if it happens again, close and restart Nivakha. (Details: error returned from database: a write made to fail by the test)',
      );
    expect(await form(page).getByLabel('Amount (₹)').inputValue()).toBe('10');
    expect(await select(page, 'SELECT count(*) AS n FROM voucher')).toEqual([{ n: 0 }]);
    allow();
    await page.keyboard.press('Control+s');
    await expect.poll(() => toast(page).innerText()).toBe('Voucher 1 saved – ₹10');
  });
});

describe('the screen’s states', () => {
  it('disables everything in a closed year and warns in an earlier open year', async () => {
    // 2025-26 closed (2026-27 opened by the close), and the earlier year 2024-25 added.
    const dir = mkdtempSync(path.join(tmpdir(), 'nivakha-entry-years-'));
    cleanups.push(async () => rmSync(dir, { recursive: true, force: true }));
    const users = await prepareTrust(dir, async ({ books }, yearId) => {
      await closeYear(books, {
        yearId,
        next: yearFromLabel('2026-27'),
        openings: new Map([
          [1999, 100_000],
          [505, 100_000],
        ]),
        userId: null,
        at: '2026-04-02T09:00:00',
      });
      await addEarlierYear(books, {
        year: yearFromLabel('2024-25'),
        userId: null,
        at: '2026-04-02T09:05:00',
      });
    });
    const { page } = await openScreen(chromium.browser, cleanups, { dir, users }, 'mira', 'entry');
    const years = (await appState(page)).years as { id: number; label: string }[];
    const yearOf = (label: string) => years.find((y) => y.label === label)!.id;

    await callApp(page, 'selectYear', yearOf('2024-25'));
    await expect
      .poll(() => page.locator('.page-warning').innerText())
      .toBe('You are entering in 2024-25, an earlier year – the latest open year is 2026-27.');
    await expect.poll(() => firstPicker(page).isEnabled()).toBe(true);

    await callApp(page, 'selectYear', yearOf('2025-26'));
    await expect
      .poll(() => page.locator('.page-alert').innerText())
      .toBe('The year 2025-26 is closed – no new entries.');
    await expect.poll(() => firstPicker(page).isDisabled()).toBe(true);
    expect(await form(page).getByRole('button', { name: 'Save', exact: true }).isDisabled()).toBe(true);
    await expectAccessible(page, 'the entry screen in a closed year');
  });
});
