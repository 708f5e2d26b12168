// What the Gujarati interface writes to files, from the real program's window under Xvfb: the Trial
// Balance and Schedule VIII saved as PDFs with the Gujarati letterhead, names, heads and footers (fonts
// embedded, read back with poppler); the Day Book exported as CSV with Gujarati headers and names
// behind a byte-order mark; and the year's audit pack, its progress looked at, its manifest in
// Gujarati and still checked by sha256sum, its CSVs in Gujarati. File names keep their English form.
import { execFileSync } from 'node:child_process';
import { copyFileSync, mkdirSync, mkdtempSync, readdirSync, readFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { afterEach, expect, it } from 'vitest';
import { readCsv } from '../../books/export/readCsv.fixture';
import { fill } from '../../text/catalogue';
import { englishWords, gu, look, openTrust, seedAndSignIn, TYPED } from './gujaratiSteps';
import { artefactDir } from './paths';
import type { Driver } from './webdriver';
import { button, keepFirstPage, press, readPdf, startWindow, toastIs, until } from './windowSteps';

const cleanups: Array<() => Promise<void>> = [];
afterEach(async () => {
  for (const cleanup of cleanups.splice(0).reverse()) await cleanup();
});

function scratch(): string {
  const out = mkdtempSync(path.join(tmpdir(), 'nivakha-gu-files-'));
  cleanups.push(async () => execFileSync('rm', ['-rf', out]) && undefined);
  return out;
}

async function chooseTab(driver: Driver, label: string): Promise<void> {
  await press(driver, `//*[@role='tab'][normalize-space()='${label}']`);
  await until(
    driver,
    `return document.querySelector('[role=tab][aria-selected=true]')?.textContent === ${JSON.stringify(label)};`,
    `the tab ${label}`,
  );
}

/** The statement of the tab in view printed and saved as `pdf`; the proposed name is returned. */
async function savePdf(driver: Driver, pdf: string): Promise<string> {
  await press(driver, button(gu.print));
  await until(
    driver,
    "return document.querySelector('.print-preview')?.dataset.state === 'ready';",
    'the pages',
    120_000,
  );
  await driver.execute('window.nivakhaHost.answerSaveDialog(arguments[0]);', [pdf]);
  await press(driver, button(gu.savePdf));
  await until(driver, toastIs(fill(gu.pdfSaved, { file: pdf })), 'the saved toast', 180_000);
  await press(driver, button(gu.printClose));
  return driver.execute<string>('return window.nivakhaHost.saveDialogsAsked().at(-1).defaultPath;');
}

it(
  'saves the statements in Gujarati as PDFs with Gujarati heads, names and footers',
  { timeout: 300_000 },
  async () => {
    const driver = await startWindow(cleanups, 'gujarati-pdf');
    await seedAndSignIn(driver);
    await openTrust(driver);
    await driver.execute("window.nivakhaApp.current.go('stmt');");
    await until(driver, "return document.querySelector('.statement-side') !== null;", 'the statements');
    const out = scratch();

    await chooseTab(driver, gu.tb);
    const tb = path.join(out, 'tb.pdf');
    expect(path.basename(await savePdf(driver, tb))).toMatch(/^TrialBalance_as-on-31-03-2026_SST\.pdf$/);
    await chooseTab(driver, gu.s8);
    const s8 = path.join(out, 's8.pdf');
    expect(path.basename(await savePdf(driver, s8))).toBe('ScheduleVIII_as-on-31-03-2026_SST.pdf');

    mkdirSync(artefactDir, { recursive: true });
    keepFirstPage(tb, 'gu-report-trial-balance');
    keepFirstPage(s8, 'gu-report-schedule-viii');
    copyFileSync(tb, path.join(artefactDir, 'gu-trial-balance.pdf'));
    for (const [pdf, words, figure] of [
      [tb, ['દાન', 'પગાર', 'ભાડાની', 'સુરત'], '12,000'],
      [s8, ['સુરત'], '15,000'],
    ] as const) {
      const read = readPdf(pdf);
      expect(read.fonts).toMatch(/HindVadodara\S*\s+.*\byes\b/);
      const text = read.text.join('\n');
      // Words of plain letters and vowel signs extract as typed (shaped clusters are another matter:
      // the page images above show them).
      for (const word of words) expect(text, word).toContain(word);
      // Figures keep their forms: Indian grouping, dd-mm-yyyy.
      expect(text).toContain(figure);
      expect(text).toContain('31-03-2026');
      // No English word on paper: heads, footers, page numbers and signatures are Gujarati.
      expect(englishWords(text.split('\n'), TYPED), pdf).toEqual([]);
    }
  },
);

it(
  'exports the Day Book as a Gujarati CSV, and writes the audit pack in Gujarati',
  { timeout: 300_000 },
  async () => {
    const driver = await startWindow(cleanups, 'gujarati-pack');
    await seedAndSignIn(driver);
    await openTrust(driver);
    const out = scratch();

    // The Day Book as CSV: proposed under its English file name, Gujarati behind a byte-order mark.
    await driver.execute("window.nivakhaApp.current.go('day');");
    await until(driver, "return !!document.querySelector('.daybook-table tbody tr');", 'the Day Book');
    const csvPath = path.join(out, 'day.csv');
    await driver.execute('window.nivakhaHost.answerSaveDialog(arguments[0]);', [csvPath]);
    await press(driver, button(gu.exportCsv));
    await until(driver, toastIs(fill(gu.csvSaved, { file: csvPath })), 'the saved CSV');
    expect(
      path.basename(
        await driver.execute<string>('return window.nivakhaHost.saveDialogsAsked().at(-1).defaultPath;'),
      ),
    ).toMatch(/^DayBook_[A-Z][a-z]{2}-2025_SST\.csv$/);
    const bytes = readFileSync(csvPath);
    expect([...bytes.subarray(0, 3)]).toEqual([0xef, 0xbb, 0xbf]);
    const day = readCsv(bytes.toString('utf8'));
    expect(day[0]?.[0]).toBe(gu.sr);
    expect(englishWords(day[0] ?? [], [])).toEqual([]);
    expect(day.find((r) => r[2] === '3')).toEqual(
      expect.arrayContaining([
        '05-05-2025',
        '201 · વીજળી ખર્ચ',
        '1999 · રોકડ સિલક',
        'વીજળી બિલ એપ્રિલ',
        '432.50',
      ]),
    );

    // A place the host refuses (inside the program's own data folder) is said in Gujarati.
    const refused = `${await driver.executeAsync<string>(
      "window.nivakhaHost.invoke('backup_dir').then(arguments[0]);",
    )}/day.csv`;
    await driver.execute('window.nivakhaHost.answerSaveDialog(arguments[0]);', [refused]);
    await press(driver, button(gu.exportCsv));
    await until(
      driver,
      toastIs(fill(gu.csvSaveFailed, { error: gu.eWriteNotHere })),
      'the refusal in Gujarati',
    );

    // A backup from the organisation's Backup tab, told in Gujarati.
    await driver.execute("window.nivakhaApp.current.go('set', { settingsTab: 'backup' });");
    await driver.execute('window.nivakhaHost.answerFolderDialog(arguments[0]);', [out]);
    await press(driver, button(gu.yeBackupAct));
    await until(
      driver,
      `return document.querySelector('.toast')?.textContent?.startsWith(${JSON.stringify(fill(gu.backupDone, { path: out }))}) === true;`,
      'the backup saved',
      60_000,
    );
    const faults: string[] = [];
    await look(driver, 'set-backup-done', faults);

    // The audit pack: its progress over the window, then the folder.
    await driver.execute("window.nivakhaApp.current.go('year');");
    await until(driver, "return !!document.querySelector('#year-pack-title');", 'the audit pack card');
    await driver.execute('window.nivakhaHost.answerFolderDialog(arguments[0]);', [out]);
    await press(driver, button(gu.packMake));
    await until(
      driver,
      "return Number(document.querySelector('.pack-run')?.dataset.file) >= 2;",
      'the second file of the pack',
    );
    await look(driver, 'audit-pack-progress', faults);
    expect(faults).toEqual([]);
    expect(
      await driver.execute<string>("return document.querySelector('.pack-progress').textContent;"),
    ).toMatch(
      new RegExp(`^${fill(gu.packProgress, { n: '\\d+', total: '\\d+', name: '[A-Za-z0-9_.-]+' })}$`),
    );
    const folder = path.join(out, 'AuditPack_2025-26_SST');
    await until(driver, toastIs(fill(gu.packDone, { path: folder })), 'the saved pack', 180_000);

    const manifest = readFileSync(path.join(folder, 'MANIFEST.txt'), 'utf8');
    expect(manifest.split('\n').slice(0, 5)).toEqual([
      `# ${fill(gu.manifestTitle, { org: 'શ્રી સેવા ટ્રસ્ટ' })}`,
      `# ${fill(gu.manifestYear, { year: '2025-26', from: '01-04-2025', to: '31-03-2026' })}`,
      `# ${gu.manifestOpen}`,
      expect.stringMatching(/^# \d\d-\d\d-\d{4}ના રોજ \d\d:\d\d:\d\d વાગ્યે આશા પટેલ દ્વારા બનાવ્યું$/),
      `# ${gu.packLogIn}`,
    ]);
    execFileSync('sha256sum', ['--strict', '-c', 'MANIFEST.txt'], { cwd: folder });
    const names = readdirSync(folder);
    expect(names).toEqual(
      expect.arrayContaining([
        'DayBook_FY2025-26_SST.pdf',
        'BankBook-301_FY2025-26_SST.csv',
        'Ledger-101-Donations_FY2025-26_SST.pdf',
        'CancelledVouchers_FY2025-26_SST.csv',
      ]),
    );
    // Every CSV heads its columns in Gujarati; the cancelled voucher keeps its Gujarati reason.
    for (const name of names.filter((n) => n.endsWith('.csv'))) {
      const rows = readCsv(readFileSync(path.join(folder, name), 'utf8'));
      expect(englishWords(rows[0] ?? [], []), name).toEqual([]);
    }
    const cancelled = readCsv(readFileSync(path.join(folder, 'CancelledVouchers_FY2025-26_SST.csv'), 'utf8'));
    expect(cancelled[1]).toEqual(expect.arrayContaining(['5', '201 · વીજળી ખર્ચ', 'બે વાર લખાયું હતું']));
    expect(cancelled.at(-1)).toEqual(expect.arrayContaining([gu.total, '999.00']));
    keepFirstPage(path.join(folder, 'CancelledVouchers_FY2025-26_SST.pdf'), 'gu-audit-pack-cancelled');
    const ledger = readPdf(path.join(folder, 'Ledger-101-Donations_FY2025-26_SST.pdf'));
    expect(englishWords(ledger.text.join('\n').split('\n'), TYPED)).toEqual([]);
  },
);
