// What the Day Book shows for a row beyond its figures (the narration, else an account's default
// one) and its search: by amount, voucher number, account code prefix, account name or narration.
// Rows keep their serial numbers and balances; the search only picks which of them are listed.
import type { Account, Voucher } from '../../data/types';
import { isAmountError, parseAmount } from '../../domain/money';
import { accountNarration, type Language } from '../picker/accountLabel';
import { type BookEntry, creditCodes, debitCodes, type ListEntry } from './dayBookRows';

/** The chart as the rows look it up, with the English names lower-cased once for the search. */
export interface Names {
  lang: Language;
  accounts: ReadonlyMap<number, Account>;
  lowerEn: ReadonlyMap<number, string>;
}

export function namesOf(accounts: readonly Account[], lang: Language): Names {
  return {
    lang,
    accounts: new Map(accounts.map((a) => [a.code, a])),
    lowerEn: new Map(accounts.map((a) => [a.code, a.nameEn.toLowerCase()])),
  };
}

const defaultNarration = (code: number | undefined, names: Names) => {
  const account = code === undefined ? undefined : names.accounts.get(code);
  return account ? accountNarration(account, names.lang) : '';
};

/** A book row's narration: the voucher's own, else its counter account's default. */
export function bookNarration(row: BookEntry, names: Names): string {
  return row.voucher.narration !== '' ? row.voucher.narration : defaultNarration(row.counterCode, names);
}

/**
 * A list row's narration: the voucher's own, else the default of its first account (debits first)
 * that is not cash or a bank, else none.
 */
export function listNarration(row: ListEntry, names: Names): string {
  if (row.voucher.narration !== '') return row.voucher.narration;
  for (const code of [...debitCodes(row.voucher), ...creditCodes(row.voucher)]) {
    const group = names.accounts.get(code)?.group;
    if (group !== 'cash' && group !== 'bank') return defaultNarration(code, names);
  }
  return '';
}

export interface Query {
  text: string;
  lower: string;
  /** The text read as an amount (₹, spaces and commas left out), when that gives a positive amount. */
  amount: number | null;
}

/** The search of a typed text; null when it is empty after trimming. */
export function queryOf(typed: string): Query | null {
  const text = typed.trim();
  if (text === '') return null;
  const parsed = parseAmount(text.replace(/[₹\s,]/g, ''));
  return { text, lower: text.toLowerCase(), amount: !isAmountError(parsed) && parsed > 0 ? parsed : null };
}

function accountMatches(code: number | undefined, query: Query, names: Names): boolean {
  if (code === undefined) return false;
  if (String(code).startsWith(query.text)) return true;
  const account = names.accounts.get(code);
  return (
    account !== undefined &&
    (account.nameGu.includes(query.text) || (names.lowerEn.get(code) ?? '').includes(query.lower))
  );
}

const numberMatches = (voucher: Voucher, query: Query) => String(voucher.no) === query.text;

export function bookRowMatches(row: BookEntry, query: Query, names: Names): boolean {
  return (
    (query.amount !== null && (row.in === query.amount || row.out === query.amount)) ||
    numberMatches(row.voucher, query) ||
    accountMatches(row.counterCode, query, names) ||
    bookNarration(row, names).toLowerCase().includes(query.lower)
  );
}

export function listRowMatches(row: ListEntry, query: Query, names: Names): boolean {
  return (
    (query.amount !== null && row.amount === query.amount) ||
    numberMatches(row.voucher, query) ||
    row.voucher.lines.some(
      (l) => (l.debit > 0 || l.credit > 0) && accountMatches(l.accountCode, query, names),
    ) ||
    listNarration(row, names).toLowerCase().includes(query.lower)
  );
}
