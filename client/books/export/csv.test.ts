import { describe, expect, it } from 'vitest';
import { balancesOf } from '../../data/balances';
import { chart, rupees, voucher } from '../../data/books.fixture';
import type { YearBooks } from '../../data/types';
import { formatBalance } from '../../domain/money';
import { yearFromLabel } from '../../domain/years';
import type { Report, TableReport } from '../../state/report';
import { catalogue, type Lang } from '../../text/catalogue';
import { ledgerOf } from '../ledger/ledgerRows';
import { dayBookReport } from '../print/reports/dayBook';
import { ledgerReport } from '../print/reports/ledger';
import { balanceSheetReport, incomeExpenditureReport, trialBalanceReport } from '../print/reports/statements';
import { plain } from '../print/reports/words';
import { statementRows } from '../statements/statementRows';
import { BOM, csvFigure, type CsvWords, reportCsv, reportCsvInSlices } from './csv';
import { readCsv } from './readCsv.fixture';

const year = yearFromLabel('2025-26');
const csvWords = (lang: Lang): CsvWords => {
  const t = catalogue[lang];
  return { code: t.code, amount: t.amount, total: t.total, side: t.side };
};
const en = csvWords('en');

describe('fields and figures', () => {
  const report = (narr: string, amount: number, balance: number): TableReport => ({
    kind: 'table',
    title: 'Ledger',
    period: '',
    columns: [
      { key: 'narr', heading: 'Narration', width: 60 },
      { key: 'amount', heading: 'Amount (₹)', width: 20, right: true, money: { kind: 'amount' } },
      {
        key: 'balance',
        heading: 'Balance (₹)',
        width: 20,
        right: true,
        money: { kind: 'balance', zeroSide: 'CR' },
      },
    ],
    rows: [
      {
        cells: { narr, amount: amount === 0 ? '' : plain(amount), balance: plain(balance) },
        figures: { amount, balance },
      },
    ],
    carry: null,
    totals: [],
  });

  it.each([
    ['plain text', 'Donation', rupees(1500), rupees(1500), 'Donation,1500.00,1500.00,DR'],
    ['a comma', 'Rent, April', 5, 0, '"Rent, April",0.05,0.00,CR'],
    ['quotes', 'The "Seva" fund', rupees(12345678) + 90, -1, '"The ""Seva"" fund",12345678.90,0.01,CR'],
    ['a line break', 'Line one\nline two', 100, 100, '"Line one\nline two",1.00,1.00,DR'],
    ['CR LF inside', 'One\r\nTwo', 100, 100, '"One\r\nTwo",1.00,1.00,DR'],
    [
      'Gujarati',
      'દાન – શ્રી સેવા ટ્રસ્ટ',
      -rupees(2500) - 50,
      -rupees(2500) - 50,
      'દાન – શ્રી સેવા ટ્રસ્ટ,-2500.50,2500.50,CR',
    ],
    ['a formula', '=HYPERLINK("http://x")', 100, 100, `"'=HYPERLINK(""http://x"")",1.00,1.00,DR`],
    ['a leading minus', '-5 refund', 100, 100, "'-5 refund,1.00,1.00,DR"],
    ['a blank amount', 'Opening', 0, 0, 'Opening,,0.00,CR'],
  ])('%s', (_case, narr, amount, balance, line) => {
    const text = reportCsv(report(narr, amount, balance), en);
    expect(text).toBe(`${BOM}Narration,Amount (₹),Balance (₹),Side\r\n${line}\r\n`);
    expect(readCsv(text)[1]?.[0]).toBe(/^[=-]/.test(narr) ? `'${narr}` : narr);
  });

  it('makes the same text in slices as at once', async () => {
    const long = report('Entry, "one"', rupees(12), -rupees(3));
    const rows = Array.from({ length: 1000 }, (_, i) => ({
      ...long.rows[0]!,
      cells: { ...long.rows[0]!.cells, narr: `Entry ${i}, "${i}"` },
    }));
    const big = { ...long, rows, totals: [long.rows[0]!] };
    expect(await reportCsvInSlices(big, en, 0)).toBe(reportCsv(big, en));
  });

  it('writes paise as rupees with two decimals, without grouping', () => {
    expect([0, 7, 99, 100, 150050, -1, -999999999999].map(csvFigure)).toEqual([
      '0.00',
      '0.07',
      '0.99',
      '1.00',
      '1500.50',
      '-0.01',
      '-9999999999.99',
    ]);
    expect(() => csvFigure(1.5)).toThrow('not an integer paise amount');
  });
});

const accounts = chart.map((a) =>
  a.code === 101 ? { ...a, nameEn: 'Donations, general', nameGu: 'દાન, સામાન્ય' } : a,
);
const books: YearBooks = {
  accounts,
  openings: new Map([
    [1999, rupees(5000)],
    [505, rupees(5000)],
  ]),
  vouchers: [
    voucher(1, '2025-04-05', 1999, 101, rupees(1000), { type: 'receipt', narration: 'Gift, "in memory"' }),
    voucher(2, '2025-04-20', 301, 1999, rupees(2000), { type: 'payment' }),
    voucher(3, '2025-05-02', 1999, 101, rupees(500), { type: 'receipt', narration: 'Seva\nfund' }),
    voucher(4, '2025-05-03', 201, 1999, rupees(9999), { void: true, narration: 'Cancelled one' }),
    voucher(5, '2025-05-10', 201, 1999, rupees(6000), { narration: 'Repairs' }),
  ],
};
const balances = balancesOf(books.accounts, books.openings, books.vouchers);

describe('the reports as CSV', () => {
  it('writes the rows and totals the print shows, without the cancelled voucher', () => {
    const words = { lang: 'en' as const, t: catalogue.en };
    const cash = dayBookReport(books, year, { tab: 'cash', bank: 'all', month: '2025-05' }, words);
    expect(readCsv(reportCsv(cash, en))).toEqual([
      [
        'Sr',
        'Date',
        'Voucher',
        'Code',
        'Account / Narration',
        'Credit (in) (₹)',
        'Debit (out) (₹)',
        'Balance (₹)',
      ],
      ['', '', '', '', 'Opening balance', '', '', '4000.00'],
      // A narration's own line break becomes a space: the cell's one break marks its second line.
      ['3', '02-05-2025', '3', '101', 'Donations, general\nSeva fund', '500.00', '', '4500.00'],
      ['4', '10-05-2025', '5', '201', 'Account 201\nRepairs', '', '6000.00', '-1500.00'],
      ['', '', '', '', 'Total', '500.00', '6000.00', '-1500.00'],
      ['', '', '', '', 'Closing balance', '', '', '-1500.00'],
    ]);

    const ledger = ledgerReport(ledgerOf(books, accounts[0]!, year.start, year.end, 'en'), year, words);
    expect(readCsv(reportCsv(ledger, en)).map((r) => r.slice(3))).toEqual([
      ['Narration', 'Credit (₹)', 'Debit (₹)', 'Balance (₹)', 'Side'],
      ['Opening balance on 01-04-2025', '', '', '0.00', 'CR'],
      ['Gift, "in memory"\n1999 · Account 1999', '1000.00', '', '1000.00', 'CR'],
      ['Seva fund\n1999 · Account 1999', '500.00', '', '1500.00', 'CR'],
      ['Total', '1500.00', '0.00', '1500.00', 'CR'],
      ['Closing balance on 31-03-2026', '', '', '1500.00', 'CR'],
    ]);

    const ie = incomeExpenditureReport(statementRows(accounts, balances, true, 'gu', catalogue.gu), year, {
      lang: 'gu',
      t: catalogue.gu,
    });
    const gu = csvWords('gu');
    expect(readCsv(reportCsv(ie, gu))).toEqual([
      [gu.code, catalogue.gu.ieExpSide, gu.amount, gu.code, catalogue.gu.ieIncSide, gu.amount],
      ['201', 'ખાતું 201', '6000.00', '101', 'દાન, સામાન્ય', '1500.00'],
      ['', '', '', '', catalogue.gu.deficit, '4500.00'],
      ['', gu.total, '6000.00', '', gu.total, '6000.00'],
    ]);
  });

  it('gives every money cell of every report its figure, the one the print shows', () => {
    const problems: string[] = [];
    for (const lang of ['en', 'gu'] as const) {
      const words = { lang, t: catalogue[lang] };
      const stmts = statementRows(accounts, balances, false, lang, catalogue[lang]);
      const reports: Report[] = [
        ...(['all', 'cash', 'bank', 'transfer'] as const).flatMap((tab) =>
          [null, '2025-05'].map((month) => dayBookReport(books, year, { tab, bank: 'all', month }, words)),
        ),
        dayBookReport(books, year, { tab: 'bank', bank: 301, month: null }, words),
        ...accounts.map((a) => ledgerReport(ledgerOf(books, a, year.start, year.end, lang), year, words)),
        trialBalanceReport(stmts, year, '2025-09-01', words),
        incomeExpenditureReport(stmts, year, words),
        balanceSheetReport(stmts, year, '2025-09-01', words),
      ];
      for (const report of reports) {
        expect(() => reportCsv(report, csvWords(lang)), report.title).not.toThrow();
        if (report.kind !== 'table') continue;
        for (const row of [...report.rows, ...report.totals]) {
          for (const column of report.columns) {
            const text = row.cells[column.key] ?? '';
            const figure = row.figures?.[column.key];
            if (!column.money || text === '') continue;
            const shown =
              column.money.kind === 'amount'
                ? plain(figure ?? NaN)
                : formatBalance({ normalSide: column.money.zeroSide }, figure ?? NaN, 'debitPositive');
            if (shown !== text)
              problems.push(`${report.title} ${column.key}: "${text}" but ${String(figure)}`);
          }
        }
      }
    }
    expect(problems).toEqual([]);
  });

  it('re-reads an exported trial balance as the one on the screen', () => {
    const odd = accounts.map((a) => (a.code === 201 ? { ...a, nameEn: '=Repairs "and" upkeep' } : a));
    for (const lang of ['en', 'gu'] as const) {
      const stmts = statementRows(odd, balances, true, lang, catalogue[lang]);
      const report = trialBalanceReport(stmts, year, '2025-09-01', { lang, t: catalogue[lang] });
      const [header, ...rows] = readCsv(reportCsv(report, csvWords(lang)));
      expect(header).toEqual(report.columns.map((c) => c.heading));
      const paise = (text: string | undefined) => (text ? Math.round(Number(text) * 100) : 0);
      const name = (text: string) => text.replace(/^'(?=[=+\-@])/, '');
      const read = rows.slice(0, -2).map(([code, account, group, debit, credit]) => ({
        code: Number(code),
        name: name(account ?? ''),
        group,
        debit: paise(debit),
        credit: paise(credit),
      }));
      expect(read).toEqual(stmts.tb.rows);
      expect(rows.at(-2)).toEqual([
        '',
        catalogue[lang].total,
        '',
        csvFigure(stmts.tb.totalDebit),
        csvFigure(stmts.tb.totalCredit),
      ]);
      expect(rows.at(-1)).toEqual(['', catalogue[lang].diff, '', csvFigure(stmts.tb.difference), '']);
    }
  });
});
