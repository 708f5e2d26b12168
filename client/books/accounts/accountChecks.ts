// Whether an account may be deactivated or deleted: the rules in their order, as pure decisions
// over the facts the screen gathers first.
import type { AccountUsage, YearFigure } from '../../data/ops/accounts';
import { type Account, CASH_CODE, GENERAL_FUND_CODE } from '../../data/types';

export const isSystemAccount = (code: number) => code === CASH_CODE || code === GENERAL_FUND_CODE;

/**
 * The closing that counts against deactivating or deleting: the open years newest first, the first
 * non-zero closing; when no year is open, the latest year's. 0 without years.
 */
export function closingThatCounts(figures: readonly YearFigure[]): number {
  const newestFirst = [...figures].sort((a, b) => (a.start < b.start ? 1 : -1));
  const open = newestFirst.filter((f) => f.status === 'open');
  const looked = open.length > 0 ? open : newestFirst.slice(0, 1);
  return looked.find((f) => f.closing !== 0)?.closing ?? 0;
}

export type DeactivateVerdict =
  { kind: 'notAllowed' } | { kind: 'system' } | { kind: 'hasBalance'; closing: number } | { kind: 'ok' };

/** Before the books are read again: the role, the system accounts, the selected year's closing. */
export function deactivateFirstCheck(
  account: Account,
  mayManage: boolean,
  closingInYear: number,
): DeactivateVerdict {
  if (!mayManage) return { kind: 'notAllowed' };
  if (isSystemAccount(account.code)) return { kind: 'system' };
  if (closingInYear !== 0) return { kind: 'hasBalance', closing: closingInYear };
  return { kind: 'ok' };
}

export type DeleteVerdict =
  | { kind: 'role' }
  | { kind: 'system' }
  | { kind: 'used'; entries: number; years: string[]; active: boolean }
  | { kind: 'usedBalance'; entries: number; years: string[]; closing: number }
  | { kind: 'opening'; year: string; amount: number }
  | { kind: 'deletable' };

export interface DeleteFacts {
  usage: AccountUsage;
  /** closingThatCounts over the years. */
  closing: number;
}

/** The verdict on deleting, in order: role, system account, used (with or without a balance), an opening. */
export function deleteVerdict(account: Account, mayManage: boolean, facts: DeleteFacts): DeleteVerdict {
  if (!mayManage) return { kind: 'role' };
  if (isSystemAccount(account.code)) return { kind: 'system' };
  const { usage, closing } = facts;
  if (usage.entries > 0) {
    return closing === 0
      ? { kind: 'used', entries: usage.entries, years: usage.years, active: account.active }
      : { kind: 'usedBalance', entries: usage.entries, years: usage.years, closing };
  }
  const opening = usage.openings[0];
  if (opening) return { kind: 'opening', year: opening.year, amount: opening.amount };
  return { kind: 'deletable' };
}
