// The year's audit pack in the real program's window under Xvfb: every report of a small trust
// written as PDF and CSV into a folder of its own, checked against its manifest as sha256sum -c
// checks it, every PDF opened with pdfinfo, Gujarati kept in the CSVs, the cancelled voucher only in
// its own list, the trust statements signed for the trust; and a pack stopped part-way, which leaves
// only complete files and no manifest.
import { execFileSync } from 'node:child_process';
import { readdirSync, readFileSync, statSync } from 'node:fs';
import path from 'node:path';
import { afterEach, describe, expect, it } from 'vitest';
import { readCsv } from '../../books/export/readCsv.fixture';
import { type Books, openBooks } from './windowBooks';
import { button, keepFirstPage, screenshot, toastIs, until } from './windowSteps';

const cleanups: Array<() => Promise<void>> = [];
afterEach(async () => {
  for (const cleanup of cleanups.splice(0).reverse()) await cleanup();
});

const rupees = (n: number) => n * 100;

const trust: Books = {
  accounts: [
    { code: 505, group: 'capital', side: 'CR', name: 'GENERAL FUND', opening: rupees(15000) },
    { code: 1999, group: 'cash', side: 'DR', name: 'CASH IN HAND', opening: rupees(5000) },
    { code: 301, group: 'bank', side: 'DR', name: 'Bank of Baroda', opening: rupees(10000) },
    { code: 302, group: 'bank', side: 'DR', name: 'State Bank' },
    { code: 101, group: 'income', side: 'CR', name: 'દાન (Donations)', narration: 'Donation received' },
    { code: 201, group: 'expense', side: 'DR', name: 'Electricity' },
  ],
  vouchers: [
    {
      no: 1,
      date: '2025-04-02',
      type: 'receipt',
      narration: 'સેવા માટે દાન, "શ્રી" પરિવાર',
      lines: [
        [1999, rupees(1100), 0],
        [101, 0, rupees(1100)],
      ],
    },
    {
      no: 2,
      date: '2025-05-10',
      type: 'payment',
      narration: 'May bill',
      lines: [
        [201, rupees(300), 0],
        [301, 0, rupees(300)],
      ],
    },
    {
      no: 3,
      date: '2025-05-11',
      type: 'payment',
      narration: 'Entered twice',
      lines: [
        [201, rupees(999), 0],
        [1999, 0, rupees(999)],
      ],
      cancelled: 'entered twice',
    },
    {
      no: 4,
      date: '2025-06-01',
      type: 'transfer',
      narration: '',
      lines: [
        [301, rupees(2000), 0],
        [1999, 0, rupees(2000)],
      ],
    },
  ],
};

const expectedNames = [
  'DayBook_FY2025-26_ABC',
  'CashBook_FY2025-26_ABC',
  'BankBook-301_FY2025-26_ABC',
  'Ledger-101-Donations_FY2025-26_ABC',
  'Ledger-201-Electricity_FY2025-26_ABC',
  'Ledger-301-Bank-of-Baroda_FY2025-26_ABC',
  'Ledger-505-GENERAL-FUND_FY2025-26_ABC',
  'Ledger-1999-CASH-IN-HAND_FY2025-26_ABC',
];

/** Starts the pack into `out` from the year screen. */
async function startPack(driver: Awaited<ReturnType<typeof openBooks>>['driver'], out: string) {
  await driver.execute('window.nivakhaHost.answerFolderDialog(arguments[0]);', [out]);
  await driver.click(await driver.findElement(button('Make audit pack')));
}

describe('the audit pack', () => {
  it('writes every report of the year as PDF and CSV with a manifest that sha256sum checks', async () => {
    const { driver, out } = await openBooks(trust, cleanups);
    await driver.execute("window.nivakhaApp.current.go('year');");
    await until(driver, "return !!document.querySelector('#year-pack-title');", 'the audit pack card');
    await screenshot(driver, 'audit-pack-card.png');

    await startPack(driver, out);
    const folder = path.join(out, 'AuditPack_2025-26_ABC');
    await until(driver, toastIs(`Audit pack saved: ${folder}`), 'the saved toast', 120_000);
    expect(await driver.execute<boolean>("return !document.querySelector('.pack-run');")).toBe(true);

    const manifest = readFileSync(path.join(folder, 'MANIFEST.txt'), 'utf8');
    const sums = manifest.split('\n').filter((l) => l !== '' && !l.startsWith('#'));
    const listed = sums.map((l) => l.slice(66));
    const names = listed.filter((n) => n.endsWith('.pdf')).map((n) => n.slice(0, -4));
    expect(names.slice(0, expectedNames.length)).toEqual(expectedNames);
    expect(names.slice(expectedNames.length).map((n) => n.replace(/as-on-\d\d-\d\d-\d{4}/, 'as-on'))).toEqual(
      [
        'TrialBalance_as-on_ABC',
        'IncomeExpenditure_FY2025-26_ABC',
        'BalanceSheet_as-on_ABC',
        'ScheduleVIII_as-on_ABC',
        'ScheduleIX_FY2025-26_ABC',
        'ReceiptsPayments_FY2025-26_ABC',
        'CancelledVouchers_FY2025-26_ABC',
        // Asha is admin here: the year's access log is in the pack.
        'AccessLogs_01-04-2025_to_31-03-2026_ABC',
      ],
    );
    expect(listed).toEqual(names.flatMap((n) => [`${n}.pdf`, `${n}.csv`]));
    // The folder holds the listed files and the manifest, nothing else (no temporary file).
    expect(readdirSync(folder).sort()).toEqual([...listed, 'MANIFEST.txt'].sort());
    expect(manifest).toMatch(
      /^# Audit pack of Shri Seva Trust\n# Financial year 2025-26: 01-04-2025 to 31-03-2026\n# The year is open/,
    );
    expect(manifest).toMatch(/by Asha Patel\n# The access log of the year is included\.\n/);

    // sha256sum checks every line; each listed size is the file's.
    const checked = execFileSync('sha256sum', ['--strict', '-c', 'MANIFEST.txt'], { cwd: folder }).toString();
    expect(checked.trim().split('\n')).toEqual(listed.map((n) => `${n}: OK`));
    for (const name of listed) {
      expect(manifest).toMatch(
        new RegExp(`^# +${statSync(path.join(folder, name)).size}  ${name.replace(/\./g, '\\.')}$`, 'm'),
      );
    }
    for (const name of listed.filter((n) => n.endsWith('.pdf'))) {
      const info = execFileSync('pdfinfo', [path.join(folder, name)]).toString();
      expect(info, name).toMatch(/^Page size:\s+595(\.\d+)? x 842(\.\d+)? pts/m);
      expect(Number(/^Pages:\s+(\d+)$/m.exec(info)?.[1]), name).toBeGreaterThanOrEqual(1);
    }

    // The CSVs keep Gujarati; the cancelled voucher shows only in its own list.
    const csv = (name: string) => readCsv(readFileSync(path.join(folder, `${name}.csv`), 'utf8'));
    const day = csv('DayBook_FY2025-26_ABC');
    expect(day[0]?.[0]).toBe('Sr');
    expect(day.map((r) => r[2])).not.toContain('3');
    expect(day.find((r) => r[2] === '1')).toEqual(
      expect.arrayContaining([
        '1999 · CASH IN HAND',
        '101 · દાન (Donations)',
        'સેવા માટે દાન, "શ્રી" પરિવાર',
        '1100.00',
      ]),
    );
    const cancelledList = csv('CancelledVouchers_FY2025-26_ABC');
    expect(cancelledList.slice(1)).toEqual([
      [
        '1',
        '11-05-2025',
        '3',
        '201 · Electricity',
        '1999 · CASH IN HAND',
        '999.00',
        '11-05-2025',
        '',
        'entered twice',
      ],
      ['', '', '', '', 'Total', '999.00', '', '', ''],
    ]);
    expect(
      execFileSync('pdftotext', [path.join(folder, 'CancelledVouchers_FY2025-26_ABC.pdf'), '-']).toString(),
    ).toContain('entered twice');
    // The trust statements as their screen prints them: headed with the registration, signed for the trust.
    const s9 = execFileSync('pdftotext', ['-layout', path.join(folder, 'ScheduleIX_FY2025-26_ABC.pdf'), '-']);
    expect(s9.toString()).toContain('Registration No. E/1234/Surat · Financial year 2025-26');
    expect(s9.toString()).toMatch(/As per our report of even date\s+For Shri Seva Trust/);
    expect(csv('ScheduleIX_FY2025-26_ABC').at(-1)).toEqual(['', 'Total', '1100.00', '', 'Total', '1100.00']);
    // A look at the new list on paper.
    keepFirstPage(path.join(folder, 'CancelledVouchers_FY2025-26_ABC.pdf'), 'audit-pack-cancelled-vouchers');
  });

  it('writes a long report in volumes numbered by their pages, each listed in the manifest', async () => {
    const long: Books = {
      accounts: trust.accounts,
      vouchers: Array.from({ length: 90 }, (_, i) => ({
        no: i + 1,
        date: `2025-${String(4 + Math.floor(i / 28)).padStart(2, '0')}-${String((i % 28) + 1).padStart(2, '0')}`,
        type: 'receipt' as const,
        narration: `Donation from member ${i + 1} for the annual seva of the temple`,
        lines: [
          [1999, rupees(100 + i), 0],
          [101, 0, rupees(100 + i)],
        ] as [number, number, number][],
      })),
    };
    const { driver, out } = await openBooks(long, cleanups);
    // Two pages a volume here, so that a small trust shows what a large one does at 500.
    await driver.execute('window.nivakhaPack.setPagesPerPdf(2);');
    await driver.execute("window.nivakhaApp.current.go('year');");
    await until(driver, "return !!document.querySelector('#year-pack-title');", 'the audit pack card');
    await startPack(driver, out);
    const folder = path.join(out, 'AuditPack_2025-26_ABC');
    await until(driver, toastIs(`Audit pack saved: ${folder}`), 'the saved toast', 120_000);

    const volumes = readdirSync(folder)
      .map((name) => /^DayBook_FY2025-26_ABC_pages-(\d+)-(\d+)\.pdf$/.exec(name))
      .filter((m) => m !== null)
      .map((m) => ({ name: m[0], from: Number(m[1]), to: Number(m[2]) }))
      .sort((a, b) => a.from - b.from);
    expect(volumes.length).toBeGreaterThanOrEqual(2);
    const pages = volumes.at(-1)!.to;
    expect(volumes.map((v) => [v.from, v.to])).toEqual(
      volumes.map((_, i) => [i * 2 + 1, Math.min(pages, i * 2 + 2)]),
    );
    for (const v of volumes) {
      const pdf = path.join(folder, v.name);
      expect(Number(/^Pages:\s+(\d+)$/m.exec(execFileSync('pdfinfo', [pdf]).toString())?.[1]), v.name).toBe(
        v.to - v.from + 1,
      );
      // The footers go on counting the whole report's pages, and the carried sums go on with them.
      const text = execFileSync('pdftotext', ['-layout', pdf, '-']).toString();
      expect(text, v.name).toContain(`Page ${v.from} of ${pages}`);
      if (v.from > 1) expect(text, v.name).toContain('Brought forward');
    }
    expect(readdirSync(folder)).toContain('DayBook_FY2025-26_ABC.csv');
    expect(readdirSync(folder)).not.toContain('DayBook_FY2025-26_ABC.pdf');
    const checked = execFileSync('sha256sum', ['--strict', '-c', 'MANIFEST.txt'], { cwd: folder }).toString();
    for (const v of volumes) expect(checked).toContain(`${v.name}: OK`);
  });

  it('stops between files when asked, leaving only whole files and no manifest', async () => {
    const { driver, out } = await openBooks(trust, cleanups);
    await driver.execute("window.nivakhaApp.current.go('year');");
    await until(driver, "return !!document.querySelector('#year-pack-title');", 'the audit pack card');
    await startPack(driver, out);
    await until(
      driver,
      "return Number(document.querySelector('.pack-run')?.dataset.file) >= 2;",
      'the second file',
    );
    expect(
      await driver.execute<string>("return document.querySelector('.pack-progress').textContent;"),
    ).toMatch(/^File \d+ of 33: [A-Za-z0-9_.-]+$/);
    await screenshot(driver, 'audit-pack-progress.png');
    // Stop has the focus; Escape asks the same.
    expect(await driver.execute<string>('return document.activeElement.textContent;')).toBe('Stop');
    await driver.execute(
      "document.activeElement.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true }));",
    );
    const folder = path.join(out, 'AuditPack_2025-26_ABC');
    await until(
      driver,
      "return document.querySelector('.toast')?.textContent.startsWith('Audit pack stopped after');",
      'the stopped toast',
      60_000,
    );
    const toast = await driver.execute<string>("return document.querySelector('.toast').textContent;");
    const written = Number(/after (\d+) of 33 files/.exec(toast)?.[1]);
    expect(toast).toBe(`Audit pack stopped after ${written} of 33 files, without a manifest: ${folder}`);
    const files = readdirSync(folder).sort();
    expect(files).toHaveLength(written);
    expect(files).not.toContain('MANIFEST.txt');
    expect(files.filter((f) => f.startsWith('.'))).toEqual([]);
    for (const name of files.filter((f) => f.endsWith('.pdf'))) {
      expect(execFileSync('pdfinfo', [path.join(folder, name)]).toString()).toMatch(/^Pages:\s+\d+$/m);
    }

    // A second pack of the same year goes into a folder of its own.
    await startPack(driver, out);
    await until(driver, toastIs(`Audit pack saved: ${folder}_2`), 'the second pack', 120_000);
    expect(readdirSync(folder).sort()).toEqual(files);
  });
});
