// The fourteen account groups as the accounts screen explains them: the codes that suggest each,
// their labels, what goes in each and where it shows.
import type { AccountGroup } from '../../data/types';
import type { TextKey } from '../../text/catalogue';

/** Code ranges and the group each suggests, in code order. Codes outside them suggest nothing. */
export const CODE_RANGES: readonly { from: number; to: number; group: AccountGroup }[] = [
  { from: 101, to: 199, group: 'income' },
  { from: 201, to: 299, group: 'expense' },
  { from: 301, to: 339, group: 'bank' },
  { from: 340, to: 349, group: 'liquid' },
  { from: 350, to: 399, group: 'investments' },
  { from: 401, to: 424, group: 'depositsPaid' },
  { from: 425, to: 449, group: 'debtors' },
  { from: 450, to: 499, group: 'fixedAssets' },
  { from: 500, to: 519, group: 'capital' },
  { from: 520, to: 549, group: 'funds' },
  { from: 550, to: 569, group: 'loans' },
  { from: 570, to: 589, group: 'creditors' },
  { from: 590, to: 599, group: 'depositsReceived' },
  { from: 1999, to: 1999, group: 'cash' },
];

/** The group a code suggests, or null. */
export function groupByCode(code: number): AccountGroup | null {
  return CODE_RANGES.find((r) => code >= r.from && code <= r.to)?.group ?? null;
}

/** "301–339", several ranges joined by ", "; "1999" for cash. */
export function rangeText(range: { from: number; to: number }): string {
  return range.from === range.to ? String(range.from) : `${range.from}–${range.to}`;
}

export function rangesOf(group: AccountGroup): string {
  return CODE_RANGES.filter((r) => r.group === group)
    .map(rangeText)
    .join(', ');
}

/** The rows of the type help, in its order. */
export const HELP_ORDER: readonly AccountGroup[] = [
  'bank',
  'investments',
  'cash',
  'liquid',
  'fixedAssets',
  'depositsPaid',
  'debtors',
  'income',
  'expense',
  'capital',
  'funds',
  'loans',
  'creditors',
  'depositsReceived',
];

export const GROUP_LABEL: Readonly<Record<AccountGroup, TextKey>> = {
  income: 'groupIncome',
  expense: 'groupExpense',
  capital: 'groupCapital',
  funds: 'groupFunds',
  loans: 'groupLoans',
  creditors: 'groupCreditors',
  depositsReceived: 'groupDepositsReceived',
  fixedAssets: 'groupFixedAssets',
  investments: 'groupInvestments',
  depositsPaid: 'groupDepositsPaid',
  debtors: 'groupDebtors',
  bank: 'groupBank',
  cash: 'groupCash',
  liquid: 'groupLiquid',
};

/** What goes in a group, and where it shows (the type help's two text columns). */
export const GROUP_HELP: Readonly<Record<AccountGroup, { what: TextKey; where: TextKey }>> = {
  income: { what: 'typeWhatIncome', where: 'typeWhereIe' },
  expense: { what: 'typeWhatExpense', where: 'typeWhereIe' },
  capital: { what: 'typeWhatCapital', where: 'typeWhereLiab' },
  funds: { what: 'typeWhatFunds', where: 'typeWhereLiab' },
  loans: { what: 'typeWhatLoans', where: 'typeWhereLiab' },
  creditors: { what: 'typeWhatCreditors', where: 'typeWhereLiab' },
  depositsReceived: { what: 'typeWhatDepositsReceived', where: 'typeWhereLiab' },
  fixedAssets: { what: 'typeWhatFixedAssets', where: 'typeWhereAssets' },
  investments: { what: 'typeWhatInvestments', where: 'typeWhereInvestments' },
  depositsPaid: { what: 'typeWhatDepositsPaid', where: 'typeWhereAssets' },
  debtors: { what: 'typeWhatDebtors', where: 'typeWhereAssets' },
  bank: { what: 'typeWhatBank', where: 'typeWhereBank' },
  cash: { what: 'typeWhatCash', where: 'typeWhereCash' },
  liquid: { what: 'typeWhatLiquid', where: 'typeWhereAssets' },
};
