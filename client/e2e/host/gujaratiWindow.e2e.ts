// The interface in Gujarati in the real program's window under Xvfb, at its smallest size (1024 × 640):
// first-run setup, both homes, every screen of an organisation and its settings tabs, and the sign-in
// screen, each once with a screenshot kept in the build's test artefacts and a check that no element's
// text is wider than its box; then the Trial Balance saved as a PDF in Gujarati, checked with poppler.
import { execFileSync } from 'node:child_process';
import { copyFileSync, mkdirSync, mkdtempSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { afterEach, expect, it } from 'vitest';
import { catalogue } from '../../text/catalogue';
import { artefactDir } from './paths';
import type { Driver } from './webdriver';
import { button, screenshot, startWindow, until } from './windowSteps';

const cleanups: Array<() => Promise<void>> = [];
afterEach(async () => {
  for (const cleanup of cleanups.splice(0).reverse()) await cleanup();
});

const gu = catalogue.gu;

/**
 * Every visible element whose own text runs outside its box (1 pixel of slack), as "tag.class: text".
 * Text hidden for screen readers, list options and the insides of fields are not drawn as boxes of text.
 */
const OVERFLOW = `
  const found = [];
  const seen = new Set();
  const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
  while (walker.nextNode()) {
    const node = walker.currentNode;
    const el = node.parentElement;
    if (!el || seen.has(el) || node.textContent.trim() === '') continue;
    seen.add(el);
    if (el.closest('.sr-only, select, option, textarea, [hidden], [aria-hidden="true"], .print-pages')) continue;
    const style = getComputedStyle(el);
    if (style.visibility !== 'visible' || style.display === 'none') continue;
    const box = el.getBoundingClientRect();
    if (box.width < 2 || box.height < 2) continue;
    const range = document.createRange();
    let left = Infinity;
    let right = -Infinity;
    for (const child of el.childNodes) {
      if (child.nodeType !== Node.TEXT_NODE || child.textContent.trim() === '') continue;
      range.selectNodeContents(child);
      for (const r of range.getClientRects()) {
        if (r.width === 0) continue;
        left = Math.min(left, r.left);
        right = Math.max(right, r.right);
      }
    }
    if (right === -Infinity) continue;
    if (left < box.left - 1 || right > box.right + 1) {
      const name = el.tagName.toLowerCase() + (el.className && typeof el.className === 'string' ? '.' + el.className.split(' ').join('.') : '');
      found.push(name + ': ' + el.textContent.trim().slice(0, 60) + ' (' + Math.round(right - left) + ' in ' + Math.round(box.width) + ')');
    }
  }
  return found;`;

async function overflowing(driver: Driver): Promise<string[]> {
  return driver.execute<string[]>(OVERFLOW);
}

/** The screenshot of what is shown, and the elements whose text overflows there, named after the screen. */
async function look(driver: Driver, name: string, faults: string[]): Promise<void> {
  await screenshot(driver, `gu-${name}.png`);
  for (const fault of await overflowing(driver)) faults.push(`${name}: ${fault}`);
}

/** An organisation with Gujarati and English names, a year of a few entries, and Asha (Gujarati) signed in. */
async function seedAndSignIn(driver: Driver): Promise<void> {
  const opened = await driver.executeAsync<string>(`
    const done = arguments[arguments.length - 1];
    const host = window.nivakhaHost;
    const app = window.nivakhaApp;
    const run = (file, query, values = []) => host.invoke('db_execute', { file, query, values });
    (async () => {
      await run('vahro.db', "INSERT INTO organisation (id, name_gu, name_en, addr_gu, addr_en, city_gu, city_en, pin, phone1, reg_no, sign_gu, sign_en, short_name) " +
        "VALUES (1, 'શ્રી સેવા ટ્રસ્ટ', 'Shri Seva Trust', 'સ્ટેશન રોડ', 'Station Road', 'સુરત', 'Surat', '395003', '9825012345', 'E/1234/Surat', 'મંત્રી-મેનેજર', 'SECRETARY-MANAGER', 'SST')");
      await run('vahro.db', "INSERT INTO financial_year (label, start_date, end_date) VALUES ('2025-26', '2025-04-01', '2026-03-31')");
      const accounts = [
        [505, 'સામાન્ય ફંડ', 'GENERAL FUND', 'capital', 'CR', 500000],
        [1999, 'રોકડ સિલક', 'CASH IN HAND', 'cash', 'DR', 500000],
        [101, 'દાન', 'Donations', 'income', 'CR', 0],
        [102, 'ભાડાની આવક', 'Rent received', 'income', 'CR', 0],
        [201, 'વીજળી ખર્ચ', 'Electricity', 'expense', 'DR', 0],
        [202, 'પગાર', 'Salaries', 'expense', 'DR', 0],
      ];
      for (const [code, nameGu, nameEn, group, side, opening] of accounts) {
        await run('vahro.db',
          "INSERT INTO account_entry (code, name_gu, name_en, narration_gu, narration_en, acc_group, normal_side, is_new, year_id, opening_paise) " +
          "VALUES ($1, $2, $3, '', '', $4, $5, 1, 1, $6)", [code, nameGu, nameEn, group, side, opening]);
      }
      const vouchers = [
        [1, '2025-04-02', 'receipt', 'સેવા માટે દાન', 1999, 101, 110000],
        [2, '2025-04-10', 'receipt', '', 1999, 102, 250000],
        [3, '2025-05-05', 'payment', 'વીજળી બિલ એપ્રિલ', 201, 1999, 43250],
        [4, '2025-05-07', 'payment', 'પગાર મે', 202, 1999, 1200000],
      ];
      for (const [no, date, type, narration, debit, credit, amount] of vouchers) {
        await run('vahro.db',
          "INSERT INTO voucher_entry (year_id, voucher_no, date, type, mode, narration, created_by, created_at, source_ref, import_flags, lines_json) " +
          "VALUES (1, $1, $2, $3, 'cash', $4, NULL, $5, NULL, NULL, json_array(json_object('account', $6, 'debit', $8, 'credit', 0), json_object('account', $7, 'debit', 0, 'credit', $8)))",
          [no, date, type, narration, date + 'T10:00:00', debit, credit, amount]);
      }
      // The list of organisation files takes the English name, as saving the details does.
      await run('system', "UPDATE organisation_file SET name = 'Shri Seva Trust' WHERE file = 'vahro.db'");
      await run('system', "INSERT INTO user (name, login, role, pin_hash, lang, created_at) VALUES ('આશા પટેલ', 'asha', 'admin', '!', 'gu', '2025-04-01T09:00:00')");
      await run('system', "INSERT INTO user_access (user_id, organisation_file_id, role) SELECT id, 1, 'admin' FROM user");
      app.current.closeWelcome();
      await app.current.signedIn({ id: 1, name: 'આશા પટેલ', login: 'asha', role: 'admin', active: true, mustChangePin: false, lang: 'gu' });
    })().then(() => done('signed in'), (e) => done(String(e)));`);
  expect(opened).toBe('signed in');
  await until(
    driver,
    "return window.nivakhaApp.current.phase === 'adminHome';",
    'the all-organisations home',
  );
}

it('shows every main screen in Gujarati with no text wider than its box', { timeout: 240_000 }, async () => {
  const driver = await startWindow(cleanups, 'gujarati');
  const faults: string[] = [];
  await driver.execute("window.nivakhaApp.current.setLang('gu');");
  await until(driver, "return document.documentElement.lang === 'gu';", 'the Gujarati interface');
  await driver.execute('window.nivakhaApp.current.closeWelcome();');
  await look(driver, 'setup', faults);

  await seedAndSignIn(driver);
  for (const page of ['overview', 'trusts', 'users', 'contacts', 'backup', 'settings']) {
    await driver.execute('window.nivakhaApp.current.setHomePage(arguments[0]);', [page]);
    await until(
      driver,
      `return window.nivakhaApp.current.homePage === '${page}' && document.querySelector('.skeleton, [aria-busy="true"]') === null;`,
      `the home page ${page}`,
    );
    await look(driver, `home-${page}`, faults);
  }

  await driver.execute(
    'window.nivakhaApp.current.chooseOrganisation(window.nivakhaApp.current.organisations[0]);',
  );
  await until(driver, 'return window.nivakhaApp.current.year !== null;', 'the year');
  expect(
    await driver.execute<string>("return document.querySelector('.titlebar-title').textContent;"),
  ).toContain('Nivakha · નિવાખા');
  for (const screen of ['home', 'entry', 'day', 'ledger', 'stmt', 'acc', 'year']) {
    await driver.execute('window.nivakhaApp.current.go(arguments[0]);', [screen]);
    await until(driver, `return window.nivakhaApp.current.screen === '${screen}';`, `the screen ${screen}`);
    await screenshot(driver, 'settle.png');
    await look(driver, screen, faults);
  }
  for (const tab of ['backup', 'org', 'contacts', 'users', 'config']) {
    await driver.execute("window.nivakhaApp.current.go('home');");
    await driver.execute("window.nivakhaApp.current.go('set', { settingsTab: arguments[0] });", [tab]);
    await until(driver, "return window.nivakhaApp.current.screen === 'set';", `the settings tab ${tab}`);
    await look(driver, `set-${tab}`, faults);
  }

  await driver.execute("window.nivakhaApp.current.lock('manual');");
  await until(driver, "return window.nivakhaApp.current.phase === 'signIn';", 'the sign-in screen');
  await look(driver, 'sign-in', faults);
  expect(await driver.execute<string>('return document.documentElement.lang;')).toBe('gu');
  expect(faults).toEqual([]);
});

it(
  'saves the Trial Balance in Gujarati as a PDF with the Gujarati letterhead and names',
  { timeout: 240_000 },
  async () => {
    const driver = await startWindow(cleanups, 'gujarati-pdf');
    await seedAndSignIn(driver);
    await driver.execute(
      'window.nivakhaApp.current.chooseOrganisation(window.nivakhaApp.current.organisations[0]);',
    );
    await until(driver, 'return window.nivakhaApp.current.year !== null;', 'the year');
    await driver.execute("window.nivakhaApp.current.go('stmt');");
    await until(driver, "return document.querySelector('.statement-side') !== null;", 'the statements');
    await driver.click(await driver.findElement(`//*[@role='tab'][normalize-space()='${gu.tb}']`));
    await until(
      driver,
      `return document.querySelector('[role=tab][aria-selected=true]')?.textContent === ${JSON.stringify(gu.tb)};`,
      'the trial balance',
    );
    await driver.click(await driver.findElement(button(gu.print)));
    await until(
      driver,
      "return document.querySelector('.print-preview')?.dataset.state === 'ready';",
      'the pages',
      120_000,
    );
    await screenshot(driver, 'gu-print-preview.png');

    const out = mkdtempSync(path.join(tmpdir(), 'nivakha-gu-pdf-'));
    cleanups.push(async () => execFileSync('rm', ['-rf', out]) && undefined);
    const pdf = path.join(out, 'tb.pdf');
    await driver.execute('window.nivakhaHost.answerSaveDialog(arguments[0]);', [pdf]);
    await driver.click(await driver.findElement(button(gu.savePdf)));
    await until(
      driver,
      `return document.querySelector('.toast')?.textContent?.includes(${JSON.stringify(pdf)}) === true;`,
      'the saved toast',
      180_000,
    );
    mkdirSync(artefactDir, { recursive: true });
    execFileSync('pdftoppm', [
      '-png',
      '-r',
      '80',
      '-f',
      '1',
      '-l',
      '1',
      '-singlefile',
      pdf,
      path.join(out, 'tb'),
    ]);
    copyFileSync(path.join(out, 'tb.png'), path.join(artefactDir, 'gu-report-trial-balance.png'));
    copyFileSync(pdf, path.join(artefactDir, 'gu-trial-balance.pdf'));
    expect(execFileSync('pdffonts', [pdf]).toString()).toMatch(/HindVadodara\S*\s+.*\byes\b/);
    const text = execFileSync('pdftotext', ['-layout', pdf, '-']).toString();
    // The letterhead, the title, the names and the signatures are printed in Gujarati (the page image
    // above shows them shaped). Words of plain letters and vowel signs extract as typed.
    for (const words of ['દાન', 'પગાર', 'સુરત', 'ભાડાની', 'ખાતું', 'કાચું', 'નાણાકીય']) {
      expect(text, words).toContain(words);
    }
    // Known fault of the PDF the web view writes: its text map gives each glyph the character the font
    // maps to it, so glyphs made by shaping lose their letters (conjuncts such as શ્ર, the i sign, the
    // reph) and આ / ો extract in two parts. These words print correctly but do not extract as typed;
    // the list shrinks when the text map is mended.
    const lost = [
      'શ્રી સેવા ટ્રસ્ટ',
      'સ્ટેશન રોડ',
      gu.tb,
      'વીજળી ખર્ચ',
      'ભાડાની આવક',
      'રોકડ સિલક',
      'મંત્રી-મેનેજર',
      'આશા પટેલ',
    ].filter((words) => !text.includes(words));
    expect(lost).toEqual([
      'શ્રી સેવા ટ્રસ્ટ',
      'સ્ટેશન રોડ',
      gu.tb,
      'વીજળી ખર્ચ',
      'ભાડાની આવક',
      'રોકડ સિલક',
      'મંત્રી-મેનેજર',
      'આશા પટેલ',
    ]);
    // Figures keep their forms: Indian grouping, dd-mm-yyyy.
    expect(text).toMatch(/12,000/);
    expect(text).toContain('31-03-2026');
    expect(text).not.toMatch(/Trial balance|Shri Seva Trust|Donations/);
  },
);
