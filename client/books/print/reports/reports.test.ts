import { describe, expect, it } from 'vitest';
import { balancesOf } from '../../../data/balances';
import { account, chart, rupees, voucher, voucherOfLines } from '../../../data/books.fixture';
import type { YearBooks } from '../../../data/types';
import { yearFromLabel } from '../../../domain/years';
import { reportHasData, type SheetReport, type TableReport } from '../../../state/report';
import { catalogue } from '../../../text/catalogue';
import { ledgerOf } from '../../ledger/ledgerRows';
import { statementRows } from '../../statements/statementRows';
import { reportFileName } from '../fileName';
import { dayBookReport } from './dayBook';
import { ledgerReport } from './ledger';
import { balanceSheetReport, incomeExpenditureReport, trialBalanceReport } from './statements';

const year = yearFromLabel('2025-26');
const words = { lang: 'en' as const, t: catalogue.en };
const accounts = chart.map((a) =>
  a.code === 101 ? { ...a, nameEn: 'Donations', narrationEn: 'Donation received' } : a,
);
const byCode = (code: number) => accounts.find((a) => a.code === code)!;

/** Cash 5,000 and the fund to match; donations in April and May, a payment in June, a deposit to the bank. */
const books: YearBooks = {
  accounts,
  openings: new Map([
    [1999, rupees(5000)],
    [505, rupees(5000)],
  ]),
  vouchers: [
    voucher(1, '2025-04-05', 1999, 101, rupees(1000), { type: 'receipt' }),
    voucher(2, '2025-04-20', 301, 1999, rupees(2000), { type: 'payment' }),
    voucher(3, '2025-05-02', 1999, 101, rupees(500), { type: 'receipt', narration: 'Seva fund' }),
    voucher(4, '2025-05-03', 201, 1999, rupees(9999), { void: true }),
    voucher(5, '2025-05-10', 201, 301, rupees(300), { type: 'payment', mode: 'bank' }),
    voucher(6, '2025-06-01', 302, 301, rupees(100), { type: 'transfer' }),
  ],
};

/** The table's rows as the cells of the columns asked for. */
const cells = (report: TableReport, ...keys: string[]) =>
  [...report.rows, ...report.totals].map((r) => keys.map((k) => r.cells[k] ?? ''));

describe('the Day Book prints', () => {
  it('prints the cash book of a month from the opening moved forward, numbered as in the whole year', () => {
    const report = dayBookReport(books, year, { tab: 'cash', bank: 'all', month: '2025-05' }, words);
    expect(report.title).toBe('Cash book');
    expect(report.period).toBe('01-05-2025 to 31-05-2025 · Financial year 2025-26');
    expect(cells(report, 'sr', 'vno', 'code', 'acc', 'in', 'out', 'balance')).toEqual([
      ['', '', '', 'Opening balance', '', '', '4,000'],
      // The cancelled voucher 4 is left out of the print.
      ['3', '3', '101', 'Donations\nSeva fund', '500', '', '4,500'],
      ['', '', '', 'Total', '500', '0', '4,500'],
      ['', '', '', 'Closing balance', '', '', '4,500'],
    ]);
    expect(report.carry).toEqual({ labelColumn: 'acc', balanceColumn: 'balance' });
    expect(report.columns.reduce((sum, c) => sum + c.width, 0)).toBe(100);
    expect(reportFileName(report, 'ABC')).toBe('CashBook_May-2025_ABC.pdf');
  });

  it('prints the books of all banks and of one bank, naming the counter account and its default narration', () => {
    const allBanks = dayBookReport(books, year, { tab: 'bank', bank: 'all', month: null }, words);
    expect(allBanks.title).toBe('Bank book – all banks');
    expect(cells(allBanks, 'code', 'acc', 'in', 'out', 'balance')).toEqual([
      ['', 'Opening balance', '', '', '0'],
      ['1999', 'Account 1999', '2,000', '', '2,000'],
      ['201', 'Account 201', '', '300', '1,700'],
      // A move between two banks of the book has no counter account: in and out both.
      ['', '', '100', '100', '1,700'],
      ['', 'Total', '2,100', '400', '1,700'],
      ['', 'Closing balance', '', '', '1,700'],
    ]);
    expect(allBanks.columns.at(-1)?.heading).toBe('All banks (₹)');
    expect(reportFileName(allBanks, 'ABC')).toBe('BankBook-AllBanks_FY2025-26_ABC.pdf');
    const one = dayBookReport(books, year, { tab: 'bank', bank: 302, month: '2025-06' }, words);
    expect(one.title).toBe('Bank book – 302 Account 302');
    expect(reportFileName(one, 'ABC')).toBe('BankBook-302_Jun-2025_ABC.pdf');
  });

  it('prints all entries with running cash and bank balances, and the transfers alone', () => {
    const day = dayBookReport(books, year, { tab: 'all', bank: 'all', month: '2025-05' }, words);
    expect(day.title).toBe('Day Book');
    expect(cells(day, 'sr', 'dr', 'cr', 'narr', 'amount', 'cash', 'bank')).toEqual([
      ['', '', 'Opening balance', '', '', '4,000', '2,000'],
      ['3', '1999 · Account 1999', '101 · Donations', 'Seva fund', '500', '4,500', '2,000'],
      ['4', '201 · Account 201', '301 · Account 301', '', '300', '4,500', '1,700'],
      ['', '', 'Total', '', '800', '4,500', '1,700'],
      ['', '', 'Closing balance', '', '', '4,500', '1,700'],
    ]);
    expect(day.columns.map((c) => c.width)).toEqual([5, 11, 8, 17, 17, 11, 11, 10, 10]);
    expect(day.carry).toEqual({ labelColumn: 'cr', balanceColumn: 'cash', extraBalanceColumns: ['bank'] });

    const transfers = dayBookReport(books, year, { tab: 'transfer', bank: 'all', month: null }, words);
    expect(cells(transfers, 'sr', 'dr', 'cr', 'amount')).toEqual([
      ['1', '302 · Account 302', '301 · Account 301', '100'],
      ['', '', 'Total', '100'],
    ]);
    expect(transfers.columns.map((c) => c.width)).toEqual([5, 11, 8, 24, 24, 16, 12]);
    expect(
      reportHasData(dayBookReport(books, year, { tab: 'transfer', bank: 'all', month: '2025-04' }, words)),
    ).toBe(false);
  });

  it('prints the cash column alone when the books have no bank account', () => {
    const noBank = {
      ...books,
      accounts: accounts.filter((a) => a.group !== 'bank'),
      vouchers: books.vouchers.slice(0, 1),
    };
    const day = dayBookReport(noBank, year, { tab: 'all', bank: 'all', month: null }, words);
    expect(day.columns.map((c) => [c.key, c.width])).toEqual([
      ['sr', 5],
      ['date', 11],
      ['vno', 8],
      ['dr', 20],
      ['cr', 20],
      ['narr', 13],
      ['amount', 12],
      ['cash', 11],
    ]);
    expect(day.columns.at(-1)?.heading).toBe('Balance (₹)');
    // An empty narration falls back to the default narration of the first account not cash or bank.
    expect(day.rows[1]?.cells.narr).toBe('Donation received');
  });
});

describe('the ledger', () => {
  it('starts May with the opening plus April, and swaps the narration column for cash', () => {
    const donations = ledgerOf(books, byCode(101), '2025-05-01', '2025-05-31', 'en');
    expect(donations.opening).toBe(-rupees(1000));
    expect(donations.rows.map((r) => [r.narration, r.second])).toEqual([
      ['Seva fund', '1999 · Account 1999'],
    ]);
    const april = ledgerOf(books, byCode(101), year.start, '2025-04-30', 'en');
    expect(april.rows.map((r) => [r.narration, r.second])).toEqual([
      ['Donation received', '1999 · Account 1999'],
    ]);
    const cash = ledgerOf(books, byCode(1999), year.start, year.end, 'en');
    expect(cash.rows.map((r) => [r.sr, r.voucherNo, r.narration, r.second])).toEqual([
      [1, 1, '101 · Donations', ''],
      [2, 2, '301 · Account 301', ''],
      [3, 3, '101 · Donations', 'Seva fund'],
    ]);

    const report = ledgerReport(donations, year, words);
    expect(report.title).toBe('Ledger – 101 Donations');
    expect(cells(report, 'date', 'narr', 'credit', 'debit', 'balance')).toEqual([
      ['01-05-2025', 'Opening balance on 01-05-2025', '', '', '₹1,000 CR'],
      ['02-05-2025', 'Seva fund\n1999 · Account 1999', '500', '', '₹1,500 CR'],
      ['', 'Total', '500', '0', '₹1,500 CR'],
      ['', 'Closing balance on 31-05-2025', '', '', '₹1,500 CR'],
    ]);
    expect(report.carry?.formatBalance?.(-rupees(1500))).toBe('₹1,500 CR');
    expect(reportFileName(report, 'ABC')).toBe('Ledger-101-Donations_May-2025_ABC.pdf');
    expect(reportFileName(ledgerReport(april, year, words), 'ABC')).toBe(
      'Ledger-101-Donations_Apr-2025_ABC.pdf',
    );
    const range = ledgerOf(books, byCode(101), '2025-04-02', '2025-04-30', 'en');
    expect(reportFileName(ledgerReport(range, year, words), 'ABC')).toBe(
      'Ledger-101-Donations_02-04-2025_to_30-04-2025_ABC.pdf',
    );
  });

  it('prints an account without entries only when its opening is not zero', () => {
    const bank = ledgerReport(ledgerOf(books, byCode(302), year.start, '2025-05-31', 'en'), year, words);
    expect(cells(bank, 'narr', 'balance')).toEqual([
      ['Opening balance on 01-04-2025', '₹0 DR'],
      ['Total', '₹0 DR'],
      ['Closing balance on 31-05-2025', '₹0 DR'],
    ]);
    expect(reportHasData(bank)).toBe(false);
    const fund = ledgerReport(ledgerOf(books, byCode(505), year.start, year.end, 'en'), year, words);
    expect(reportHasData(fund)).toBe(true);
    expect(reportFileName(fund, 'ABC')).toBe('Ledger-505-Account-505_FY2025-26_ABC.pdf');
  });
});

/** Sheet rows as [code, name, amount] or the group label. */
const sheetRows = (side: SheetReport['left']) =>
  side.rows.map((r) => (r.kind === 'group' ? r.label : [r.code, r.name, r.amount]));

describe('the statements', () => {
  const trust: YearBooks = {
    accounts: chart,
    openings: new Map([
      [1999, rupees(10000)],
      [505, rupees(10000)],
    ]),
    vouchers: [
      voucher(1, '2025-05-01', 1999, 101, rupees(100000), { type: 'receipt' }),
      voucher(2, '2025-06-01', 201, 1999, rupees(80000)),
    ],
  };
  const rows = (b: YearBooks, hideZero = true) =>
    statementRows(b.accounts, balancesOf(b.accounts, b.openings, b.vouchers), hideZero, 'en', catalogue.en);

  it('puts a surplus on the expenditure side with equal totals, and raises 505 by it', () => {
    const ie = incomeExpenditureReport(rows(trust), year, words);
    expect(ie.period).toBe('Financial year 2025-26 · 01-04-2025 to 31-03-2026');
    expect(sheetRows(ie.left)).toEqual([
      ['201', 'Account 201', rupees(80000)],
      ['', 'Surplus', rupees(20000)],
    ]);
    expect(sheetRows(ie.right)).toEqual([['101', 'Account 101', rupees(100000)]]);
    expect([ie.left.total, ie.right.total]).toEqual([rupees(100000), rupees(100000)]);
    expect(reportFileName(ie, 'ABC')).toBe('IncomeExpenditure_FY2025-26_ABC.pdf');

    const bs = balanceSheetReport(rows(trust), year, '2025-09-15', words);
    expect(sheetRows(bs.left)).toEqual([
      'Capital / Trust fund',
      ['505', 'Account 505 + surplus', rupees(30000)],
    ]);
    expect(sheetRows(bs.right)).toEqual(['Cash', ['1999', 'Cash in hand', rupees(30000)]]);
    expect(bs.banner).toBeUndefined();
    expect(reportFileName(bs, 'ABC')).toBe('BalanceSheet_as-on-15-09-2025_ABC.pdf');
  });

  it('puts a deficit on the income side and lowers 505', () => {
    const loss = {
      ...trust,
      vouchers: [
        voucher(1, '2025-05-01', 1999, 101, rupees(50000)),
        voucher(2, '2025-06-01', 201, 1999, rupees(60000)),
      ],
    };
    const ie = incomeExpenditureReport(rows(loss), year, words);
    expect(sheetRows(ie.right).at(-1)).toEqual(['', 'Deficit', rupees(10000)]);
    expect([ie.left.total, ie.right.total]).toEqual([rupees(60000), rupees(60000)]);
    const bs = balanceSheetReport(rows(loss), year, '2025-09-15', words);
    expect(sheetRows(bs.left)[1]).toEqual(['505', 'Account 505 − deficit', 0]);
  });

  it('shows the same difference of a one-sided opening in the banner and the trial balance', () => {
    const oneSided = {
      ...trust,
      openings: new Map([
        [1999, rupees(10000)],
        [505, rupees(7500)],
      ]),
    };
    const bs = balanceSheetReport(rows(oneSided), year, '2025-09-15', words);
    expect(bs.banner).toBe(
      'The balance sheet is off by ₹2,500 – check and fix the openings with the auditor.',
    );
    const tb = trialBalanceReport(rows(oneSided), year, '2025-09-15', words);
    expect(cells(tb, 'code', 'name', 'group', 'debit', 'credit')).toEqual([
      ['101', 'Account 101', 'Income', '', '1,00,000'],
      ['201', 'Account 201', 'Expenses', '80,000', ''],
      ['505', 'Account 505', 'Capital / Trust fund', '', '7,500'],
      ['1999', 'Account 1999', 'Cash', '30,000', ''],
      ['', 'Total', '', '1,10,000', '1,07,500'],
      ['', 'Difference', '', '2,500', ''],
    ]);
    expect(tb.carry).toEqual({ labelColumn: 'name' });
  });

  it('dates the balance sheet and trial balance as on today, held inside the year', () => {
    const file = (today: string) =>
      reportFileName(trialBalanceReport(rows(trust), year, today, words), 'ABC');
    expect(file('2026-05-02')).toBe('TrialBalance_as-on-31-03-2026_ABC.pdf');
    expect(file('2025-01-15')).toBe('TrialBalance_as-on-01-04-2025_ABC.pdf');
  });

  it('lists zero balances as the setting says, and counts a sheet of only a result row as empty', () => {
    const idle = { ...trust, vouchers: [] };
    expect(sheetRows(incomeExpenditureReport(rows(idle, false), year, words).right)).toEqual([
      ['101', 'Account 101', 0],
      ['102', 'Account 102', 0],
    ]);
    const ie = incomeExpenditureReport(rows(idle), year, words);
    expect(sheetRows(ie.left)).toEqual([['', 'Surplus', 0]]);
    expect(reportHasData(ie)).toBe(false);
    const extra = { ...idle, accounts: [...chart, account(103, 'income', { active: false })] };
    expect(sheetRows(incomeExpenditureReport(rows(extra, false), year, words).right)).toHaveLength(2);
  });
});

describe('a voucher of several lines', () => {
  it('lists every debit and credit account in the journal', () => {
    const split: YearBooks = {
      ...books,
      vouchers: [
        voucherOfLines(1, '2025-04-02', [
          { accountCode: 201, debit: rupees(70), credit: 0 },
          { accountCode: 202, debit: rupees(30), credit: 0 },
          { accountCode: 1999, debit: 0, credit: rupees(100) },
        ]),
      ],
    };
    const day = dayBookReport(split, year, { tab: 'all', bank: 'all', month: '2025-04' }, words);
    expect(day.rows[1]?.cells.dr).toBe('201 · Account 201, 202 · Account 202');
    expect(day.rows[1]?.sums).toEqual({ amount: rupees(100) });
  });
});
