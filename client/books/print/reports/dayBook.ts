// The Day Book's prints: the cash book, the bank books (one bank or all) and the journal of all
// entries or of the transfers, for a month or the whole year. They are made of the rows the Day
// Book shows (its serial numbers, balances and narrations), without a search and without
// cancelled vouchers, which are never printed.
import type { FinancialYear, YearBooks } from '../../../data/types';
import { displayDate } from '../../../domain/dates';
import {
  type FileDescriptor,
  type ReportColumn,
  type ReportRow,
  type TableReport,
  twoLineCell,
} from '../../../state/report';
import { fill } from '../../../text/catalogue';
import {
  type BankChoice,
  bankAccounts,
  bookCodes,
  bookPeriod,
  creditCodes,
  type DayTab,
  debitCodes,
  listPeriod,
  openingOf,
  periodOf,
} from '../../daybook/dayBookRows';
import { bookNarration, listNarration, namesOf } from '../../daybook/dayBookSearch';
import { accountLabel, accountName } from '../../picker/accountLabel';
import { AMOUNT, inRupees, plain, plainOrBlank, rangeAndYear, type Words } from './words';

/** Cancelled vouchers are left out of every print. */
const HIDE_CANCELLED = true;

export interface DayBookChoice {
  tab: DayTab;
  /** On the bank tab: every bank account, or one by code. */
  bank: BankChoice;
  /** A month key of the year (2025-04), or null for the whole year. */
  month: string | null;
}

function fileOf(choice: DayBookChoice, year: FinancialYear): FileDescriptor {
  const period =
    choice.month === null
      ? ({ kind: 'year', label: year.label } as const)
      : ({ kind: 'month', month: { key: choice.month } } as const);
  switch (choice.tab) {
    case 'all':
      return { report: { kind: 'dayBook' }, period };
    case 'transfer':
      return { report: { kind: 'transfers' }, period };
    case 'cash':
      return { report: { kind: 'cashBook' }, period };
    case 'bank':
      return {
        report: choice.bank === 'all' ? { kind: 'allBanks' } : { kind: 'bankBook', code: choice.bank },
        period,
      };
  }
}

/** The first and last day printed: the month's, or the year's. */
function daysOf(year: FinancialYear, month: string | null): { from: string; to: string } {
  return periodOf(year, month) ?? { from: year.start, to: year.end };
}

/** The report of one Day Book view, ready for printReport. */
export function dayBookReport(
  books: YearBooks,
  year: FinancialYear,
  choice: DayBookChoice,
  words: Words,
): TableReport {
  return choice.tab === 'cash' || choice.tab === 'bank'
    ? bookReport(books, year, { ...choice, tab: choice.tab }, words)
    : journalReport(books, year, { ...choice, tab: choice.tab }, words);
}

/** The cash book or a bank book: money in and out of the book's accounts with the running balance. */
function bookReport(
  books: YearBooks,
  year: FinancialYear,
  choice: DayBookChoice & { tab: 'cash' | 'bank' },
  words: Words,
): TableReport {
  const { t, lang } = words;
  const names = namesOf(books.accounts, lang);
  const codes = bookCodes(books.accounts, choice.tab, choice.bank);
  const { from, to } = daysOf(year, choice.month);
  const { rows: entries, figures } = bookPeriod(
    books.vouchers,
    HIDE_CANCELLED,
    codes,
    openingOf(books, codes),
    periodOf(year, choice.month),
  );

  const rows: ReportRow[] = [
    {
      cells: { acc: t.opening, balance: plain(figures.opening) },
      balance: figures.opening,
      figures: { balance: figures.opening },
      strong: true,
    },
  ];
  for (const row of entries) {
    const counter = row.counterCode === undefined ? undefined : names.accounts.get(row.counterCode);
    const name = counter
      ? accountName(counter, lang)
      : row.counterCode === undefined
        ? ''
        : String(row.counterCode);
    const narration = bookNarration(row, names);
    rows.push({
      cells: {
        sr: String(row.sr),
        date: displayDate(row.voucher.date),
        vno: String(row.voucher.no),
        code: row.counterCode === undefined ? '' : String(row.counterCode),
        acc: twoLineCell(name, narration),
        in: plainOrBlank(row.in),
        out: plainOrBlank(row.out),
        balance: plain(row.balance),
      },
      sums: { in: row.in, out: row.out },
      balance: row.balance,
      figures: { in: row.in, out: row.out, balance: row.balance },
    });
  }
  const allBanks = choice.tab === 'bank' && choice.bank === 'all';
  const columns: ReportColumn[] = [
    { key: 'sr', heading: t.sr, width: 6 },
    { key: 'date', heading: t.date, width: 12 },
    { key: 'vno', heading: t.vno, width: 8 },
    { key: 'code', heading: t.code, width: 6 },
    { key: 'acc', heading: `${t.account} / ${t.narr}`, width: 32 },
    { key: 'in', heading: inRupees(t, t.crIn), width: 12, right: true, summed: true, money: AMOUNT },
    { key: 'out', heading: inRupees(t, t.drOut), width: 12, right: true, summed: true, money: AMOUNT },
    {
      key: 'balance',
      heading: inRupees(t, allBanks ? t.dbAllBanks : t.balance),
      width: 12,
      right: true,
      money: AMOUNT,
    },
  ];
  const one = choice.bank === 'all' ? undefined : names.accounts.get(choice.bank);
  const title =
    choice.tab === 'cash'
      ? t.cashBookTitle
      : allBanks
        ? t.allBanksTitle
        : fill(t.bankBookTitle, {
            name: one ? `${one.code} ${accountName(one, lang)}` : String(choice.bank),
          });
  const { totalIn, totalOut, closing } = figures;
  return {
    kind: 'table',
    title,
    period: rangeAndYear(t, from, to, year),
    columns,
    rows,
    carry: { labelColumn: 'acc', balanceColumn: 'balance' },
    totals: [
      {
        cells: { acc: t.total, in: plain(totalIn), out: plain(totalOut), balance: plain(closing) },
        figures: { in: totalIn, out: totalOut, balance: closing },
        strong: true,
      },
      { cells: { acc: t.closing, balance: plain(closing) }, figures: { balance: closing }, strong: true },
    ],
    file: fileOf(choice, year),
  };
}

/** All entries (with running cash and bank balances) or the transfers, one row per voucher. */
function journalReport(
  books: YearBooks,
  year: FinancialYear,
  choice: DayBookChoice & { tab: 'all' | 'transfer' },
  words: Words,
): TableReport {
  const { t, lang } = words;
  const names = namesOf(books.accounts, lang);
  const all = choice.tab === 'all';
  const withBank = all && bankAccounts(books.accounts).length > 0;
  const { from, to } = daysOf(year, choice.month);
  const { rows: entries, figures } = listPeriod(
    books,
    HIDE_CANCELLED,
    choice.tab,
    periodOf(year, choice.month),
  );
  const label = (code: number) => accountLabel(code, names.accounts.get(code), lang);

  const balanceCells = (cash: number, bank: number): Record<string, string> =>
    withBank ? { cash: plain(cash), bank: plain(bank) } : { cash: plain(cash) };
  const balanceFigures = (cash: number, bank: number): Record<string, number> =>
    withBank ? { cash, bank } : { cash };
  const rows: ReportRow[] = [];
  if (all) {
    rows.push({
      cells: { cr: t.opening, ...balanceCells(figures.cashOpening, figures.bankOpening) },
      figures: balanceFigures(figures.cashOpening, figures.bankOpening),
      balance: figures.cashOpening,
      ...(withBank ? { extraBalances: { bank: figures.bankOpening } } : {}),
      strong: true,
    });
  }
  let total = 0;
  let cash = figures.cashOpening;
  let bank = figures.bankOpening;
  for (const row of entries) {
    total += row.amount;
    cash = row.cash;
    bank = row.bank;
    rows.push({
      cells: {
        sr: String(row.sr),
        date: displayDate(row.voucher.date),
        vno: String(row.voucher.no),
        dr: debitCodes(row.voucher).map(label).join(', '),
        cr: creditCodes(row.voucher).map(label).join(', '),
        narr: listNarration(row, names),
        amount: plain(row.amount),
        ...(all ? balanceCells(row.cash, row.bank) : {}),
      },
      sums: { amount: row.amount },
      figures: { amount: row.amount, ...(all ? balanceFigures(row.cash, row.bank) : {}) },
      ...(all ? { balance: row.cash } : {}),
      ...(withBank ? { extraBalances: { bank: row.bank } } : {}),
    });
  }

  const [accWidth, narrWidth, amountWidth] = withBank ? [17, 11, 11] : all ? [20, 13, 12] : [24, 16, 12];
  const columns: ReportColumn[] = [
    { key: 'sr', heading: t.sr, width: 5 },
    { key: 'date', heading: t.date, width: 11 },
    { key: 'vno', heading: t.vno, width: 8 },
    { key: 'dr', heading: t.dbDebitAcc, width: accWidth },
    { key: 'cr', heading: t.dbCreditAcc, width: accWidth },
    { key: 'narr', heading: t.narr, width: narrWidth },
    {
      key: 'amount',
      heading: inRupees(t, t.amount),
      width: amountWidth,
      right: true,
      summed: true,
      money: AMOUNT,
    },
  ];
  if (all)
    columns.push({
      key: 'cash',
      heading: inRupees(t, withBank ? t.dbCashInHand : t.balance),
      width: withBank ? 10 : 11,
      right: true,
      money: AMOUNT,
    });
  if (withBank)
    columns.push({ key: 'bank', heading: inRupees(t, t.dbInBanks), width: 10, right: true, money: AMOUNT });

  return {
    kind: 'table',
    title: all ? t.nDay : t.transfersTitle,
    period: rangeAndYear(t, from, to, year),
    columns,
    rows,
    carry: all
      ? { labelColumn: 'cr', balanceColumn: 'cash', extraBalanceColumns: withBank ? ['bank'] : [] }
      : { labelColumn: 'cr' },
    totals: all
      ? [
          {
            cells: { cr: t.total, amount: plain(total), ...balanceCells(cash, bank) },
            figures: { amount: total, ...balanceFigures(cash, bank) },
            strong: true,
          },
          {
            cells: { cr: t.closing, ...balanceCells(cash, bank) },
            figures: balanceFigures(cash, bank),
            strong: true,
          },
        ]
      : [{ cells: { cr: t.total, amount: plain(total) }, figures: { amount: total }, strong: true }],
    file: fileOf(choice, year),
  };
}
