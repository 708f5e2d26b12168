// The settings of an organisation and the access logs in the real program's window under Xvfb at its
// smallest size (1024 × 640), for each role as a new user meets them: the admin changes the
// organisation's details and saves them with Ctrl+S, the manager switches a configuration box, the
// data-entry user finds only the contacts, and the admin reads the access logs of the organisation
// and of this PC and saves the organisation's as a PDF, read back with poppler. A screenshot of every
// tab each role sees, and the PDF's first page, are kept in the build's test artefacts.
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { afterEach, expect, it } from 'vitest';
import type { Driver } from './webdriver';
import {
  button,
  choose,
  keepFirstPage,
  press,
  readPdf,
  savePreviewAsPdf,
  screenshot,
  startWindow,
  toastIs,
  typeInto,
  until,
} from './windowSteps';

const cleanups: Array<() => Promise<void>> = [];
afterEach(async () => {
  for (const cleanup of cleanups.splice(0).reverse()) await cleanup();
});

const USERS = [
  { id: 1, name: 'Asha Patel', login: 'asha', role: 'admin' },
  { id: 2, name: 'Mira Shah', login: 'mira', role: 'manager' },
  { id: 3, name: 'Dev Joshi', login: 'dev', role: 'dataEntry' },
];

/** Signs `user` in and opens the organisation's settings; resolves to the tabs the screen lists. */
async function openSettings(driver: Driver, user: (typeof USERS)[number]): Promise<string[]> {
  const opened = await driver.executeAsync<string>(
    `const done = arguments[arguments.length - 1];
     const app = window.nivakhaApp;
     (async () => {
       if (app.current.phase !== 'signIn') app.current.lock('manual');
       await app.current.signedIn({ ...arguments[0], active: true, mustChangePin: false, lang: 'en' });
       await app.current.chooseOrganisation(app.current.organisations[0]);
       app.current.go('set');
     })().then(() => done('opened'), (e) => done(String(e)));`,
    [user],
  );
  expect(opened).toBe('opened');
  await driver.findElement("//select[preceding-sibling::span[normalize-space()='Choose a page']]");
  return driver.execute<string[]>(
    "return [...document.querySelectorAll('.settings-choose option')].map((o) => o.textContent);",
  );
}

const pagePicker = "//label[contains(@class, 'settings-choose')]//select";

/** Shows each tab through the narrow window's page list and keeps a screenshot of it. */
async function eachTab(driver: Driver, who: string, tabs: readonly string[]): Promise<void> {
  for (const tab of tabs) {
    await choose(driver, pagePicker, tab);
    await until(
      driver,
      `return document.querySelector("[role='tab'][aria-selected='true']")?.textContent === ${JSON.stringify(tab)};`,
      `the ${tab} tab`,
    );
    await screenshot(driver, `settings-${who}-${tab.toLowerCase().replace(/ /g, '-')}.png`);
  }
}

it('walks every tab of the settings for each role, saves the details, switches a box and reads the access logs', async () => {
  const driver = await startWindow(cleanups, 'settings-window');
  const ready = await driver.executeAsync<string>(
    `const done = arguments[arguments.length - 1];
     const host = window.nivakhaHost;
     const run = async (file, query) => {
       await host.invoke('db_open', { file });
       return host.invoke('db_execute', { file, query, values: [] });
     };
     (async () => {
       await run('vahro.db', "INSERT INTO organisation (id, name_gu, name_en, city_en) VALUES (1, 'Village Water Trust', 'Village Water Trust', 'Anand')");
       // Kept in English only: the forms ask for the English names alone.
       await run('vahro.db', "INSERT INTO setting (key, value) VALUES ('config.englishOnly', '1')");
       await run('vahro.db', "INSERT INTO financial_year (label, start_date, end_date) VALUES ('2025-26', '2025-04-01', '2026-03-31')");
       await run('system', "INSERT INTO organisation_file (file, name, added_at) VALUES ('vahro.db', 'Village Water Trust', '2025-04-01T09:00:00') ON CONFLICT (file) DO UPDATE SET name = excluded.name");
       for (const u of arguments[0]) {
         await run('system', "INSERT INTO user (name, login, role, pin_hash, lang, created_at) VALUES ('" + u.name + "', '" + u.login + "', '" + u.role + "', '!', 'en', '2025-04-01T09:00:00')");
         await run('system', "INSERT INTO user_access (user_id, organisation_file_id, role) VALUES (" + u.id + ", 1, '" + u.role + "')");
       }
       window.nivakhaApp.current.closeWelcome();
     })().then(() => done('ready'), (e) => done(String(e)));`,
    [USERS],
  );
  expect(ready).toBe('ready');

  // The admin: every tab; the details saved with Ctrl+S, the list of organisations renamed with them.
  const [asha, mira, dev] = USERS as [(typeof USERS)[0], (typeof USERS)[0], (typeof USERS)[0]];
  const adminTabs = await openSettings(driver, asha);
  expect(adminTabs).toEqual(['Backup', 'Organisation details', 'Contacts', 'Users', 'Configuration']);
  await eachTab(driver, 'admin', adminTabs);
  await choose(driver, pagePicker, 'Organisation details');
  const name = "//label[starts-with(normalize-space(), 'Organisation name')]/following-sibling::input";
  await typeInto(driver, name, ', Anand');
  await until(
    driver,
    "return document.body.textContent.includes('You have unsaved changes.');",
    'the unsaved note',
  );
  await screenshot(driver, 'settings-admin-unsaved.png');
  await driver.keys('s', '\uE009');
  await until(driver, toastIs('Organisation details saved.'), 'the saved details');
  expect(
    await driver.invoke('db_select', {
      file: 'system',
      query: 'SELECT name FROM organisation_file',
      values: [],
    }),
  ).toEqual({ ok: [{ name: 'Village Water Trust, Anand' }] });

  // The manager: contacts and configuration; the box for cancelled entries stored at once.
  expect(await openSettings(driver, mira)).toEqual(['Contacts', 'Configuration']);
  await eachTab(driver, 'manager', ['Contacts', 'Configuration']);
  await press(driver, "//label[normalize-space()='Show cancelled entries in the Day Book']");
  await until(driver, toastIs('Configuration saved.'), 'the saved switch');
  expect(
    await driver.invoke('db_select', {
      file: 'vahro.db',
      query: "SELECT value FROM setting WHERE key = 'config.hideDeleted'",
      values: [],
    }),
  ).toEqual({ ok: [{ value: '0' }] });

  // The data-entry user: the contacts alone.
  expect(await openSettings(driver, dev)).toEqual(['Contacts']);
  await eachTab(driver, 'data-entry', ['Contacts']);

  // The admin's access logs on the home's settings page, of the organisation and of this PC.
  const logs = await driver.executeAsync<string>(
    `const done = arguments[arguments.length - 1];
     const app = window.nivakhaApp;
     app.current.lock('manual');
     app.current.signedIn({ ...arguments[0], active: true, mustChangePin: false, lang: 'en' })
       .then(() => app.current.setHomePage('settings'))
       .then(() => done('home'), (e) => done(String(e)));`,
    [asha],
  );
  expect(logs).toBe('home');
  await press(driver, "//button[@role='tab'][normalize-space()='Access logs']");
  await driver.findElement("//table//td[normalize-space()='Organisation: changed']");
  await screenshot(driver, 'access-logs-organisation.png');

  // Printed: the organisation's head, the entries oldest first, saved as an A4 PDF.
  const out = mkdtempSync(path.join(tmpdir(), 'nivakha-access-log-pdf-'));
  cleanups.push(async () => rmSync(out, { recursive: true, force: true }));
  await press(driver, button('Print'));
  const pdf = path.join(out, 'access-logs.pdf');
  const proposed = await savePreviewAsPdf(driver, pdf);
  expect(path.basename(proposed)).toMatch(/^AccessLogs_(\d\d-\d\d-\d{4})_to_\1_VWTA\.pdf$/);
  const printed = readPdf(pdf);
  expect([printed.pages, printed.size]).toEqual([1, [595, 842]]);
  const page = printed.text[0]!;
  expect(page).toContain('Village Water Trust, Anand');
  expect(page).toMatch(/Access logs\s+\d\d-\d\d-\d{4} – \d\d-\d\d-\d{4}/);
  expect(page).toMatch(/When\s+Who\s+What\s+Details/);
  expect(page).toMatch(
    /Asha Patel\s+Organisation: changed\s+Name \(English\): Village Water Trust → Village/,
  );
  expect(page).toContain('Prepared by: Asha Patel');
  expect(page).toMatch(/Page 1 of 1 · Made with Nivakha/);
  expect(printed.fonts).toContain('HindVadodara');
  keepFirstPage(pdf, 'access-logs-pdf');
  await press(driver, button('Close'));
  await until(driver, "return document.querySelector('.print-preview') === null;", 'the preview closed');

  await choose(driver, "//label[normalize-space()='Log of']/following-sibling::select", 'This PC');
  await driver.findElement("//table//td[normalize-space()='User Mira Shah: created']");
  await driver.execute("window.nivakhaApp.current.setTheme('dark');");
  await screenshot(driver, 'access-logs-pc-dark.png');
});
