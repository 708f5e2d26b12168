// The ledger and the statements in Chromium against a real nivakha-host: the period and its
// errors, the account from the navigation target, the narration swapped for cash, the statements'
// tabs and zero-balance setting, the print preview's keys and focus, and the accessibility check of
// each. What comes out on paper is checked in the real window (reportsWindow.e2e.ts).
import { execFileSync } from 'node:child_process';
import { cpSync, mkdirSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { readCsv } from '../../books/export/readCsv.fixture';
import { saveAccount } from '../../data/ops/accounts';
import { writeOpenings } from '../../data/ops/openings';
import { cancelVoucher, createVouchers, type NewVoucher } from '../../data/ops/vouchers';
import { listYears } from '../../data/ops/years';
import type { AccountGroup } from '../../data/types';
import { expectAccessible } from '../axe';
import { chromiumPerFile } from '../browser';
import { type AppRun, appState, callApp, dismissWelcome, startApp, waitForPhase } from './app';
import { select } from './gate';
import { requireFile, sqlTool } from './paths';
import { prepareData, setUpPc } from './prepared';

const chromium = chromiumPerFile();
const cleanups = chromium.cleanups;
let template = '';
let asha = 0;

/**
 * Cash opens at ₹5,000 against the general fund; donations of ₹1,000 in April (no narration: the
 * account's own narration stands in) and ₹500 in May; ₹300 of electricity from the bank in May,
 * and a cancelled payment. 302 is a bank that never moved.
 */
beforeAll(async () => {
  template = mkdtempSync(path.join(tmpdir(), 'nivakha-reports-'));
  await prepareData(template, async (files) => {
    asha = await setUpPc(files, { name: 'Asha Patel', login: 'asha', pin: '1234' });
    const { books } = files;
    const yearId = (await listYears(books))[0]!.id;
    const add = (code: number, group: AccountGroup, nameEn: string, narrationEn = '') =>
      saveAccount(
        books,
        { code, group, nameEn, nameGu: nameEn, narrationGu: narrationEn, narrationEn },
        { isNew: true, yearId, openingPaise: 0 },
      );
    await add(101, 'income', 'Donations', 'Donation received');
    await add(102, 'income', 'Rent');
    await add(201, 'expense', 'Electricity');
    await add(301, 'bank', 'Bank of Baroda');
    await add(302, 'bank', 'State Bank');
    await writeOpenings(books, yearId, [
      [1999, 500_000],
      [301, 100_000],
      [505, 600_000],
    ]);
    const voucher = (
      no: number,
      date: string,
      debit: number,
      credit: number,
      amount: number,
      narration = '',
    ): NewVoucher => ({
      yearId,
      no,
      date,
      type: debit === 1999 ? 'receipt' : 'payment',
      mode: debit === 301 || credit === 301 ? 'bank' : 'cash',
      narration,
      createdBy: null,
      createdAt: `${date}T10:00:00`,
      lines: [
        { accountCode: debit, debit: amount, credit: 0 },
        { accountCode: credit, debit: 0, credit: amount },
      ],
    });
    await createVouchers(books, [
      voucher(1, '2025-04-10', 1999, 101, 100_000),
      voucher(2, '2025-05-02', 1999, 101, 50_000, 'Seva fund'),
      voucher(3, '2025-05-10', 201, 301, 30_000, 'May bill'),
      voucher(4, '2025-05-11', 201, 1999, 999_00),
    ]);
    const [cancelled] = await books.select<{ id: number }>('SELECT id FROM voucher WHERE voucher_no = 4');
    await cancelVoucher(books, {
      id: cancelled!.id,
      reason: 'entered twice',
      userId: null,
      at: '2025-05-12T10:00:00',
    });
  });
});
afterAll(() => rmSync(template, { recursive: true, force: true }));

async function open(screen: string, target?: object): Promise<AppRun> {
  const dataHome = mkdtempSync(path.join(tmpdir(), 'nivakha-reports-run-'));
  cpSync(template, dataHome, { recursive: true });
  cleanups.push(async () => rmSync(dataHome, { recursive: true, force: true }));
  const run = await startApp(chromium.browser, cleanups, { dataHome });
  const { page } = run;
  await waitForPhase(page, 'signIn');
  await dismissWelcome(page);
  await callApp(page, 'signedIn', {
    id: asha,
    name: 'Asha Patel',
    login: 'asha',
    role: 'admin',
    active: true,
    mustChangePin: false,
    lang: 'en',
  });
  await waitForPhase(page, 'adminHome');
  await callApp(page, 'chooseOrganisation', (await appState(page)).organisations[0]);
  await waitForPhase(page, 'app');
  await callApp(page, 'go', screen, target);
  cleanups.push(async () => expect(run.errors).toEqual([]));
  return run;
}

const ledgerTable = (page: Page) => page.getByRole('table', { name: 'Ledgers' });
const rowTexts = (page: Page) =>
  ledgerTable(page)
    .locator('tbody tr')
    .evaluateAll((rows) =>
      rows.map((r) =>
        [...r.querySelectorAll('td, th')].map((c) => (c as HTMLElement).innerText.replace(/\n/g, ' / ')),
      ),
    );
const stats = (page: Page) =>
  page
    .locator('.stat-strip > div')
    .evaluateAll((items) => items.map((i) => (i as HTMLElement).innerText.replace(/\n/g, ': ')));
const count = (page: Page) => page.locator('.ledger-count').innerText();

describe('the ledger', () => {
  it('starts on the account of the navigation target, and moves the opening forward to From', async () => {
    const { page } = await open('ledger', { accountCode: 101 });
    await expect.poll(() => count(page)).toBe('2 entries');
    await expectAccessible(page, 'the ledger');
    const from = page.getByLabel('From', { exact: true });
    await from.fill('1-5');
    await from.blur();
    expect(await from.inputValue()).toBe('01-05-2025');
    await page.getByLabel('To', { exact: true }).fill('31-05-2025');
    await expect.poll(() => count(page)).toBe('1 entries');
    expect(await stats(page)).toEqual([
      'Opening balance on 01-05-2025: ₹1,000 CR',
      'Closing balance on 31-05-2025: ₹1,500 CR',
      'Total credit: ₹500',
      'Total debit: ₹0',
    ]);
    expect(await rowTexts(page)).toEqual([
      ['', '01-05-2025', '', 'Opening balance on 01-05-2025', '', '', '₹1,000 CR'],
      ['1', '02-05-2025', '2', 'Seva fund / 1999 · CASH IN HAND', '500', '', '₹1,500 CR'],
      ['', '', '', 'Total', '500', '0', '₹1,500 CR'],
    ]);

    // From after To: no figures, no rows.
    await from.fill('01-06-2025');
    await expect
      .poll(() => page.getByRole('alert').allInnerTexts())
      .toEqual(['The From date cannot be after the To date.']);
    expect((await stats(page)).map((s) => s.split(': ')[1])).toEqual(['–', '–', '–', '–']);
    expect(await page.getByRole('button', { name: 'Print', exact: true }).isDisabled()).toBe(true);
    // Nothing is counted or loading: the table repeats why it is empty.
    expect(await count(page)).toBe('');
    expect(await page.locator('.ledger-table tbody').innerText()).toBe(
      'The From date cannot be after the To date.',
    );
    await page.getByRole('button', { name: 'Whole year' }).click();
    expect(await page.locator('.toast').innerText()).toBe('Showing the whole year: 01-04-2025 – 31-03-2026');
    await expect.poll(() => count(page)).toBe('2 entries');
  });

  it('swaps the narration column for cash, leaves cancelled vouchers out, and prints from the preview', async () => {
    const { page } = await open('ledger', { accountCode: 1999 });
    await expect.poll(() => count(page)).toBe('2 entries');
    // The donation without a narration names the donation account, and no second line.
    expect((await rowTexts(page)).slice(1, 3).map((r) => r[3])).toEqual([
      '101 · Donations',
      '101 · Donations / Seva fund',
    ]);

    const print = page.getByRole('button', { name: 'Print', exact: true });
    await print.click();
    const preview = page.getByRole('dialog', { name: 'Print preview' });
    await expect.poll(() => preview.getAttribute('data-state')).toBe('ready');
    expect(await page.evaluate(() => document.activeElement?.textContent)).toBe('Save PDF');
    expect(await preview.locator('.pv-print .pp-page').count()).toBe(1);
    expect(await preview.locator('.pv-pages .pp-foot').innerText()).toMatch(
      /Page 1 of 1 · Made with Nivakha/,
    );
    await expectAccessible(page, 'the print preview');
    // Escape closes it; focus goes back to Print.
    await page.keyboard.press('Escape');
    await preview.waitFor({ state: 'detached' });
    expect(await page.evaluate(() => document.activeElement?.textContent)).toBe('Print');
  });

  it('shows a bank without entries at ₹0 and has nothing to print for it', async () => {
    const { page } = await open('ledger', { accountCode: 302 });
    await expect.poll(() => count(page)).toBe('0 entries');
    expect(await rowTexts(page)).toEqual([
      ['', '01-04-2025', '', 'Opening balance on 01-04-2025', '', '', '₹0 DR'],
      ['', '', '', 'Total', '0', '0', '₹0 DR'],
    ]);
    await page.getByRole('button', { name: 'Print', exact: true }).click();
    expect(await page.locator('.toast').innerText()).toBe(
      'No data to print – 01-04-2025 to 31-03-2026 · Financial year 2025-26',
    );
    await page.getByRole('button', { name: 'Export', exact: true }).click();
    expect(await page.locator('.toast').innerText()).toBe(
      'No data to export – 01-04-2025 to 31-03-2026 · Financial year 2025-26',
    );
    // Change leaves no account chosen.
    await page.getByRole('button', { name: 'Change' }).click();
    await expect.poll(() => count(page)).toBe('Choose account');
  });
});

describe('the statements', () => {
  it('moves between its tabs by the arrow keys, and lists zero balances as the setting says', async () => {
    const { page } = await open('stmt');
    const side = (n: number) =>
      page
        .locator(`.statement-side >> nth=${n}`)
        .locator('tbody tr:not(.filler)')
        .evaluateAll((rows) => rows.map((r) => (r as HTMLElement).innerText.replace(/\s+/g, ' ').trim()));
    await expect.poll(() => side(0)).toEqual(['201 Electricity 300', 'Surplus 1,200']);
    expect(await side(1)).toEqual(['101 Donations 1,500']);
    await expectAccessible(page, 'income and expenditure');

    // Left from the first tab wraps to the last (the table of schedule lines, shown to an admin).
    const selected = (name: string) =>
      page.getByRole('tab', { name, exact: true }).getAttribute('aria-selected');
    await page.getByRole('tab', { name: 'Income & expenditure' }).press('ArrowLeft');
    expect(await selected('Schedule lines')).toBe('true');
    for (const name of ['Schedule lines', 'Receipts & payments', 'Schedule IX', 'Schedule VIII']) {
      await page.getByRole('tab', { name, exact: true }).press('ArrowLeft');
    }
    expect(await selected('Trial balance')).toBe('true');
    const lines = (selector: string) =>
      page
        .locator(selector)
        .evaluateAll((rows) => rows.map((r) => (r as HTMLElement).innerText.replace(/\s+/g, ' ').trim()));
    // Cash 5,000 + 1,500 (the cancelled payment counts nowhere); 505 holds its opening of 6,000.
    expect(await lines('.trial-balance tbody tr')).toEqual([
      '101 Donations Income 1,500',
      '201 Electricity Expenses 300',
      '301 Bank of Baroda Bank 700',
      '505 GENERAL FUND (INCOME AND EXPENDITURE) Capital / Trust fund 6,000',
      '1999 CASH IN HAND Cash 6,500',
    ]);
    expect(await lines('.trial-balance tfoot tr')).toEqual(['Total 7,500 7,500', 'Difference 0']);
    await expectAccessible(page, 'the trial balance');

    await page.getByRole('tab', { name: 'Trial balance' }).press('ArrowRight');
    expect(await selected('Schedule VIII')).toBe('true');
    await page.getByRole('tab', { name: 'Income & expenditure' }).click();
    await page.getByRole('tab', { name: 'Income & expenditure' }).press('ArrowRight');
    await expect.poll(() => lines('.statement-banner')).toEqual(['✓ The balance sheet tallies.']);
    expect(await side(0)).toEqual([
      'Capital / Trust fund',
      '505 GENERAL FUND (INCOME AND EXPENDITURE) + surplus 7,200',
    ]);
    expect(await side(1)).toEqual(['Bank', '301 Bank of Baroda 700', 'Cash', '1999 Cash in hand 6,500']);
    await expectAccessible(page, 'the balance sheet');

    // With zero balances shown, the idle Rent account and the idle bank appear.
    await callApp(page, 'setConfig', 'hideZeroBalances', false);
    await expect
      .poll(() => side(1))
      .toEqual(['Bank', '301 Bank of Baroda 700', '302 State Bank 0', 'Cash', '1999 Cash in hand 6,500']);
    await page.getByRole('tab', { name: 'Balance sheet' }).press('ArrowLeft');
    await expect.poll(() => side(1)).toEqual(['101 Donations 1,500', '102 Rent 0']);
  });

  const sides = (page: Page) =>
    page
      .locator('.statement-side')
      .evaluateAll((tables) =>
        tables.map((table) =>
          [...table.querySelectorAll('tbody tr:not(.filler)')].map((r) =>
            (r as HTMLElement).innerText.replace(/\s+/g, ' ').trim(),
          ),
        ),
      );
  const totals = (page: Page) =>
    page
      .locator('.statement-side tfoot')
      .evaluateAll((feet) => feet.map((f) => (f as HTMLElement).innerText.replace(/\s+/g, ' ').trim()));

  it('shows Schedule VIII, Schedule IX and the receipts and payments on their lines', async () => {
    const { page } = await open('stmt');
    await page.getByRole('tab', { name: 'Schedule VIII', exact: true }).click();
    await expect
      .poll(() => sides(page))
      .toEqual([
        [
          'Income and expenditure account',
          '505 Balance as per last balance sheet 6,000',
          'Add: surplus as per income and expenditure account 1,200',
        ],
        [
          'Cash and bank balances',
          'In savings accounts',
          '301 Bank of Baroda 700',
          'With the manager',
          '1999 Cash in hand 6,500',
        ],
      ]);
    expect(await totals(page)).toEqual(['Total 7,200', 'Total 7,200']);
    // The organisation has no registration number: the caption names the date alone.
    expect(await page.locator('.statement-caption').innerText()).toBe('as on 31-03-2026');
    await expectAccessible(page, 'Schedule VIII');

    await page.getByRole('tab', { name: 'Schedule VIII', exact: true }).press('ArrowRight');
    await expect
      .poll(() => sides(page))
      .toEqual([
        ['Establishment expenses', '201 Electricity 300', 'Surplus carried over to the balance sheet 1,200'],
        ['Donations in cash or kind', '101 Donations 1,500'],
      ]);
    expect(await totals(page)).toEqual(['Total 1,500', 'Total 1,500']);
    await expectAccessible(page, 'Schedule IX');

    // The cancelled payment counts nowhere; cash and bank close as the books do.
    await page.getByRole('tab', { name: 'Schedule IX', exact: true }).press('ArrowRight');
    await expect
      .poll(() => sides(page))
      .toEqual([
        [
          'Opening balances',
          '1999 Cash in hand 5,000',
          '301 Bank of Baroda 1,000',
          'During the year',
          '101 Donations 1,500',
        ],
        [
          'During the year',
          '201 Electricity 300',
          'Closing balances',
          '1999 Cash in hand 6,500',
          '301 Bank of Baroda 700',
        ],
      ]);
    expect(await totals(page)).toEqual(['Total 7,500', 'Total 7,500']);
    await expectAccessible(page, 'receipts and payments');
  });

  it('moves an account to another line from the table of lines and from the account dialog', async () => {
    const run = await open('stmt');
    const { page } = run;
    await page.getByRole('tab', { name: 'Schedule lines', exact: true }).click();
    const line = page.getByRole('combobox', { name: 'Schedule line of 101 Donations' });
    expect(await line.inputValue()).toBe('donations');
    // 505 stands on the Income and Expenditure Account alone.
    expect(await page.getByRole('combobox', { name: /^Schedule line of 505 / }).isDisabled()).toBe(true);
    await expectAccessible(page, 'the table of schedule lines');
    await line.focus();
    await line.selectOption('grants');
    await expect.poll(() => page.locator('.toast').innerText()).toBe('Schedule line saved: 101 Donations');
    await page.getByRole('tab', { name: 'Schedule IX', exact: true }).click();
    await expect.poll(async () => (await sides(page))[1]).toEqual(['Grants', '101 Donations 1,500']);

    // The dialog shows the line chosen; a line whose write fails leaves the account saved, and says so.
    await callApp(page, 'go', 'acc');
    await page.getByRole('button', { name: 'Edit account – 101' }).click();
    const dialog = page.getByRole('dialog');
    const dialogLine = dialog.getByLabel('Schedule line', { exact: true });
    expect(await dialogLine.inputValue()).toBe('grants');
    expect(await dialog.locator('.field-hint').allInnerTexts()).toContain('Schedule IX');
    await expectAccessible(page, 'the account dialog');
    const fault = path.join(run.dataFolder, 'vahro.db');
    execFileSync(requireFile(sqlTool), [
      fault,
      "CREATE TRIGGER test_fault BEFORE UPDATE ON setting WHEN NEW.key = 'schedule.map' " +
        "BEGIN SELECT RAISE(ABORT, 'a write made to fail by the test'); END;",
    ]);
    await dialogLine.selectOption('otherIncome');
    await dialog.getByLabel('Account name', { exact: true }).fill('Donations received');
    await dialog.getByRole('button', { name: 'Save' }).click();
    await expect
      .poll(() => page.locator('.toast').innerText())
      .toBe(
        'Account saved: 101 Donations received. Its schedule line was not saved: ' +
          'error returned from database: a write made to fail by the test',
      );
    await dialog.waitFor({ state: 'detached' });
    execFileSync(requireFile(sqlTool), [fault, 'DROP TRIGGER test_fault;']);

    // Back to its usual line from the dialog: the choice is removed from the books.
    await page.getByRole('button', { name: 'Edit account – 101' }).click();
    expect(await dialogLine.inputValue()).toBe('grants');
    await dialogLine.selectOption('donations');
    await dialog.getByRole('button', { name: 'Save' }).click();
    await expect.poll(() => page.locator('.toast').innerText()).toBe('Account saved: 101 Donations received');
    expect(await select(page, 'vahro.db', "SELECT value FROM setting WHERE key = 'schedule.map'")).toEqual([
      { value: '{}' },
    ]);
  });
});

describe('exports', () => {
  it('writes the trial balance the screen shows as CSV, in the folder last used', async () => {
    const { page, dataHome } = await open('stmt');
    await page.getByRole('tab', { name: 'Trial balance' }).click();
    const screenRows = await page
      .locator('.trial-balance tbody tr, .trial-balance tfoot tr')
      .evaluateAll((rows) =>
        rows.map((r) => [...r.querySelectorAll('td, th')].map((c) => (c as HTMLElement).innerText.trim())),
      );
    expect(screenRows).toHaveLength(7);

    // The dialog proposes the PDF's name with .csv in Documents; the folder chosen is remembered.
    const folder = path.join(dataHome, 'For the auditor');
    mkdirSync(folder);
    const exportTo = async (chosen: string) => {
      await page.evaluate(
        (p) =>
          (
            window as unknown as { nivakhaHost: { answerSaveDialog(p: string): void } }
          ).nivakhaHost.answerSaveDialog(p),
        chosen,
      );
      await page.getByRole('button', { name: 'Export', exact: true }).click();
      await expect.poll(() => page.locator('.toast').innerText()).toMatch(/^CSV saved: /);
      return page.locator('.toast').innerText();
    };
    expect(await exportTo(path.join(folder, 'tb'))).toBe(`CSV saved: ${path.join(folder, 'tb.csv')}`);
    await exportTo(path.join(folder, 'again.CSV'));
    const asked = await page.evaluate(() =>
      (window as unknown as { nivakhaHost: { saveDialogsAsked(): { defaultPath: string }[] } }).nivakhaHost
        .saveDialogsAsked()
        .map((d) => d.defaultPath),
    );
    const name = /^TrialBalance_as-on-\d\d-\d\d-\d{4}_[A-Za-z0-9-]+\.csv$/;
    expect(path.dirname(asked[0]!)).toBe(dataHome);
    expect(path.basename(asked[0]!)).toMatch(name);
    expect(path.dirname(asked[1]!)).toBe(folder);

    // Re-read, it is the table on the screen: the same rows, the figures as plain numbers.
    const text = readFileSync(path.join(folder, 'tb.csv'), 'utf8');
    expect(readFileSync(path.join(folder, 'again.CSV'), 'utf8')).toBe(text);
    const [header, ...rows] = readCsv(text);
    expect(header).toEqual(['Code', 'Account', 'Group', 'Debit (₹)', 'Credit (₹)']);
    const shown = (figure: string) =>
      figure === '' ? '' : Number(figure).toLocaleString('en-IN', { maximumFractionDigits: 2 });
    expect(
      rows.map((r) => r.map((cell, i) => (i >= 3 ? shown(cell) : cell)).filter((c) => c !== '')),
    ).toEqual(screenRows.map((r) => r.filter((c) => c !== '')));
  });

  it('writes Schedule VIII, Schedule IX and the receipts and payments as CSV, as their prints show them', async () => {
    const { page, dataHome } = await open('stmt');
    // Electricity moved to a line whose name holds a comma.
    await page.getByRole('tab', { name: 'Schedule lines', exact: true }).click();
    await page.getByRole('combobox', { name: 'Schedule line of 201 Electricity' }).selectOption('ratesTaxes');
    await expect.poll(() => page.locator('.toast').innerText()).toBe('Schedule line saved: 201 Electricity');

    const preview = page.getByRole('dialog', { name: 'Print preview' });
    const shown = (figure: string) =>
      figure === '' ? '' : Number(figure).toLocaleString('en-IN', { maximumFractionDigits: 2 });
    const files: Record<string, string> = {};
    for (const [tab, file, kind] of [
      ['Schedule VIII', 's8', 'ScheduleVIII_as-on-\\d\\d-\\d\\d-\\d{4}'],
      ['Schedule IX', 's9', 'ScheduleIX_FY2025-26'],
      ['Receipts & payments', 'rp', 'ReceiptsPayments_FY2025-26'],
    ] as const) {
      await page.getByRole('tab', { name: tab, exact: true }).click();
      await page.getByRole('button', { name: 'Print', exact: true }).click();
      await expect.poll(() => preview.getAttribute('data-state')).toBe('ready');
      // Each side of the page as code, text and amount: its heading, lines and accounts, its total.
      const printed = await preview
        .locator('.pv-pages .pp-side')
        .evaluateAll((sides) =>
          sides.map((side) =>
            [...side.children]
              .filter((part) => !part.classList.contains('pp-sfill'))
              .map((part) =>
                part.classList.contains('pp-srow')
                  ? [...part.children].map((cell) => cell.textContent ?? '')
                  : ['', part.textContent ?? '', ''],
              ),
          ),
        );
      await page.keyboard.press('Escape');
      await preview.waitFor({ state: 'detached' });

      const chosen = path.join(dataHome, `${file}.csv`);
      await page.evaluate(
        (p) =>
          (
            window as unknown as { nivakhaHost: { answerSaveDialog(p: string): void } }
          ).nivakhaHost.answerSaveDialog(p),
        chosen,
      );
      await page.getByRole('button', { name: 'Export', exact: true }).click();
      await expect.poll(() => page.locator('.toast').innerText()).toBe(`CSV saved: ${chosen}`);
      const proposed = await page.evaluate(() =>
        (window as unknown as { nivakhaHost: { saveDialogsAsked(): { defaultPath: string }[] } }).nivakhaHost
          .saveDialogsAsked()
          .map((d) => d.defaultPath),
      );
      expect(path.basename(proposed.at(-1)!)).toMatch(new RegExp(`^${kind}_[A-Za-z0-9-]+\\.csv$`));

      // The two sides side by side under one header row, the totals on the last line: read back,
      // each side is its printed column, the figures the printed amounts as plain numbers.
      const text = readFileSync(chosen, 'utf8');
      files[file] = text;
      const [header, ...rows] = readCsv(text);
      expect([header![0], header![2], header![3], header![5]]).toEqual(['Code', 'Amount', 'Code', 'Amount']);
      const side = (at: number) => [
        ['', header![at + 1]!, ''],
        ...rows
          .map((r) => r.slice(at, at + 3))
          .filter((cells) => cells.some((c) => c !== ''))
          .map(([code, label, figure]) => [code, label, shown(figure!)]),
      ];
      expect([side(0), side(3)], tab).toEqual(printed);
    }
    // Quoted where a field holds a comma; figures with two decimals, no grouping; CR LF line ends.
    expect(files.s9).toContain('\r\n,"Rates, taxes and cesses",,');
    expect(readCsv(files.s9!).at(-1)).toEqual(['', 'Total', '1500.00', '', 'Total', '1500.00']);
    expect(readCsv(files.rp!)[2]).toEqual([
      '1999',
      'Cash in hand',
      '5000.00',
      '201',
      'Electricity',
      '300.00',
    ]);
  });
});
