// First run that fails half-way, in Chromium against a real nivakha-host: each write of Finish is made to
// fail in turn (by a trigger in the data file, not by a hook in the client), and Finish then completes what
// is missing. After a restart the wizard does not resume: books left without their chart get it, and an
// admin already made signs in, which finishes first run: its `setup` entry, then the recovery code.
import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { chromiumPerFile } from '../browser';
import {
  failWrites,
  FAULT,
  hasCount,
  hasText,
  openClient as openClientOn,
  type Pc,
  poll,
  select,
  startPc,
  visible,
} from './gate';

const chromium = chromiumPerFile();
const cleanups = chromium.cleanups;

/** 15 March 2026, 10:00: the current financial year is 2025-26. */
const march15 = new Date(2026, 2, 15, 10, 0, 0);
const openClient = (pc: Pc, time = march15) => openClientOn(chromium.browser, cleanups, pc, time);

const finish = (page: Page) => page.getByRole('button', { name: 'Finish' }).click();

/** Through the steps before the admin's, with the year given when the books step shows. */
async function toAdminStep(page: Page, year?: string) {
  await chooseEnglishOnly(page);
  await page.getByRole('button', { name: 'Next' }).click();
  if (year !== undefined) {
    await page.getByLabel('Financial year').selectOption(year);
    await page.getByRole('button', { name: 'Next' }).click();
  }
  const name = page.getByLabel('Organisation name');
  if ((await name.inputValue()) === '') await name.fill('Village Water Trust');
  await page.getByRole('button', { name: 'Next' }).click();
}

async function typeAdmin(page: Page, admin: { name: string; login: string; pin: string }) {
  await page.getByLabel('Name', { exact: true }).fill(admin.name);
  await page.getByLabel('Login name').fill(admin.login);
  await page.getByLabel('PIN (4–6 digits)').fill(admin.pin);
  await page.getByLabel('PIN again').fill(admin.pin);
}

/** Finish fails with the text given; the wizard stays on the admin step with the values typed. */
async function finishFails(page: Page, error: string) {
  // A toast of an earlier try may still be showing; only a new one answers this try.
  await page.evaluate(() => document.querySelector('.toast')?.setAttribute('data-seen', ''));
  await finish(page);
  await poll(async () => (await page.locator('.toast:not([data-seen])').textContent()) ?? '').toContain(
    error,
  );
  await visible(page.getByRole('heading', { name: 'The first Admin' }));
  // The next try starts only once this one has ended.
  await poll(() => page.getByRole('button', { name: 'Finish' }).isEnabled()).toBe(true);
}

const counts = (page: Page) =>
  Promise.all([
    select(page, 'vahro.db', 'SELECT label FROM financial_year'),
    select(
      page,
      'vahro.db',
      'SELECT a.code, o.amount_paise FROM account a LEFT JOIN opening_balance o ON o.account_code = a.code ORDER BY a.code',
    ),
  ]);

describe('a first run that fails half-way', () => {
  it('is finished by Finish after each write in turn has failed, and no step is made twice', async () => {
    const pc = await startPc(cleanups);
    const page = await openClient(pc);
    await toAdminStep(page, '2025-26');
    await page.getByRole('heading', { name: 'The first Admin' }).waitFor();
    await typeAdmin(page, { name: 'Asha Patel', login: 'asha', pin: '0427' });

    // Every write of Finish, in the order it is made.
    const writes: [file: string, table: string, when?: string][] = [
      ['vahro.db', 'financial_year'],
      ['vahro.db', 'account'],
      ['vahro.db', 'organisation'],
      // The admin and the admin's access are one statement.
      ['system.db', 'user'],
      ['system.db', 'user_access'],
      ['vahro.db', 'user'],
      ['system.db', 'organisation_file'],
      ['system.db', 'setting', "NEW.key = 'session.user_id'"],
      ['vahro.db', 'setting', "NEW.key = 'session.user_id'"],
      ['system.db', 'audit_log', "NEW.action = 'setup'"],
      ['system.db', 'setting', "NEW.key = 'recovery.hash'"],
      ['system.db', 'audit_log', "NEW.action = 'recovery_created'"],
    ];
    for (const [index, [file, table, when]] of writes.entries()) {
      const heal = failWrites(pc, file, table, when);
      try {
        await finishFails(page, FAULT);
      } finally {
        heal();
      }
      if (index === 4) {
        // A failed access row leaves no admin without access behind.
        expect(await select(page, 'system', 'SELECT count(*) AS n FROM user')).toEqual([{ n: 0 }]);
      }
      if (index === 5) {
        // The admin exists now: another login is still refused, and the admin's own is taken up again.
        await page.getByLabel('Login name').fill('ravi');
        await finishFails(page, 'setup has already been done');
        await page.getByLabel('Login name').fill('asha');
      }
      if (index === 6) {
        // What is typed now is what is kept.
        await page.getByLabel('Name', { exact: true }).fill('Asha R. Patel');
        await page.getByLabel('PIN (4–6 digits)').fill('8642');
        await page.getByLabel('PIN again').fill('8642');
      }
    }

    await finish(page);
    await page.getByRole('heading', { name: 'Recovery code' }).waitFor({ timeout: 20_000 });
    expect(await counts(page)).toEqual([
      [{ label: '2025-26' }],
      [
        { code: 505, amount_paise: 0 },
        { code: 1999, amount_paise: 0 },
      ],
    ]);
    expect(await select(page, 'system', 'SELECT name, login FROM user')).toEqual([
      { name: 'Asha R. Patel', login: 'asha' },
    ]);
    expect(await select(page, 'system', 'SELECT role, active FROM user_access')).toEqual([
      { role: 'admin', active: 1 },
    ]);
    expect(
      await select(
        page,
        'system',
        "SELECT action FROM audit_log WHERE entity IN ('user', 'recovery') ORDER BY id",
      ),
    ).toEqual([
      { action: 'create' },
      { action: 'pin_change' },
      { action: 'update' },
      { action: 'setup' },
      { action: 'recovery_created' },
    ]);

    await page.getByLabel('I have written down or printed this code.').check();
    await page.getByRole('button', { name: 'Continue' }).click();
    await visible(page.getByText('Ready! Signed in as Asha R. Patel.'));
    // The PIN typed last is the one that signs in.
    await page.getByRole('button', { name: /Asha R. Patel/ }).click();
    await page.getByRole('menuitem', { name: 'Sign out' }).click();
    await page.getByLabel('PIN', { exact: true }).fill('8642');
    await page.getByLabel('PIN', { exact: true }).press('Enter');
    await visible(page.getByRole('button', { name: 'Organisations' }));
  });

  it('after a restart, gives the books their chart in the year made; the admin’s sign-in finishes first run', async () => {
    const pc = await startPc(cleanups);
    let page = await openClient(pc);
    await toAdminStep(page, '2024-25');
    await typeAdmin(page, { name: 'Asha Patel', login: 'asha', pin: '0427' });
    const healChart = failWrites(pc, 'vahro.db', 'account');
    await finishFails(page, FAULT);
    healChart();

    // A year without its chart: no books step, and the year made is the one shown and kept.
    page = await openClient(pc, new Date(march15.getTime() + 60_000));
    await poll(() => page.locator('.steps li').allTextContents()).toEqual([
      '1Appearance',
      '2Organisation',
      '3Admin',
    ]);
    await chooseEnglishOnly(page);
    await page.getByRole('button', { name: 'Next' }).click();
    await hasText(page.locator('.paper-title'), 'Income & expenditure – 2024-25');
    await page.getByLabel('Organisation name').fill('Village Water Trust');
    await page.getByRole('button', { name: 'Next' }).click();
    await typeAdmin(page, { name: 'Asha Patel', login: 'asha', pin: '0427' });
    const healSetupRow = failWrites(pc, 'system.db', 'audit_log', "NEW.action = 'setup'");
    await finishFails(page, FAULT);
    healSetupRow();
    expect(await counts(page)).toEqual([
      [{ label: '2024-25' }],
      [
        { code: 505, amount_paise: 0 },
        { code: 1999, amount_paise: 0 },
      ],
    ]);

    // The admin was made: the next start signs in, which writes the missing entry and shows the recovery
    // code that first run never made before the home.
    expect(
      await select(page, 'system', "SELECT count(*) AS n FROM setting WHERE key = 'recovery.hash'"),
    ).toEqual([{ n: 0 }]);
    page = await openClient(pc, new Date(march15.getTime() + 120_000));
    await hasCount(page.getByRole('heading', { name: 'The first Admin' }), 0);
    const pin = page.getByLabel('PIN', { exact: true });
    await pin.fill('0427');
    await pin.press('Enter');
    await page.getByRole('heading', { name: 'Recovery code' }).waitFor({ timeout: 20_000 });
    expect(
      await select(
        page,
        'system',
        "SELECT a.action, u.login FROM audit_log a LEFT JOIN user u ON u.id = a.user_id WHERE a.entity IN ('user', 'recovery') AND a.action IN ('login', 'setup', 'recovery_created') ORDER BY a.id",
      ),
    ).toEqual([
      { action: 'login', login: 'asha' },
      { action: 'recovery_created', login: 'asha' },
      { action: 'setup', login: 'asha' },
    ]);
    await page.getByLabel('I have written down or printed this code.').check();
    await page.getByRole('button', { name: 'Continue' }).click();
    await page.getByRole('button', { name: 'Organisations' }).click();
    await page
      .getByRole('row', { name: /Village Water Trust/ })
      .getByRole('button', { name: 'Open Village Water Trust' })
      .click();
    await poll(() => page.locator('.header').textContent()).toContain('Village Water Trust');

    // Finished once: the next sign-in goes straight on.
    page = await openClient(pc, new Date(march15.getTime() + 180_000));
    await page.getByLabel('PIN', { exact: true }).fill('0427');
    await page.getByLabel('PIN', { exact: true }).press('Enter');
    await visible(page.getByRole('button', { name: 'Organisations' }));
    expect(
      await select(
        page,
        'system',
        "SELECT count(*) AS n FROM audit_log WHERE action IN ('setup', 'recovery_created')",
      ),
    ).toEqual([{ n: 2 }]);
  });
});

/** Keeps the new books in English only, on the look step of first run. */
async function chooseEnglishOnly(page: Page) {
  const choice = page.getByRole('radio', { name: /^English only/ });
  await choice.click();
  await poll(() => choice.isChecked()).toBe(true);
}
