// The interface in Gujarati in the real program's window under Xvfb, at its smallest size (1024 × 640):
// first-run setup, both homes and the add-organisation dialog, every screen of an organisation (a
// voucher typed by the keyboard, each statement and the schedules' lines, a schedule's print preview,
// the year screen with its audit pack card), the help page of each screen, the settings tabs and the
// sign-in screen. Each is looked at once: a screenshot kept in the build's test artefacts, no element's
// text wider than its box, and no English word but the names typed in English.
import { afterEach, expect, it } from 'vitest';
import { fill } from '../../text/catalogue';
import { ENGLISH_NAMES, gu, look, openTrust, seedAndSignIn, TYPED } from './gujaratiSteps';
import type { Driver } from './webdriver';
import { button, ENTER, press, screenshot, startWindow, toastIs, until } from './windowSteps';

const TAB = '\uE004';
const SHIFT = '\uE008';

const cleanups: Array<() => Promise<void>> = [];
afterEach(async () => {
  for (const cleanup of cleanups.splice(0).reverse()) await cleanup();
});

/** The label of the element with the focus (its <label>, else its own text). */
const focusedIs = (label: string) => `
  const el = document.activeElement;
  const named = el?.id ? document.querySelector('label[for="' + el.id + '"]')?.textContent : null;
  return (named ?? el?.textContent) === ${JSON.stringify(label)};`;

const HELP_TITLES = {
  home: gu.helpPageHomeTitle,
  entry: gu.helpPageEntryTitle,
  day: gu.helpPageDayTitle,
  ledger: gu.helpPageLedgerTitle,
  stmt: gu.helpPageStmtTitle,
  acc: gu.helpPageAccTitle,
  year: gu.helpPageYearTitle,
} as const;
type Screen = keyof typeof HELP_TITLES;

async function show(driver: Driver, screen: Screen): Promise<void> {
  await driver.execute("window.nivakhaApp.current.go('home');");
  await driver.execute('window.nivakhaApp.current.go(arguments[0]);', [screen]);
  await until(driver, `return window.nivakhaApp.current.screen === '${screen}';`, `the screen ${screen}`);
  await until(
    driver,
    'return document.querySelector(\'.skeleton, [aria-busy="true"], .statement-note\') === null;',
    `the screen ${screen} read`,
  );
}

/**
 * The header's help page of the screen shown, looked at and closed again; resolves to the title of
 * the section marked as the one the user is in, if any.
 */
async function lookAtHelp(driver: Driver, screen: Screen, faults: string[]): Promise<string | null> {
  await press(driver, `//button[@aria-label='${fill(gu.helpFor, { title: HELP_TITLES[screen] })}']`);
  await until(
    driver,
    "return !!document.querySelector('dialog[open].help-dialog');",
    `the help of ${screen}`,
  );
  await look(driver, `help-${screen}`, faults);
  const here = await driver.execute<string | null>(
    "return document.querySelector('dialog[open] .help-section.here h3')?.firstChild?.textContent ?? null;",
  );
  await press(driver, `//dialog[@open]${button(gu.closeDialog)}`);
  await until(driver, "return !document.querySelector('dialog[open]');", 'the help closed');
  return here;
}

/** Chooses a tab of the screen by its Gujarati label. */
async function chooseTab(driver: Driver, label: string): Promise<void> {
  await press(driver, `//*[@role='tab'][normalize-space()='${label}']`);
  await until(
    driver,
    `return document.querySelector('[role=tab][aria-selected=true]')?.textContent === ${JSON.stringify(label)};`,
    `the tab ${label}`,
  );
}

it(
  'shows every screen in Gujarati with no text wider than its box and no English word',
  { timeout: 420_000 },
  async () => {
    const driver = await startWindow(cleanups, 'gujarati');
    const faults: string[] = [];
    await driver.execute("window.nivakhaApp.current.setLang('gu');");
    await until(driver, "return document.documentElement.lang === 'gu';", 'the Gujarati interface');
    await driver.execute('window.nivakhaApp.current.closeWelcome();');
    await look(driver, 'setup', faults);
    // The books step, with the ready chart of a trust beside an empty start.
    await press(driver, button(gu.next));
    await until(
      driver,
      `return document.querySelector('.step-title')?.textContent === ${JSON.stringify(gu.setupDataTitle)};`,
      'the books step',
    );
    await look(driver, 'setup-books', faults);

    await seedAndSignIn(driver);
    for (const page of ['overview', 'trusts', 'users', 'contacts', 'backup', 'settings']) {
      await driver.execute('window.nivakhaApp.current.setHomePage(arguments[0]);', [page]);
      await until(
        driver,
        `return window.nivakhaApp.current.homePage === '${page}' && document.querySelector('.skeleton, [aria-busy="true"]') === null;`,
        `the home page ${page}`,
      );
      await look(driver, `home-${page}`, faults);
      if (page === 'settings') {
        // The welcome card, shown again from here (it closes itself after five seconds).
        await driver.execute('window.nivakhaApp.current.showWelcome();');
        await until(
          driver,
          "return !!document.querySelector('dialog[open].welcome-dialog');",
          'the welcome card',
        );
        await look(driver, 'welcome', faults);
        await driver.execute('window.nivakhaApp.current.closeWelcome();');
        await until(driver, "return !document.querySelector('dialog[open]');", 'the welcome card closed');
        for (const [tab, label] of [
          ['appearance', gu.tabAppearance],
          ['access-logs', gu.historyTab],
        ] as const) {
          await chooseTab(driver, label);
          await until(
            driver,
            'return document.querySelector(\'[aria-busy="true"]\') === null;',
            `the ${tab} tab`,
          );
          await look(driver, `home-settings-${tab}`, faults, [...TYPED, ...ENGLISH_NAMES]);
        }
      }
      if (page === 'trusts') {
        await press(driver, button(`+ ${gu.addOrgBtn}`));
        await until(
          driver,
          "return !!document.querySelector('dialog[open] #add-org-title');",
          'the add-organisation dialog',
        );
        await look(driver, 'add-organisation', faults);
        await driver.keys('\uE00C');
        await until(driver, "return !document.querySelector('dialog[open]');", 'the dialog closed');
      }
    }

    await openTrust(driver);
    expect(
      await driver.execute<string>("return document.querySelector('.titlebar-title').textContent;"),
    ).toContain('Nivakha · નિવાખા');

    // A month's work: a receipt typed by the keyboard alone, saved with its Gujarati toast.
    await show(driver, 'entry');
    await until(driver, focusedIs(gu.acc1R), 'the first picker in focus');
    await driver.keys(`${TAB}${TAB}${TAB}${TAB}`, SHIFT);
    await until(driver, focusedIs(gu.date), 'the date in focus');
    await driver.keys('a', '\uE009');
    await driver.keys(`10-6${ENTER}`);
    await until(driver, focusedIs(gu.acc1R), 'the picker after the date');
    await driver.keys('101');
    await until(driver, "return !!document.querySelector('[role=option]');", 'the account found');
    await driver.keys(ENTER);
    await driver.keys(`1500${ENTER}મંદિર માટે દાન${ENTER}`);
    await until(driver, focusedIs(gu.save), 'Save in focus');
    await look(driver, 'entry', faults);
    await driver.keys(ENTER);
    await until(driver, toastIs(fill(gu.voucherSaved, { no: 6, amount: '₹1,500' })), 'the voucher saved');
    await look(driver, 'entry-saved', faults);
    await lookAtHelp(driver, 'entry', faults);

    for (const screen of ['home', 'day', 'ledger', 'acc', 'year'] as const) {
      await show(driver, screen);
      await screenshot(driver, 'settle.png');
      await look(driver, screen, faults, screen === 'acc' ? [...TYPED, ...ENGLISH_NAMES] : TYPED);
      await lookAtHelp(driver, screen, faults);
      if (screen === 'acc') {
        // The account dialog, with the line of the schedules the account stands on.
        await press(driver, button(`+ ${gu.newAcc}`));
        await until(driver, "return !!document.querySelector('dialog[open]');", 'the account dialog');
        await look(driver, 'account-dialog', faults);
        await driver.keys('\uE00C');
        await until(driver, "return !document.querySelector('dialog[open]');", 'the account dialog closed');
      }
    }

    // Every statement, the schedules and their lines, and a schedule's print preview.
    await show(driver, 'stmt');
    for (const [tab, label] of [
      ['ie', gu.ie],
      ['bs', gu.bs],
      ['tb', gu.tb],
      ['s8', gu.s8],
      ['s9', gu.s9],
      ['rp', gu.rp],
      ['lines', gu.schMap],
    ] as const) {
      await chooseTab(driver, label);
      await until(driver, "return document.querySelector('.statement-note') === null;", `the ${tab} figures`);
      await look(driver, `stmt-${tab}`, faults);
    }
    // The help page opens on the statement in view.
    await chooseTab(driver, gu.s8);
    expect(await lookAtHelp(driver, 'stmt', faults)).toBe(gu.helpPageStmtS8Title);
    await press(driver, button(gu.print));
    await until(
      driver,
      "return document.querySelector('.print-preview')?.dataset.state === 'ready';",
      'the pages of Schedule VIII',
      120_000,
    );
    await look(driver, 'print-preview-s8', faults);
    await press(driver, button(gu.printClose));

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
  },
);
