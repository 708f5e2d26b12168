// Records of the books as the data layer hands them to screens and computations.
// Keys are camel case; money is whole paise; dates are ISO text YYYY-MM-DD.

import type { Side } from '../domain/money';
import type { FinancialYear } from '../domain/years';

export type { Side } from '../domain/money';
export type { FinancialYear } from '../domain/years';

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

/** The organisation profile (the books' single `organisation` row); empty text where the row holds NULL. */
export interface Profile {
  nameGu: string;
  nameEn: string;
  addrGu: string;
  addrEn: string;
  cityGu: string;
  cityEn: string;
  pin: string;
  phone1: string;
  phone2: string;
  email: string;
  regNo: string;
  pan: string;
  g80: string;
  signGu: string;
  signEn: string;
  shortName: string;
  /** The picture as a data-URL text. */
  logo: string;
}

export type Role = 'admin' | 'manager' | 'dataEntry';
export type Language = 'gu' | 'en';

/** A user of the PC (system file); the books keep a copy of the same id, name, login, role, flag and language. */
export interface User {
  id: number;
  name: string;
  login: string;
  role: Role;
  active: boolean;
  mustChangePin: boolean;
  lang: Language;
}

/** A row of `organisation_file`: an organisation whose books live on this PC. */
export interface OrganisationFile {
  id: number;
  file: string;
  /** The English name. */
  name: string;
  /** The Gujarati name; empty until the list learns it from the books. */
  nameGu: string;
  archived: boolean;
}

/** A row of `user_access`: a user's role in one organisation; inactive rows keep the role for later. */
export interface Access {
  userId: number;
  organisationId: number;
  role: Role;
  active: boolean;
}

/** Contact roles, in the order contacts are sorted. */
export const CONTACT_ROLES = [
  'president',
  'vicePresident',
  'secretary',
  'jointSecretary',
  'treasurer',
  'trustee',
  'member',
  'accountant',
  'staff',
  'other',
] as const;

export type ContactRole = (typeof CONTACT_ROLES)[number];

/** A contact person of the system file; `fileId` null is a person in no trust yet. */
export interface Contact {
  id: number;
  fileId: number | null;
  name: string;
  role: ContactRole;
  roleTitle: string;
  phone1: string;
  phone2: string;
  email: string;
  address: string;
  note: string;
  active: boolean;
}

/** An entry of an audit log as the history shows it; entries of the system log carry negated ids. */
export interface HistoryEntry {
  id: number;
  at: string;
  userName: string | null;
  action: string;
  entity: string;
  entityId: string | null;
  oldJson: string | null;
  newJson: string | null;
}
