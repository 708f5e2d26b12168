// Running-balance books (ledger, cash book, bank book) and the rows of the day book's lists.
// Running balances are debit-positive throughout.

import type { AccountGroup, Voucher } from './types';
import { CASH_CODE } from './types';

/** Looks up the group of an account code; undefined for a code outside the chart. */
export type GroupOf = (code: number) => AccountGroup | null | undefined;

export function groupLookup(accounts: readonly { code: number; group: AccountGroup | null }[]): GroupOf {
  const groups = new Map<number, AccountGroup | null>();
  for (const account of accounts) groups.set(account.code, account.group);
  return (code) => groups.get(code);
}

const byDateThenNumber = (a: Voucher, b: Voucher) =>
  a.date < b.date ? -1 : a.date > b.date ? 1 : a.no - b.no;

// The ordered list of each list of vouchers already looked at; lists are never changed in place.
const ordered = new WeakMap<readonly Voucher[], readonly Voucher[]>();

/**
 * Vouchers in date-then-number order; the year is read in that order, so usually no copy is made.
 * The answer is kept for the list, so the screens' passes over one year's books check it once.
 */
export function inBookOrder(vouchers: readonly Voucher[]): readonly Voucher[] {
  const known = ordered.get(vouchers);
  if (known) return known;
  let result = vouchers;
  for (let i = 1; i < vouchers.length; i++) {
    if (byDateThenNumber(vouchers[i - 1] as Voucher, vouchers[i] as Voucher) > 0) {
      result = [...vouchers].sort(byDateThenNumber);
      break;
    }
  }
  ordered.set(vouchers, result);
  return result;
}

/** The index of the first voucher dated on or after `date` in a list in book order. */
export function firstOnOrAfter(ordered: readonly Voucher[], date: string): number {
  let low = 0;
  let high = ordered.length;
  while (low < high) {
    const mid = (low + high) >>> 1;
    if ((ordered[mid] as Voucher).date < date) low = mid + 1;
    else high = mid;
  }
  return low;
}

export interface BookRow {
  voucherNo: number;
  voucherId: number;
  date: string;
  void: boolean;
  /** Codes of the voucher's lines off the book, in line order, without repeats. */
  counterCodes: number[];
  narration: string;
  /** The voucher's debits and credits on the book's accounts. */
  debit: number;
  credit: number;
  /** Debit-positive balance after the row; a cancelled voucher leaves it as it was. */
  balance: number;
}

export interface RunningBook {
  accountCode: number;
  /** Debit-positive opening moved forward by every counted voucher before `from`. */
  openingDr: number;
  rows: BookRow[];
  totalDebit: number;
  totalCredit: number;
  closingDr: number;
  /** Rows of vouchers that are not cancelled. */
  entryCount: number;
}

/**
 * The running book of one account or a set of accounts between `from` and `to` (both optional,
 * both included). Cancelled vouchers give rows that move nothing and count nowhere.
 */
export function runningBook(
  vouchers: readonly Voucher[],
  codes: number | Iterable<number>,
  openingDr: number,
  from?: string,
  to?: string,
): RunningBook {
  const book = new Set(typeof codes === 'number' ? [codes] : codes);
  const accountCode = typeof codes === 'number' ? codes : (book.values().next().value ?? 0);
  let opening = openingDr;
  let running = openingDr;
  let totalDebit = 0;
  let totalCredit = 0;
  let entryCount = 0;
  const rows: BookRow[] = [];
  for (const voucher of inBookOrder(vouchers)) {
    let onBook = false;
    let debit = 0;
    let credit = 0;
    for (const line of voucher.lines) {
      if (book.has(line.accountCode)) {
        onBook = true;
        debit += line.debit;
        credit += line.credit;
      }
    }
    if (!onBook || (to !== undefined && voucher.date > to)) continue;
    if (from !== undefined && voucher.date < from) {
      if (!voucher.void) {
        opening += debit - credit;
        running = opening;
      }
      continue;
    }
    if (!voucher.void) {
      running += debit - credit;
      totalDebit += debit;
      totalCredit += credit;
      entryCount++;
    }
    const counterCodes: number[] = [];
    for (const line of voucher.lines) {
      if (!book.has(line.accountCode) && !counterCodes.includes(line.accountCode)) {
        counterCodes.push(line.accountCode);
      }
    }
    rows.push({
      voucherNo: voucher.no,
      voucherId: voucher.id,
      date: voucher.date,
      void: voucher.void,
      counterCodes,
      narration: voucher.narration,
      debit,
      credit,
      balance: running,
    });
  }
  return {
    accountCode,
    openingDr: opening,
    rows,
    totalDebit,
    totalCredit,
    closingDr: opening + totalDebit - totalCredit,
    entryCount,
  };
}

export interface CashBookRow {
  voucherNo: number;
  voucherId: number;
  date: string;
  void: boolean;
  counterCodes: number[];
  narration: string;
  cashIn: number;
  cashOut: number;
  balance: number;
}

export interface CashBook {
  bookCode: number;
  opening: number;
  rows: CashBookRow[];
  totalIn: number;
  totalOut: number;
  closing: number;
}

/** The running book of one money account (cash in hand by default), named for money in and out. */
export function cashBook(
  vouchers: readonly Voucher[],
  opening: number,
  from?: string,
  to?: string,
  bookCode: number = CASH_CODE,
): CashBook {
  const book = runningBook(vouchers, bookCode, opening, from, to);
  return {
    bookCode,
    opening: book.openingDr,
    rows: book.rows.map(({ debit, credit, ...row }) => ({ ...row, cashIn: debit, cashOut: credit })),
    totalIn: book.totalDebit,
    totalOut: book.totalCredit,
    closing: book.closingDr,
  };
}

export type JournalTab = 'all' | 'transfer' | 'cash' | 'bank';

export interface JournalRow {
  voucher: Voucher;
  debits: { code: number; amount: number }[];
  credits: { code: number; amount: number }[];
  /** The sum of the voucher's debits. */
  amount: number;
}

/** The vouchers of a day-book tab within [`from`, `to`], cancelled ones included, in date-then-number order. */
export function journalRows(
  vouchers: readonly Voucher[],
  tab: JournalTab,
  groupOf: GroupOf,
  from?: string,
  to?: string,
): JournalRow[] {
  const rows: JournalRow[] = [];
  for (const voucher of inBookOrder(vouchers)) {
    if ((from !== undefined && voucher.date < from) || (to !== undefined && voucher.date > to)) continue;
    if (tab === 'transfer' && voucher.type !== 'transfer') continue;
    if ((tab === 'cash' || tab === 'bank') && !voucher.lines.some((l) => groupOf(l.accountCode) === tab))
      continue;
    const debits: JournalRow['debits'] = [];
    const credits: JournalRow['credits'] = [];
    let amount = 0;
    for (const line of voucher.lines) {
      if (line.debit > 0) {
        debits.push({ code: line.accountCode, amount: line.debit });
        amount += line.debit;
      } else if (line.credit > 0) {
        credits.push({ code: line.accountCode, amount: line.credit });
      }
    }
    rows.push({ voucher, debits, credits, amount });
  }
  return rows;
}

const OWN_MONEY_GROUPS: ReadonlySet<AccountGroup | null | undefined> = new Set<AccountGroup>([
  'cash',
  'bank',
  'investments',
  'liquid',
]);

/** A voucher that only moves the organisation's own money (not a transfer; every line on cash, bank, investments or liquid). */
export function ownMoneyMovement(voucher: Voucher, groupOf: GroupOf): boolean {
  return (
    voucher.type !== 'transfer' && voucher.lines.every((l) => OWN_MONEY_GROUPS.has(groupOf(l.accountCode)))
  );
}

/**
 * The date cash in hand first went below zero: the year's start for a negative opening (1999 is
 * a DR account, so its normal-side opening is debit-positive), else the first counted row of the
 * whole-year cash book whose balance is below zero; null when cash never went below zero.
 */
export function cashBelowZeroOn(
  vouchers: readonly Voucher[],
  cashOpening: number,
  year: { start: string },
): string | null {
  if (cashOpening < 0) return year.start;
  // The cash book's running balance without building its rows: the bell asks this of a large year.
  let running = cashOpening;
  for (const voucher of inBookOrder(vouchers)) {
    if (voucher.void) continue;
    let moved = false;
    for (const line of voucher.lines) {
      if (line.accountCode !== CASH_CODE) continue;
      moved = true;
      running += line.debit - line.credit;
    }
    if (moved && running < 0) return voucher.date;
  }
  return null;
}
