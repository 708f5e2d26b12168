// The Receipts and Payments account of a year: the cash and bank balances at the start, the money
// received and paid grouped by the account it came from or went to, and the balances at the end.
//
// The cash and bank accounts are those of groups cash and bank (the cash book's and the bank
// books'). A voucher whose lines are all on such accounts moves money between them and is neither
// a receipt nor a payment. Any other voucher that is not cancelled brings money in when its cash and
// bank lines together are debited, or pays it out when they are credited; that net amount is put
// against the voucher's other accounts on the other side of it (a fixed deposit made is a payment to
// the deposit). A voucher whose other accounts stand on both sides (a bill partly paid, the rest
// owed) puts the money against those on the side the money moved, shared in proportion. So
// opening + receipts − payments = closing, to the paisa, and the closing balances are the books'.
import { type Balances, showsInStatement } from './balances';
import type { Account, Voucher, VoucherLine } from './types';

export interface MoneyRow {
  code: number;
  /** Paise; an overdrawn bank's balance is negative. */
  amount: number;
}

export interface ReceiptsAndPayments {
  /** The cash and bank accounts' openings (cash first, then the banks in code order). */
  openings: MoneyRow[];
  /** Money received, per account it came from, in code order. */
  receipts: MoneyRow[];
  /** Money paid, per account it went to, in code order. */
  payments: MoneyRow[];
  closings: MoneyRow[];
  totalOpening: number;
  totalReceipts: number;
  totalPayments: number;
  totalClosing: number;
  /** Both sides end with this total: opening + receipts = payments + closing. */
  sideTotal: number;
}

export function isCashOrBank(account: Pick<Account, 'group'> | undefined): boolean {
  return account?.group === 'cash' || account?.group === 'bank';
}

/**
 * `amount` shared over `weights` in proportion, in whole paise that add up to it exactly: each takes
 * the whole part of its share, and the paise left over go to the largest remainders (earlier
 * entries first on a tie).
 */
export function shareInProportion(amount: number, weights: readonly number[]): number[] {
  const whole = BigInt(amount);
  const sum = weights.reduce((s, w) => s + BigInt(w), 0n);
  const shares = weights.map((w) => (whole * BigInt(w)) / sum);
  const remainders = weights.map((w, i) => ({ i, rest: (whole * BigInt(w)) % sum }));
  let left = Number(whole - shares.reduce((s, x) => s + x, 0n));
  remainders.sort((a, b) => (a.rest === b.rest ? a.i - b.i : a.rest > b.rest ? -1 : 1));
  for (const { i } of remainders) {
    if (left === 0) break;
    shares[i] = (shares[i] as bigint) + 1n;
    left--;
  }
  return shares.map(Number);
}

/**
 * Hands over what one voucher received (positive) or paid (negative) per account it moved money
 * against. A voucher of two lines, one on cash or bank and one not, is the common case and is
 * handed over without sharing anything out.
 */
export function eachMovement(
  voucher: Voucher,
  byCode: ReadonlyMap<number, Account>,
  moved: (code: number, amount: number) => void,
): void {
  const { lines } = voucher;
  if (lines.length === 2) {
    const [a, b] = lines as [VoucherLine, VoucherLine];
    const aMoney = isCashOrBank(byCode.get(a.accountCode));
    // Two lines both on cash or bank, or both elsewhere, move no money in or out.
    if (aMoney === isCashOrBank(byCode.get(b.accountCode))) return;
    const [money, other] = aMoney ? [a, b] : [b, a];
    // A voucher balances, so the other line moved by just as much.
    const amount = money.debit - money.credit;
    if (amount !== 0) moved(other.accountCode, amount);
    return;
  }
  let money = 0;
  // Per other account: credit less debit, so a source of money is positive.
  const others = new Map<number, number>();
  for (const line of lines) {
    if (isCashOrBank(byCode.get(line.accountCode))) money += line.debit - line.credit;
    else others.set(line.accountCode, (others.get(line.accountCode) ?? 0) + line.credit - line.debit);
  }
  if (money === 0) return;
  const sign = Math.sign(money);
  const onSide = [...others].filter(([, amount]) => Math.sign(amount) === sign);
  const shares = shareInProportion(
    Math.abs(money),
    onSide.map(([, amount]) => Math.abs(amount)),
  );
  onSide.forEach(([code], i) => moved(code, sign * (shares[i] as number)));
}

/** What one voucher received (positive) or paid (negative) per account it moved money against. */
export function moneyMovedBy(voucher: Voucher, byCode: ReadonlyMap<number, Account>): Map<number, number> {
  const moved = new Map<number, number>();
  eachMovement(voucher, byCode, (code, amount) => moved.set(code, (moved.get(code) ?? 0) + amount));
  return moved;
}

/**
 * The year's Receipts and Payments account from its books: the openings and closings of the cash and
 * bank accounts (those without an amount left out under `hideZero`; otherwise the active ones and
 * any with an amount), and the receipts and payments of the vouchers that are not cancelled.
 */
export function receiptsAndPayments(
  accounts: readonly Account[],
  balances: Balances,
  vouchers: readonly Voucher[],
  hideZero: boolean,
): ReceiptsAndPayments {
  const byCode = new Map(accounts.map((a) => [a.code, a]));
  const received = new Map<number, number>();
  const paid = new Map<number, number>();
  for (const voucher of vouchers) {
    if (voucher.void) continue;
    eachMovement(voucher, byCode, (code, amount) => {
      const book = amount > 0 ? received : paid;
      book.set(code, (book.get(code) ?? 0) + Math.abs(amount));
    });
  }
  const money = accounts
    .filter(isCashOrBank)
    .sort((a, b) => (a.group === b.group ? a.code - b.code : a.group === 'cash' ? -1 : 1));
  const balanceRows = (pick: 'opening' | 'closing'): MoneyRow[] =>
    money.flatMap((account) => {
      const balance = balances.get(account.code);
      const amount = balance?.[pick] ?? 0;
      const listed = hideZero ? amount !== 0 : showsInStatement(account, balance, false) || amount !== 0;
      return listed ? [{ code: account.code, amount }] : [];
    });
  const rowsOf = (book: Map<number, number>): MoneyRow[] =>
    [...book]
      .filter(([, amount]) => amount !== 0)
      .sort(([a], [b]) => a - b)
      .map(([code, amount]) => ({ code, amount }));
  const sum = (rows: readonly MoneyRow[]) => rows.reduce((t, r) => t + r.amount, 0);
  const openings = balanceRows('opening');
  const closings = balanceRows('closing');
  const receipts = rowsOf(received);
  const payments = rowsOf(paid);
  const totalOpening = sum(openings);
  const totalReceipts = sum(receipts);
  return {
    openings,
    receipts,
    payments,
    closings,
    totalOpening,
    totalReceipts,
    totalPayments: sum(payments),
    totalClosing: sum(closings),
    sideTotal: totalOpening + totalReceipts,
  };
}
