// Voucher entry in the real program's window under Xvfb at its smallest size (1024 × 640): a
// treasurer types three vouchers with the keyboard alone (a cash receipt, a bank payment and a
// transfer), cancels one from the Day Book, and finds them in the Day Book, the cash book and the
// bank book. Screenshots of the entry screen (light) and of the Day Book (dark) are kept in the
// build's test artefacts.
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { afterEach, expect, it } from 'vitest';
import { artefactDir, requireFile, windowProgram } from './paths';
import { Driver } from './webdriver';

const ENTER = '\uE007';
const TAB = '\uE004';
const SHIFT = '\uE008';
const CONTROL = '\uE009';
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

const toastIs = (text: string) =>
  `return document.querySelector('.toast')?.textContent === ${JSON.stringify(text)};`;
/** The label of the element with the focus (its <label>, else its own text). */
const focusedIs = (label: string) => `
  const el = document.activeElement;
  const named = el?.id ? document.querySelector('label[for="' + el.id + '"]')?.textContent : null;
  return (named ?? el?.textContent) === ${JSON.stringify(label)};`;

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

/** The cells' texts of the Day Book rows. */
const dayRows = (driver: Driver) =>
  driver.execute<string[][]>(
    `return [...document.querySelectorAll('.daybook-table tbody tr')].map((r) => [...r.cells].map((c) => c.innerText.trim()));`,
  );

it('lets a treasurer type vouchers by the keyboard alone and find them in the Day Book', async () => {
  const home = mkdtempSync(path.join(tmpdir(), 'nivakha-entry-window-'));
  const env = { ...process.env, HOME: home, XDG_DATA_HOME: path.join(home, 'data') };
  const driver = await Driver.start(requireFile(windowProgram), env);
  cleanups.push(async () => {
    await driver.stop();
    rmSync(home, { recursive: true, force: true, maxRetries: 20, retryDelay: 100 });
  });
  await driver.waitForBridge();
  await driver.setWindowRect({ width: 1024, height: 640 });
  await until(driver, "return window.nivakhaApp?.current.phase === 'setup';", 'first-run setup');

  // An organisation with a year, cash ₹1,000 in hand, two banks and two heads; Asha signed in.
  const opened = await driver.executeAsync<string>(`
    const done = arguments[arguments.length - 1];
    const host = window.nivakhaHost;
    const app = window.nivakhaApp;
    const run = (file, query) => host.invoke('db_execute', { file, query, values: [] });
    const account = (code, group, side, name, narration, opening) => run('vahro.db',
      "INSERT INTO account_entry (code, name_gu, name_en, narration_gu, narration_en, acc_group, normal_side, is_new, year_id, opening_paise) " +
      "VALUES (" + code + ", '" + name + "', '" + name + "', '" + narration + "', '" + narration + "', '" + group + "', '" + side + "', 1, 1, " + opening + ")");
    (async () => {
      await run('vahro.db', "INSERT INTO organisation (id, name_gu, name_en, city_en) VALUES (1, 'સેવા ટ્રસ્ટ', 'Seva Trust', 'Surat')");
      await run('vahro.db', "INSERT INTO financial_year (label, start_date, end_date) VALUES ('2025-26', '2025-04-01', '2026-03-31')");
      await account(505, 'capital', 'CR', 'GENERAL FUND', '', 100000);
      await account(1999, 'cash', 'DR', 'CASH IN HAND', '', 100000);
      await account(101, 'income', 'CR', 'દાન (Donations)', 'Donation received', 0);
      await account(201, 'expense', 'DR', 'Electricity', 'Electricity bill', 0);
      await account(301, 'bank', 'DR', 'Bank of Baroda', '', 0);
      await account(302, 'bank', 'DR', 'State Bank', '', 0);
      await run('system', "INSERT INTO user (name, login, role, pin_hash, lang, created_at) VALUES ('Asha Patel', 'asha', 'admin', '!', 'en', '2025-04-01T09:00:00')");
      await run('system', "INSERT INTO user_access (user_id, organisation_file_id, role) SELECT id, 1, 'admin' FROM user");
      app.current.closeWelcome();
      await app.current.signedIn({ id: 1, name: 'Asha Patel', login: 'asha', role: 'admin', active: true, mustChangePin: false, lang: 'en' });
      await app.current.chooseOrganisation(app.current.organisations[0]);
      app.current.go('entry');
    })().then(() => done('opened'), (e) => done(String(e)));`);
  expect(opened).toBe('opened');
  // The first picker takes the focus as soon as the books are read.
  await until(driver, focusedIs('Received for (credit account)'), 'the first picker in focus');

  // 1. A cash receipt of ₹500 for 101 on 10 June: back to the date, then Enter from field to field.
  await driver.keys(`${TAB}${TAB}${TAB}${TAB}`, SHIFT);
  await until(driver, focusedIs('Date'), 'the date in focus');
  await driver.keys('a', CONTROL);
  await driver.keys(`10-6${ENTER}`);
  await until(driver, focusedIs('Received for (credit account)'), 'the picker after the date');
  await driver.keys('101');
  await until(driver, "return !!document.querySelector('[role=option]');", 'the account found');
  await driver.keys(ENTER);
  await until(driver, focusedIs('Amount (₹)'), 'the amount in focus');
  await driver.keys(`500${ENTER}Temple donation${ENTER}`);
  await until(driver, focusedIs('Save'), 'Save in focus');
  await screenshot(driver, 'entry.png');
  await driver.keys(ENTER);
  await until(driver, toastIs('Voucher 1 saved – ₹500'), 'the first voucher saved');
  await until(driver, focusedIs('Received for (credit account)'), 'the picker ready again');

  // 2. A payment by bank (State Bank, the bank offered) for 201: Bank, then the Payment card.
  await driver.keys(TAB, SHIFT);
  await until(driver, focusedIs('Bank / cheque / UPI'), 'the bank toggle');
  await driver.keys(ENTER);
  await driver.keys(`${TAB}${TAB}${TAB}${TAB}${TAB}`, SHIFT);
  await until(
    driver,
    "return document.activeElement?.textContent === 'PaymentMoney paid';",
    'the Payment card',
  );
  await driver.keys(ENTER);
  await driver.keys(`${TAB}${TAB}${TAB}${TAB}${TAB}${TAB}${TAB}`);
  await until(driver, focusedIs('Paid for (debit account)'), 'the picker of a payment');
  await driver.keys('201');
  await until(driver, "return !!document.querySelector('[role=option]');", 'the account found');
  await driver.keys(`${ENTER}1200`);
  await driver.keys('s', CONTROL);
  await until(driver, toastIs('Voucher 2 saved – ₹1,200'), 'the second voucher saved');

  // 3. A transfer of ₹300 from Bank of Baroda to State Bank.
  await driver.keys(`${TAB}${TAB}${TAB}${TAB}${TAB}${TAB}`, SHIFT);
  await until(
    driver,
    "return document.activeElement?.textContent === 'TransferAccount to account';",
    'the Transfer card',
  );
  await driver.keys(`${ENTER}${TAB}${TAB}${TAB}`);
  await until(driver, focusedIs('Credit account (transfer from)'), 'the first picker of a transfer');
  await driver.keys('301');
  await until(driver, "return !!document.querySelector('[role=option]');", 'the account found');
  await driver.keys(ENTER);
  await until(driver, focusedIs('Debit account (transfer to)'), 'the second picker');
  await driver.keys('302');
  await until(driver, "return !!document.querySelector('[role=option]');", 'the account found');
  await driver.keys(`${ENTER}300`);
  await driver.keys('s', CONTROL);
  await until(driver, toastIs('Voucher 3 saved – ₹300'), 'the transfer saved');
  expect(
    await driver.execute<string[]>(
      "return [...document.querySelectorAll('.saved-list li')].map((li) => li.innerText.replace(/\\s+/g, ' ').trim());",
    ),
  ).toEqual([
    '#3 301 · Bank of Baroda Transfer ₹300',
    '#2 201 · Electricity Payment ₹1,200',
    '#1 101 · દાન (Donations) Receipt ₹500',
  ]);
  const stored = await driver.invoke('db_select', {
    file: 'vahro.db',
    query:
      'SELECT v.voucher_no AS no, v.date, v.type, v.mode, v.narration, l.account_code AS code, l.debit_paise AS dr, l.credit_paise AS cr ' +
      'FROM voucher v JOIN voucher_line l ON l.voucher_id = v.id ORDER BY v.voucher_no, l.id',
    values: [],
  });
  expect(stored.ok).toEqual([
    {
      no: 1,
      date: '2025-06-10',
      type: 'receipt',
      mode: 'cash',
      narration: 'Temple donation',
      code: 1999,
      dr: 50000,
      cr: 0,
    },
    {
      no: 1,
      date: '2025-06-10',
      type: 'receipt',
      mode: 'cash',
      narration: 'Temple donation',
      code: 101,
      dr: 0,
      cr: 50000,
    },
    { no: 2, date: '2025-06-10', type: 'payment', mode: 'bank', narration: '', code: 201, dr: 120000, cr: 0 },
    { no: 2, date: '2025-06-10', type: 'payment', mode: 'bank', narration: '', code: 302, dr: 0, cr: 120000 },
    { no: 3, date: '2025-06-10', type: 'transfer', mode: null, narration: '', code: 302, dr: 30000, cr: 0 },
    { no: 3, date: '2025-06-10', type: 'transfer', mode: null, narration: '', code: 301, dr: 0, cr: 30000 },
  ]);

  // The Day Book opens on June with the three entries and the running cash and bank balances.
  await driver.execute("window.nivakhaApp.current.go('day');");
  await until(
    driver,
    "return document.querySelectorAll('.daybook-table tbody tr').length === 3;",
    'three rows',
  );
  const rows = await dayRows(driver);
  expect(rows.map((r) => [r[0], r[2], r[6], r[7], r[8]])).toEqual([
    ['1', '1', '+ 500', '1,500', '0'],
    ['2', '2', '− 1,200', '1,500', '-1,200'],
    ['3', '3', '300', '1,500', '-1,200'],
  ]);
  await screenshot(driver, 'daybook.png');

  // Cancel the payment from its row: the reason typed, the cancel confirmed by the keyboard.
  await driver.click(await driver.findElement("//button[@aria-label='Edit voucher 2']"));
  await until(driver, "return !!document.querySelector('dialog[open]');", 'the edit dialog');
  await driver.click(await driver.findElement("//dialog[@open]//button[normalize-space()='Cancel Entry']"));
  await until(driver, "return document.activeElement?.textContent === 'Go back';", 'Go back in focus');
  await driver.keys(TAB, SHIFT);
  await driver.keys(`paid twice${ENTER}`);
  await until(driver, toastIs('Voucher 2 cancelled.'), 'the cancelled toast');
  await until(
    driver,
    "return document.querySelectorAll('.daybook-table tbody tr').length === 2;",
    'two rows left',
  );

  // The cash book and State Bank's book.
  await driver.click(
    await driver.findElement("//button[@role='tab'][starts-with(normalize-space(), 'Cash transactions')]"),
  );
  await until(
    driver,
    "return document.querySelectorAll('.daybook-table tbody tr').length === 1;",
    'the cash book',
  );
  expect((await dayRows(driver))[0]!.slice(0, 8)).toEqual([
    '1',
    '10-06-2025',
    '1',
    '101',
    'દાન (Donations)\nTemple donation',
    '500',
    '',
    '1,500',
  ]);
  await driver.click(
    await driver.findElement("//button[@role='tab'][starts-with(normalize-space(), 'Bank transactions')]"),
  );
  await until(
    driver,
    "return document.querySelectorAll('.daybook-table tbody tr').length === 1;",
    'the bank book',
  );
  expect((await dayRows(driver))[0]!.slice(5, 8)).toEqual(['300', '300', '0']);
  await driver.execute("window.nivakhaApp.current.setTheme('dark');");
  await screenshot(driver, 'daybook-dark.png');
});
