// Records of the books as the data layer hands them to screens and computations.
// Keys are camel case; money is whole paise; dates are ISO text YYYY-MM-DD.

export type Side = 'DR' | 'CR';

/** The fourteen account groups, in the order the program lists them. */
export const ACCOUNT_GROUPS = [
  'income',
  'expense',
  'capital',
  'funds',
  'loans',
  'creditors',
  'depositsReceived',
  'fixedAssets',
  'investments',
  'depositsPaid',
  'debtors',
  'bank',
  'cash',
  'liquid',
] as const;

export type AccountGroup = (typeof ACCOUNT_GROUPS)[number];

/** Income, the liabilities and the general fund are credit-side; expense and the assets debit-side. */
export function normalSideOf(group: AccountGroup): Side {
  switch (group) {
    case 'income':
    case 'capital':
    case 'funds':
    case 'loans':
    case 'creditors':
    case 'depositsReceived':
      return 'CR';
    default:
      return 'DR';
  }
}

/** The cash-in-hand account; the only account of group cash. */
export const CASH_CODE = 1999;
/** The general fund that receives each year's surplus or deficit. */
export const GENERAL_FUND_CODE = 505;

/** One row of the chart (`account`). */
export interface Account {
  code: number;
  nameGu: string;
  nameEn: string;
  narrationGu: string;
  narrationEn: string;
  /** NULL only in a file whose account was written without a group; such an account is in no statement section. */
  group: AccountGroup | null;
  normalSide: Side;
  active: boolean;
}

/** Opening balances of one year: account code → normal-side paise. */
export type Openings = ReadonlyMap<number, number>;

export type VoucherType = 'receipt' | 'payment' | 'transfer';
export type VoucherMode = 'cash' | 'bank';

export interface VoucherLine {
  accountCode: number;
  debit: number;
  credit: number;
}

/** A voucher of one year with its lines in line-id order. */
export interface Voucher {
  id: number;
  no: number;
  date: string;
  type: VoucherType;
  mode: VoucherMode | null;
  narration: string;
  /** Cancelled: kept with its number, counted nowhere. */
  void: boolean;
  voidReason: string | null;
  voidedAt: string | null;
  /** Name of the user who cancelled it. */
  voidedBy: string | null;
  lines: readonly VoucherLine[];
  flags: readonly string[];
}

/** A financial year: 1 April to 31 March, labelled like 2025-26. */
export interface FinancialYear {
  label: string;
  start: string;
  end: string;
}

/** A stored `financial_year` row. */
export interface YearRecord extends FinancialYear {
  id: number;
  status: 'open' | 'closed';
  closedAt: string | null;
}

/** The year's books: everything every computation of balances and statements takes. */
export interface YearBooks {
  accounts: readonly Account[];
  openings: Openings;
  vouchers: readonly Voucher[];
}
