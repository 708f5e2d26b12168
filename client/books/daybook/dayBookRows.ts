// The Day Book's figures as pure functions of the year's books: the cash and bank books (running
// balance of a set of money accounts), the lists of all entries and of the transfers (with cash and
// bank balances beside each), the period of a month cut from the whole year (so serial numbers and
// balances count from the year's start), the figures of a period and the counts on the tabs.
//
// A large trust's year holds 100,000 vouchers: the whole-year rows are built once per change of
// the books or of the view, a month is a slice of them, and no text is made for a row until it is
// drawn or searched.
import { firstOnOrAfter, groupLookup, type GroupOf, inBookOrder } from '../../data/runningBook';
import type { Balances } from '../../data/balances';
import { type Account, CASH_CODE, type Voucher, type YearBooks } from '../../data/types';
import { toDebitPositive } from '../../domain/money';
import type { FinancialYear } from '../../domain/years';
import { insideYear, monthsOfYear } from '../../domain/years';

export type DayTab = 'all' | 'cash' | 'bank' | 'transfer';
/** On the bank tab: every bank account, or one by code. */
export type BankChoice = 'all' | number;

/** A period of the year: a month's first and last day, or null for the whole year (no limits). */
export type Period = { from: string; to: string } | null;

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
  if (hideInactive || banks.every((a) => a.active)) return banks.filter((a) => a.active);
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

/**
 * A small number for each account code, read in the passes over a year's lines: a typed array for
 * the codes the screens use (1 to 9999), a map for any larger one a books file may hold; 0 for a
 * code never set.
 */
export class CodeTable {
  private readonly small = new Int8Array(10000);
  private readonly large = new Map<number, number>();
  set(code: number, value: number): void {
    if (code >= 0 && code < this.small.length) this.small[code] = value;
    else this.large.set(code, value);
  }
  get(code: number): number {
    return code >= 0 && code < this.small.length ? (this.small[code] as number) : (this.large.get(code) ?? 0);
  }
}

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

export interface BookFigures {
  opening: number;
  totalIn: number;
  totalOut: number;
  closing: number;
  /** Rows of vouchers that are not cancelled. */
  count: number;
}

/** Whether a voucher is shown: cancelled ones only while the organisation shows them. */
const shown = (voucher: Voucher, hideDeleted: boolean) => !(hideDeleted && voucher.void);

/**
 * The rows of a book over `codes` in a period, with the period's figures: the running book of the
 * ledger (data/runningBook.ts) from the debit-positive opening of the year, every earlier voucher
 * moving the opening and counting towards the rows' serial numbers. One pass over the year; rows
 * are made only for the period.
 */
export function bookPeriod(
  vouchers: readonly Voucher[],
  hideDeleted: boolean,
  codes: readonly number[],
  yearOpening: number,
  period: Period,
): { rows: BookEntry[]; figures: BookFigures } {
  const book = new CodeTable();
  for (const code of codes) book.set(code, 1);
  let opening = yearOpening;
  let before = 0;
  let totalIn = 0;
  let totalOut = 0;
  let count = 0;
  const rows: BookEntry[] = [];
  for (const voucher of inBookOrder(vouchers)) {
    if (period !== null && voucher.date > period.to) break;
    if (!shown(voucher, hideDeleted)) continue;
    let onBook = false;
    let debit = 0;
    let credit = 0;
    let counterCode: number | undefined;
    for (const line of voucher.lines) {
      if (book.get(line.accountCode) === 1) {
        onBook = true;
        debit += line.debit;
        credit += line.credit;
      } else if (counterCode === undefined) {
        counterCode = line.accountCode;
      }
    }
    if (!onBook) continue;
    if (period !== null && voucher.date < period.from) {
      before++;
      if (!voucher.void) opening += debit - credit;
      continue;
    }
    if (!voucher.void) {
      totalIn += debit;
      totalOut += credit;
      count++;
    }
    const balance = opening + totalIn - totalOut;
    rows.push({ sr: before + rows.length + 1, voucher, counterCode, in: debit, out: credit, balance });
  }
  return { rows, figures: { opening, totalIn, totalOut, closing: opening + totalIn - totalOut, count } };
}

// ---- lists (all entries, transfers)

export interface ListEntry {
  sr: number;
  voucher: Voucher;
  /** The total of its debits. */
  amount: number;
  /** Moves the organisation's own money between cash, banks and deposits. */
  ownMoney: boolean;
  /** Cash in hand and money in banks after the row (debit-positive). */
  cash: number;
  bank: number;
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

/** The accounts of a voucher's debit lines, and of its credit lines, in line order. */
export function debitCodes(voucher: Voucher): number[] {
  return voucher.lines.filter((l) => l.debit > 0).map((l) => l.accountCode);
}
export function creditCodes(voucher: Voucher): number[] {
  return voucher.lines.filter((l) => !(l.debit > 0) && l.credit > 0).map((l) => l.accountCode);
}

/** Own money moves between cash, banks, investments and liquid assets, not by a transfer. */
const OWN_MONEY = new Set(['cash', 'bank', 'investments', 'liquid']);

/** Cash in hand and money in banks at the year's end (debit-positive), from the year's balances. */
export interface YearEndMoney {
  cash: number;
  bank: number;
}

/**
 * The list rows of a period (every voucher, or the transfers) with the cash and bank balances after
 * each, and the period's figures (each counted voucher goes to one: own money first, else by its
 * type). The balances at the period's start are the year's openings moved by every earlier voucher,
 * or, with `yearEnd` and a period in the later half of the year, the year's end less every later
 * voucher: the lines of only the shorter side are read. Rows are made only for the period, and the
 * lines are read again only for the rows drawn or searched.
 */
export function listPeriod(
  books: YearBooks,
  hideDeleted: boolean,
  tab: 'all' | 'transfer',
  period: Period,
  yearEnd?: YearEndMoney,
): { rows: ListEntry[]; figures: ListFigures } {
  // 1 cash, 2 bank, 3 other own money, 0 anything else.
  const kind = new CodeTable();
  for (const a of books.accounts) {
    kind.set(a.code, a.group === 'cash' ? 1 : a.group === 'bank' ? 2 : OWN_MONEY.has(a.group ?? '') ? 3 : 0);
  }
  const ordered = inBookOrder(books.vouchers);
  const start = period === null ? 0 : firstOnOrAfter(ordered, period.from);
  /** The cash and bank moved by the counted vouchers of ordered[from, to). */
  const moved = (from: number, to: number) => {
    let cash = 0;
    let bank = 0;
    for (let i = from; i < to; i++) {
      const voucher = ordered[i] as Voucher;
      if (voucher.void) continue;
      for (const line of voucher.lines) {
        const k = kind.get(line.accountCode);
        if (k === 1) cash += line.debit - line.credit;
        else if (k === 2) bank += line.debit - line.credit;
      }
    }
    return { cash, bank };
  };
  let cash: number;
  let bank: number;
  if (yearEnd !== undefined && start > ordered.length / 2) {
    const later = moved(start, ordered.length);
    cash = yearEnd.cash - later.cash;
    bank = yearEnd.bank - later.bank;
  } else {
    const groupOf: GroupOf = groupLookup(books.accounts);
    const earlier = moved(0, start);
    cash =
      earlier.cash +
      openingOf(
        books,
        books.accounts.filter((a) => groupOf(a.code) === 'cash').map((a) => a.code),
      );
    bank =
      earlier.bank +
      openingOf(
        books,
        bankAccounts(books.accounts).map((a) => a.code),
      );
  }
  // Serial numbers count the rows of the whole year before the period.
  let before = 0;
  for (let i = 0; i < start; i++) {
    const voucher = ordered[i] as Voucher;
    if (shown(voucher, hideDeleted) && (tab !== 'transfer' || voucher.type === 'transfer')) before++;
  }
  const figures: ListFigures = {
    count: 0,
    receipts: 0,
    payments: 0,
    ownMoney: 0,
    transfers: 0,
    cashOpening: cash,
    bankOpening: bank,
  };
  const rows: ListEntry[] = [];
  for (let i = start; i < ordered.length; i++) {
    const voucher = ordered[i] as Voucher;
    if (period !== null && voucher.date > period.to) break;
    let ownMoney = voucher.type !== 'transfer';
    let amount = 0;
    for (const line of voucher.lines) {
      const k = kind.get(line.accountCode);
      if (line.debit > 0) amount += line.debit;
      if (!voucher.void) {
        if (k === 1) cash += line.debit - line.credit;
        else if (k === 2) bank += line.debit - line.credit;
      }
      if (k === 0) ownMoney = false;
    }
    if (!shown(voucher, hideDeleted) || (tab === 'transfer' && voucher.type !== 'transfer')) continue;
    rows.push({ sr: before + rows.length + 1, voucher, amount, ownMoney, cash, bank });
    if (voucher.void) continue;
    figures.count++;
    if (ownMoney) figures.ownMoney += amount;
    else if (voucher.type === 'receipt') figures.receipts += amount;
    else if (voucher.type === 'payment') figures.payments += amount;
    else figures.transfers += amount;
  }
  return { rows, figures };
}

/** The year's end of cash in hand and money in banks, debit-positive, from the year's balances. */
export function yearEndMoney(accounts: readonly Account[], balances: Balances): YearEndMoney {
  const money = { cash: 0, bank: 0 };
  for (const account of accounts) {
    if (account.group !== 'cash' && account.group !== 'bank') continue;
    const closing = toDebitPositive(balances.get(account.code)?.closing ?? 0, account.normalSide);
    if (account.group === 'cash') money.cash += closing;
    else money.bank += closing;
  }
  return money;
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
  const banks = new CodeTable();
  for (const code of bankCodes) banks.set(code, 1);
  const counts = { all: 0, cash: 0, bank: 0, transfer: 0 };
  // Only the period's vouchers are looked at: in book order they lie side by side.
  const ordered = inBookOrder(vouchers);
  const from = period === null ? 0 : firstOnOrAfter(ordered, period.from);
  for (let i = from; i < ordered.length; i++) {
    const v = ordered[i] as Voucher;
    if (period !== null && v.date > period.to) break;
    if (v.void) continue;
    counts.all++;
    if (v.type === 'transfer') counts.transfer++;
    let cash = false;
    let bank = false;
    for (const line of v.lines) {
      if (line.accountCode === CASH_CODE) cash = true;
      if (banks.get(line.accountCode) === 1) bank = true;
    }
    if (cash) counts.cash++;
    if (bank) counts.bank++;
  }
  return counts;
}
