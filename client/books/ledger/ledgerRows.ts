// The ledger of one account for a period of the year: the opening moved forward to From, one row
// per voucher with a line on the account (cancelled vouchers never show), the running
// debit-positive balance, the totals and the closing. Pure: the screen and its print share it.
import { runningBook } from '../../data/runningBook';
import type { Account, YearBooks } from '../../data/types';
import { CASH_CODE } from '../../data/types';
import { toDebitPositive } from '../../domain/money';
import { accountLabel, accountNarration, type Language } from '../picker/accountLabel';

export interface LedgerRow {
  sr: number;
  date: string;
  voucherNo: number;
  voucherId: number;
  debit: number;
  credit: number;
  /** Debit-positive balance after the row. */
  balance: number;
  /** The narration column. */
  narration: string;
  /** The smaller line below it. */
  second: string;
}

export interface Ledger {
  account: Account;
  from: string;
  to: string;
  /** Debit-positive. */
  opening: number;
  rows: LedgerRow[];
  totalDebit: number;
  totalCredit: number;
  /** Debit-positive: opening + total debit − total credit. */
  closing: number;
}

/**
 * For the cash account the narration column names the other accounts and the second line holds
 * the voucher's narration; for any other account the narration column holds the voucher's
 * narration (else the account's own default narration) and the second line the other accounts.
 */
export function ledgerOf(
  books: YearBooks,
  account: Account,
  from: string,
  to: string,
  lang: Language,
): Ledger {
  const accounts = new Map(books.accounts.map((a) => [a.code, a]));
  const counted = books.vouchers.filter((v) => !v.void);
  const opening = toDebitPositive(books.openings.get(account.code) ?? 0, account.normalSide);
  const book = runningBook(counted, account.code, opening, from, to);
  const ownNarration = accountNarration(account, lang);
  const rows = book.rows.map((row, i): LedgerRow => {
    const others = row.counterCodes.map((code) => accountLabel(code, accounts.get(code), lang)).join(', ');
    const cash = account.code === CASH_CODE;
    return {
      sr: i + 1,
      date: row.date,
      voucherNo: row.voucherNo,
      voucherId: row.voucherId,
      debit: row.debit,
      credit: row.credit,
      balance: row.balance,
      narration: cash ? others : row.narration !== '' ? row.narration : ownNarration,
      second: cash ? row.narration : others,
    };
  });
  return {
    account,
    from,
    to,
    opening: book.openingDr,
    rows,
    totalDebit: book.totalDebit,
    totalCredit: book.totalCredit,
    closing: book.closingDr,
  };
}
