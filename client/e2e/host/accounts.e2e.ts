// The chart of accounts in Chromium against a real nivakha-host: adding, warning, editing,
// deactivating and deleting accounts with every message of the screen, what a data-entry user
// sees, a refused write, the shared year's books (one read, old figures kept while a reload runs),
// and the accessibility check of the list and its dialogs.
import { cpSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { saveAccount } from '../../data/ops/accounts';
import { writeOpenings } from '../../data/ops/openings';
import { cancelVoucher, createVouchers, type NewVoucher } from '../../data/ops/vouchers';
import { listYears } from '../../data/ops/years';
import type { AccountGroup } from '../../data/types';
import { expectAccessible } from '../axe';
import { chromiumPerFile } from '../browser';
import { type AppRun, appState, callApp, dismissWelcome, startApp, waitForPhase } from './app';
import { execute as executeIn, select as selectIn } from './gate';
import { addPcUser, prepareData, setUpPc } from './prepared';

const chromium = chromiumPerFile();
const cleanups = chromium.cleanups;

const ASHA = { name: 'Asha Patel', login: 'asha', pin: '1234' };
const users: Record<string, { id: number; name: string; login: string; role: string }> = {};
let template = '';

/**
 * The books every test starts from (a copy each): the two system accounts; 101 Donations with a
 * receipt of ₹50 in cash; 201 Electricity used only in a cancelled payment; 430 Ramesh Patel, a
 * debtor with an opening of ₹200 balanced by the general fund; 575 Old supplier, never used.
 * Asha is admin, Mira manager, Dev data entry.
 */
beforeAll(async () => {
  template = mkdtempSync(path.join(tmpdir(), 'nivakha-accounts-'));
  await prepareData(template, async (files) => {
    users.asha = { id: await setUpPc(files, ASHA), name: ASHA.name, login: 'asha', role: 'admin' };
    for (const [login, name, role] of [
      ['mira', 'Mira Shah', 'manager'],
      ['dev', 'Dev Joshi', 'dataEntry'],
    ] as const) {
      users[login] = { id: await addPcUser(files, { name, login, pin: '1234', role }), name, login, role };
    }
    const { books } = files;
    const yearId = (await listYears(books))[0]!.id;
    const add = (code: number, group: AccountGroup, nameEn: string) =>
      saveAccount(
        books,
        { code, group, nameEn, nameGu: nameEn, narrationGu: '', narrationEn: '' },
        { isNew: true, yearId, openingPaise: 0 },
      );
    await add(101, 'income', 'Donations');
    await add(201, 'expense', 'Electricity');
    await add(430, 'debtors', 'Ramesh Patel');
    await add(575, 'creditors', 'Old supplier');
    await writeOpenings(books, yearId, [
      [430, 20_000],
      [505, 20_000],
    ]);
    const voucher = (no: number, debit: number, credit: number, amount: number): NewVoucher => ({
      yearId,
      no,
      date: '2025-04-10',
      type: debit === 1999 ? 'receipt' : 'payment',
      mode: 'cash',
      narration: '',
      createdBy: null,
      createdAt: '2025-04-10T10:00:00',
      lines: [
        { accountCode: debit, debit: amount, credit: 0 },
        { accountCode: credit, debit: 0, credit: amount },
      ],
    });
    await createVouchers(books, [voucher(1, 1999, 101, 5_000), voucher(2, 201, 1999, 100)]);
    const [cancelled] = await books.select<{ id: number }>('SELECT id FROM voucher WHERE voucher_no = 2');
    await cancelVoucher(books, {
      id: cancelled!.id,
      reason: 'entered twice',
      userId: null,
      at: '2025-04-11T10:00:00',
    });
  });
});
afterAll(() => rmSync(template, { recursive: true, force: true }));

/** Starts the program on a copy of the books, signs `login` in and opens the chart of accounts. */
async function openChart(login: string, before?: (page: Page) => Promise<void>): Promise<AppRun> {
  const dataHome = mkdtempSync(path.join(tmpdir(), 'nivakha-accounts-run-'));
  cpSync(template, dataHome, { recursive: true });
  cleanups.push(async () => rmSync(dataHome, { recursive: true, force: true }));
  const run = await startApp(chromium.browser, cleanups, { dataHome, prepare: before });
  const { page } = run;
  await waitForPhase(page, 'signIn');
  await dismissWelcome(page);
  const user = users[login]!;
  await callApp(page, 'signedIn', { ...user, active: true, mustChangePin: false, lang: 'en' });
  await waitForPhase(page, 'adminHome');
  await callApp(page, 'chooseOrganisation', (await appState(page)).organisations[0]);
  await waitForPhase(page, 'app');
  await callApp(page, 'go', 'acc');
  await chart(page).getByRole('rowheader', { name: '1999', exact: true }).waitFor();
  cleanups.push(async () => expect(run.errors).toEqual([]));
  return run;
}

const chart = (page: Page) => page.getByRole('table', { name: 'Chart of Accounts' });
const row = (page: Page, code: number) =>
  chart(page).locator('tr', { has: page.getByRole('rowheader', { name: String(code), exact: true }) });
/** The texts of a row's cells: code, name, group, side, opening, closing (and Edit for managers). */
const cells = (page: Page, code: number) => row(page, code).locator('th, td').allInnerTexts();
const toast = (page: Page) => page.locator('.toast');
const dialog = (page: Page, name: string | RegExp) => page.getByRole('dialog', { name });

const select = (page: Page, query: string) => selectIn(page, 'vahro.db', query);
const execute = (page: Page, query: string) => executeIn(page, 'vahro.db', query);

/** Opens the new-account dialog and types a code and a name. */
async function newAccount(page: Page, code: string, name: string) {
  await page.getByRole('button', { name: '+ New account' }).click();
  const form = dialog(page, 'New account');
  await expect
    .poll(() => page.evaluate(() => document.activeElement?.getAttribute('inputmode')))
    .toBe('numeric');
  await page.keyboard.type(code);
  await form.getByLabel('Account name', { exact: true }).fill(name);
  return form;
}

describe('a manager', () => {
  it('adds a bank account by its code, is warned about savings in Debtors, and sees an opening on the other side', async () => {
    const { page } = await openChart('mira');
    await expectAccessible(page, 'the chart of accounts');
    expect(await page.getByLabel('Type', { exact: true }).locator('option').allInnerTexts()).toContain(
      'Debtors (1)',
    );

    // 305: the group Bank and the side DR are filled in from the code; Enter saves.
    let form = await newAccount(page, '305', 'Bank of Baroda');
    expect(await form.getByLabel('Type', { exact: true }).inputValue()).toBe('bank');
    expect(await form.getByLabel('Side').inputValue()).toBe('DR');
    await expect
      .poll(() => form.getByText("Shows on the Dashboard, in bank entries, the Day Book's Bank tab").count())
      .toBe(1);
    await expectAccessible(page, 'the account dialog');
    await form.getByLabel('Account name', { exact: true }).press('Enter');
    await form.waitFor({ state: 'detached' });
    expect(await toast(page).innerText()).toBe('Account saved: 305 Bank of Baroda');
    expect(await cells(page, 305)).toEqual(['305', 'Bank of Baroda', 'Bank', 'DR', '0', '₹0 DR', 'Edit']);
    expect(
      await select(page, 'SELECT acc_group, normal_side, name_gu FROM account WHERE code = 305'),
    ).toEqual([{ acc_group: 'bank', normal_side: 'DR', name_gu: 'Bank of Baroda' }]);

    // A savings account in Debtors: the question first, "Go back" in focus.
    form = await newAccount(page, '431', 'Savings A/c');
    expect(await form.getByLabel('Type', { exact: true }).inputValue()).toBe('debtors');
    await form.getByRole('button', { name: 'Save', exact: true }).click();
    const question = dialog(page, 'Is this type right?');
    await question.waitFor();
    expect(await question.innerText()).toContain(
      'The name looks like a bank account, but the type is "Debtors". Without the "Bank" type it will not show on the Dashboard',
    );
    expect(await page.evaluate(() => document.activeElement?.textContent)).toBe('Go back');
    await expectAccessible(page, 'the type warning');
    await question.getByRole('button', { name: 'Save anyway' }).click();
    await form.waitFor({ state: 'detached' });
    expect(await toast(page).innerText()).toBe('Account saved: 431 Savings A/c');

    // An expense with an opening of ₹500 CR: stored as minus, listed with its side, and the trial
    // balance no longer tallies.
    form = await newAccount(page, '250', 'Repairs');
    await form.getByLabel('Opening balance 2025-26').fill('500');
    await form.getByLabel('Side').selectOption('CR');
    await form.getByRole('button', { name: 'Save', exact: true }).click();
    await form.waitFor({ state: 'detached' });
    expect(await toast(page).innerText()).toBe(
      'Account saved: 250 Repairs. Opening balances now differ by ₹500 – the Trial Balance will not tally until this is fixed.',
    );
    expect((await cells(page, 250)).slice(4, 6)).toEqual(['₹500 CR', '₹500 CR']);
    expect(await select(page, 'SELECT amount_paise FROM opening_balance WHERE account_code = 250')).toEqual([
      { amount_paise: -50_000 },
    ]);
    expect(await page.locator('.table-foot').innerText()).toBe('9 accounts');
  });

  it('shows every field error at once, the first in focus, and the type help on the chosen group', async () => {
    const { page } = await openChart('mira');
    const form = await newAccount(page, '10000', '');
    await form.getByLabel('Opening balance 2025-26').fill('1.234');
    await form.getByRole('button', { name: 'Save', exact: true }).click();
    expect(await form.getByRole('alert').allInnerTexts()).toEqual([
      'The code must be a number from 1 to 9999.',
      'Choose a group.',
      'The name is required.',
      'The amount is not valid (at most 2 decimals).',
    ]);
    expect(await page.evaluate(() => (document.activeElement as HTMLInputElement).value)).toBe('10000');
    await expectAccessible(page, 'the account dialog with errors');
    // Any change clears them.
    await form.getByLabel('Code', { exact: true }).fill('1999');
    expect(await form.getByRole('alert').count()).toBe(0);
    expect(await form.getByLabel('Type', { exact: true }).inputValue()).toBe('cash');

    await form.getByLabel('Type', { exact: true }).selectOption('bank');
    await form.getByRole('button', { name: 'Help: Account types and codes' }).click();
    const help = dialog(page, 'Account types and codes');
    expect(await help.locator('tr.chosen th').innerText()).toBe('Bank');
    expect(
      await help.locator('tr', { hasText: 'Investments' }).first().locator('td').first().innerText(),
    ).toBe('350–399');
    expect(await page.evaluate(() => document.activeElement?.textContent)).toBe('Close');
    await expectAccessible(page, 'the type help');
    await page.keyboard.press('Escape');
    await help.waitFor({ state: 'detached' });
    expect(await form.isVisible()).toBe(true);
    await page.keyboard.press('Escape');
    await form.waitFor({ state: 'detached' });
    // Focus returns to where it was.
    expect(await page.evaluate(() => document.activeElement?.textContent)).toBe('+ New account');
  });

  it('cannot deactivate 1999, 505 or an account with a balance; deactivates and deletes the others', async () => {
    const { page } = await openChart('asha');
    const open = async (code: number) => {
      await row(page, code).click();
      const form = dialog(page, `Edit account – ${code}`);
      await form.waitFor();
      return form;
    };
    for (const code of [1999, 505]) {
      const form = await open(code);
      await form.getByRole('button', { name: 'Deactivate' }).click();
      expect(await form.getByRole('alert').innerText()).toBe(
        'This account is needed by the books and cannot be deactivated.',
      );
      await form.getByRole('button', { name: 'Cancel' }).click();
    }
    let form = await open(430);
    await form.getByRole('button', { name: 'Deactivate' }).click();
    expect(await form.getByRole('alert').innerText()).toBe(
      'Balance ₹200 DR – transfer it to another account first, then deactivate.',
    );
    await form.getByRole('button', { name: 'Delete account' }).click();
    let verdict = dialog(page, 'Account 430 cannot be deleted');
    expect(await verdict.innerText()).toContain(
      'It has an opening balance of ₹200 in 2025-26. If that was a mistake, set the opening balance to zero first; then it can be deleted.',
    );
    await verdict.getByRole('button', { name: 'Close' }).click();
    await form.getByRole('button', { name: 'Cancel' }).click();

    // Used only in a cancelled payment: used all the same, and Deactivate offered instead.
    form = await open(201);
    await form.getByRole('button', { name: 'Delete account' }).click();
    verdict = dialog(page, 'Account 201 cannot be deleted');
    expect(await verdict.getByRole('paragraph').innerText()).toBe(
      'It is used in 1 entries (2025-26). An account with entries keeps its history, so it cannot be deleted. It can be deactivated instead: hidden from lists and the entry form, its history kept.',
    );
    await expectAccessible(page, 'the delete verdict');
    await verdict.getByRole('button', { name: 'Deactivate' }).click();
    await form.waitFor({ state: 'detached' });
    expect(await toast(page).innerText()).toBe('Account deactivated: 201');
    // Inactive accounts are hidden while the organisation hides them.
    await expect.poll(() => row(page, 201).count()).toBe(0);
    expect(await select(page, 'SELECT active FROM account WHERE code = 201')).toEqual([{ active: 0 }]);

    // Never used: the question, "Go back" first, then gone.
    form = await open(575);
    await form.getByRole('button', { name: 'Delete account' }).click();
    const ask = dialog(page, 'Delete account 575 Old supplier?');
    await ask.waitFor();
    expect(await page.evaluate(() => document.activeElement?.textContent)).toBe('Go back');
    expect(await ask.getByRole('button', { name: 'Yes, delete' }).getAttribute('class')).toContain('danger');
    await ask.getByRole('button', { name: 'Yes, delete' }).click();
    await form.waitFor({ state: 'detached' });
    expect(await toast(page).innerText()).toBe('Account 575 deleted.');
    await expect.poll(() => row(page, 575).count()).toBe(0);
    expect(await select(page, 'SELECT count(*) AS n FROM account WHERE code = 575')).toEqual([{ n: 0 }]);
  });

  it('changes the type of an account with an opening without changing any year’s figures', async () => {
    const { page } = await openChart('mira');
    // 2025-26 closed into 2026-27: Ramesh still owes ₹200, the ₹50 of cash came in.
    await execute(
      page,
      'INSERT INTO year_close (year_id, next_label, next_start, next_end, openings_json, user_id, at) ' +
        "VALUES (1, '2026-27', '2026-04-01', '2027-03-31', " +
        '\'[{"code":430,"amount":20000},{"code":505,"amount":25000},{"code":1999,"amount":5000}]\', ' +
        "NULL, '2026-04-02T09:00:00')",
    );
    await callApp(page, 'reload');
    await expect.poll(async () => (await appState(page)).year?.label).toBe('2026-27');
    const openings = () =>
      select(
        page,
        'SELECT o.year_id, o.amount_paise, a.acc_group, a.normal_side FROM opening_balance o ' +
          'JOIN account a ON a.code = o.account_code WHERE o.account_code = 430 ORDER BY o.year_id',
      );
    const before = await openings();
    const sideChangeRefused =
      'This type keeps its balance on the other side, and the closed years 2025-26 hold an opening balance on this account. Reopen those years first – or open a new account of this type and move the balance to it with a transfer voucher.';
    /** Opens 430, chooses Creditors (a CR group) and saves anyway. */
    const toCreditors = async () => {
      await row(page, 430).click();
      const form = dialog(page, 'Edit account – 430');
      await form.waitFor();
      await form.getByLabel('Type', { exact: true }).selectOption('creditors');
      // The balance stays on the side it is: what Ramesh owes is still owed.
      expect(await form.getByLabel('Side').inputValue()).toBe('DR');
      await form.getByRole('button', { name: 'Save', exact: true }).click();
      // 430 is usually a debtor's code: the question first.
      await dialog(page, 'Is this type right?').getByRole('button', { name: 'Save anyway' }).click();
      return form;
    };

    // The closed year holds Ramesh's ₹200: refused, from the open year and from the closed one.
    for (const yearId of [2, 1]) {
      await callApp(page, 'selectYear', yearId);
      await expect.poll(async () => (await appState(page)).year?.id).toBe(yearId);
      const form = await toCreditors();
      await expect.poll(() => form.getByRole('alert').innerText()).toBe(sideChangeRefused);
      await expectAccessible(page, 'the account dialog refusing a new side');
      await form.getByRole('button', { name: 'Cancel' }).click();
      await form.waitFor({ state: 'detached' });
      expect(await openings()).toEqual(before);
    }

    // Once 2025-26 is reopened the type changes, and each year's opening turns with the side.
    await execute(
      page,
      "INSERT INTO year_reopen (year_id, reason, user_id, at) VALUES (1, 'regroup', NULL, '2026-04-03T09:00:00')",
    );
    await callApp(page, 'reload');
    await callApp(page, 'selectYear', 2);
    await expect.poll(async () => (await appState(page)).year?.id).toBe(2);
    const form = await toCreditors();
    await form.waitFor({ state: 'detached' });
    expect(await toast(page).innerText()).toBe('Account saved: 430 Ramesh Patel');
    expect(await openings()).toEqual([
      { year_id: 1, amount_paise: -20_000, acc_group: 'creditors', normal_side: 'CR' },
      { year_id: 2, amount_paise: -20_000, acc_group: 'creditors', normal_side: 'CR' },
    ]);
    await expect
      .poll(() => cells(page, 430))
      .toEqual(['430', 'Ramesh Patel', 'Creditors', 'CR', '₹200 DR', '₹200 DR', 'Edit']);
  });

  it('keeps the dialog open with the host’s text when the database refuses the write', async () => {
    const { page } = await openChart('mira');
    const form = await newAccount(page, '620', 'Hall fund');
    await form.getByLabel('Type', { exact: true }).selectOption('funds');
    // Meanwhile the code is taken behind the screen's back: only the database can refuse it now.
    await execute(
      page,
      "INSERT INTO account_entry (code, name_gu, name_en, narration_gu, narration_en, acc_group, normal_side, is_new, year_id, opening_paise) VALUES (620, 'x', 'x', '', '', 'funds', 'CR', 1, NULL, 0)",
    );
    await form.getByRole('button', { name: 'Save', exact: true }).click();
    await expect
      .poll(() => form.getByRole('alert').innerText())
      .toBe(
        'Could not save. Please try again; if it happens again, close and restart Nivakha. (Details: error returned from database: account code already exists)',
      );
    expect(await form.isVisible()).toBe(true);
    expect(await form.getByLabel('Account name', { exact: true }).inputValue()).toBe('Hall fund');
  });

  it('opens a new account at once when the home asks for one', async () => {
    const { page } = await openChart('mira');
    await callApp(page, 'go', 'home');
    await callApp(page, 'go', 'acc', { newAccount: true });
    await dialog(page, 'New account').waitFor();
    await page.keyboard.press('Escape');
    await dialog(page, 'New account').waitFor({ state: 'detached' });
  });
});

describe('a data-entry user', () => {
  it('sees the chart without any way to change it', async () => {
    const { page } = await openChart('dev');
    expect(await cells(page, 101)).toEqual(['101', 'Donations', 'Income', 'CR', '0', '₹50 CR']);
    expect(await page.getByRole('button', { name: '+ New account' }).count()).toBe(0);
    expect(await chart(page).getByRole('button').count()).toBe(0);
    await row(page, 101).click();
    expect(await page.getByRole('dialog').count()).toBe(0);
    await callApp(page, 'go', 'home');
    await callApp(page, 'go', 'acc', { newAccount: true });
    await row(page, 101).waitFor();
    expect(await page.getByRole('dialog').count()).toBe(0);
    await expectAccessible(page, 'the chart of accounts without edits');
  });
});

describe('the shared year’s books', () => {
  const isYearRead = (body: string | null) => body?.includes('FROM voucher v LEFT JOIN') === true;

  it('are read once for every screen and subscriber on the same year', async () => {
    const reads: string[] = [];
    const { page } = await openChart('mira', async (p) => {
      p.on('request', (r) => {
        if (isYearRead(r.postData())) reads.push(r.url());
      });
    });
    await callApp(page, 'go', 'home');
    await callApp(page, 'go', 'acc');
    await row(page, 101).waitFor();
    // Another subscriber, as the bell and the home cards will be.
    await page.evaluate(() => {
      const store = (window as unknown as { nivakhaApp: { books: { subscribe: (l: () => void) => void } } })
        .nivakhaApp.books;
      store.subscribe(() => undefined);
    });
    expect(reads).toHaveLength(1);
  });

  it('keep the old figures on screen while a reload runs, until the new ones arrive', async () => {
    const { page } = await openChart('mira');
    expect((await cells(page, 1999))[5]).toBe('₹50 DR');
    let release: () => void = () => undefined;
    const held = new Promise<void>((resolve) => (release = resolve));
    await page.route('**/__nivakha/invoke', async (route) => {
      if (isYearRead(route.request().postData())) await held;
      await route.continue();
    });
    await execute(
      page,
      'INSERT INTO voucher_entry (year_id, voucher_no, date, type, mode, narration, created_by, created_at, source_ref, import_flags, lines_json) ' +
        "SELECT 1, 3, '2025-04-12', 'receipt', 'cash', '', NULL, '2025-04-12T10:00:00', NULL, NULL, " +
        '\'[{"account":1999,"debit":2500,"credit":0},{"account":101,"debit":0,"credit":2500}]\'',
    );
    await callApp(page, 'reload');
    await expect
      .poll(() =>
        page.evaluate(
          () =>
            (
              window as unknown as { nivakhaApp: { books: { getSnapshot: () => { reading: boolean } } } }
            ).nivakhaApp.books.getSnapshot().reading,
        ),
      )
      .toBe(true);
    expect((await cells(page, 1999))[5]).toBe('₹50 DR');
    expect(await chart(page).getByText('Loading…').count()).toBe(0);
    expect(await page.getByRole('button', { name: '+ New account' }).isEnabled()).toBe(true);
    release();
    await expect.poll(async () => (await cells(page, 1999))[5]).toBe('₹75 DR');
  });
});
