// The Day Book and the correction dialogs in Chromium against a real nivakha-host, on a year of
// 1,520 vouchers: June's cash book against the cash ledger, the search, cancelled rows when shown,
// the bank books, editing (one audit row; none when nothing changed), cancelling with a reason and
// restoring, and what a data-entry user sees, with the accessibility check.
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { cancelVoucher, createVouchers, type NewVoucher } from '../../data/ops/vouchers';
import type { VoucherMode, VoucherType } from '../../data/types';
import { addDays } from '../../domain/dates';
import { expectAccessible } from '../axe';
import { chromiumPerFile } from '../browser';
import { callApp } from './app';
import { select as selectIn } from './gate';
import { openScreen, prepareTrust, type TrustUser } from './trust';

const chromium = chromiumPerFile();
const cleanups = chromium.cleanups;
const template = { dir: '', users: {} as Record<string, TrustUser> };
const COUNT = 1_520;

/**
 * The year's vouchers, spread evenly from April to March, every amount ending in 7 paise except
 * voucher 100 (₹1,500); voucher 200 pays cash into the petty cash box 1500; voucher 300 (June) is
 * cancelled; voucher 1519 has three lines. In turn: a cash receipt for 101, a cash payment for 201, a bank payment for 202
 * through 301, a bank receipt for 102 into 302, and either cash into 301 or a transfer 301 → 302.
 */
function yearOfVouchers(yearId: number): NewVoucher[] {
  const list: NewVoucher[] = [];
  for (let no = 1; no <= COUNT; no++) {
    const date = addDays('2025-04-01', Math.floor(((no - 1) * 365) / COUNT));
    let amount = (((no * 37) % 900) + 1) * 100 + 7;
    type Kind = [VoucherType, VoucherMode | null, number, number];
    const kinds: Kind[] = [
      ['receipt', 'cash', 1999, 101],
      ['payment', 'cash', 201, 1999],
      ['payment', 'bank', 202, 301],
      ['receipt', 'bank', 302, 102],
      no % 10 === 4 ? ['transfer', null, 302, 301] : ['payment', 'cash', 301, 1999],
    ];
    let [type, mode, debit, credit] = kinds[no % 5]!;
    if (no === 100) amount = 150_000;
    if (no === 200) [type, mode, debit, credit] = ['payment', 'cash', 1500, 1999];
    const lines = [
      { accountCode: debit, debit: amount, credit: 0 },
      { accountCode: credit, debit: 0, credit: amount },
    ];
    // Voucher 1519, brought in from elsewhere, has three lines: cash into both banks.
    if (no === 1519)
      lines.splice(
        0,
        1,
        { accountCode: 301, debit: 7_000, credit: 0 },
        { accountCode: 302, debit: amount - 7_000, credit: 0 },
      );
    list.push({
      yearId,
      no,
      date,
      type,
      mode,
      narration: no % 7 === 0 ? `Entry number ${no}` : '',
      createdBy: null,
      createdAt: `${date}T10:00:00`,
      lines,
    });
  }
  return list;
}

beforeAll(async () => {
  template.dir = mkdtempSync(path.join(tmpdir(), 'nivakha-daybook-'));
  template.users = await prepareTrust(template.dir, async ({ books }, yearId) => {
    await createVouchers(books, yearOfVouchers(yearId));
    const [v] = await books.select<{ id: number }>('SELECT id FROM voucher WHERE voucher_no = 300');
    await cancelVoucher(books, {
      id: v!.id,
      reason: 'entered twice',
      userId: null,
      at: '2025-06-20T10:00:00',
    });
  });
}, 120_000);
afterAll(() => rmSync(template.dir, { recursive: true, force: true }));

const openDayBook = async (login = 'mira') => {
  const run = await openScreen(chromium.browser, cleanups, template, login, 'day');
  await table(run.page).locator('tbody tr th').first().waitFor();
  return run;
};

const table = (page: Page) => page.getByRole('table', { name: 'Day Book' });
const bodyRows = (page: Page) => table(page).locator('tbody tr');
const rowOf = (page: Page, no: number) =>
  table(page).locator('tr', { has: page.getByRole('rowheader', { name: String(no), exact: true }) });
const cellsOf = (page: Page, no: number) => rowOf(page, no).locator('th, td').allInnerTexts();
const stats = (page: Page) =>
  page
    .locator('.stat-strip .stat')
    .evaluateAll((els) =>
      els.map((el) => `${el.querySelector('dt')!.textContent}: ${el.querySelector('dd')!.textContent}`),
    );
const toast = (page: Page) => page.locator('.toast');
const dialog = (page: Page, name: string | RegExp) => page.getByRole('dialog', { name });
const select = (page: Page, query: string) => selectIn(page, 'vahro.db', query);
const one = async <T>(page: Page, query: string) =>
  ((await select(page, query))[0] as Record<string, T>).n as T;
const month = (page: Page) => page.getByLabel('Month', { exact: true });
const search = (page: Page) => page.getByRole('searchbox', { name: 'Search…' });
/** An amount as the stat strip shows it: -₹8,106.96, ₹1,500. */
const rupees = (paise: number) => {
  const abs = Math.abs(paise);
  const digits = new Intl.NumberFormat('en-IN').format(Math.floor(abs / 100));
  return `${paise < 0 ? '-' : ''}₹${digits}${abs % 100 ? `.${String(abs % 100).padStart(2, '0')}` : ''}`;
};

describe('the cash book', () => {
  it('opens June on the opening plus April and May, counts from the year’s start and agrees with the cash ledger', async () => {
    const { page } = await openDayBook();
    await expectAccessible(page, 'the Day Book');
    // The newest month and its last page first.
    expect(await month(page).inputValue()).toBe('2026-03');
    await page.getByRole('tab', { name: /^Cash transactions/ }).click();
    await month(page).selectOption('2025-06');

    const cash = (where: string) =>
      `SELECT coalesce(sum(l.debit_paise), 0) AS dr, coalesce(sum(l.credit_paise), 0) AS cr, count(*) AS n ` +
      `FROM voucher_line l JOIN voucher v ON v.id = l.voucher_id WHERE l.account_code = 1999 AND v.void = 0 AND ${where}`;
    const [before] = (await select(page, cash("v.date < '2025-06-01'"))) as {
      dr: number;
      cr: number;
      n: number;
    }[];
    const [june] = (await select(page, cash("v.date BETWEEN '2025-06-01' AND '2025-06-30'"))) as {
      dr: number;
      cr: number;
      n: number;
    }[];
    const opening = 100_000 + before!.dr - before!.cr;
    await expect
      .poll(() => stats(page))
      .toEqual([
        `Opening balance: ${rupees(opening)}`,
        `Money in: ${rupees(june!.dr)}`,
        `Money out: ${rupees(june!.cr)}`,
        `Closing balance: ${rupees(opening + june!.dr - june!.cr)}`,
      ]);
    expect(await page.getByRole('tab', { name: /^Cash transactions/ }).getAttribute('aria-label')).toBe(
      `Cash transactions, ${june!.n} entries`,
    );
    // Only one page of rows is drawn, and it is the last.
    expect(await bodyRows(page).count()).toBe(june!.n - 50);
    expect(await page.locator('.pager:not(.compact) .pager-page').innerText()).toBe('Page 2 of 2');
    await page.locator('.pager:not(.compact)').getByRole('button', { name: 'First' }).click();
    expect(await bodyRows(page).count()).toBe(50);
    const first = await bodyRows(page).first().locator('th, td').allInnerTexts();
    expect(first[0]).toBe(String(before!.n + 1));
    // Its balance is the opening moved by its own in or out.
    const moved = Math.round(Number((first[5] || first[6])!.replaceAll(',', '')) * 100) * (first[5] ? 1 : -1);
    expect(first[7]).toBe(rupees(opening + moved).replace('₹', ''));
    expect(await page.locator('.table-foot').innerText()).toBe('50 entries shown');
  });

  it('shows a cancelled voucher struck through when asked to, moving nothing and counted nowhere', async () => {
    const { page } = await openDayBook('asha');
    await page.getByRole('tab', { name: /^Cash transactions/ }).click();
    await month(page).selectOption('2025-06');
    expect(await rowOf(page, 300).count()).toBe(0);
    const closing = (await stats(page))[3];
    await callApp(page, 'setConfig', 'hideDeleted', false);
    await page.locator('.pager:not(.compact)').getByRole('button', { name: 'First' }).click();
    await rowOf(page, 300).waitFor();
    expect(await rowOf(page, 300).getAttribute('class')).toContain('void');
    const cells = await cellsOf(page, 300);
    expect(cells[4]).toBe('Donations Cancelled\nCancelled: entered twice');
    // The balance is the row before's.
    const before = await rowOf(page, 300)
      .locator('xpath=preceding-sibling::tr[1]')
      .locator('td')
      .nth(6)
      .innerText();
    expect(cells[7]).toBe(before);
    expect((await stats(page))[3]).toBe(closing);
    const shown = await bodyRows(page).evaluateAll(
      (rows) => rows.filter((r) => !r.classList.contains('void')).length,
    );
    expect(await page.locator('.table-foot').innerText()).toBe(`${shown} entries shown`);
    await expectAccessible(page, 'the cash book with a cancelled row');
  });
});

describe('the lists and the bank books', () => {
  it('finds 1500 as an amount, a voucher number and a code prefix, keeping serial numbers', async () => {
    const { page } = await openDayBook();
    await month(page).selectOption('all');
    expect(await toast(page).innerText()).toBe('Showing the whole year: 01-04-2025 – 31-03-2026');
    await search(page).fill('1500');
    await expect
      .poll(() => page.locator('.daybook-matches').innerText())
      .toBe(`3 of ${COUNT - 1} rows match`);
    expect(
      await bodyRows(page).evaluateAll((rows) => rows.map((r) => r.querySelector('th')!.textContent)),
    ).toEqual(['100', '200', '1500']);
    // Serial numbers of the whole year's list (300 is cancelled and left out).
    expect((await cellsOf(page, 1500))[0]).toBe('1499');
    expect((await cellsOf(page, 100))[6]).toBe('+ 1,500');
    expect((await cellsOf(page, 200)).slice(3, 7)).toEqual([
      '1500 · Petty cash box',
      '1999 · CASH IN HAND',
      '',
      '201.07',
    ]);
    // Cleared, the newest entries show again.
    await search(page).fill('');
    await expect.poll(() => bodyRows(page).last().locator('th').innerText()).toBe(String(COUNT));
  });

  it('shows the bank books: one bank, and all banks with a transfer between two banks', async () => {
    const { page } = await openDayBook();
    await page.getByRole('tab', { name: /^Bank transactions/ }).click();
    const bank = page.getByLabel('Bank transactions', { exact: true });
    expect(await bank.locator('option').allInnerTexts()).toEqual([
      'All banks',
      '301 · Bank of Baroda',
      '302 · State Bank',
    ]);
    await month(page).selectOption('2025-06');
    // A transfer from 301 to 302 in the all-banks book: no counter account, in and out alike.
    const transfer = (await select(
      page,
      "SELECT voucher_no AS no FROM voucher WHERE type = 'transfer' AND date LIKE '2025-06%' ORDER BY voucher_no LIMIT 1",
    )) as { no: number }[];
    const no = transfer[0]!.no;
    await search(page).fill(String(no));
    const cells = await cellsOf(page, no);
    expect(cells[3]).toBe('');
    expect(cells[5]).toBe(cells[6]);
    expect(await table(page).locator('thead th').allInnerTexts()).toContain('All banks (₹)');
    await bank.selectOption('302');
    expect((await cellsOf(page, no))[3]).toBe('301');
    await expectAccessible(page, 'a bank book');
  });
});

describe('correcting a voucher', () => {
  it('edits with one audit row, writes none when nothing changed, cancels with a reason and restores', async () => {
    const { page } = await openDayBook('mira');
    await month(page).selectOption('all');
    await search(page).fill('333');
    await rowOf(page, 333).click();
    let edit = dialog(page, 'Edit voucher 333');
    await edit.waitFor();
    await expectAccessible(page, 'the edit dialog');
    const audit = () => one<number>(page, "SELECT count(*) AS n FROM audit_log WHERE entity = 'voucher'");

    // Saved unchanged: nothing written.
    await edit.getByRole('button', { name: 'Save', exact: true }).click();
    await expect.poll(() => toast(page).innerText()).toBe('Nothing changed.');
    await edit.waitFor({ state: 'detached' });
    expect(await audit()).toBe(1);

    // A new amount: one audit row, the row and the strip at once.
    await rowOf(page, 333).getByRole('button', { name: 'Edit voucher 333' }).click();
    edit = dialog(page, 'Edit voucher 333');
    await edit.getByLabel('Amount (₹)').fill('4321');
    await page.keyboard.press('Control+s');
    await expect.poll(() => toast(page).innerText()).toBe('Voucher 333 updated.');
    expect((await cellsOf(page, 333))[6]).toBe('+ 4,321');
    expect(await audit()).toBe(2);
    expect(
      await select(
        page,
        'SELECT l.debit_paise AS dr FROM voucher_line l JOIN voucher v ON v.id = l.voucher_id WHERE v.voucher_no = 333 ORDER BY l.id',
      ),
    ).toEqual([{ dr: 432_100 }, { dr: 0 }]);

    // Cancel: "Go back" first; four letters keep it disabled.
    await rowOf(page, 333).click();
    edit = dialog(page, 'Edit voucher 333');
    await edit.getByRole('button', { name: 'Cancel Entry' }).click();
    const cancel = dialog(page, 'Cancel voucher no. 333?');
    await cancel.waitFor();
    expect(await page.evaluate(() => document.activeElement?.textContent)).toBe('Go back');
    expect(await cancel.innerText()).toContain('302 · State Bank → 102 · Rent received');
    await cancel.getByLabel('Reason for cancelling').fill('dupe');
    expect(await cancel.getByRole('button', { name: 'Yes, cancel entry' }).isDisabled()).toBe(true);
    await cancel.getByLabel('Reason for cancelling').press('Enter');
    expect(await cancel.getByRole('alert').innerText()).toBe('Write a reason of at least 5 characters.');
    await expectAccessible(page, 'the cancel dialog');
    await cancel.getByLabel('Reason for cancelling').fill('typed twice');
    await cancel.getByRole('button', { name: 'Yes, cancel entry' }).click();
    await expect.poll(() => toast(page).innerText()).toBe('Voucher 333 cancelled.');
    await edit.waitFor({ state: 'detached' });
    await expect.poll(() => rowOf(page, 333).count()).toBe(0);
    expect(await select(page, 'SELECT void, void_reason FROM voucher WHERE voucher_no = 333')).toEqual([
      { void: 1, void_reason: 'typed twice' },
    ]);

    // Shown again, read-only, and restored.
    await callApp(page, 'setConfig', 'hideDeleted', false);
    await rowOf(page, 333).click();
    const view = dialog(page, /^Voucher 333/);
    await view.waitFor();
    expect(await view.innerText()).toContain('Cancelled on 15-06-2025 by Mira Shah – reason: typed twice');
    expect(await page.evaluate(() => document.activeElement?.textContent)).toBe('Close');
    expect(await view.getByLabel('Amount (₹)').isDisabled()).toBe(true);
    await view.getByRole('button', { name: 'Restore' }).click();
    const restore = dialog(page, 'Restore voucher no. 333?');
    expect(await page.evaluate(() => document.activeElement?.textContent)).toBe('Go back');
    await restore.getByRole('button', { name: 'Restore' }).click();
    await expect.poll(() => toast(page).innerText()).toBe('Voucher 333 restored.');
    await expect.poll(async () => (await rowOf(page, 333).getAttribute('class')) ?? '').not.toContain('void');
    expect(await audit()).toBe(4);
  });

  it('shows a voucher of three lines as it is, and can still cancel it', async () => {
    const { page } = await openDayBook('mira');
    await month(page).selectOption('all');
    await search(page).fill('1519');
    await rowOf(page, 1519).click();
    const view = dialog(page, 'Voucher 1519');
    await view.waitFor();
    expect(await view.getByLabel('Amount (₹)').isDisabled()).toBe(true);
    expect(await view.locator('.posting-lines li').allInnerTexts()).toHaveLength(3);
    expect(await view.getByRole('button', { name: 'Save', exact: true }).count()).toBe(0);
    await view.getByRole('button', { name: 'Cancel Entry' }).click();
    const cancel = dialog(page, 'Cancel voucher no. 1519?');
    await cancel.getByLabel('Reason for cancelling').fill('brought in twice');
    await cancel.getByRole('button', { name: 'Yes, cancel entry' }).click();
    await expect.poll(() => toast(page).innerText()).toBe('Voucher 1519 cancelled.');
  });

  it('gives a data-entry user no edit column and no dialog', async () => {
    const { page } = await openDayBook('dev');
    expect(await table(page).getByRole('button').count()).toBe(0);
    expect(await table(page).locator('thead th').allInnerTexts()).not.toContain('Actions');
    await bodyRows(page).first().click();
    expect(await page.getByRole('dialog').count()).toBe(0);
    await expectAccessible(page, 'the Day Book without edits');
  });
});
