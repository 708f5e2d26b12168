// The Day Book's figures as pure functions of the year's books: the cash and bank books (running
// balance of a set of money accounts), the lists of all entries and of the transfers (with cash and
// bank balances beside each), the period of a month cut from the whole year (so serial numbers and
// balances count from the year's start), the figures of a period and the counts on the tabs.
//
// A large trust's year holds 100,000 vouchers: the whole-year rows are built once per change of
// the books or of the view, a month is a slice of them, and no text is made for a row until it is
// drawn or searched.
import { groupLookup, type GroupOf, journalRows, runningBook } from '../../data/runningBook';
import { type Account, CASH_CODE, type Voucher, type YearBooks } from '../../data/types';
import { toDebitPositive } from '../../domain/money';
import type { FinancialYear } from '../../domain/years';
import { insideYear, monthsOfYear } from '../../domain/years';

export type DayTab = 'all' | 'cash' | 'bank' | 'transfer';
/** On the bank tab: every bank account, or one by code. */
export type BankChoice = 'all' | number;

/** A period of the year: a month's first and last day, or null for the whole year (no limits). */
export type Period = { from: string; to: string } | null;

/** The vouchers the lists show: cancelled ones only while the organisation shows them. */
export function listedVouchers(vouchers: readonly Voucher[], hideDeleted: boolean): readonly Voucher[] {
  return hideDeleted ? vouchers.filter((v) => !v.void) : vouchers;
}

/** Every account of group bank, active or not, by code: the accounts the bank books are made of. */
export function bankAccounts(accounts: readonly Account[]): Account[] {
  return accounts.filter((a) => a.group === 'bank').sort((a, b) => a.code - b.code);
}

/**
 * The banks the bank list offers: the active ones, and while inactive accounts are shown, the
 * inactive ones that the year's vouchers use.
 */
export function bankChoices(books: YearBooks, hideInactive: boolean): Account[] {
  const banks = bankAccounts(books.accounts);
  if (hideInactive) return banks.filter((a) => a.active);
  const used = new Set<number>();
  for (const v of books.vouchers) for (const l of v.lines) used.add(l.accountCode);
  return banks.filter((a) => a.active || used.has(a.code));
}

/** The accounts of a book: cash in hand, or the banks (all, or the one chosen). */
export function bookCodes(accounts: readonly Account[], tab: 'cash' | 'bank', bank: BankChoice): number[] {
  if (tab === 'cash') return [CASH_CODE];
  const banks = bankAccounts(accounts).map((a) => a.code);
  return bank === 'all' ? banks : banks.filter((c) => c === bank);
}

/** The opening of a set of accounts: their normal-side openings turned debit-positive. */
export function openingOf(books: YearBooks, codes: readonly number[]): number {
  const accounts = new Map(books.accounts.map((a) => [a.code, a]));
  let sum = 0;
  for (const code of codes) {
    const account = accounts.get(code);
    if (account) sum += toDebitPositive(books.openings.get(code) ?? 0, account.normalSide);
  }
  return sum;
}

/** The month first shown: that of the year's latest voucher (cancelled ones too) when inside the year, else April. */
export function defaultMonth(vouchers: readonly Voucher[], year: FinancialYear): string {
  let latest = '';
  for (const v of vouchers) if (v.date > latest) latest = v.date;
  return latest !== '' && insideYear(latest, year) ? latest.slice(0, 7) : year.start.slice(0, 7);
}

/** The period of a month key of the year, or the whole year (null) for any other value. */
export function periodOf(year: FinancialYear, month: string | null): Period {
  const found = month === null ? undefined : monthsOfYear(year).find((m) => m.key === month);
  return found ? { from: found.start, to: found.end } : null;
}

const inPeriod = (date: string, period: Period) =>
  period === null || (date >= period.from && date <= period.to);

// ---- books (cash, bank)

export interface BookEntry {
  /** Position in the book of the whole year. */
  sr: number;
  voucher: Voucher;
  /** The first account of the voucher that is not a book account, if any. */
  counterCode: number | undefined;
  in: number;
  out: number;
  /** Debit-positive balance after the row; a cancelled voucher leaves it as it was. */
  balance: number;
}

export interface WholeBook {
  opening: number;
  rows: BookEntry[];
}

/** The book of the whole year over `codes`, from its debit-positive opening. */
export function wholeBook(listed: readonly Voucher[], codes: readonly number[], opening: number): WholeBook {
  const book = runningBook(listed, codes, opening);
  const byId = new Map<number, Voucher>();
  for (const v of listed) byId.set(v.id, v);
  return {
    opening: book.openingDr,
    rows: book.rows.map((row, i) => ({
      sr: i + 1,
      voucher: byId.get(row.voucherId) as Voucher,
      counterCode: row.counterCodes[0],
      in: row.debit,
      out: row.credit,
      balance: row.balance,
    })),
  };
}

export interface BookFigures {
  opening: number;
  totalIn: number;
  totalOut: number;
  closing: number;
  /** Rows of vouchers that are not cancelled. */
  count: number;
}

/** The first and one past the last row of a period, in rows kept in date order. */
function periodBounds<R>(rows: readonly R[], dateOf: (row: R) => string, period: Period): [number, number] {
  if (period === null) return [0, rows.length];
  const firstAtOrAfter = (date: string) => {
    let low = 0;
    let high = rows.length;
    while (low < high) {
      const mid = (low + high) >>> 1;
      if (dateOf(rows[mid] as R) < date) low = mid + 1;
      else high = mid;
    }
    return low;
  };
  // The day after the period's end, as text: any date of the period sorts below `${to}~`.
  return [firstAtOrAfter(period.from), firstAtOrAfter(`${period.to}~`)];
}

/** The rows of a period and its figures; the opening is the whole year's balance before its first row. */
export function bookPeriod(book: WholeBook, period: Period): { rows: BookEntry[]; figures: BookFigures } {
  const [first, end] = periodBounds(book.rows, (r) => r.voucher.date, period);
  const opening = first === 0 ? book.opening : (book.rows[first - 1] as BookEntry).balance;
  const rows = book.rows.slice(first, end);
  let totalIn = 0;
  let totalOut = 0;
  let count = 0;
  for (const row of rows) {
    if (row.voucher.void) continue;
    totalIn += row.in;
    totalOut += row.out;
    count++;
  }
  return { rows, figures: { opening, totalIn, totalOut, closing: opening + totalIn - totalOut, count } };
}

// ---- lists (all entries, transfers)

export interface ListEntry {
  sr: number;
  voucher: Voucher;
  debits: { code: number; amount: number }[];
  credits: { code: number; amount: number }[];
  /** The total of its debits. */
  amount: number;
  /** Moves the organisation's own money between cash, banks and deposits. */
  ownMoney: boolean;
  /** Cash in hand and money in banks after the row (debit-positive). */
  cash: number;
  bank: number;
}

export interface WholeList {
  cashOpening: number;
  bankOpening: number;
  rows: ListEntry[];
}

/** Own money moves between cash, banks, investments and liquid assets, not by a transfer. */
const OWN_MONEY = new Set(['cash', 'bank', 'investments', 'liquid']);

export function wholeList(books: YearBooks, listed: readonly Voucher[], tab: 'all' | 'transfer'): WholeList {
  const groupOf: GroupOf = groupLookup(books.accounts);
  const cashCodes = books.accounts.filter((a) => a.group === 'cash').map((a) => a.code);
  const bankCodes = bankAccounts(books.accounts).map((a) => a.code);
  const cashOpening = openingOf(books, cashCodes);
  const bankOpening = openingOf(books, bankCodes);
  let cash = cashOpening;
  let bank = bankOpening;
  const rows = journalRows(listed, tab, groupOf).map((row, i): ListEntry => {
    const voucher = row.voucher;
    let ownMoney = voucher.type !== 'transfer';
    for (const line of voucher.lines) {
      const group = groupOf(line.accountCode);
      if (!voucher.void) {
        if (group === 'cash') cash += line.debit - line.credit;
        else if (group === 'bank') bank += line.debit - line.credit;
      }
      if (!OWN_MONEY.has(group ?? '')) ownMoney = false;
    }
    return { sr: i + 1, ...row, ownMoney, cash, bank };
  });
  return { cashOpening, bankOpening, rows };
}

export interface ListFigures {
  count: number;
  receipts: number;
  payments: number;
  ownMoney: number;
  transfers: number;
  /** Cash and bank balances at the period's start. */
  cashOpening: number;
  bankOpening: number;
}

/** The rows of a period and its figures: each counted voucher goes to one figure, own money first. */
export function listPeriod(list: WholeList, period: Period): { rows: ListEntry[]; figures: ListFigures } {
  const [first, end] = periodBounds(list.rows, (r) => r.voucher.date, period);
  const before = first === 0 ? undefined : (list.rows[first - 1] as ListEntry);
  const rows = list.rows.slice(first, end);
  const figures: ListFigures = {
    count: 0,
    receipts: 0,
    payments: 0,
    ownMoney: 0,
    transfers: 0,
    cashOpening: before?.cash ?? list.cashOpening,
    bankOpening: before?.bank ?? list.bankOpening,
  };
  for (const row of rows) {
    if (row.voucher.void) continue;
    figures.count++;
    if (row.ownMoney) figures.ownMoney += row.amount;
    else if (row.voucher.type === 'receipt') figures.receipts += row.amount;
    else if (row.voucher.type === 'payment') figures.payments += row.amount;
    else figures.transfers += row.amount;
  }
  return { rows, figures };
}

/** The sign an amount carries in a list: a receipt +, a payment −; transfers, own money and cancelled ones none. */
export function amountSign(row: ListEntry): 'in' | 'out' | null {
  if (row.voucher.void || row.ownMoney) return null;
  return row.voucher.type === 'receipt' ? 'in' : row.voucher.type === 'payment' ? 'out' : null;
}

// ---- the tabs' counts

/**
 * The counted (not cancelled) vouchers of the period on each tab: all, the transfers, those on
 * cash in hand, and those on the bank tab's accounts.
 */
export function tabCounts(
  vouchers: readonly Voucher[],
  period: Period,
  bankCodes: readonly number[],
): Record<DayTab, number> {
  const banks = new Set(bankCodes);
  const counts = { all: 0, cash: 0, bank: 0, transfer: 0 };
  for (const v of vouchers) {
    if (v.void || !inPeriod(v.date, period)) continue;
    counts.all++;
    if (v.type === 'transfer') counts.transfer++;
    let cash = false;
    let bank = false;
    for (const line of v.lines) {
      if (line.accountCode === CASH_CODE) cash = true;
      if (banks.has(line.accountCode)) bank = true;
    }
    if (cash) counts.cash++;
    if (bank) counts.bank++;
  }
  return counts;
}
