// The rows of the chart of accounts: which accounts show, the group filter's counts, and how the
// opening and closing columns read.
import { formatAmount, formatBalance } from '../../domain/money';
import type { Balances } from '../../data/balances';
import type { Account, AccountGroup } from '../../data/types';

export type GroupFilter = AccountGroup | 'all';

export interface AccountRow {
  account: Account;
  /** Normal-side figures of the selected year; 0 without a year. */
  opening: number;
  closing: number;
}

/** The accounts the list shows before the group filter: only active ones while inactive ones are hidden. */
export function listedAccounts(accounts: readonly Account[], hideInactive: boolean): Account[] {
  return [...accounts].filter((a) => !hideInactive || a.active).sort((a, b) => a.code - b.code);
}

/** Per group, and for all, the accounts the list would show without the group filter. */
export function groupCounts(listed: readonly Account[]): Map<GroupFilter, number> {
  const counts = new Map<GroupFilter, number>([['all', listed.length]]);
  for (const a of listed) if (a.group) counts.set(a.group, (counts.get(a.group) ?? 0) + 1);
  return counts;
}

export function accountRows(
  listed: readonly Account[],
  filter: GroupFilter,
  balances: Balances | null,
): AccountRow[] {
  return listed
    .filter((a) => filter === 'all' || a.group === filter)
    .map((account) => {
      const b = balances?.get(account.code);
      return { account, opening: b?.opening ?? 0, closing: b?.closing ?? 0 };
    });
}

/**
 * An opening on the account's normal side (or zero) reads as a plain amount; one on the other side
 * carries the symbol and its side (₹500 CR on an expense account).
 */
export function openingText(account: Account, opening: number): string {
  return opening >= 0
    ? formatAmount(opening, { symbol: false })
    : formatBalance(account, opening, 'normalSide');
}

export function closingText(account: Account, closing: number): string {
  return formatBalance(account, closing, 'normalSide');
}
