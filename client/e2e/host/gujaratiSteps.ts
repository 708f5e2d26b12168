// Steps the Gujarati real-window tests share: a trust with Gujarati and English names and a signed-in
// Gujarati user, and the look at a screen as a Gujarati reader takes it (a screenshot in the test
// artefacts, every element whose text runs outside its box, and every English word left on it).
import { expect } from 'vitest';
import { catalogue } from '../../text/catalogue';
import type { Driver } from './webdriver';
import { screenshot, until } from './windowSteps';

export const gu = catalogue.gu;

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

/**
 * Every text a user meets on the window as it stands: the text drawn (the prepared pages of a print
 * preview included), the text read out to screen readers, the options of lists, and the labels,
 * tooltips and placeholders of elements. The hidden measuring copy of the print engine is not shown.
 */
const TEXTS = `
  const texts = [];
  const shown = (el) => {
    if (el.closest('[hidden], .pv-measure, .pv-print')) return false;
    if (el.closest('.sr-only')) return true;
    const style = getComputedStyle(el);
    return style.display !== 'none' && style.visibility === 'visible' && el.getClientRects().length > 0;
  };
  // Over a modal dialog, only the dialog is within reach.
  const root = [...document.querySelectorAll('dialog[open], [aria-modal="true"]')].at(-1) ?? document.body;
  const walker = document.createTreeWalker(root, NodeFilter.SHOW_TEXT);
  while (walker.nextNode()) {
    const node = walker.currentNode;
    const el = node.parentElement;
    if (!el || el.closest('textarea') || node.textContent.trim() === '') continue;
    if (el.closest('select') ? shown(el.closest('select')) : shown(el)) texts.push(node.textContent.trim());
  }
  for (const el of [root, ...root.querySelectorAll('[aria-label], [title], [placeholder], [alt], [aria-valuetext]')]) {
    if (!shown(el)) continue;
    for (const name of ['aria-label', 'title', 'placeholder', 'alt', 'aria-valuetext']) {
      const value = el.getAttribute(name);
      if (value && value.trim() !== '') texts.push(value.trim());
    }
  }
  return texts;`;

/**
 * Latin words a Gujarati reader may meet: the product's name, the names of file kinds, keys and
 * units, the sides of a balance, and the maker's web address.
 */
const ALLOWED = new Set([
  'Nivakha',
  'English',
  'PDF',
  'CSV',
  'SHA',
  'USB',
  'PIN',
  'DR',
  'CR',
  'KB',
  'MB',
  'GB',
  'PNG',
  'JPG',
  'Ctrl',
  'Enter',
  'Esc',
  'Escape',
  'Tab',
  'S',
  'G',
  'A',
  // The example of a short name for files, which takes Latin letters only.
  'ABC',
]);

/**
 * The English words in `texts`, each with the text it stands in. Paths, file names and web
 * addresses are the user's or the system's, not words of the interface; `typed` lists the words of
 * names and numbers the test typed in English.
 */
export function englishWords(texts: readonly string[], typed: readonly string[]): string[] {
  const found = new Set<string>();
  for (const text of texts) {
    const words = text
      .replace(/\S*[/\\]\S*/g, ' ')
      .replace(/\S+\.(pdf|csv|db|txt|png|jpg)\b/gi, ' ')
      .replace(/\S+@\S+/g, ' ')
      .replace(/\b(www\.)?[a-z0-9-]+\.(in|com|org)\b/gi, ' ')
      .match(/[A-Za-z]+/g);
    for (const word of words ?? []) {
      if (!ALLOWED.has(word) && !typed.includes(word)) found.add(`${word} «${text.slice(0, 80)}»`);
    }
  }
  return [...found];
}

/** Words of the trust's data typed in English that its Gujarati screens may show. */
export const TYPED = ['SST', 'asha', 'Surat', 'E'];

/**
 * The English names of the trust and its accounts, which the chart of accounts shows beside the
 * Gujarati ones and the access log records as they were typed.
 */
export const ENGLISH_NAMES = [
  'Shri',
  'Seva',
  'Trust',
  'GENERAL',
  'FUND',
  'CASH',
  'IN',
  'HAND',
  'Bank',
  'of',
  'Baroda',
  'Donations',
  'Rent',
  'received',
  'Electricity',
  'Salaries',
];

/** The screenshot of what is shown, and the faults a Gujarati reader would find there. */
export async function look(
  driver: Driver,
  name: string,
  faults: string[],
  typed: readonly string[] = TYPED,
): Promise<void> {
  await screenshot(driver, `gu-${name}.png`);
  for (const fault of await driver.execute<string[]>(OVERFLOW)) faults.push(`${name}: ${fault}`);
  for (const word of englishWords(await driver.execute<string[]>(TEXTS), typed)) {
    faults.push(`${name}: English ${word}`);
  }
}

/**
 * A trust with Gujarati and English names (cash, a bank, two heads of income and two of expense), a
 * year of a few entries, one of them cancelled, and Asha (Gujarati) signed in on the all-organisations
 * home.
 */
export async function seedAndSignIn(driver: Driver): Promise<void> {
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
        [505, 'સામાન્ય ફંડ', 'GENERAL FUND', 'capital', 'CR', 1500000],
        [1999, 'રોકડ સિલક', 'CASH IN HAND', 'cash', 'DR', 500000],
        [301, 'બેંક ઓફ બરોડા', 'Bank of Baroda', 'bank', 'DR', 1000000],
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
        [1, '2025-04-02', 'receipt', 'cash', 'સેવા માટે દાન', 1999, 101, 110000],
        [2, '2025-04-10', 'receipt', 'bank', '', 301, 102, 250000],
        [3, '2025-05-05', 'payment', 'cash', 'વીજળી બિલ એપ્રિલ', 201, 1999, 43250],
        [4, '2025-05-07', 'payment', 'bank', 'પગાર મે', 202, 301, 1200000],
        [5, '2025-05-08', 'payment', 'cash', 'બે વાર લખાયું', 201, 1999, 99900],
      ];
      for (const [no, date, type, mode, narration, debit, credit, amount] of vouchers) {
        await run('vahro.db',
          "INSERT INTO voucher_entry (year_id, voucher_no, date, type, mode, narration, created_by, created_at, source_ref, import_flags, lines_json) " +
          "VALUES (1, $1, $2, $3, $4, $5, NULL, $6, NULL, NULL, json_array(json_object('account', $7, 'debit', $9, 'credit', 0), json_object('account', $8, 'debit', 0, 'credit', $9)))",
          [no, date, type, mode, narration, date + 'T10:00:00', debit, credit, amount]);
      }
      await run('vahro.db', "UPDATE voucher SET void = 1, void_reason = 'બે વાર લખાયું હતું', voided_at = '2025-05-09T16:30:00' WHERE voucher_no = 5");
      // The list of organisation files takes both names, as saving the details does.
      await run('system', "UPDATE organisation_file SET name = 'Shri Seva Trust', name_gu = 'શ્રી સેવા ટ્રસ્ટ' WHERE file = 'vahro.db'");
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

/** Opens the trust from the all-organisations home and waits for its year. */
export async function openTrust(driver: Driver): Promise<void> {
  await driver.execute(
    'window.nivakhaApp.current.chooseOrganisation(window.nivakhaApp.current.organisations[0]);',
  );
  await until(driver, 'return window.nivakhaApp.current.year !== null;', 'the year');
}
