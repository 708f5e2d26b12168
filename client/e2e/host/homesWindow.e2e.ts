// Both homes in the real program's window under Xvfb, at its smallest size (1024 × 640), through
// WebKitWebDriver: the all-organisations home with two organisations (the overview's cards, the
// organisations page), then the organisation home over a year of entries up to today, in the light
// and the dark theme, with the bell's card and customise mode. Screenshots are kept in the build's
// test artefacts.
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { afterEach, expect, it } from 'vitest';
import { artefactDir, requireFile, windowProgram } from './paths';
import { Driver } from './webdriver';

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

async function screenshot(driver: Driver, name: string) {
  await driver.executeAsync(`
    const done = arguments[0];
    const finite = document.getAnimations().filter((a) => a.effect?.getComputedTiming().endTime !== Infinity);
    Promise.all([document.fonts.ready, ...finite.map((a) => a.finished.catch(() => null))])
      .then(() => requestAnimationFrame(() => requestAnimationFrame(() => done(null))));`);
  await sleep(250);
  mkdirSync(artefactDir, { recursive: true });
  writeFileSync(path.join(artefactDir, name), Buffer.from(await driver.screenshot(), 'base64'));
}

const labelled = (label: string) => `//button[@aria-label=${JSON.stringify(label)}]`;

it('shows both homes with real figures, the bell and customise mode in the window', async () => {
  const home = mkdtempSync(path.join(tmpdir(), 'nivakha-homes-window-'));
  const env = { ...process.env, HOME: home, XDG_DATA_HOME: path.join(home, 'data') };
  const driver = await Driver.start(requireFile(windowProgram), env);
  cleanups.push(async () => {
    await driver.stop();
    rmSync(home, { recursive: true, force: true, maxRetries: 20, retryDelay: 100 });
  });
  await driver.waitForBridge();
  await driver.setWindowRect({ width: 1024, height: 640 });
  await until(driver, "return window.nivakhaApp?.current.phase === 'setup';", 'first-run setup');

  // Two organisations, each with the year that holds today; the first with receipts and payments on
  // the 5th and 7th of every month up to today. Asha, their admin, signed in.
  const signedIn = await driver.executeAsync<string>(`
    const done = arguments[arguments.length - 1];
    const host = window.nivakhaHost;
    const app = window.nivakhaApp;
    const run = (file, query) => host.invoke('db_execute', { file, query, values: [] });
    const now = new Date();
    const two = (n) => String(n).padStart(2, '0');
    const today = now.getFullYear() + '-' + two(now.getMonth() + 1) + '-' + two(now.getDate());
    const first = now.getMonth() >= 3 ? now.getFullYear() : now.getFullYear() - 1;
    const label = first + '-' + two((first + 1) % 100);
    const account = (file, code, group, side, name) => run(file,
      "INSERT INTO account_entry (code, name_gu, name_en, narration_gu, narration_en, acc_group, normal_side, is_new, year_id, opening_paise) " +
      "VALUES (" + code + ", '" + name + "', '" + name + "', '', '', '" + group + "', '" + side + "', 1, 1, 0)");
    const books = async (file, nameGu, nameEn, city) => {
      await host.invoke('db_open', { file });
      await run(file, "INSERT INTO organisation (id, name_gu, name_en, city_en) VALUES (1, '" + nameGu + "', '" + nameEn + "', '" + city + "')");
      await run(file, "INSERT INTO financial_year (label, start_date, end_date) VALUES ('" + label + "', '" + first + "-04-01', '" + (first + 1) + "-03-31')");
      await account(file, 505, 'capital', 'CR', 'GENERAL FUND');
      await account(file, 1999, 'cash', 'DR', 'CASH IN HAND');
      await account(file, 101, 'income', 'CR', 'Donations');
      await account(file, 102, 'income', 'CR', 'Rent received');
      await account(file, 201, 'expense', 'DR', 'Electricity');
      await account(file, 202, 'expense', 'DR', 'Repairs');
      await account(file, 301, 'bank', 'DR', 'Bank of Baroda');
    };
    const voucher = (no, date, type, debit, credit, paise, narration) =>
      run('vahro.db', "INSERT INTO voucher_entry (year_id, voucher_no, date, type, mode, narration, created_by, created_at, source_ref, import_flags, lines_json) " +
        "VALUES (1, " + no + ", '" + date + "', '" + type + "', 'cash', '" + narration + "', NULL, '" + date + "T10:00:00', NULL, NULL, " +
        "'[{\\"account\\":" + debit + ",\\"debit\\":" + paise + ",\\"credit\\":0},{\\"account\\":" + credit + ",\\"debit\\":0,\\"credit\\":" + paise + "}]')");
    (async () => {
      await books('vahro.db', 'સેવા ટ્રસ્ટ', 'Seva Trust', 'Surat');
      await books('org-002.db', 'ગૌશાળા', 'Gaushala Samiti', 'Anand');
      let no = 0;
      for (let m = 0; m < 12; m++) {
        const y = m < 9 ? first : first + 1;
        const month = ((m + 3) % 12) + 1;
        for (const [day, type, debit, credit, paise, text] of [
          [5, 'receipt', 1999, m % 3 === 0 ? 102 : 101, 1500000 + m * 120000, 'Donation box'],
          [7, 'payment', m % 2 === 0 ? 201 : 202, 1999, 420000 + m * 35000, ''],
        ]) {
          const date = y + '-' + two(month) + '-' + two(day);
          if (date <= today) await voucher(++no, date, type, debit, credit, paise, text);
        }
      }
      await run('system', "INSERT INTO user (name, login, role, pin_hash, lang, created_at) VALUES ('Asha Patel', 'asha', 'admin', '!', 'en', '2025-04-01T09:00:00')");
      await run('system', "INSERT INTO organisation_file (file, name, added_at) VALUES ('vahro.db', 'Seva Trust', '2025-04-01T09:00:00') ON CONFLICT (file) DO UPDATE SET name = excluded.name");
      await run('system', "INSERT INTO organisation_file (file, name, added_at) VALUES ('org-002.db', 'Gaushala Samiti', '2025-04-01T09:00:00')");
      await run('system', "INSERT INTO user_access (user_id, organisation_file_id, role) SELECT 1, id, 'admin' FROM organisation_file");
      app.current.closeWelcome();
      await app.current.signedIn({ id: 1, name: 'Asha Patel', login: 'asha', role: 'admin', active: true, mustChangePin: false, lang: 'en' });
    })().then(() => done('signed in'), (e) => done(String(e)));`);
  expect(signedIn).toBe('signed in');

  // The overview fills its cards once both organisations are read.
  await until(
    driver,
    "return document.querySelector('[data-card=\"unbalanced\"] .big-figure')?.textContent === '0';",
    'the overview read',
  );
  await screenshot(driver, 'homes-overview.png');
  await driver.execute("window.nivakhaApp.current.setHomePage('trusts');");
  await until(
    driver,
    "return document.querySelectorAll('.organisations-table tbody tr').length === 2 && !document.querySelector('.organisations-table').textContent.includes('Reading');",
    'both organisations read',
  );
  await screenshot(driver, 'homes-organisations.png');

  // The organisation home: its cards over the year, light and dark.
  await driver.executeAsync(
    'const done = arguments[0]; const app = window.nivakhaApp; app.current.chooseOrganisation(app.current.organisations[0]).then(() => done(null));',
  );
  await until(driver, 'return !!document.querySelector(\'[data-card="cash"]\');', 'the home cards');
  const cash = await driver.execute<string>(
    'return document.querySelector(\'[data-card="cash"] .big-figure\').textContent;',
  );
  expect(cash).toMatch(/^₹[\d,]+$/);
  await screenshot(driver, 'home.png');
  await driver.execute("window.nivakhaApp.current.setTheme('dark');");
  await until(driver, "return document.querySelector('.bell-count') !== null;", 'the bell counted');
  await screenshot(driver, 'home-dark.png');

  await driver.click(await driver.findElement("//button[contains(@class, 'bell-button')]"));
  await until(driver, "return !!document.querySelector('.bell-card .notice');", 'the notices');
  await screenshot(driver, 'home-bell-dark.png');
  expect(await driver.execute<boolean>('return !document.querySelector(\'[data-testid="bell-dot"]\');')).toBe(
    true,
  );
  await driver.keys('\uE00C');
  await until(driver, "return !document.querySelector('.bell-card');", 'the bell closed');

  await driver.execute("window.nivakhaApp.current.setTheme('light');");
  await driver.click(await driver.findElement(labelled('Customise')));
  await until(driver, "return !!document.querySelector('.customise-bar');", 'customise mode');
  await screenshot(driver, 'home-customise.png');
  await driver.keys('\uE00C');
  await until(driver, "return !document.querySelector('.customise-bar');", 'customise mode left');

  // Back on the all-organisations home, the organisation opened last leads the overview (dark).
  await driver.execute(
    "window.nivakhaApp.current.setTheme('dark'); window.nivakhaApp.current.switchOrganisation();",
  );
  await until(
    driver,
    'return !!document.querySelector(\'[data-card="recent"] .organisation-card .figures\');',
    'the last opened',
  );
  await screenshot(driver, 'homes-overview-dark.png');
});
