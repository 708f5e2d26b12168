// First run, sign-in and recovery in Chromium, the client's bridge forwarded to a real nivakha-host. Each
// test has a data folder of its own; the clock of the page is fixed where time matters. A restart is a new
// browser context (a fresh client) against the same host and data folder.
import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { expectAccessible } from '../axe';
import { chromiumPerFile } from '../browser';
import {
  containsText,
  disabled,
  execute,
  focused,
  hasCount,
  hasText,
  hasValue,
  openClient as openClientOn,
  type Pc,
  poll,
  select,
  startPc as startPcWith,
  visible,
} from './gate';
import { addPcUser, booksWithoutUsers, setUpPc, storeRecoveryCode, type Files } from './prepared';

const chromium = chromiumPerFile();
const cleanups = chromium.cleanups;

/** 15 March 2026, 10:00: the current financial year is 2025-26. */
const march15 = new Date(2026, 2, 15, 10, 0, 0);

const startPc = (prepare?: (files: Files) => Promise<unknown>) => startPcWith(cleanups, prepare);
const openClient = (pc: Pc, time: Date) => openClientOn(chromium.browser, cleanups, pc, time);

const pinError = (page: Page) => page.locator('.field-error');

describe('first run', () => {
  it('goes through look, books, organisation and admin, shows the code once and opens the organisation', async () => {
    const page = await openClient(await startPc(), march15);
    const steps = page.locator('.steps li');
    await expect
      .poll(() => steps.allTextContents())
      .toEqual(['1Appearance', '2Books', '3Organisation', '4Admin']);

    await focused(page.getByRole('heading', { name: 'How should Nivakha look?' }));
    await page.getByText('Dark theme').click();
    await poll(() => page.evaluate(() => document.documentElement.dataset.theme)).toBe('dark');
    await expectAccessible(page, 'the appearance step, dark');
    // The books are kept in English only, chosen here and written at once.
    await chooseEnglishOnly(page);
    await poll(() =>
      select(page, 'vahro.db', "SELECT value FROM setting WHERE key = 'config.englishOnly'"),
    ).toEqual([{ value: '1' }]);
    await page.getByRole('button', { name: 'Next' }).click();

    await page.getByRole('heading', { name: 'Start the books' }).waitFor();
    const year = page.getByLabel('Financial year');
    expect(await year.locator('option').allTextContents()).toEqual([
      '2026-27',
      '2025-26',
      '2024-25',
      '2023-24',
      '2022-23',
      '2021-22',
    ]);
    expect(await year.inputValue()).toBe('2025-26');
    await expectAccessible(page, 'the books step');
    await page.getByRole('button', { name: 'Next' }).click();

    // English only: one name field with the plain label; its checks keep the step.
    await page.getByRole('heading', { name: 'Organisation' }).waitFor();
    await page.getByRole('button', { name: 'Next' }).click();
    await visible(page.getByText('The name is needed in both languages.'));
    await page.getByLabel('Organisation name').fill('Village Water Trust');
    await page.getByLabel('Short name').fill('VWTABCDEFGHIJKLM');
    await page.getByLabel('PIN code').fill('38800');
    await page.getByLabel('Mobile 1').fill('987654321');
    await page.getByRole('button', { name: 'Next' }).click();
    for (const text of [
      'Short name: English letters and digits only, up to 15.',
      'PIN code must be 6 digits.',
      'Mobile numbers must be 10 digits.',
    ]) {
      await visible(page.getByText(text));
    }
    await expectAccessible(page, 'the organisation step with its errors');
    await page.getByLabel('Short name').fill('VWT');
    await page.getByLabel('PIN code').fill('388001');
    await page.getByLabel('Mobile 1').fill('9876543210');
    await page.getByLabel('City').fill('Anand');
    await hasText(page.locator('.paper-name'), 'Village Water Trust');
    await containsText(page.locator('.paper-lines'), 'Anand – 388001');
    await hasText(page.locator('.paper-title'), 'Income & expenditure – 2025-26');
    await page.getByRole('button', { name: 'Next' }).click();

    await focused(page.getByLabel('Name', { exact: true }));
    // Escape steps back with what was typed kept.
    await page.keyboard.press('Escape');
    await hasValue(page.getByLabel('Organisation name'), 'Village Water Trust');
    await page.getByRole('button', { name: 'Next' }).click();
    await focused(page.getByLabel('Name', { exact: true }));
    await page.keyboard.type('Asha Patel');
    await page.getByLabel('Login name').pressSequentially('ASHA');
    expect(await page.getByLabel('Login name').inputValue()).toBe('asha');
    await page.getByLabel('PIN (4–6 digits)').fill('0427');
    await page.getByLabel('PIN again').fill('0472');
    await page.getByRole('button', { name: 'Finish' }).click();
    await visible(page.getByText('The two PINs differ.'));
    await expectAccessible(page, 'the admin step with an error');
    await page.getByLabel('PIN again').fill('0427');
    await page.getByLabel('PIN again').press('Enter');

    await page.getByRole('heading', { name: 'Recovery code' }).waitFor({ timeout: 20_000 });
    const code = await page.locator('.recovery-view > .recovery-code').textContent();
    expect(code).toMatch(/^[0-9A-HJKMNP-TV-Z]{4}(-[0-9A-HJKMNP-TV-Z]{4}){3}$/);
    const proceed = page.getByRole('button', { name: 'Continue' });
    await disabled(proceed);
    await expectAccessible(page, 'the recovery code after first run');
    await page.getByLabel('I have written down or printed this code.').check();
    await proceed.click();

    await visible(page.getByText('Ready! Signed in as Asha Patel.'));
    await page.getByRole('button', { name: 'Organisations' }).click();
    const row = page.getByRole('row', { name: /Village Water Trust/ });
    await containsText(row, 'Admin');
    await containsText(row, '2025-26');
    await row.getByRole('button', { name: 'Open Village Water Trust' }).click();
    await expect
      .poll(() => select(page, 'system', "SELECT value FROM setting WHERE key = 'org.last'"))
      .toEqual([{ value: 'vahro.db' }]);

    expect(await select(page, 'vahro.db', 'SELECT code FROM account ORDER BY code')).toEqual([
      { code: 505 },
      { code: 1999 },
    ]);
    expect(
      await select(
        page,
        'vahro.db',
        'SELECT label, amount_paise FROM opening_balance JOIN financial_year fy ON fy.id = year_id',
      ),
    ).toEqual([
      { label: '2025-26', amount_paise: 0 },
      { label: '2025-26', amount_paise: 0 },
    ]);
    expect(
      await select(
        page,
        'system',
        "SELECT action FROM audit_log WHERE entity IN ('user', 'recovery') ORDER BY id",
      ),
    ).toEqual([{ action: 'create' }, { action: 'setup' }, { action: 'recovery_created' }]);
  });

  it('skips the books step for books that already hold data, and starts from their profile', async () => {
    const pc = await startPc((files) => booksWithoutUsers(files, 'Old Temple Trust'));
    const page = await openClient(pc, march15);
    const steps = page.locator('.steps li');
    await poll(() => steps.allTextContents()).toEqual(['1Appearance', '2Organisation', '3Admin']);
    await chooseEnglishOnly(page);
    await page.getByRole('button', { name: 'Next' }).click();
    await hasValue(page.getByLabel('Organisation name'), 'Old Temple Trust');
    await page.getByRole('button', { name: 'Next' }).click();
    await page.getByLabel('Name', { exact: true }).fill('Ravi');
    await page.getByLabel('Login name').fill('ravi');
    await page.getByLabel('PIN (4–6 digits)').fill('1234');
    await page.getByLabel('PIN again').fill('1234');
    await page.getByRole('button', { name: 'Finish' }).click();
    await page.getByRole('heading', { name: 'Recovery code' }).waitFor({ timeout: 20_000 });
    expect(await select(page, 'vahro.db', 'SELECT count(*) AS n FROM financial_year')).toEqual([{ n: 1 }]);
    expect(await select(page, 'vahro.db', 'SELECT count(*) AS n FROM account')).toEqual([{ n: 2 }]);
  });
});

describe('signing in', () => {
  it('counts wrong PINs: four leave one try, the fifth waits a minute across a restart, a reset ends it', async () => {
    let mira = 0;
    const pc = await startPc(async (files) => {
      await setUpPc(files, { name: 'Asha', login: 'asha', pin: '1111' });
      mira = await addPcUser(files, { name: 'Mira', login: 'mira', pin: '2580', role: 'dataEntry' });
    });
    let page = await openClient(pc, march15);
    await page.getByRole('radio', { name: /Mira/ }).click();
    const pin = page.getByLabel('PIN', { exact: true });
    await focused(pin);
    for (let i = 0; i < 4; i++) {
      await pin.fill('9999');
      await pin.press('Enter');
      await hasText(pinError(page), `Wrong PIN. ${4 - i} tries left.`);
      await focused(pin);
      await hasValue(pin, '');
    }
    await expectAccessible(page, 'the sign-in screen with a wrong PIN');
    // Choosing the card already chosen clears the error shown.
    await page.getByRole('radio', { name: /Mira/ }).click();
    await hasCount(pinError(page), 0);
    await focused(pin);
    await pin.fill('9999');
    await pin.press('Enter');
    await hasText(pinError(page), 'Too many wrong tries. Try again in 1 min, or ask an Admin.');
    await pin.fill('2580');
    await disabled(page.getByRole('button', { name: 'Sign in' }));

    // A restart: a new client 30 seconds later still waits.
    page = await openClient(pc, new Date(march15.getTime() + 30_000));
    await page.getByRole('radio', { name: /Mira/ }).click();
    await hasText(pinError(page), 'Too many wrong tries. Try again in 1 min, or ask an Admin.');
    await disabled(page.getByRole('button', { name: 'Sign in' }));

    // An Admin ends the wait (the Users page writes this row); the next poll frees the form.
    await execute(
      page,
      'system',
      "INSERT INTO audit_log (at, user_id, action, entity, entity_id) VALUES ($1, 1, 'login_cleared', 'user', $2)",
      ['2026-03-15T10:00:40', String(mira)],
    );
    await page.clock.fastForward(5_000);
    await hasCount(pinError(page), 0);
    const pin2 = page.getByLabel('PIN', { exact: true });
    await pin2.fill('2580');
    await pin2.press('Enter');
    await visible(page.getByRole('button', { name: 'Organisations' }));
  });

  it('lets the wait run out by itself', async () => {
    const pc = await startPc(async (files) => {
      await setUpPc(files, { name: 'Asha', login: 'asha', pin: '1111' });
    });
    const page = await openClient(pc, march15);
    const pin = page.getByLabel('PIN', { exact: true });
    await focused(pin);
    for (let i = 0; i < 5; i++) {
      await pin.fill('0000');
      await pin.press('Enter');
      await hasValue(pin, '');
    }
    await hasText(pinError(page), 'Too many wrong tries. Try again in 1 min, or ask an Admin.');
    await page.clock.fastForward(61_000);
    await hasCount(pinError(page), 0);
    await pin.fill('1111');
    await pin.press('Enter');
    await visible(page.getByRole('button', { name: 'Organisations' }));
  });

  it('leads a user with a temporary PIN to a new one before anything else', async () => {
    const pc = await startPc(async (files) => {
      await setUpPc(files, { name: 'Asha', login: 'asha', pin: '1111' });
      await addPcUser(files, {
        name: 'Tara',
        login: 'tara',
        pin: '5555',
        role: 'manager',
        mustChangePin: true,
      });
    });
    const page = await openClient(pc, march15);
    await page.getByRole('radio', { name: /Tara/ }).click();
    await page.getByLabel('PIN', { exact: true }).fill('5555');
    await page.getByRole('button', { name: 'Sign in' }).click();
    await page.getByRole('heading', { name: 'Choose your new PIN' }).waitFor();
    await focused(page.getByLabel('New PIN', { exact: true }));
    await page.getByLabel('New PIN', { exact: true }).fill('12a4');
    await page.getByLabel('New PIN again').fill('12a4');
    await page.getByRole('button', { name: 'Save' }).click();
    await visible(page.getByText('PIN must be 4 to 6 digits.'));
    await expectAccessible(page, 'the PIN change with an error');
    await page.getByLabel('New PIN', { exact: true }).fill('024680');
    await page.getByLabel('New PIN again').fill('024680');
    await page.getByLabel('New PIN again').press('Enter');
    await visible(page.getByText('Your new PIN is saved.'));
    await visible(page.getByRole('button', { name: 'Organisations' }));
    expect(await select(page, 'system', "SELECT must_change_pin FROM user WHERE login = 'tara'")).toEqual([
      { must_change_pin: 0 },
    ]);
  });
});

describe('nothing to open', () => {
  /** Asha, admin of the one organisation; Tara (temporary PIN) and Bala (admin) whose access is switched off. */
  const pcWithoutAccess = () =>
    startPc(async (files) => {
      await setUpPc(files, { name: 'Asha', login: 'asha', pin: '1111' });
      await addPcUser(files, {
        name: 'Tara',
        login: 'tara',
        pin: '5555',
        role: 'manager',
        mustChangePin: true,
      });
      await addPcUser(files, { name: 'Bala', login: 'bala', pin: '3333', role: 'admin' });
      await files.system.execute(
        "UPDATE user_access SET active = 0 WHERE user_id IN (SELECT id FROM user WHERE login IN ('tara', 'bala'))",
      );
      await storeRecoveryCode(files, '0110-2345-6789-ABCD');
    });

  /** The sign-in form as on entry: every card, none of them chosen, an empty PIN, no other form. */
  async function freshSignInForm(page: Page) {
    await poll(() => page.getByRole('radio').count()).toBe(3);
    await poll(() => page.getByRole('radio', { checked: true }).count()).toBe(0);
    await hasValue(page.getByLabel('PIN', { exact: true }), '');
    await hasCount(page.getByRole('heading', { name: 'Choose your new PIN' }), 0);
    await hasCount(page.getByRole('heading', { name: 'Recovery code' }), 0);
    await hasCount(page.getByLabel('New PIN again'), 0);
  }

  async function signInAs(page: Page, name: string, pin: string) {
    await page.getByRole('radio', { name: new RegExp(name) }).click();
    await page.getByLabel('PIN', { exact: true }).fill(pin);
    await page.getByLabel('PIN', { exact: true }).press('Enter');
  }

  it('after a new PIN: the toast, then the sign-in form afresh, from which others sign in', async () => {
    const page = await openClient(await pcWithoutAccess(), march15);
    await signInAs(page, 'Tara', '5555');
    await page.getByRole('heading', { name: 'Choose your new PIN' }).waitFor();
    await page.getByLabel('New PIN', { exact: true }).fill('2468');
    await page.getByLabel('New PIN again').fill('2468');
    await page.getByRole('button', { name: 'Save' }).click();
    await visible(
      page.getByText('You cannot open any organisation on this PC yet. Ask an Admin to give you access.'),
    );
    await freshSignInForm(page);

    // Tara's new PIN holds; her second try ends the same way, and Asha still gets in.
    await signInAs(page, 'Tara', '2468');
    await visible(
      page.getByText('You cannot open any organisation on this PC yet. Ask an Admin to give you access.'),
    );
    await freshSignInForm(page);
    await signInAs(page, 'Asha', '1111');
    await visible(page.getByRole('button', { name: 'Organisations' }));
  });

  it('after a recovery: the toast, then the sign-in form afresh', async () => {
    const page = await openClient(await pcWithoutAccess(), march15);
    await page.getByRole('button', { name: 'Forgot the Admin PIN?' }).click();
    await page.getByLabel('Admin', { exact: true }).selectOption({ label: 'Bala' });
    await page.getByLabel('Recovery code').fill('0110-2345-6789-ABCD');
    await page.getByLabel('New PIN', { exact: true }).fill('7531');
    await page.getByLabel('New PIN again').fill('7531');
    await page.getByRole('button', { name: 'Save' }).click();
    await page.getByRole('heading', { name: 'Recovery code' }).waitFor({ timeout: 20_000 });
    await page.getByLabel('I have written down or printed this code.').check();
    await page.getByRole('button', { name: 'Continue' }).click();
    await visible(
      page.getByText('You cannot open any organisation on this PC yet. Ask an Admin to give you access.'),
    );
    await freshSignInForm(page);
    // The new code exists, so the way to it is offered again.
    await visible(page.getByRole('button', { name: 'Forgot the Admin PIN?' }));
    await signInAs(page, 'Asha', '1111');
    await visible(page.getByRole('button', { name: 'Organisations' }));
  });
});

describe('the recovery code', () => {
  it('is accepted in lower case with O, I and L once, and is replaced by a new code shown once', async () => {
    const pc = await startPc(async (files) => {
      await setUpPc(files, { name: 'Asha', login: 'asha', pin: '1111' });
      await storeRecoveryCode(files, '0110-2345-6789-ABCD');
    });
    let page = await openClient(pc, march15);
    await page.getByRole('button', { name: 'Forgot the Admin PIN?' }).click();
    const code = page.getByLabel('Recovery code');
    await focused(code);
    await code.fill('oil0 2345 6789 abcd');
    await page.getByLabel('New PIN', { exact: true }).fill('7531');
    await page.getByLabel('New PIN again').fill('7531');
    await page.getByRole('button', { name: 'Save' }).click();
    await page.getByRole('heading', { name: 'Recovery code' }).waitFor({ timeout: 20_000 });
    const fresh = await page.locator('.recovery-view > .recovery-code').textContent();
    expect(fresh).not.toBe('0110-2345-6789-ABCD');
    await page.getByLabel('I have written down or printed this code.').check();
    await page.getByRole('button', { name: 'Continue' }).click();
    await visible(page.getByRole('button', { name: 'Organisations' }));

    // The old code no longer works; Escape goes back to the sign-in form.
    page = await openClient(pc, new Date(march15.getTime() + 60_000));
    await page.getByRole('button', { name: 'Forgot the Admin PIN?' }).click();
    await page.getByLabel('Recovery code').fill('0110-2345-6789-ABCD');
    await page.getByLabel('New PIN', { exact: true }).fill('2468');
    await page.getByLabel('New PIN again').fill('2468');
    await page.getByLabel('New PIN again').press('Enter');
    await visible(page.getByText('Wrong recovery code. 4 tries left.'));
    await expectAccessible(page, 'the recovery form with a wrong code');
    await page.keyboard.press('Escape');
    const pin = page.getByLabel('PIN', { exact: true });
    await pin.fill('7531');
    await pin.press('Enter');
    await visible(page.getByRole('button', { name: 'Organisations' }));
  });
});

describe('the organisations page', () => {
  it('adds an organisation from its dialog, for admins only', async () => {
    const pc = await startPc(async (files) => {
      await setUpPc(files, { name: 'Asha', login: 'asha', pin: '1111' });
      await addPcUser(files, { name: 'Mira', login: 'mira', pin: '2580', role: 'dataEntry' });
    });
    const page = await openClient(pc, march15);
    await page.getByRole('radio', { name: /Asha/ }).click();
    await page.getByLabel('PIN', { exact: true }).fill('1111');
    await page.getByLabel('PIN', { exact: true }).press('Enter');
    await page.getByRole('button', { name: 'Organisations' }).click();
    await page.getByRole('button', { name: '+ Add organisation' }).click();

    const dialog = page.getByRole('dialog', { name: 'Add an organisation' });
    await dialog.getByLabel('Languages of the books').selectOption('en');
    await dialog.getByLabel('Financial year').selectOption('2024-25');
    await dialog.getByRole('button', { name: 'Add organisation' }).click();
    await visible(dialog.getByText('The name is needed in both languages.'));
    await expectAccessible(page, 'the add-organisation dialog with an error');
    await dialog.getByLabel('Organisation name').fill('School Trust');
    await dialog.getByLabel('Organisation name').press('Enter');
    await visible(page.getByText('School Trust added. Open it from the list or with Switch organisation.'));
    await hasCount(dialog, 0);

    await page.getByRole('button', { name: 'Organisations' }).click();
    const row = page.getByRole('row', { name: /School Trust/ });
    await containsText(row, '2024-25');
    await containsText(row, 'Admin');
    await expectAccessible(page, 'the organisations page');
    expect(await select(page, 'system', 'SELECT file, name FROM organisation_file ORDER BY id')).toEqual([
      { file: 'vahro.db', name: 'Village Water Trust' },
      { file: 'org-002.db', name: 'School Trust' },
    ]);

    // A user who is admin nowhere is not offered the form.
    await page.getByRole('button', { name: /Asha/ }).click();
    await page.getByRole('menuitem', { name: 'Sign out' }).click();
    await page.getByRole('radio', { name: /Mira/ }).click();
    await page.getByLabel('PIN', { exact: true }).fill('2580');
    await page.getByLabel('PIN', { exact: true }).press('Enter');
    await page.getByRole('button', { name: 'Organisations' }).click();
    await visible(page.getByRole('row', { name: /Village Water Trust/ }));
    await hasCount(page.getByRole('button', { name: /Add organisation/ }), 0);
    await page.getByRole('button', { name: 'Cards' }).click();
    await visible(page.getByRole('article', { name: 'Village Water Trust' }));
    await expectAccessible(page, 'the organisations as cards');
    await hasCount(page.getByRole('button', { name: /Add organisation/ }), 0);
  });
});

/** Keeps the new books in English only, on the look step of first run. */
async function chooseEnglishOnly(page: Page) {
  const choice = page.getByRole('radio', { name: /^English only/ });
  await choice.click();
  await poll(() => choice.isChecked()).toBe(true);
}
