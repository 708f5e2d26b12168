// Reports on paper: the ledger and the statements in the real program's window under Xvfb, their
// print preview, and the PDF the host writes, checked with poppler (pdfinfo, pdftotext, pdffonts,
// pdftoppm). A first-page image of every report kind is kept in the build's test artefacts.
//
// The books are opened through `windowBooks.ts`: vouchers written through the books' voucher
// statement (the data layer's `voucher_entry`), as voucher entry does, since these tests are about
// what is printed.
import { execFileSync } from 'node:child_process';
import { copyFileSync, mkdirSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { afterEach, describe, expect, it } from 'vitest';
import { artefactDir } from './paths';
import type { Driver } from './webdriver';
import { type BookVoucher as Voucher, type Books, openBooks as openBooksIn } from './windowBooks';

const cleanups: Array<() => Promise<void>> = [];
afterEach(async () => {
  for (const cleanup of cleanups.splice(0).reverse()) await cleanup();
});

const sleep = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));

async function until(driver: Driver, script: string, what: string, timeoutMs = 30_000): Promise<void> {
  const end = Date.now() + timeoutMs;
  while (!(await driver.execute<boolean>(script))) {
    if (Date.now() > end) throw new Error(`the window never showed ${what}`);
    await sleep(100);
  }
}

const button = (text: string) => `//button[normalize-space()='${text}']`;

const openBooks = (books: Books) => openBooksIn(books, cleanups);

async function screenshot(driver: Driver, name: string) {
  await driver.executeAsync(`
    const done = arguments[0];
    document.fonts.ready.then(() => requestAnimationFrame(() => requestAnimationFrame(() => done(null))));`);
  await sleep(200);
  mkdirSync(artefactDir, { recursive: true });
  writeFileSync(path.join(artefactDir, name), Buffer.from(await driver.screenshot(), 'base64'));
}

/** Waits for the preview's pages; returns how many there are. */
async function previewPages(driver: Driver): Promise<number> {
  await until(
    driver,
    "return document.querySelector('.print-preview')?.dataset.state === 'ready';",
    'the prepared pages',
    120_000,
  );
  return Number(
    await driver.execute<string>("return document.querySelector('.print-preview').dataset.pages;"),
  );
}

/** Saves the open preview as a PDF at `chosen` (as if picked in the save dialog); returns what the dialog proposed. */
async function savePdf(driver: Driver, chosen: string | null): Promise<string> {
  await driver.execute('window.nivakhaHost.answerSaveDialog(arguments[0]);', [chosen]);
  const asked = await driver.execute<number>('return window.nivakhaHost.saveDialogsAsked().length;');
  await driver.click(await driver.findElement(button('Save PDF')));
  await until(
    driver,
    `return window.nivakhaHost.saveDialogsAsked().length > ${asked};`,
    'the save dialog asked',
  );
  if (chosen !== null) {
    const file = chosen.toLowerCase().endsWith('.pdf') ? chosen : `${chosen}.pdf`;
    await until(
      driver,
      `return document.querySelector('.toast')?.textContent === ${JSON.stringify(`PDF saved: ${file}`)};`,
      'the saved toast',
      180_000,
    );
  }
  return driver.execute<string>('return window.nivakhaHost.saveDialogsAsked().at(-1).defaultPath;');
}

/** The text of each page of a PDF, laid out. */
function pdfPages(pdf: string): string[] {
  return execFileSync('pdftotext', ['-layout', pdf, '-']).toString().split('\f').slice(0, -1);
}

function pdfInfo(pdf: string): { pages: number; size: number[] } {
  const info = execFileSync('pdfinfo', [pdf]).toString();
  const size = /^Page size:\s+([\d.]+) x ([\d.]+) pts/m.exec(info);
  return {
    pages: Number(/^Pages:\s+(\d+)$/m.exec(info)?.[1]),
    size: size ? [Math.round(Number(size[1])), Math.round(Number(size[2]))] : [],
  };
}

/** The first page of a PDF as a PNG in the test artefacts. */
function keepFirstPage(pdf: string, name: string) {
  mkdirSync(artefactDir, { recursive: true });
  const prefix = path.join(path.dirname(pdf), `${name}-page`);
  execFileSync('pdftoppm', ['-png', '-r', '80', '-f', '1', '-l', '1', '-singlefile', pdf, prefix]);
  copyFileSync(`${prefix}.png`, path.join(artefactDir, `${name}.png`));
}

/** The figures written on the line that holds `label` (amounts in Indian grouping, with a side). */
function figuresOn(page: string, label: string): string[] {
  const line = page.split('\n').find((l) => l.includes(label)) ?? '';
  return line.slice(line.indexOf(label) + label.length).match(/₹?[\d,]+(?:\.\d\d)?(?: (?:DR|CR))?/g) ?? [];
}

const rupees = (n: number) => n * 100;

/** Conjuncts (શ્રી, ટ્ર, સ્ટ, ત્ત), a reph (ર્ચ), a vowel sign drawn before its letter (િ), plain letters. */
const NARRATION_GU = 'શ્રી ટ્રસ્ટની પ્રવૃત્તિ ખર્ચ માટે દાન';

const ledgerBooks = (entries: number): Books => ({
  accounts: [
    { code: 505, group: 'capital', side: 'CR', name: 'GENERAL FUND', opening: rupees(5000) },
    // A Gujarati name: the ledger of 101 names it under each entry.
    { code: 1999, group: 'cash', side: 'DR', name: 'રોકડ સિલક', opening: rupees(5000) },
    { code: 101, group: 'income', side: 'CR', name: 'Donations', narration: 'Donation received' },
    { code: 201, group: 'expense', side: 'DR', name: 'Electricity' },
  ],
  vouchers: [
    {
      no: 1,
      date: '2025-04-02',
      type: 'receipt',
      narration: NARRATION_GU,
      lines: [
        [1999, rupees(1100), 0],
        [101, 0, rupees(1100)],
      ],
    },
    ...Array.from({ length: entries }, (_, i): Voucher => ({
      no: i + 2,
      date: `2025-${String(5 + Math.floor(i / 28)).padStart(2, '0')}-${String((i % 28) + 1).padStart(2, '0')}`,
      type: 'receipt',
      narration: i % 3 === 0 ? '' : `Donation from member ${i + 1} for the annual seva`,
      lines: [
        [1999, rupees(1000 + i * 7), 0],
        [101, 0, rupees(1000 + i * 7)],
      ],
    })),
  ],
});

describe('reports on paper', () => {
  it('saves a ledger of three pages whose carried and brought forward sums agree', async () => {
    const { driver, out } = await openBooks(ledgerBooks(44));
    await driver.execute("window.nivakhaApp.current.go('ledger', { accountCode: 101 });");
    await until(
      driver,
      "return document.querySelector('.ledger-count')?.textContent === '45 entries';",
      'the ledger',
    );
    await screenshot(driver, 'ledger.png');

    const titleBefore = await driver.execute<string>('return document.title;');
    await driver.click(await driver.findElement(button('Print')));
    expect(await previewPages(driver)).toBe(3);
    await screenshot(driver, 'print-preview.png');
    // Focus starts on Save PDF.
    expect(await driver.execute<string>('return document.activeElement.textContent;')).toBe('Save PDF');

    const proposed = await savePdf(driver, path.join(out, 'ledger'));
    expect(proposed.endsWith('/Ledger-101-Donations_FY2025-26_ABC.pdf')).toBe(true);
    const pdf = path.join(out, 'ledger.pdf');
    expect(pdfInfo(pdf)).toEqual({ pages: 3, size: [595, 842] });
    const pages = pdfPages(pdf);
    expect(pages).toHaveLength(3);
    const carried = figuresOn(pages[0]!, 'Carried forward');
    expect(carried).toHaveLength(3); // credit, debit and the balance with its side
    expect(carried.at(-1)).toMatch(/^₹[\d,]+ CR$/);
    expect(figuresOn(pages[1]!, 'Brought forward')).toEqual(carried);
    expect(figuresOn(pages[2]!, 'Brought forward')).toEqual(figuresOn(pages[1]!, 'Carried forward'));
    expect(pages[0]).toContain('Page 1 of 3');
    expect(pages[1]).toContain('Page 2 of 3');
    expect(pages[2]).toContain('Page 3 of 3');
    expect(pages[1]).not.toContain('Closing balance on');
    // The full head with the letterhead on the first page only; the totals and signatures on the last.
    expect(pages[0]).toContain('Shri Seva Trust');
    expect(pages[0]).toContain('Station Road, Surat – 395003');
    expect(pages[1]).toMatch(/Shri Seva Trust\s+Ledger – 101 Donations · 01-04-2025 to 31-03-2026/);
    expect(pages[2]).toContain('Closing balance on 31-03-2026');
    expect(pages[2]).toContain('Prepared by: Asha Patel');
    expect(pages[2]).toContain('SECRETARY-MANAGER');
    expect(pages[1]).not.toContain('SECRETARY-MANAGER');
    // The Gujarati narration typed into the voucher and the Gujarati account name come out as
    // written, shaped in the page font.
    expect(pages[0]).toContain(NARRATION_GU);
    expect(pages[0]).toContain('1999 · રોકડ સિલક');
    expect(execFileSync('pdffonts', [pdf]).toString()).toMatch(/HindVadodara\S*\s+.*\byes\b/);
    keepFirstPage(pdf, 'report-ledger');

    // The folder is remembered for Asha: the next save proposes it.
    const again = await savePdf(driver, null);
    expect(again).toBe(path.join(out, 'Ledger-101-Donations_FY2025-26_ABC.pdf'));
    await driver.click(await driver.findElement(button('Close')));
    expect(await driver.execute<boolean>("return document.querySelector('.print-preview') === null;")).toBe(
      true,
    );
    expect(await driver.execute<string>('return document.title;')).toBe(titleBefore);
  });
});

async function closePreview(driver: Driver) {
  await driver.click(await driver.findElement(button('Close')));
  await until(driver, "return document.querySelector('.print-preview') === null;", 'the preview closed');
}

describe('the statements on paper', () => {
  // A trust with income 1,00,000 and expenses 80,000, and 49 fixed assets whose openings nobody
  // balanced: the balance sheet is off by their sum and too long for one page.
  const assets = Array.from({ length: 49 }, (_, i) => ({
    code: 451 + i,
    group: 'fixedAssets',
    side: 'DR' as const,
    name: `Building no. ${String(i + 1).padStart(2, '0')}`,
    opening: rupees(1000),
  }));
  const books: Books = {
    accounts: [
      { code: 505, group: 'capital', side: 'CR', name: 'GENERAL FUND' },
      { code: 1999, group: 'cash', side: 'DR', name: 'CASH IN HAND' },
      { code: 101, group: 'income', side: 'CR', name: 'Donations' },
      { code: 201, group: 'expense', side: 'DR', name: 'Electricity' },
      { code: 301, group: 'bank', side: 'DR', name: 'Bank of Baroda' },
      { code: 302, group: 'bank', side: 'DR', name: 'State Bank' },
      ...assets,
    ],
    vouchers: [
      {
        no: 1,
        date: '2025-04-05',
        type: 'receipt',
        narration: 'Annual donations',
        lines: [
          [1999, rupees(100000), 0],
          [101, 0, rupees(100000)],
        ],
      },
      {
        no: 2,
        date: '2025-05-10',
        type: 'payment',
        narration: 'Electricity bills',
        lines: [
          [201, rupees(80000), 0],
          [1999, 0, rupees(80000)],
        ],
      },
      {
        no: 3,
        date: '2025-05-12',
        type: 'payment',
        narration: 'Deposited',
        lines: [
          [301, rupees(15000), 0],
          [1999, 0, rupees(15000)],
        ],
      },
      {
        no: 4,
        date: '2025-06-01',
        type: 'transfer',
        narration: 'Between banks',
        lines: [
          [302, rupees(5000), 0],
          [301, 0, rupees(5000)],
        ],
      },
    ],
  };
  const offBy = rupees(1000) * assets.length;

  it('prints Income & expenditure with the surplus, and a Balance sheet that runs onto a second page', async () => {
    const { driver, out } = await openBooks(books);
    await driver.execute("window.nivakhaApp.current.go('stmt');");
    const text = (selector: string) =>
      driver.execute<string[]>(
        `return [...document.querySelectorAll(arguments[0])].map((e) => {
          const cells = e.querySelectorAll('td, th');
          const parts = cells.length > 0 ? [...cells].map((c) => c.textContent) : [...e.childNodes].map((c) => c.textContent);
          return parts.map((p) => p.replace(/\\s+/g, ' ').trim()).filter((p) => p !== '').join(' ');
        });`,
        [selector],
      );
    await until(driver, "return document.querySelector('.statement-side') !== null;", 'the statements');
    // The surplus stands on the expenditure side; both totals read 1,00,000.
    expect(await text('.statement-side:first-child tbody tr:not(.filler)')).toEqual([
      '201 Electricity 80,000',
      'Surplus 20,000',
    ]);
    expect(await text('.statement-side tfoot')).toEqual(['Total 1,00,000', 'Total 1,00,000']);
    await screenshot(driver, 'statements.png');
    await driver.click(await driver.findElement(button('Print')));
    expect(await previewPages(driver)).toBe(1);
    await savePdf(driver, path.join(out, 'ie.pdf'));
    const ie = pdfPages(path.join(out, 'ie.pdf'));
    expect(ie).toHaveLength(1);
    expect(ie[0]).toMatch(/Surplus\s+20,000/);
    expect(ie[0]).toMatch(/Total\s+1,00,000\s+Total\s+1,00,000/);
    expect(ie[0]).toContain('Page 1 of 1');
    keepFirstPage(path.join(out, 'ie.pdf'), 'report-income-expenditure');
    await closePreview(driver);

    // The balance sheet: 505 raised by the surplus; the unbalanced openings in the banner.
    await driver.click(await driver.findElement("//button[@role='tab'][normalize-space()='Balance sheet']"));
    const amount = new Intl.NumberFormat('en-IN').format(offBy / 100);
    await until(driver, "return document.querySelector('.statement-banner') !== null;", 'the banner');
    expect(await text('.statement-banner')).toEqual([
      `! The balance sheet is off by ₹${amount} – check and fix the openings with the auditor.`,
    ]);
    expect(await text('.statement-side:first-child tbody tr:not(.filler)')).toEqual([
      'Capital / Trust fund',
      '505 GENERAL FUND + surplus 20,000',
    ]);
    await screenshot(driver, 'statements-balance-sheet.png');
    await driver.click(await driver.findElement(button('Print')));
    expect(await previewPages(driver)).toBe(2);
    const proposed = await savePdf(driver, path.join(out, 'bs'));
    expect(path.basename(proposed)).toMatch(/^BalanceSheet_as-on-\d\d-\d\d-\d{4}_ABC\.pdf$/);
    const bsPdf = path.join(out, 'bs.pdf');
    expect(pdfInfo(bsPdf)).toEqual({ pages: 2, size: [595, 842] });
    const [first, second] = pdfPages(bsPdf);
    expect(first).toContain(`The balance sheet is off by ₹${amount}`);
    expect(first).toContain('Page 1 of 2');
    // Both sides go on side by side, each under its heading; a continuing group repeats its heading.
    expect(second).toMatch(/Funds and liabilities\s+Assets & Receivables/);
    expect(second).toContain('Fixed assets');
    expect(second).not.toContain('off by');
    expect(second).toContain('Page 2 of 2');
    expect(second).toContain('SECRETARY-MANAGER');
    expect(first).not.toContain('SECRETARY-MANAGER');
    // Every asset is printed once, and nothing is carried.
    for (const a of assets) expect(`${first}${second}`.split(a.name).length - 1, a.name).toBe(1);
    expect(`${first}${second}`).not.toContain('forward');
    keepFirstPage(bsPdf, 'report-balance-sheet');
    await closePreview(driver);

    // The trial balance shows the same difference.
    await driver.click(await driver.findElement("//button[@role='tab'][normalize-space()='Trial balance']"));
    await until(
      driver,
      "return document.querySelector('.trial-balance .diff-row') !== null;",
      'the trial balance',
    );
    expect(await text('.trial-balance .diff-row')).toEqual([`Difference ${amount}`]);
    await driver.click(await driver.findElement(button('Print')));
    await previewPages(driver);
    await savePdf(driver, path.join(out, 'tb.pdf'));
    const tb = pdfPages(path.join(out, 'tb.pdf')).join('\n');
    expect(tb).toMatch(new RegExp(`Difference\\s+${amount}`));
    keepFirstPage(path.join(out, 'tb.pdf'), 'report-trial-balance');
    await closePreview(driver);
  });

  it("prints the cash and bank books and the journals from the Day Book's Print", async () => {
    const { driver, out } = await openBooks(books);
    await driver.execute("window.nivakhaApp.current.go('day');");
    await until(driver, "return document.querySelector('.daybook-page tbody tr') !== null;", 'the Day Book');
    /** Picks an option of the Day Book bar's list labelled `label`, as a click on it does. */
    const choose = async (label: string, option: string) =>
      driver.click(
        await driver.findElement(
          `//select[@id=//label[normalize-space()='${label}']/@for]/option[normalize-space()='${option}']`,
        ),
      );
    const kinds: [string, string, string | null, string, RegExp][] = [
      ['cash-book', 'Cash transactions', null, 'Whole year', /Closing balance\s+5,000/],
      ['bank-book-all', 'Bank transactions', 'All banks', 'Whole year', /Closing balance\s+15,000/],
      ['bank-book', 'Bank transactions', '301 · Bank of Baroda', 'May 2025', /Closing balance\s+15,000/],
      ['day-book', 'All entries', null, 'Whole year', /Closing balance\s+5,000\s+15,000/],
      ['transfers', 'Transfers', null, 'Whole year', /Total\s+5,000/],
    ];
    // A search narrows the screen, never the print.
    await driver.type(await driver.findElement("//input[@type='search']"), 'Electricity');
    for (const [name, tab, bank, month, closing] of kinds) {
      await driver.click(
        await driver.findElement(`//button[@role='tab'][starts-with(normalize-space(), '${tab}')]`),
      );
      if (bank) await choose('Bank transactions', bank);
      await choose('Month', month);
      await driver.click(await driver.findElement(button('Print')));
      expect(await previewPages(driver)).toBe(1);
      await savePdf(driver, path.join(out, `${name}.pdf`));
      const [page] = pdfPages(path.join(out, `${name}.pdf`));
      expect(page, name).toMatch(closing);
      keepFirstPage(path.join(out, `${name}.pdf`), `report-${name}`);
      await closePreview(driver);
    }
    const day = pdfPages(path.join(out, 'day-book.pdf'))[0]!;
    expect(day).toContain('Day Book');
    // Every voucher of the year, whatever the search on screen (narrations wrap in their narrow column).
    for (const word of ['Annual', 'Electricity', 'Deposited', 'Between']) expect(day).toContain(word);
    expect(day).toContain('Page 1 of 1');
  });
});

describe('the schedules of a public trust on paper', () => {
  // Income 1,12,000 and expenses 55,000; a fixed deposit made, cash banked and a corpus donation.
  const trust: Books = {
    accounts: [
      { code: 505, group: 'capital', side: 'CR', name: 'GENERAL FUND', opening: rupees(30000) },
      { code: 501, group: 'capital', side: 'CR', name: 'TRUST FUND (CORPUS)', opening: rupees(200000) },
      { code: 1999, group: 'cash', side: 'DR', name: 'CASH IN HAND', opening: rupees(10000) },
      { code: 301, group: 'bank', side: 'DR', name: 'Bank of Baroda', opening: rupees(20000) },
      { code: 351, group: 'investments', side: 'DR', name: 'FIXED DEPOSITS' },
      { code: 451, group: 'fixedAssets', side: 'DR', name: 'LAND AND BUILDING', opening: rupees(200000) },
      { code: 101, group: 'income', side: 'CR', name: 'DONATIONS' },
      { code: 131, group: 'income', side: 'CR', name: 'RENT RECEIVED' },
      { code: 201, group: 'expense', side: 'DR', name: 'SALARIES' },
      { code: 221, group: 'expense', side: 'DR', name: 'REPAIRS AND MAINTENANCE' },
      { code: 265, group: 'expense', side: 'DR', name: 'EDUCATIONAL EXPENSES' },
    ],
    vouchers: (
      [
        ['2025-04-05', 'receipt', 1999, 101, 100000],
        ['2025-04-30', 'receipt', 301, 131, 12000],
        ['2025-05-31', 'payment', 201, 1999, 30000],
        ['2025-06-15', 'payment', 221, 301, 5000],
        ['2025-07-10', 'payment', 265, 1999, 20000],
        ['2025-08-01', 'transfer', 301, 1999, 40000],
        ['2025-08-02', 'payment', 351, 301, 50000],
        ['2025-09-01', 'receipt', 301, 501, 25000],
      ] as const
    ).map(([date, type, debit, credit, amount], i) => ({
      no: i + 1,
      date,
      type,
      narration: '',
      lines: [
        [debit, rupees(amount), 0],
        [credit, 0, rupees(amount)],
      ],
    })),
  };

  it('saves Schedule VIII, Schedule IX and the receipts and payments as PDF, signed for the trust', async () => {
    const { driver, out } = await openBooks(trust);
    await driver.execute("window.nivakhaApp.current.go('stmt');");
    await until(driver, "return document.querySelector('.statement-side') !== null;", 'the statements');
    const kinds: [string, string, RegExp, (string | RegExp)[]][] = [
      [
        'Schedule VIII',
        'schedule-viii',
        /^ScheduleVIII_as-on-\d\d-\d\d-\d{4}_ABC\.pdf$/,
        [
          'Schedule VIII – Balance sheet',
          /Registration No\. E\/1234\/Surat · as on \d\d-\d\d-\d{4}/,
          /Trust funds or corpus\s+Immovable properties/,
          /Add: surplus as per income and\s.*57,000/,
          /In savings accounts/,
          /Total\s+3,12,000\s+Total\s+3,12,000/,
        ],
      ],
      [
        'Schedule IX',
        'schedule-ix',
        /^ScheduleIX_FY2025-26_ABC\.pdf$/,
        [
          'Schedule IX – Income and expenditure account',
          'Registration No. E/1234/Surat · Financial year 2025-26',
          /Surplus carried over to the\s.*57,000/,
          /Total\s+1,12,000\s+Total\s+1,12,000/,
        ],
      ],
      [
        'Receipts & payments',
        'receipts-payments',
        /^ReceiptsPayments_FY2025-26_ABC\.pdf$/,
        [
          'Receipts and payments account',
          /Opening balances\s+During the year/,
          /Closing balances/,
          /Total\s+1,67,000\s+Total\s+1,67,000/,
        ],
      ],
    ];
    for (const [tab, name, fileName, texts] of kinds) {
      await driver.click(await driver.findElement(`//button[@role='tab'][normalize-space()='${tab}']`));
      await until(driver, "return document.querySelector('.statement-caption') !== null;", tab);
      await screenshot(driver, `statements-${name}.png`);
      await driver.click(await driver.findElement(button('Print')));
      expect(await previewPages(driver)).toBe(1);
      const proposed = await savePdf(driver, path.join(out, name));
      expect(path.basename(proposed)).toMatch(fileName);
      const pdf = path.join(out, `${name}.pdf`);
      expect(pdfInfo(pdf)).toEqual({ pages: 1, size: [595, 842] });
      const [page] = pdfPages(pdf);
      for (const text of texts) {
        if (typeof text === 'string') expect(page, name).toContain(text);
        else expect(page, name).toMatch(text);
      }
      // The auditor's report beside the trust's, each over its signature's rule.
      expect(page, name).toMatch(/As per our report of even date\s+For Shri Seva Trust/);
      expect(page, name).toMatch(/Auditor\s+Trustee/);
      expect(page, name).toContain('Page 1 of 1');
      expect(execFileSync('pdffonts', [pdf]).toString()).toMatch(/HindVadodara\S*\s+.*\byes\b/);
      keepFirstPage(pdf, `report-${name}`);
      await closePreview(driver);
    }
    await driver.click(await driver.findElement("//button[@role='tab'][normalize-space()='Schedule lines']"));
    await until(
      driver,
      "return document.querySelector('.schedule-map select') !== null;",
      'the schedule lines',
    );
    await screenshot(driver, 'statements-schedule-lines.png');
    // At the smallest window the tabs wrap within the page, in the dark theme as well.
    await driver.setWindowRect({ width: 1024, height: 640 });
    await driver.execute("window.nivakhaApp.current.setTheme('dark');");
    await driver.click(await driver.findElement("//button[@role='tab'][normalize-space()='Schedule IX']"));
    await until(driver, "return document.querySelector('.statement-caption') !== null;", 'Schedule IX');
    expect(
      await driver.execute<boolean>(
        "const tabs = document.querySelector('.statements-page .tabs').getBoundingClientRect();" +
          "return tabs.right <= document.querySelector('.statements-page').getBoundingClientRect().right;",
      ),
    ).toBe(true);
    await screenshot(driver, 'statements-schedule-ix-1024-dark.png');
  });
});

describe('large and tall reports', () => {
  it('measures the same page breaks in slices as in one layout, and spreads a very tall row over pages', async () => {
    const long = Array.from({ length: 1200 }, (_, i) => `word${i}`).join(' ');
    const many: Voucher[] = Array.from({ length: 400 }, (_, i) => ({
      no: i + 2,
      date: '2025-07-01',
      type: 'receipt',
      narration: i % 5 === 0 ? `Seva ${i} ${'x'.repeat(i % 90)} for the temple and the school` : `Gift ${i}`,
      lines: [
        [1999, rupees(10 + i), 0],
        [101, 0, rupees(10 + i)],
      ],
    }));
    const { driver, out } = await openBooks({
      accounts: ledgerBooks(0).accounts,
      vouchers: [
        {
          no: 1,
          date: '2025-06-01',
          type: 'receipt',
          narration: long,
          lines: [
            [1999, rupees(5), 0],
            [101, 0, rupees(5)],
          ],
        },
        ...many,
      ],
    });
    await driver.execute("window.nivakhaApp.current.go('ledger', { accountCode: 101 });");
    await until(
      driver,
      "return document.querySelector('.ledger-count')?.textContent === '401 entries';",
      'the ledger',
    );
    const breaks = await driver.executeAsync<{ sliced: unknown; whole: unknown }>(`
      const done = arguments[arguments.length - 1];
      const app = window.nivakhaApp;
      const held = app.books.getSnapshot().held;
      const report = window.nivakhaPrint.dayBookReport(held.books, app.current.year, { tab: 'cash', bank: 'all', month: null }, { lang: 'en', t: app.current.t });
      Promise.all([window.nivakhaPrint.pageBreaks(report, 37), window.nivakhaPrint.pageBreaks(report, 100000)])
        .then(([sliced, whole]) => done({ sliced, whole }), (e) => done(String(e)));`);
    expect(breaks.sliced).toEqual(breaks.whole);

    // The ledger's first entry is a narration of 1,200 words: it continues over pages, whole.
    await driver.click(await driver.findElement(button('Print')));
    const pages = await previewPages(driver);
    await savePdf(driver, path.join(out, 'tall.pdf'));
    const pdf = path.join(out, 'tall.pdf');
    expect(pdfInfo(pdf).pages).toBe(pages);
    const text = pdfPages(pdf);
    const words = text.join(' ').match(/word\d+/g) ?? [];
    expect(words).toEqual(long.split(' '));
    text.forEach((page, i) => expect(page).toContain(`Page ${i + 1} of ${pages}`));
  });
});
