// The chart of accounts in the real program's window under Xvfb, at its smallest size (1024 × 640):
// a signed-in admin adds an account by the keyboard, edits, deactivates and deletes others, through
// WebKitWebDriver. Screenshots of the list (light) and of the account dialog (dark) are kept in the
// build's test artefacts.
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { afterEach, expect, it } from 'vitest';
import { artefactDir, requireFile, windowProgram } from './paths';
import { Driver } from './webdriver';

const ENTER = '\uE007';
const cleanups: Array<() => Promise<void>> = [];
afterEach(async () => {
  for (const cleanup of cleanups.splice(0).reverse()) await cleanup();
});

const sleep = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));

async function until(driver: Driver, script: string, what: string, timeoutMs = 20_000): Promise<void> {
  const end = Date.now() + timeoutMs;
  while (!(await driver.execute<boolean>(script))) {
    if (Date.now() > end) throw new Error(`the window never showed ${what}`);
    await sleep(100);
  }
}

const button = (text: string) => `//button[normalize-space()='${text}']`;
const inDialog = (title: string, rest: string) =>
  `//dialog[@open][.//h2[normalize-space()='${title}']]${rest}`;
const toastIs = (text: string) =>
  `return document.querySelector('.toast')?.textContent === ${JSON.stringify(text)};`;
const rowOf = (code: number) => `//table//tr[th[normalize-space()='${code}']]`;
/** The name cell of an account's row: a click there opens the row. */
const nameOf = (code: number) => `${rowOf(code)}/td[1]`;

/** Clicks the element as a pointer would, once it can take the click (a dialog may still be opening). */
async function press(driver: Driver, xpath: string): Promise<void> {
  const end = Date.now() + 5_000;
  for (;;) {
    try {
      await driver.click(await driver.findElement(xpath));
      return;
    } catch (e) {
      if (!String(e).includes('not interactable') || Date.now() > end) throw e;
      await sleep(100);
    }
  }
}

async function screenshot(driver: Driver, name: string) {
  // The fonts, the animations and two frames, so that the picture shows what was just drawn.
  await driver.executeAsync(`
    const done = arguments[0];
    const finite = document.getAnimations().filter((a) => a.effect?.getComputedTiming().endTime !== Infinity);
    Promise.all([document.fonts.ready, ...finite.map((a) => a.finished.catch(() => null))])
      .then(() => requestAnimationFrame(() => requestAnimationFrame(() => done(null))));`);
  await sleep(250);
  mkdirSync(artefactDir, { recursive: true });
  writeFileSync(path.join(artefactDir, name), Buffer.from(await driver.screenshot(), 'base64'));
}

it('lets an admin add, edit, deactivate and delete accounts in the window', async () => {
  const home = mkdtempSync(path.join(tmpdir(), 'nivakha-accounts-window-'));
  const env = { ...process.env, HOME: home, XDG_DATA_HOME: path.join(home, 'data') };
  const driver = await Driver.start(requireFile(windowProgram), env);
  cleanups.push(async () => {
    await driver.stop();
    rmSync(home, { recursive: true, force: true, maxRetries: 20, retryDelay: 100 });
  });
  await driver.waitForBridge();
  await driver.setWindowRect({ width: 1024, height: 640 });
  await until(driver, "return window.nivakhaApp?.current.phase === 'setup';", 'first-run setup');

  // An organisation with a year, a few accounts and one receipt; Asha, its admin, signed in.
  const opened = await driver.executeAsync<string>(`
    const done = arguments[arguments.length - 1];
    const host = window.nivakhaHost;
    const app = window.nivakhaApp;
    const run = (file, query) => host.invoke('db_execute', { file, query, values: [] });
    const account = (code, group, side, name) => run('vahro.db',
      "INSERT INTO account_entry (code, name_gu, name_en, narration_gu, narration_en, acc_group, normal_side, is_new, year_id, opening_paise) " +
      "VALUES (" + code + ", '" + name + "', '" + name + "', '', '', '" + group + "', '" + side + "', 1, 1, 0)");
    (async () => {
      await run('vahro.db', "INSERT INTO organisation (id, name_gu, name_en, city_en) VALUES (1, 'સેવા ટ્રસ્ટ', 'Seva Trust', 'Surat')");
      // Kept in English only: the forms ask for the English names alone.
      await run('vahro.db', "INSERT INTO setting (key, value) VALUES ('config.englishOnly', '1')");
      await run('vahro.db', "INSERT INTO financial_year (label, start_date, end_date) VALUES ('2025-26', '2025-04-01', '2026-03-31')");
      await account(505, 'capital', 'CR', 'GENERAL FUND');
      await account(1999, 'cash', 'DR', 'CASH IN HAND');
      await account(101, 'income', 'CR', 'Donations');
      await account(201, 'expense', 'DR', 'Electricity');
      await account(410, 'depositsPaid', 'DR', 'Telephone deposit');
      await account(575, 'creditors', 'CR', 'Old supplier');
      await run('vahro.db', "INSERT INTO voucher_entry (year_id, voucher_no, date, type, mode, narration, created_by, created_at, source_ref, import_flags, lines_json) " +
        "VALUES (1, 1, '2025-04-10', 'receipt', 'cash', 'Donation', NULL, '2025-04-10T10:00:00', NULL, NULL, " +
        "'[{\\"account\\":1999,\\"debit\\":1250050,\\"credit\\":0},{\\"account\\":101,\\"debit\\":0,\\"credit\\":1250050}]')");
      await run('system', "INSERT INTO user (name, login, role, pin_hash, lang, created_at) VALUES ('Asha Patel', 'asha', 'admin', '!', 'en', '2025-04-01T09:00:00')");
      await run('system', "INSERT INTO user_access (user_id, organisation_file_id, role) SELECT id, 1, 'admin' FROM user");
      app.current.closeWelcome();
      await app.current.signedIn({ id: 1, name: 'Asha Patel', login: 'asha', role: 'admin', active: true, mustChangePin: false, lang: 'en' });
      await app.current.chooseOrganisation(app.current.organisations[0]);
      app.current.go('acc');
    })().then(() => done('opened'), (e) => done(String(e)));`);
  expect(opened).toBe('opened');
  await driver.findElement(rowOf(1999), 20_000);
  await screenshot(driver, 'accounts.png');

  // Add 305 by the keyboard: the group comes from the code, Enter saves.
  await press(driver, button('+ New account'));
  await until(driver, "return document.activeElement?.inputMode === 'numeric';", 'the code in focus');
  await driver.type(
    await driver.findElement(inDialog('New account', '//input[@inputmode="numeric"]')),
    '305',
  );
  const name = await driver.findElement(
    inDialog('New account', "//label[normalize-space()='Account name']/following-sibling::input"),
  );
  await driver.type(name, `Bank of Baroda${ENTER}`);
  await until(driver, toastIs('Account saved: 305 Bank of Baroda'), 'the saved toast');
  const cells = (code: number) =>
    driver.execute<string[]>(
      `return [...(document.evaluate(arguments[0], document, null, 9, null).singleNodeValue?.cells ?? [])].map((c) => c.textContent);`,
      [rowOf(code)],
    );
  expect((await cells(305)).slice(0, 6)).toEqual(['305', 'Bank of Baroda', 'Bank', 'DR', '0', '₹0 DR']);

  // Edit 410: a new name, saved with its button.
  await press(driver, `${rowOf(410)}//button`);
  const renamed = await driver.findElement(
    inDialog('Edit account – 410', "//label[normalize-space()='Account name']/following-sibling::input"),
  );
  await driver.execute('arguments[0].select();', [renamed]);
  await driver.type(renamed, 'Electricity deposit');
  await press(driver, inDialog('Edit account – 410', button('Save')));
  await until(driver, toastIs('Account saved: 410 Electricity deposit'), 'the renamed account');

  // Deactivate 201, which was never used, and delete 575.
  await press(driver, nameOf(201));
  await press(driver, inDialog('Edit account – 201', button('Deactivate')));
  await until(driver, toastIs('Account deactivated: 201'), 'the deactivated toast');
  await press(driver, nameOf(575));
  await press(driver, inDialog('Edit account – 575', button('Delete account')));
  await driver.click(
    await driver.findElement(inDialog('Delete account 575 Old supplier?', button('Yes, delete'))),
  );
  await until(driver, toastIs('Account 575 deleted.'), 'the deleted toast');
  expect(
    await driver.invoke('db_select', {
      file: 'vahro.db',
      query: 'SELECT code, name_en, acc_group, active FROM account ORDER BY code',
      values: [],
    }),
  ).toEqual({
    ok: [
      { code: 101, name_en: 'Donations', acc_group: 'income', active: 1 },
      { code: 201, name_en: 'Electricity', acc_group: 'expense', active: 0 },
      { code: 305, name_en: 'Bank of Baroda', acc_group: 'bank', active: 1 },
      { code: 410, name_en: 'Electricity deposit', acc_group: 'depositsPaid', active: 1 },
      { code: 505, name_en: 'GENERAL FUND', acc_group: 'capital', active: 1 },
      { code: 1999, name_en: 'CASH IN HAND', acc_group: 'cash', active: 1 },
    ],
  });

  // The dialog in the dark theme.
  await driver.execute("window.nivakhaApp.current.setTheme('dark');");
  await press(driver, nameOf(1999));
  await driver.findElement(inDialog('Edit account – 1999', button('Deactivate')));
  await screenshot(driver, 'accounts-dialog-dark.png');
});
