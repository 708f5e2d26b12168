// Year-End Closing in Chromium against a real nivakha-host, on 2 April 2026: the checks (a backup
// dated yesterday marks its check until "Back up now"), closing 2025-26 into a new 2026-27 with the
// balance-sheet openings and 505 raised by the surplus, the closed year read-only, reopening with a
// reason and closing again over the openings that change, an early close, the refusal to reopen an
// earlier year while a later one is closed, adding the earlier year, and what a data-entry user sees.
import { cpSync, mkdtempSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { saveAccount } from '../../data/ops/accounts';
import { createVouchers, type NewVoucher } from '../../data/ops/vouchers';
import { listYears } from '../../data/ops/years';
import { writeSetting } from '../../data/session';
import { expectAccessible } from '../axe';
import { chromiumPerFile } from '../browser';
import { type AppRun, appState, callApp, dismissWelcome, startApp, waitForBooks, waitForPhase } from './app';
import { execute, hasText, poll, select, visible } from './gate';
import { addPcUser, prepareData, setUpPc } from './prepared';

const chromium = chromiumPerFile();
const cleanups = chromium.cleanups;

const ASHA = { name: 'Asha Patel', login: 'asha', pin: '1234' };
const users: Record<string, { id: number; name: string; login: string; role: string }> = {};
let template = '';

const voucher = (yearId: number, no: number, debit: number, credit: number, rupees: number): NewVoucher => ({
  yearId,
  no,
  date: '2025-06-10',
  type: debit === 1999 ? 'receipt' : 'payment',
  mode: 'cash',
  narration: '',
  createdBy: null,
  createdAt: '2025-06-10T10:00:00',
  lines: [
    { accountCode: debit, debit: rupees * 100, credit: 0 },
    { accountCode: credit, debit: 0, credit: rupees * 100 },
  ],
});

/**
 * 2025-26 with income of ₹1,00,000 (101 Donations) and expenses of ₹60,000 (201 Salaries), both in
 * cash, and the last backup taken yesterday. Asha is admin, Dev data entry.
 */
beforeAll(async () => {
  template = mkdtempSync(path.join(tmpdir(), 'nivakha-year-'));
  await prepareData(template, async (files) => {
    users.asha = { id: await setUpPc(files, ASHA), name: ASHA.name, login: 'asha', role: 'admin' };
    const dev = await addPcUser(files, { name: 'Dev Joshi', login: 'dev', pin: '1234', role: 'dataEntry' });
    users.dev = { id: dev, name: 'Dev Joshi', login: 'dev', role: 'dataEntry' };
    const { books } = files;
    const yearId = (await listYears(books))[0]!.id;
    for (const [code, group, nameEn] of [
      [101, 'income', 'Donations'],
      [201, 'expense', 'Salaries'],
    ] as const) {
      await saveAccount(
        books,
        { code, group, nameEn, nameGu: nameEn, narrationGu: '', narrationEn: '' },
        { isNew: true, yearId, openingPaise: 0 },
      );
    }
    await createVouchers(books, [
      voucher(yearId, 1, 1999, 101, 100_000),
      voucher(yearId, 2, 201, 1999, 60_000),
    ]);
    await writeSetting(books, 'backup.lastAt', '2026-04-01T18:30:00');
  });
});
afterAll(() => rmSync(template, { recursive: true, force: true }));

const toast = (page: Page) => page.locator('.toast');

/** A fresh copy of the books, the clock at `time`, the user signed in with the year screen open. */
async function openYearScreen(login: string, time = new Date(2026, 3, 2, 10, 0, 0)): Promise<AppRun> {
  const dataHome = mkdtempSync(path.join(tmpdir(), 'nivakha-year-run-'));
  cpSync(template, dataHome, { recursive: true });
  cleanups.push(async () => rmSync(dataHome, { recursive: true, force: true }));
  const run = await startApp(chromium.browser, cleanups, {
    dataHome,
    prepare: (page) => page.clock.install({ time }),
  });
  cleanups.push(async () => expect(run.errors).toEqual([]));
  const { page } = run;
  await waitForPhase(page, 'signIn');
  await dismissWelcome(page);
  await callApp(page, 'signedIn', { ...users[login]!, active: true, mustChangePin: false, lang: 'en' });
  await waitForPhase(page, 'adminHome');
  await callApp(page, 'chooseOrganisation', (await appState(page)).organisations[0]);
  await waitForPhase(page, 'app');
  await waitForBooks(page);
  await callApp(page, 'go', 'year');
  return run;
}

const check = (page: Page, title: string) =>
  page.locator('li.check', { has: page.getByRole('heading', { name: title }) });
const closeButton = (page: Page) => page.getByRole('button', { name: 'Close the year', exact: true });

async function pickYear(page: Page, label: string): Promise<void> {
  const years = (await appState(page)).years as { id: number; label: string }[];
  await callApp(page, 'selectYear', years.find((y) => y.label === label)!.id);
}

/** A cash receipt into 101 through the channel, as an entry screen would make it. */
function receipt(page: Page, yearId: number, no: number, rupees: number) {
  const lines = [
    { account: 1999, debit: rupees * 100, credit: 0 },
    { account: 101, debit: 0, credit: rupees * 100 },
  ];
  return execute(
    page,
    'vahro.db',
    'INSERT INTO voucher_entry (year_id, voucher_no, date, type, mode, narration, created_by, created_at, ' +
      "source_ref, import_flags, lines_json) VALUES ($1, $2, '2025-07-01', 'receipt', 'cash', '', NULL, " +
      "'2026-04-02T10:00:00', NULL, NULL, $3)",
    [yearId, no, JSON.stringify(lines)],
  );
}

const openings = (page: Page, label: string) =>
  select(
    page,
    'vahro.db',
    'SELECT o.account_code AS code, o.amount_paise AS amount FROM opening_balance o ' +
      'JOIN financial_year y ON y.id = o.year_id WHERE y.label = $1 ORDER BY o.account_code',
    [label],
  );

describe('closing a year', () => {
  it('waits for a backup today, closes into the next year, locks the year, reopens and closes again', async () => {
    const usb = mkdtempSync(path.join(tmpdir(), 'nivakha-year-stick-'));
    cleanups.push(async () => rmSync(usb, { recursive: true, force: true }));
    const run = await openYearScreen('asha');
    const { page } = run;
    await visible(page.getByRole('heading', { name: 'Before closing 2025-26' }));
    await hasText(check(page, 'Trial balance tallies').locator('p').first(), 'OK.');
    await hasText(
      check(page, 'All entries inside the year').locator('p').first(),
      '2 entries, all between 01-04-2025 and 31-03-2026.',
    );
    const backupCheck = check(page, 'Backup');
    await hasText(backupCheck.locator('.check-mark'), '!');
    await hasText(backupCheck.locator('p').first(), 'Take a backup today (to a USB stick) before closing.');
    expect(await closeButton(page).isDisabled()).toBe(true);
    await visible(page.getByText('The button turns on when every check is green.'));
    await expectAccessible(page, 'the year screen before closing');

    run.server.dialogs.folder = usb;
    await backupCheck.getByRole('button', { name: 'Back up now' }).click();
    await poll(async () => (await backupCheck.locator('.check-mark').textContent()) ?? '').toBe('✓');
    await hasText(backupCheck.locator('p').first(), 'Backup taken today at 10:00.');
    expect(readdirSync(usb).sort()).toEqual([
      expect.stringMatching(/^001-VWT-20260402-1000\d\d\.db$/),
      expect.stringMatching(/^001-VWT-20260402-1000\d\d\.system\.db$/),
    ]);
    await visible(page.getByText('Everything is ready.'));

    // The checks are worked out again when the close is confirmed: a backup date that went back
    // meanwhile refuses it, and the checks then show why.
    const [taken] = (await select(
      page,
      'vahro.db',
      "SELECT value FROM setting WHERE key = 'backup.lastAt'",
    )) as {
      value: string;
    }[];
    await closeButton(page).click();
    let dialog = page.getByRole('dialog', { name: 'Close 2025-26?' });
    await visible(dialog);
    await execute(
      page,
      'vahro.db',
      "UPDATE setting SET value = '2026-04-01T18:30:00' WHERE key = 'backup.lastAt'",
    );
    await dialog.getByRole('button', { name: 'Close the year' }).click();
    await hasText(toast(page), 'Not every check is green.');
    await dialog.waitFor({ state: 'detached' });
    await hasText(backupCheck.locator('.check-mark'), '!');
    expect(
      await select(page, 'vahro.db', "SELECT status FROM financial_year WHERE label = '2025-26'"),
    ).toEqual([{ status: 'open' }]);
    await execute(page, 'vahro.db', "UPDATE setting SET value = $1 WHERE key = 'backup.lastAt'", [
      taken!.value,
    ]);
    await callApp(page, 'reload');
    await visible(page.getByText('Everything is ready.'));

    await closeButton(page).click();
    dialog = page.getByRole('dialog', { name: 'Close 2025-26?' });
    await visible(dialog);
    await hasText(
      dialog.locator('.warning-note'),
      'After this no entry in 2025-26 can be added or changed. 2026-27 begins.',
    );
    await expectAccessible(page, 'the close dialog');
    await dialog.getByRole('button', { name: 'Close the year' }).click();
    await hasText(toast(page), '2025-26 is closed. 2026-27 is now open.');
    await poll(async () => (await appState(page)).year?.label).toBe('2026-27');
    // Cash carries its ₹40,000; 505 takes the surplus of ₹40,000; income and expenses start at 0.
    expect(await openings(page, '2026-27')).toEqual([
      { code: 101, amount: 0 },
      { code: 201, amount: 0 },
      { code: 505, amount: 4_000_000 },
      { code: 1999, amount: 4_000_000 },
    ]);
    const [closed] = (await select(
      page,
      'vahro.db',
      "SELECT id, status FROM financial_year WHERE label = '2025-26'",
    )) as {
      id: number;
      status: string;
    }[];
    expect(closed!.status).toBe('closed');
    await expect(receipt(page, closed!.id, 3, 500)).rejects.toThrow('year is closed');

    // The closed year: what it means, and reopening it with a reason.
    await pickYear(page, '2025-26');
    await visible(page.getByRole('heading', { name: '2025-26 is closed' }));
    await visible(
      page.getByText('Closed on 02-04-2026. Its books can be viewed and printed but not changed.'),
    );
    await expectAccessible(page, 'the year screen of a closed year');
    await page.getByRole('button', { name: 'Reopen the year' }).click();
    dialog = page.getByRole('dialog', { name: 'Reopen the year' });
    await visible(
      dialog.getByText(
        'After the correction, close the year again; 2026-27 openings are then worked out again.',
      ),
    );
    const reason = dialog.getByLabel('Reason for reopening');
    await poll(() => reason.evaluate((el) => el === document.activeElement)).toBe(true);
    await reason.fill('   ');
    await page.keyboard.press('Enter');
    await hasText(dialog.getByRole('alert'), 'Enter a reason.');
    await reason.fill('Auditor found a missing receipt');
    await dialog.getByRole('button', { name: 'Reopen the year' }).click();
    await hasText(toast(page), '2025-26 reopened.');
    await visible(page.getByRole('heading', { name: 'Before closing 2025-26' }));

    // An entry added after the reopening: closing again lists the openings that change.
    await receipt(page, closed!.id, 3, 10_000);
    await callApp(page, 'reload');
    await hasText(
      check(page, 'All entries inside the year').locator('p').first(),
      '3 entries, all between 01-04-2025 and 31-03-2026.',
    );
    await closeButton(page).click();
    dialog = page.getByRole('dialog', { name: 'Close 2025-26?' });
    await hasText(
      dialog.locator('.warning-note'),
      "After this no entry in 2025-26 can be added or changed. 2026-27 already exists: its opening balances are replaced by 2025-26's closing balances.",
    );
    const changes = dialog.getByRole('table', { name: '2026-27 opening balances that change' });
    await visible(changes);
    expect(await changes.locator('tbody tr').allInnerTexts()).toEqual([
      '505\tGENERAL FUND (INCOME AND EXPENDITURE)\t₹40,000\t₹50,000',
      '1999\tCASH IN HAND\t₹40,000\t₹50,000',
    ]);
    await dialog.getByRole('button', { name: 'Close the year' }).click();
    await hasText(toast(page), '2025-26 is closed. 2026-27 is now open.');
    expect(await openings(page, '2026-27')).toContainEqual({ code: 1999, amount: 5_000_000 });

    // 2026-27 has not ended: closing it is closing early.
    await poll(async () => (await appState(page)).year?.label).toBe('2026-27');
    await closeButton(page).click();
    dialog = page.getByRole('dialog', { name: '2026-27 has not ended yet. Close it anyway?' });
    await visible(
      dialog.getByText(
        "2026-27 runs until 31-03-2027, and today is 02-04-2026. If you close it now, no entry in 2026-27 can be added or changed, and 2027-28 openings come from today's figures, not the full year's. To correct this, an Admin or Manager must reopen 2026-27 and close it again.",
      ),
    );
    await dialog.getByRole('button', { name: 'Close anyway' }).click();
    await hasText(toast(page), '2026-27 is closed. 2027-28 is now open.');

    // With 2026-27 closed, 2025-26 cannot be reopened.
    await pickYear(page, '2025-26');
    await page.getByRole('button', { name: 'Reopen the year' }).click();
    dialog = page.getByRole('dialog', { name: 'Reopen the year' });
    await dialog.getByLabel('Reason for reopening').fill('Another correction');
    await dialog.getByRole('button', { name: 'Reopen the year' }).click();
    await hasText(dialog.getByRole('alert'), 'A later year is closed – reopen that one first.');
  });

  it('adds the earlier year, which is then chosen; back to 2021-22 and no further', async () => {
    const { page } = await openYearScreen('asha');
    await visible(
      page.getByText(
        'To enter the books of an earlier year, add 2024-25, the year before 2025-26. Years from 2021-22 can be added, one at a time.',
      ),
    );
    await page.getByRole('button', { name: 'Add year 2024-25' }).click();
    const dialog = page.getByRole('dialog', { name: 'Add year 2024-25?' });
    await visible(dialog.getByText(/^2024-25 \(01-04-2024 – 31-03-2025\) is added before 2025-26\./));
    await expectAccessible(page, 'the add-year dialog');
    await dialog.getByRole('button', { name: 'Add year 2024-25' }).click();
    await hasText(toast(page), 'Year 2024-25 added – it is now chosen.');
    await poll(async () => (await appState(page)).year?.label).toBe('2024-25');
    for (const label of ['2023-24', '2022-23', '2021-22']) {
      await page.getByRole('button', { name: `Add year ${label}` }).click();
      await page
        .getByRole('dialog')
        .getByRole('button', { name: `Add year ${label}` })
        .click();
      await poll(async () => (await appState(page)).year?.label).toBe(label);
    }
    await visible(page.getByRole('heading', { name: 'Before closing 2021-22' }));
    expect(await page.getByRole('heading', { name: 'Earlier years' }).count()).toBe(0);
  });

  it('shows a data-entry user the checks, without closing, backing up or adding years', async () => {
    const { page } = await openYearScreen('dev');
    await visible(check(page, 'Backup'));
    expect(await closeButton(page).isDisabled()).toBe(true);
    expect(await page.getByRole('button', { name: 'Back up now' }).count()).toBe(0);
    expect(await page.getByRole('heading', { name: 'Earlier years' }).count()).toBe(0);
    await expectAccessible(page, 'the year screen of a data-entry user');
  });
});
