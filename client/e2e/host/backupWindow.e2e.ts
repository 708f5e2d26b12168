// Backups, restore and year end in the real program's window under Xvfb, through WebKitWebDriver,
// with the native folder and file choosers answered by the keyboard (xdotool): an admin backs up to a
// folder from the year screen, closes and reopens the year, restores the backup with its preview and
// sees the program start afresh; the backup page of all organisations; closing the window makes the
// automatic copy. Screenshots of the screens are kept in the build's test artefacts.
import { execFileSync } from 'node:child_process';
import {
  existsSync,
  mkdirSync,
  mkdtempSync,
  readdirSync,
  readFileSync,
  rmSync,
  writeFileSync,
} from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { afterEach, expect, it } from 'vitest';
import { saveAccount } from '../../data/ops/accounts';
import { createVouchers } from '../../data/ops/vouchers';
import { listYears } from '../../data/ops/years';
import { writeSetting } from '../../data/session';
import { artefactDir, requireFile, windowProgram } from './paths';
import { prepareData, setUpPc } from './prepared';
import { Driver } from './webdriver';

const cleanups: Array<() => Promise<void>> = [];
afterEach(async () => {
  for (const cleanup of cleanups.splice(0).reverse()) await cleanup();
});

const sleep = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));

async function until(
  what: string,
  check: () => Promise<boolean> | boolean,
  timeoutMs = 20_000,
): Promise<void> {
  const end = Date.now() + timeoutMs;
  while (!(await check())) {
    if (Date.now() > end) throw new Error(`never: ${what}`);
    await sleep(100);
  }
}

const button = (text: string) => `//button[normalize-space()='${text}']`;
const inDialog = (title: string, rest: string) =>
  `//dialog[@open][.//h2[normalize-space()='${title}']]${rest}`;
const toastIs = (driver: Driver, text: string) => async () =>
  (await driver.execute<string | null>("return document.querySelector('.toast')?.textContent ?? null;")) ===
  text;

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
  await driver.executeAsync(`
    const done = arguments[0];
    const finite = document.getAnimations().filter((a) => a.effect?.getComputedTiming().endTime !== Infinity);
    Promise.all([document.fonts.ready, ...finite.map((a) => a.finished.catch(() => null))])
      .then(() => requestAnimationFrame(() => requestAnimationFrame(() => done(null))));`);
  await sleep(250);
  mkdirSync(artefactDir, { recursive: true });
  writeFileSync(path.join(artefactDir, name), Buffer.from(await driver.screenshot(), 'base64'));
}

/** Answers the native chooser titled `title`: types `typed` (when given) and presses Enter. */
async function answerChooser(title: string, typed?: string): Promise<void> {
  const found = execFileSync('xdotool', ['search', '--sync', '--onlyvisible', '--name', `^${title}$`], {
    timeout: 15_000,
  })
    .toString()
    .trim()
    .split('\n')[0]!;
  execFileSync('xdotool', ['windowfocus', '--sync', found]);
  await sleep(300);
  if (typed !== undefined) {
    execFileSync('xdotool', ['key', '--clearmodifiers', 'ctrl+l']);
    await sleep(200);
    execFileSync('xdotool', ['type', '--delay', '20', typed]);
    await sleep(200);
  }
  execFileSync('xdotool', ['key', 'Return']);
}

/** Process ids of the window program running on this data home. */
function programsOn(home: string): number[] {
  const pids: number[] = [];
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const cmdline = readFileSync(`/proc/${entry}/cmdline`, 'utf8');
      if (!cmdline.split('\0')[0]?.endsWith('nivakha-test')) continue;
      if (readFileSync(`/proc/${entry}/environ`, 'utf8').split('\0').includes(`HOME=${home}`))
        pids.push(Number(entry));
    } catch {
      // gone meanwhile
    }
  }
  return pids;
}

/** A PC with Village Water Trust (2025-26 with a receipt and a payment), its admin Asha, and a stick. */
async function startProgram(): Promise<{ driver: Driver; home: string; data: string; usb: string }> {
  const home = mkdtempSync(path.join(tmpdir(), 'nivakha-backup-window-'));
  const usb = path.join(home, 'stick');
  mkdirSync(usb);
  await prepareData(path.join(home, 'data'), async (files) => {
    await setUpPc(files, { name: 'Asha Patel', login: 'asha', pin: '1234' });
    const yearId = (await listYears(files.books))[0]!.id;
    for (const [code, group, nameEn] of [
      [101, 'income', 'Donations'],
      [201, 'expense', 'Salaries'],
    ] as const) {
      await saveAccount(
        files.books,
        { code, group, nameEn, nameGu: nameEn, narrationGu: '', narrationEn: '' },
        { isNew: true, yearId, openingPaise: 0 },
      );
    }
    const line = (code: number, debit: number, credit: number) => ({ accountCode: code, debit, credit });
    await createVouchers(files.books, [
      {
        yearId,
        no: 1,
        date: '2025-06-10',
        type: 'receipt',
        mode: 'cash',
        narration: '',
        createdBy: null,
        createdAt: '2025-06-10T10:00:00',
        lines: [line(1999, 5_000_000, 0), line(101, 0, 5_000_000)],
      },
      {
        yearId,
        no: 2,
        date: '2025-07-10',
        type: 'payment',
        mode: 'cash',
        narration: '',
        createdBy: null,
        createdAt: '2025-07-10T10:00:00',
        lines: [line(201, 2_000_000, 0), line(1999, 0, 2_000_000)],
      },
    ]);
    // The stick was used for the last backup: the chooser opens there.
    await writeSetting(files.system, 'backup.folder', usb);
  });
  const env = { ...process.env, HOME: home, XDG_DATA_HOME: path.join(home, 'data') };
  const driver = await Driver.start(requireFile(windowProgram), env);
  cleanups.push(async () => {
    await driver.stop();
    for (const pid of programsOn(home)) process.kill(pid, 'SIGTERM');
    for (let i = 0; i < 50 && programsOn(home).length > 0; i++) await sleep(100);
    rmSync(home, { recursive: true, force: true, maxRetries: 20, retryDelay: 100 });
  });
  await driver.waitForBridge();
  await until('the sign-in screen', () =>
    driver.execute<boolean>("return window.nivakhaApp?.current.phase === 'signIn';"),
  );
  const opened = await driver.executeAsync<string>(`
    const done = arguments[arguments.length - 1];
    const app = window.nivakhaApp;
    (async () => {
      app.current.closeWelcome();
      await app.current.signedIn({ id: 1, name: 'Asha Patel', login: 'asha', role: 'admin', active: true, mustChangePin: false, lang: 'en' });
      await app.current.chooseOrganisation(app.current.organisations[0]);
    })().then(() => done('opened'), (e) => done(String(e)));`);
  expect(opened).toBe('opened');
  return { driver, home, data: path.join(home, 'data', 'in.orvalis.vahro'), usb };
}

it('backs up to a folder, closes and reopens the year, restores the backup and starts afresh', async () => {
  const { driver, home, data, usb } = await startProgram();
  await driver.execute("window.nivakhaApp.current.go('year');");
  await driver.findElement("//h2[normalize-space()='Before closing 2025-26']");
  await screenshot(driver, 'year-checks.png');

  // "Back up now" from the backup check: the native chooser opens at the stick.
  await press(driver, "//li[.//h3[normalize-space()='Backup']]//button[normalize-space()='Back up now']");
  await answerChooser('Back up now');
  // A copy is named only once it is whole; until then it is a hidden temporary file.
  const named = () => readdirSync(usb).filter((n) => !n.startsWith('.'));
  await until('the backup on the stick', () => named().length === 2);
  const backup = path.join(
    usb,
    named().find((n) => !n.endsWith('.system.db'))!,
  );
  expect(path.basename(backup)).toMatch(/^001-VWT-\d{8}-\d{6}\.db$/);
  await until('the backup toast', toastIs(driver, `Backup saved: ${backup}`));

  // Close the year, then reopen it.
  await press(driver, button('Close the year'));
  await driver.findElement(inDialog('Close 2025-26?', ''));
  await screenshot(driver, 'year-close-dialog.png');
  await press(driver, inDialog('Close 2025-26?', "//button[normalize-space()='Close the year']"));
  await until('the close', toastIs(driver, '2025-26 is closed. 2026-27 is now open.'));
  const closedId = await driver.execute<number>(
    "return window.nivakhaApp.current.years.find((y) => y.label === '2025-26').id;",
  );
  await driver.execute(`window.nivakhaApp.current.selectYear(${closedId});`);
  await press(driver, button('Reopen the year'));
  const reason = await driver.findElement('//dialog[@open]//input');
  await driver.type(reason, 'Auditor found a missing receipt');
  await screenshot(driver, 'year-reopen-dialog.png');
  await press(driver, inDialog('Reopen the year', "//button[normalize-space()='Reopen the year']"));
  await until('the reopening', toastIs(driver, '2025-26 reopened.'));

  // Restore the backup, taken before the close, from the stick.
  await driver.execute("window.nivakhaApp.current.go('set', { settingsTab: 'backup' });");
  await driver.findElement("//h2[normalize-space()='Restore from a backup']");
  await screenshot(driver, 'backup-tab.png');
  const before = programsOn(home);
  expect(before).toHaveLength(1);
  await press(driver, button('Choose a backup file…'));
  await answerChooser('Choose a backup file…', backup);
  await driver.findElement(inDialog('Restore this backup?', ''));
  await driver.execute("window.nivakhaApp.current.setTheme('dark');");
  await screenshot(driver, 'restore-preview-dark.png');
  await press(driver, inDialog('Restore this backup?', "//button[normalize-space()='Restore this backup']"));

  // The program starts afresh (a new process) and logs the restore in the books it brought back.
  await until('a fresh program', () => {
    const now = programsOn(home);
    return now.length === 1 && now[0] !== before[0];
  });
  await until('the restore marker taken', () => !existsSync(path.join(data, 'backups', '.restored-from')));
  for (const pid of programsOn(home)) process.kill(pid, 'SIGTERM');
  await until('the program gone', () => programsOn(home).length === 0);
  const books = await prepareData(path.join(home, 'data'), async (files) => ({
    years: await files.books.select('SELECT label, status FROM financial_year ORDER BY start_date'),
    restores: await files.books.select("SELECT new_json FROM audit_log WHERE action = 'restore'"),
  }));
  expect(books.years).toEqual([{ label: '2025-26', status: 'open' }]);
  expect(books.restores).toEqual([{ new_json: JSON.stringify({ from: backup }) }]);
});

it('shows the backup page of all organisations, and makes the automatic copy when the window closes', async () => {
  const { driver, home, data } = await startProgram();
  // Back on the all-organisations home, its backup page.
  await driver.executeAsync(`
    const done = arguments[arguments.length - 1];
    window.nivakhaApp.current.switchOrganisation().then(() => {
      window.nivakhaApp.current.setHomePage('backup');
      done(null);
    });`);
  await driver.findElement("//td[normalize-space()='Due' or normalize-space()='Never']");
  await screenshot(driver, 'backup-page.png');
  // The organisation opened in this session gets its copy at close.
  await driver.execute("document.querySelector('.win-close').click();");
  await until('the program gone', () => programsOn(home).length === 0);
  const copies = readdirSync(path.join(data, 'backups'))
    .filter((n) => n.startsWith('auto-'))
    .sort();
  expect(copies).toEqual([
    expect.stringMatching(/^auto-001-k[0-9a-f]{8}-VWT-\d{8}-\d{6}\.db$/),
    expect.stringMatching(/^auto-001-k[0-9a-f]{8}-VWT-\d{8}-\d{6}\.system\.db$/),
  ]);
});
