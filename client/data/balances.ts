// The balance of every account, and which accounts a statement lists.
//
// Two sign conventions are used and never mixed: a balance's `opening` and `closing` are
// normal-side (positive on the account's normal side); running books and the trial balance are
// debit-positive. Convert only through toDebitPositive / toNormalSide.

import type { Account, AccountGroup, Openings, Voucher } from './types';

export interface Balance {
  code: number;
  /** Normal-side opening of the year. */
  opening: number;
  /** Totals of the account's lines in the counted vouchers. */
  debit: number;
  credit: number;
  /** Normal-side closing: opening plus the movement on the normal side. */
  closing: number;
}

export type Balances = ReadonlyMap<number, Balance>;

/** The I&E groups; every other group belongs to the balance sheet. */
export function isIncomeExpenseGroup(group: AccountGroup | null): boolean {
  return group === 'income' || group === 'expense';
}

export function isBalanceSheetGroup(group: AccountGroup | null): boolean {
  return group !== null && !isIncomeExpenseGroup(group);
}

/**
 * Balance of every account of the chart from the year's openings and its vouchers that are not
 * cancelled (and, with `upTo`, dated on or before it). One pass over the lines.
 * Fails with "voucher {no} uses unknown account {code}" for a line outside the chart.
 */
export function balancesOf(
  accounts: readonly Account[],
  openings: Openings,
  vouchers: readonly Voucher[],
  upTo?: string,
): Map<number, Balance> {
  const balances = new Map<number, Balance>();
  for (const account of accounts) {
    const opening = openings.get(account.code) ?? 0;
    balances.set(account.code, { code: account.code, opening, debit: 0, credit: 0, closing: opening });
  }
  for (const voucher of vouchers) {
    if (voucher.void || (upTo !== undefined && voucher.date > upTo)) continue;
    for (const line of voucher.lines) {
      const balance = balances.get(line.accountCode);
      if (balance === undefined) {
        throw new Error(`voucher ${voucher.no} uses unknown account ${line.accountCode}`);
      }
      balance.debit += line.debit;
      balance.credit += line.credit;
    }
  }
  for (const account of accounts) {
    const b = balances.get(account.code) as Balance;
    b.closing = account.normalSide === 'DR' ? b.opening + b.debit - b.credit : b.opening + b.credit - b.debit;
  }
  return balances;
}

/**
 * The balances after `voucher` took the place of the voucher with its id in `vouchers` (or joined
 * them), moved by the lines of the two instead of summed again over the year: what balancesOf gives
 * for the changed vouchers. Null when a line names an account the balances do not hold; computing
 * them afresh then reports it. The balances passed in are left as they were.
 */
export function balancesWithVoucher(
  balances: Balances,
  accounts: readonly Account[],
  vouchers: readonly Voucher[],
  voucher: Voucher,
): Map<number, Balance> | null {
  const next = new Map(balances);
  const moved = new Map<number, Balance>();
  const move = (lines: Voucher['lines'], sign: 1 | -1): boolean => {
    for (const line of lines) {
      let balance = moved.get(line.accountCode);
      if (balance === undefined) {
        const held = next.get(line.accountCode);
        if (held === undefined) return false;
        balance = { ...held };
        moved.set(line.accountCode, balance);
        next.set(line.accountCode, balance);
      }
      balance.debit += sign * line.debit;
      balance.credit += sign * line.credit;
    }
    return true;
  };
  const before = vouchers.find((v) => v.id === voucher.id);
  if (before !== undefined && !before.void && !move(before.lines, -1)) return null;
  if (!voucher.void && !move(voucher.lines, 1)) return null;
  for (const account of accounts) {
    const b = moved.get(account.code);
    if (b === undefined) continue;
    b.closing = account.normalSide === 'DR' ? b.opening + b.debit - b.credit : b.opening + b.credit - b.debit;
  }
  return next;
}

/**
 * Whether a statement lists the account. With `hideZero` only a non-zero closing counts;
 * without it, every active account and any account that moved or holds a balance.
 */
export function showsInStatement(account: Account, balance: Balance | undefined, hideZero: boolean): boolean {
  if (hideZero) return balance !== undefined && balance.closing !== 0;
  if (account.active) return true;
  return balance !== undefined && (balance.closing !== 0 || balance.debit !== 0 || balance.credit !== 0);
}

export interface StatementRow {
  code: number;
  /** Normal-side closing; 0 when the account has no balance. */
  amount: number;
}

/** The accounts in code order; the chart is read in that order, so usually no copy is made. */
export function inCodeOrder(accounts: readonly Account[]): readonly Account[] {
  for (let i = 1; i < accounts.length; i++) {
    if ((accounts[i - 1] as Account).code > (accounts[i] as Account).code) {
      return [...accounts].sort((a, b) => a.code - b.code);
    }
  }
  return accounts;
}

/** The listed accounts of one group in code order, plus the forced code when it is of the group. */
export function sectionRows(
  group: AccountGroup,
  accounts: readonly Account[],
  balances: Balances,
  hideZero: boolean,
  forcedCode?: number,
): StatementRow[] {
  const rows: StatementRow[] = [];
  for (const account of inCodeOrder(accounts)) {
    if (account.group !== group) continue;
    const balance = balances.get(account.code);
    if (account.code === forcedCode || showsInStatement(account, balance, hideZero)) {
      rows.push({ code: account.code, amount: balance?.closing ?? 0 });
    }
  }
  return rows;
}

/** One account's line totals as SQL sums them: whole year, and up to a date. */
export interface LineTotals {
  code: number;
  debit: number;
  credit: number;
  debitUpTo: number;
  creditUpTo: number;
}

/**
 * The balances balancesOf gives, built from per-account line totals instead of the vouchers: with
 * `upTo` false from the whole year's totals, with true from those up to the date they were summed
 * to. Fails like balancesOf for totals of an account outside the chart.
 */
export function balancesFromSums(
  accounts: readonly Account[],
  openings: Openings,
  totals: readonly LineTotals[],
  upTo: boolean,
): Map<number, Balance> {
  const balances = new Map<number, Balance>();
  for (const account of accounts) {
    const opening = openings.get(account.code) ?? 0;
    balances.set(account.code, { code: account.code, opening, debit: 0, credit: 0, closing: opening });
  }
  for (const t of totals) {
    const balance = balances.get(t.code);
    if (balance === undefined) throw new Error(`a voucher uses unknown account ${t.code}`);
    balance.debit = upTo ? t.debitUpTo : t.debit;
    balance.credit = upTo ? t.creditUpTo : t.credit;
  }
  for (const account of accounts) {
    const b = balances.get(account.code) as Balance;
    b.closing = account.normalSide === 'DR' ? b.opening + b.debit - b.credit : b.opening + b.credit - b.debit;
  }
  return balances;
}
