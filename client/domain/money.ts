// Money as people type and read it. Amounts are held as whole paise (1 rupee = 100 paise)
// and always checked to be safe integers before they are shown.

/** The two sides of an entry. */
export type Side = 'DR' | 'CR';

/** The largest amount a user may type: ₹9,99,99,99,999.99. */
export const MAX_AMOUNT = 999_999_999_999;

export type AmountError = 'empty' | 'invalid' | 'tooManyDecimals' | 'tooLarge';

/** Balances are either normal-side (positive on the account's normal side) or debit-positive. */
export type SignConvention = 'normalSide' | 'debitPositive';

/** Fails with "not an integer paise amount: …" unless the value is a safe integer. */
export function checkPaise(value: unknown): number {
  if (typeof value !== 'number' || !Number.isSafeInteger(value)) {
    throw new Error(`not an integer paise amount: ${String(value)}`);
  }
  return value;
}

const AMOUNT_PATTERN = /^(\d*)(?:\.(\d*))?$/;

/**
 * Reads a typed amount into paise. Commas anywhere are ignored; the result is never negative.
 * Zero is a valid result: screens that need a positive amount test that themselves.
 */
export function parseAmount(typed: string): number | AmountError {
  const text = typed.trim().replaceAll(',', '');
  if (text === '') return 'empty';
  const match = AMOUNT_PATTERN.exec(text);
  if (!match || text === '.') return 'invalid';
  const whole = match[1] ?? '';
  const fraction = match[2] ?? '';
  if (fraction.length > 2) return 'tooManyDecimals';
  const significant = whole.replace(/^0+/, '');
  if (significant.length > 10) return 'tooLarge';
  const paise = Number(significant || '0') * 100 + Number(fraction.padEnd(2, '0'));
  return paise > MAX_AMOUNT ? 'tooLarge' : paise;
}

export function isAmountError(result: number | AmountError): result is AmountError {
  return typeof result === 'string';
}

/** Groups rupee digits the Indian way: the last three, then pairs (12,34,567). */
function groupIndian(digits: string): string {
  if (digits.length <= 3) return digits;
  const head = digits.slice(0, -3);
  const pairs: string[] = [];
  let end = head.length;
  for (; end > 2; end -= 2) pairs.push(head.slice(end - 2, end));
  pairs.push(head.slice(0, end));
  return `${pairs.reverse().join(',')},${digits.slice(-3)}`;
}

/** ₹1,500 or ₹1,500.50 (decimals only when there are paise); -₹2,500.50 for a negative value. */
export function formatAmount(paise: number, options: { symbol?: boolean } = {}): string {
  checkPaise(paise);
  const magnitude = Math.abs(paise);
  const rupees = groupIndian(String(Math.floor(magnitude / 100)));
  const rest = magnitude % 100;
  const decimals = rest === 0 ? '' : `.${String(rest).padStart(2, '0')}`;
  const sign = paise < 0 ? '-' : '';
  return `${sign}${options.symbol === false ? '' : '₹'}${rupees}${decimals}`;
}

/** A normal-side amount in debit-positive terms (kept for a DR account, negated for a CR account). */
export function toDebitPositive(normalSideAmount: number, normalSide: Side): number {
  return normalSide === 'DR' ? normalSideAmount : -normalSideAmount;
}

/** A debit-positive amount in the normal-side terms of an account. */
export function toNormalSide(debitPositiveAmount: number, normalSide: Side): number {
  return normalSide === 'DR' ? debitPositiveAmount : -debitPositiveAmount;
}

/** "₹1,200 DR"; a zero balance carries the account's normal side ("₹0 CR" for an income account). */
export function formatBalance(
  account: { normalSide: Side },
  amount: number,
  convention: SignConvention,
  options: { symbol?: boolean } = {},
): string {
  checkPaise(amount);
  if (amount === 0) return `${formatAmount(0, options)} ${account.normalSide}`;
  const debitPositive = convention === 'debitPositive' ? amount : toDebitPositive(amount, account.normalSide);
  return `${formatAmount(Math.abs(debitPositive), options)} ${debitPositive > 0 ? 'DR' : 'CR'}`;
}

/** The plain text put back into an amount field: 1500 for whole rupees, else 1500.50. */
export function amountEditText(paise: number): string {
  checkPaise(paise);
  const magnitude = Math.abs(paise);
  const rest = magnitude % 100;
  const text = String(Math.floor(magnitude / 100)) + (rest === 0 ? '' : `.${String(rest).padStart(2, '0')}`);
  return paise < 0 ? `-${text}` : text;
}
