// Which accounts the account picker offers, how typed text finds them, and when it looks like cash.

import type { Account, Voucher } from '../../data/types';
import { CASH_CODE } from '../../data/types';

/** Search results are cut to this many, except in a picker whose list opens on focus. */
export const SEARCH_LIMIT = 7;

export function offeredAccounts(
  accounts: readonly Account[],
  options: { excludeCash?: boolean; includeInactive?: boolean },
): Account[] {
  return accounts
    .filter((a) => (options.includeInactive || a.active) && !(options.excludeCash && a.code === CASH_CODE))
    .sort((a, b) => a.code - b.code);
}

/** 0 exact code, 1 code prefix, 2 name prefix, 3 name contains; undefined when not found. */
function rankOf(account: Account, text: string, lower: string): number | undefined {
  const code = String(account.code);
  if (code === text) return 0;
  if (code.startsWith(text)) return 1;
  const english = account.nameEn.toLowerCase();
  if (account.nameGu.startsWith(text) || english.startsWith(lower)) return 2;
  if (account.nameGu.includes(text) || english.includes(lower)) return 3;
  return undefined;
}

/** The offered accounts the typed text finds, best first, then by code; at most `limit` of them. */
export function searchAccounts(offered: readonly Account[], typed: string, limit = SEARCH_LIMIT): Account[] {
  const text = typed.trim();
  if (text === '') return [];
  const lower = text.toLowerCase();
  const found: { account: Account; rank: number }[] = [];
  for (const account of offered) {
    const rank = rankOf(account, text, lower);
    if (rank !== undefined) found.push({ account, rank });
  }
  found.sort((a, b) => a.rank - b.rank || a.account.code - b.account.code);
  return found.slice(0, limit).map((f) => f.account);
}

const firstWord = (text: string) => text.trim().split(/\s+/)[0] ?? '';

/**
 * Whether typed text looks like the cash account 1999 (offered or not): three or more characters
 * that start its code, or two or more that start its name or match its name's first word.
 */
export function looksLikeCash(typed: string, accounts: readonly Account[]): boolean {
  const cash = accounts.find((a) => a.code === CASH_CODE);
  if (!cash) return false;
  const text = typed.trim();
  if (text.length >= 3 && String(CASH_CODE).startsWith(text)) return true;
  if (text.length < 2) return false;
  const lower = text.toLowerCase();
  return (
    cash.nameGu.startsWith(text) ||
    cash.nameEn.toLowerCase().startsWith(lower) ||
    firstWord(text) === firstWord(cash.nameGu) ||
    firstWord(lower) === firstWord(cash.nameEn.toLowerCase())
  );
}

/**
 * The accounts used most in the year's counted vouchers, as shortcuts for the entry form:
 * active accounts other than cash, by number of lines, then by code; at most seven.
 */
export function frequentAccounts(accounts: readonly Account[], vouchers: readonly Voucher[]): number[] {
  const counts = new Map<number, number>();
  for (const voucher of vouchers) {
    if (voucher.void) continue;
    for (const line of voucher.lines) {
      if (line.accountCode !== CASH_CODE)
        counts.set(line.accountCode, (counts.get(line.accountCode) ?? 0) + 1);
    }
  }
  return accounts
    .filter((a) => a.active && a.code !== CASH_CODE && (counts.get(a.code) ?? 0) > 0)
    .sort((a, b) => (counts.get(b.code) ?? 0) - (counts.get(a.code) ?? 0) || a.code - b.code)
    .slice(0, SEARCH_LIMIT)
    .map((a) => a.code);
}
