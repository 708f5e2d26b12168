// The Day Book's prints: the cash book, the bank books (one bank or all) and the journal of all
// entries or of the transfers, for a month or the whole year. Cancelled vouchers are never printed.
import { groupLookup, journalRows, runningBook } from '../../../data/runningBook';
import type { Account, FinancialYear, YearBooks } from '../../../data/types';
import { CASH_CODE } from '../../../data/types';
import { displayDate } from '../../../domain/dates';
import { toDebitPositive } from '../../../domain/money';
import { monthsOfYear } from '../../../domain/years';
import type { FileDescriptor, ReportColumn, ReportRow, TableReport } from '../../../state/report';
import { fill } from '../../../text/catalogue';
import { accountLabel, accountName, accountNarration } from '../../picker/accountLabel';
import { inRupees, plain, plainOrBlank, rangeAndYear, type Words } from './words';

export type DayBookTab = 'all' | 'cash' | 'bank' | 'transfer';

export interface DayBookChoice {
  tab: DayBookTab;
  /** On the bank tab: every bank account, or one by code. */
  bank: 'all' | number;
  /** A month key of the year (2025-04), or null for the whole year. */
  month: string | null;
}

interface Period {
  from: string;
  to: string;
}

function periodOf(year: FinancialYear, month: string | null): Period {
  const found = month === null ? undefined : monthsOfYear(year).find((m) => m.key === month);
  return found ? { from: found.start, to: found.end } : { from: year.start, to: year.end };
}

const byCode = (accounts: readonly Account[]) => new Map(accounts.map((a) => [a.code, a]));

/** The opening of a set of accounts: their normal-side openings turned debit-positive. */
function openingOf(books: YearBooks, accounts: readonly Account[]): number {
  return accounts.reduce((sum, a) => sum + toDebitPositive(books.openings.get(a.code) ?? 0, a.normalSide), 0);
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

/** The report of one Day Book view, ready for printReport. */
export function dayBookReport(
  books: YearBooks,
  year: FinancialYear,
  choice: DayBookChoice,
  words: Words,
): TableReport {
  return choice.tab === 'cash' || choice.tab === 'bank'
    ? bookReport(books, year, choice, words)
    : journalReport(books, year, choice, words);
}

/** The cash book or a bank book: money in and out of the book's accounts with the running balance. */
export function bookReport(
  books: YearBooks,
  year: FinancialYear,
  choice: DayBookChoice,
  words: Words,
): TableReport {
  const { t, lang } = words;
  const accounts = byCode(books.accounts);
  const banks = books.accounts.filter((a) => a.group === 'bank').sort((a, b) => a.code - b.code);
  const bookAccounts =
    choice.tab === 'cash'
      ? books.accounts.filter((a) => a.code === CASH_CODE)
      : choice.bank === 'all'
        ? banks
        : banks.filter((a) => a.code === choice.bank);
  const codes = bookAccounts.map((a) => a.code);
  const { from, to } = periodOf(year, choice.month);
  const counted = books.vouchers.filter((v) => !v.void);
  // The whole year up to the period's end, so that Sr counts from the year's first row.
  const book = runningBook(counted, codes, openingOf(books, bookAccounts), undefined, to);
  const first = book.rows.findIndex((r) => r.date >= from);
  const before = first < 0 ? book.rows.length : first;
  const opening = before === 0 ? book.openingDr : (book.rows[before - 1]?.balance ?? book.openingDr);

  const rows: ReportRow[] = [
    { cells: { acc: t.opening, balance: plain(opening) }, balance: opening, strong: true },
  ];
  let totalIn = 0;
  let totalOut = 0;
  for (let i = before; i < book.rows.length; i++) {
    const row = book.rows[i]!;
    const counterCode = row.counterCodes[0];
    const counter = counterCode === undefined ? undefined : accounts.get(counterCode);
    const name = counter ? accountName(counter, lang) : counterCode === undefined ? '' : String(counterCode);
    const narration = row.narration !== '' ? row.narration : counter ? accountNarration(counter, lang) : '';
    totalIn += row.debit;
    totalOut += row.credit;
    rows.push({
      cells: {
        sr: String(i + 1),
        date: displayDate(row.date),
        vno: String(row.voucherNo),
        code: counterCode === undefined ? '' : String(counterCode),
        acc: narration === '' ? name : `${name}\n${narration}`,
        in: plainOrBlank(row.debit),
        out: plainOrBlank(row.credit),
        balance: plain(row.balance),
      },
      sums: { in: row.debit, out: row.credit },
      balance: row.balance,
    });
  }
  const closing = opening + totalIn - totalOut;
  const columns: ReportColumn[] = [
    { key: 'sr', heading: t.sr, width: 6 },
    { key: 'date', heading: t.date, width: 12 },
    { key: 'vno', heading: t.vno, width: 8 },
    { key: 'code', heading: t.code, width: 6 },
    { key: 'acc', heading: `${t.account} / ${t.narr}`, width: 32 },
    { key: 'in', heading: inRupees(t, t.crIn), width: 12, right: true, summed: true },
    { key: 'out', heading: inRupees(t, t.drOut), width: 12, right: true, summed: true },
    {
      key: 'balance',
      heading: inRupees(t, choice.tab === 'bank' && choice.bank === 'all' ? t.dbAllBanks : t.balance),
      width: 12,
      right: true,
    },
  ];
  const one = choice.tab === 'bank' && choice.bank !== 'all' ? accounts.get(choice.bank) : undefined;
  const title =
    choice.tab === 'cash'
      ? t.cashBookTitle
      : choice.bank === 'all'
        ? t.allBanksTitle
        : fill(t.bankBookTitle, {
            name: one ? `${one.code} ${accountName(one, lang)}` : String(choice.bank),
          });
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
        strong: true,
      },
      { cells: { acc: t.closing, balance: plain(closing) }, strong: true },
    ],
    file: fileOf(choice, year),
  };
}

/** All entries (with running cash and bank balances) or the transfers, one row per voucher. */
export function journalReport(
  books: YearBooks,
  year: FinancialYear,
  choice: DayBookChoice,
  words: Words,
): TableReport {
  const { t, lang } = words;
  const accounts = byCode(books.accounts);
  const groupOf = groupLookup(books.accounts);
  const all = choice.tab === 'all';
  const hasBank = books.accounts.some((a) => a.group === 'bank');
  const withBank = all && hasBank;
  const { from, to } = periodOf(year, choice.month);
  const counted = books.vouchers.filter((v) => !v.void);
  const yearRows = journalRows(counted, all ? 'all' : 'transfer', groupOf, undefined, to);

  let cash = openingOf(
    books,
    books.accounts.filter((a) => a.group === 'cash'),
  );
  let bank = openingOf(
    books,
    books.accounts.filter((a) => a.group === 'bank'),
  );
  const move = (row: (typeof yearRows)[number]) => {
    for (const line of row.voucher.lines) {
      const group = groupOf(line.accountCode);
      if (group === 'cash') cash += line.debit - line.credit;
      else if (group === 'bank') bank += line.debit - line.credit;
    }
  };
  const label = (code: number) => accountLabel(code, accounts.get(code), lang);
  const rows: ReportRow[] = [];
  let total = 0;
  let sr = 0;
  for (const row of yearRows) {
    sr++;
    const inPeriod = row.voucher.date >= from;
    if (!inPeriod) {
      move(row);
      continue;
    }
    if (rows.length === 0 && all) rows.push(openingRow(cash, bank));
    move(row);
    total += row.amount;
    const firstOther = [...row.debits, ...row.credits].find((l) => {
      const group = groupOf(l.code);
      return group !== 'cash' && group !== 'bank';
    });
    const other = firstOther && accounts.get(firstOther.code);
    const narration =
      row.voucher.narration !== '' ? row.voucher.narration : other ? accountNarration(other, lang) : '';
    const cells: Record<string, string> = {
      sr: String(sr),
      date: displayDate(row.voucher.date),
      vno: String(row.voucher.no),
      dr: row.debits.map((l) => label(l.code)).join(', '),
      cr: row.credits.map((l) => label(l.code)).join(', '),
      narr: narration,
      amount: plain(row.amount),
    };
    if (all) cells.cash = plain(cash);
    if (withBank) cells.bank = plain(bank);
    rows.push({
      cells,
      sums: { amount: row.amount },
      ...(all ? { balance: cash } : {}),
      ...(withBank ? { extraBalances: { bank } } : {}),
    });
  }
  if (rows.length === 0 && all) rows.push(openingRow(cash, bank));

  function openingRow(cashOpening: number, bankOpening: number): ReportRow {
    const cells: Record<string, string> = { cr: t.opening, cash: plain(cashOpening) };
    if (withBank) cells.bank = plain(bankOpening);
    return {
      cells,
      balance: cashOpening,
      ...(withBank ? { extraBalances: { bank: bankOpening } } : {}),
      strong: true,
    };
  }

  const [accWidth, narrWidth, amountWidth] = withBank ? [17, 11, 11] : all ? [20, 13, 12] : [24, 16, 12];
  const columns: ReportColumn[] = [
    { key: 'sr', heading: t.sr, width: 5 },
    { key: 'date', heading: t.date, width: 11 },
    { key: 'vno', heading: t.vno, width: 8 },
    { key: 'dr', heading: t.dbDebitAcc, width: accWidth },
    { key: 'cr', heading: t.dbCreditAcc, width: accWidth },
    { key: 'narr', heading: t.narr, width: narrWidth },
    { key: 'amount', heading: inRupees(t, t.amount), width: amountWidth, right: true, summed: true },
  ];
  if (all)
    columns.push({
      key: 'cash',
      heading: inRupees(t, withBank ? t.dbCashInHand : t.balance),
      width: withBank ? 10 : 11,
      right: true,
    });
  if (withBank) columns.push({ key: 'bank', heading: inRupees(t, t.dbInBanks), width: 10, right: true });

  const closingCells = (label: string, amount?: number): Record<string, string> => {
    const cells: Record<string, string> = { cr: label, cash: plain(cash) };
    if (amount !== undefined) cells.amount = plain(amount);
    if (withBank) cells.bank = plain(bank);
    return cells;
  };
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
          { cells: closingCells(t.total, total), strong: true },
          { cells: closingCells(t.closing), strong: true },
        ]
      : [{ cells: { cr: t.total, amount: plain(total) }, strong: true }],
    file: fileOf(choice, year),
  };
}
