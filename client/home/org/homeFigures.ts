// The figures of the organisation home's cards, from the shared year's books: pure functions, one
// per card or piece of a card. "As on" is today when today lies in the year, else the year's last
// day; cancelled entries never count.
import { daysSince } from '../../data/backupNames';
import type { Balances } from '../../data/balances';
import { inBookOrder, ownMoneyMovement, type GroupOf } from '../../data/runningBook';
import { type Account, CASH_CODE, type Voucher, type YearRecord } from '../../data/types';
import { daysInMonth, isoDate } from '../../domain/dates';
import { insideYear, monthsOfYear, type FinancialYear } from '../../domain/years';

export function asOnDate(year: FinancialYear, today: string): string {
  return insideYear(today, year) ? today : year.end;
}

/** The year-end card shows from 1 February of the closing year while the open year holds today. */
export function yearEndDue(year: YearRecord, today: string): { daysLeft: number } | null {
  if (year.status === 'closed' || !insideYear(today, year)) return null;
  if (today < `${year.end.slice(0, 4)}-02-01`) return null;
  return { daysLeft: daysSince(today, year.end) };
}

/** The sum of a voucher's debit lines: its amount. */
export function voucherAmount(voucher: Voucher): number {
  let amount = 0;
  for (const line of voucher.lines) amount += line.debit;
  return amount;
}

/** A receipt or payment that brings money in or sends it out; null for others and cancelled ones. */
export type KindOf = (voucher: Voucher) => 'receipt' | 'payment' | null;

/**
 * What each voucher does with money (a receipt or payment that is not an own-money movement),
 * worked out once per voucher for the passes of one computation.
 */
export function moneyKinds(groupOf: GroupOf): KindOf {
  const known = new Map<Voucher, 'receipt' | 'payment' | null>();
  return (voucher) => {
    let kind = known.get(voucher);
    if (kind === undefined) {
      kind =
        voucher.void || voucher.type === 'transfer' || ownMoneyMovement(voucher, groupOf)
          ? null
          : voucher.type;
      known.set(voucher, kind);
    }
    return kind;
  };
}

export interface InOut {
  received: number;
  paid: number;
}

/** Money received and paid from `from` to `to`, both included. */
export function moneyInOut(vouchers: readonly Voucher[], kindOf: KindOf, from: string, to: string): InOut {
  const totals: InOut = { received: 0, paid: 0 };
  for (const voucher of vouchers) {
    if (voucher.date < from || voucher.date > to) continue;
    const kind = kindOf(voucher);
    if (kind === 'receipt') totals.received += voucherAmount(voucher);
    else if (kind === 'payment') totals.paid += voucherAmount(voucher);
  }
  return totals;
}

/** Cash in hand at the end of `date`: the opening moved by every counted cash line up to it. */
export function cashAtEndOf(vouchers: readonly Voucher[], cashOpening: number, date: string): number {
  let cash = cashOpening;
  for (const voucher of vouchers) {
    if (voucher.void || voucher.date > date) continue;
    for (const line of voucher.lines) if (line.accountCode === CASH_CODE) cash += line.debit - line.credit;
  }
  return cash;
}

/** The previous month's 1st to the same day number as `today`, capped at that month's last day. */
export function previousMonthSpan(today: string): { from: string; to: string } {
  let y = Number(today.slice(0, 4));
  let m = Number(today.slice(5, 7)) - 1;
  if (m === 0) {
    m = 12;
    y -= 1;
  }
  const day = Math.min(Number(today.slice(8, 10)), daysInMonth(y, m));
  return { from: isoDate(y, m, 1), to: isoDate(y, m, day) };
}

export type TodayFigures =
  | { kind: 'noEntries' }
  | {
      /** `today` for today, `lastDay` for the last day of the year with an entry. */
      kind: 'today' | 'lastDay';
      day: string;
      received: number;
      paid: number;
      /** Cash in hand at the end of the day. */
      cash: number;
      /** Whether the day itself has a counted entry. */
      hasEntries: boolean;
      /** Whether the year has any counted entry. */
      yearHasEntries: boolean;
      /** Only for today: the month so far. */
      month: (InOut & { key: string }) | null;
    };

/**
 * The today card: today when it lies in the year, else the last date in the year with a counted
 * entry; `noEntries` when the year has none and today lies outside it.
 */
export function todayFigures(
  balances: Balances,
  vouchers: readonly Voucher[],
  year: FinancialYear,
  today: string,
  kindOf: KindOf,
  /** Cash in hand at the end of today, when the caller has it (the position as on today). */
  cashToday?: number,
): TodayFigures {
  const ordered = inBookOrder(vouchers);
  const isToday = insideYear(today, year);
  let lastDay: string | null = null;
  let hasEntries = false;
  for (const voucher of ordered) {
    if (voucher.void || !insideYear(voucher.date, year)) continue;
    if (lastDay === null || voucher.date > lastDay) lastDay = voucher.date;
    if (voucher.date === today) hasEntries = true;
  }
  const yearHasEntries = lastDay !== null;
  const day = isToday ? today : lastDay;
  if (day === null) return { kind: 'noEntries' };
  if (!isToday) hasEntries = true;
  const onDay = moneyInOut(ordered, kindOf, day, day);
  const month =
    isToday && yearHasEntries
      ? { key: today.slice(0, 7), ...moneyInOut(ordered, kindOf, `${today.slice(0, 7)}-01`, today) }
      : null;
  return {
    kind: isToday ? 'today' : 'lastDay',
    day,
    ...onDay,
    cash:
      isToday && cashToday !== undefined
        ? cashToday
        : cashAtEndOf(ordered, balances.get(CASH_CODE)?.opening ?? 0, day),
    hasEntries,
    yearHasEntries,
    month,
  };
}

export interface BankRow {
  account: Account;
  closing: number;
}

/** The same month and day one year earlier; 29 February becomes 28 February. */
export function sameDateLastYear(iso: string): string {
  const y = Number(iso.slice(0, 4)) - 1;
  const m = Number(iso.slice(5, 7));
  const d = Math.min(Number(iso.slice(8, 10)), daysInMonth(y, m));
  return isoDate(y, m, d);
}

export type Comparison =
  | { kind: 'new' }
  | { kind: 'same' }
  | { kind: 'up' | 'down'; pct: number }
  | { kind: 'upLess' | 'downLess' }
  | { kind: 'upOver' };

/**
 * This period against the same period last year: nothing when last year's figure is 0 or less and
 * this year's is not above 0; the percentage of the change rounded half up otherwise.
 */
export function comparison(now: number, before: number): Comparison | null {
  if (before <= 0) return now > 0 ? { kind: 'new' } : null;
  if (now === before) return { kind: 'same' };
  const change = Math.abs(now - before);
  const pct = Math.floor((change * 200 + before) / (before * 2));
  const up = now > before;
  if (up && pct >= 1000) return { kind: 'upOver' };
  if (pct === 0) return { kind: up ? 'upLess' : 'downLess' };
  return { kind: up ? 'up' : 'down', pct };
}

export interface Head {
  code: number;
  amount: number;
}

/** The 5 largest income and expense accounts of the year by closing, ties by the lower code. */
export function topHeads(accounts: readonly Account[], balances: Balances): { came: Head[]; went: Head[] } {
  const largest = (group: 'income' | 'expense') =>
    accounts
      .filter((a) => a.group === group)
      .map((a) => ({ code: a.code, amount: balances.get(a.code)?.closing ?? 0 }))
      .filter((h) => h.amount > 0)
      .sort((a, b) => b.amount - a.amount || a.code - b.code)
      .slice(0, 5);
  return { came: largest('income'), went: largest('expense') };
}

/** A bar's share of the first (largest) one, in per cent, at least 2. */
export function barShare(amount: number, largest: number): number {
  if (largest <= 0) return 2;
  return Math.max(2, Math.round((amount * 100) / largest));
}

/** Chart bar heights: 130 units for the largest value, at least 2 for any non-zero one. */
export function barHeights(values: readonly number[], full = 130): number[] {
  const largest = Math.max(0, ...values.map((v) => Math.abs(v)));
  return values.map((v) =>
    v === 0 || largest === 0 ? 0 : Math.max(2, Math.round((Math.abs(v) * full) / largest)),
  );
}

/** The last `count` counted entries in day-book order, newest first. */
export function recentEntries(vouchers: readonly Voucher[], count = 7): Voucher[] {
  const ordered = inBookOrder(vouchers);
  const recent: Voucher[] = [];
  for (let i = ordered.length - 1; i >= 0 && recent.length < count; i--) {
    const voucher = ordered[i] as Voucher;
    if (!voucher.void) recent.push(voucher);
  }
  return recent;
}

/** The accounts an entry is shown by: the credited one of a receipt, the debited one of a payment, both of a transfer. */
export function entryAccounts(voucher: Voucher): { from: number | null; to: number | null } {
  const credited = voucher.lines.find((l) => l.credit > 0)?.accountCode ?? null;
  const debited = voucher.lines.find((l) => l.debit > 0)?.accountCode ?? null;
  if (voucher.type === 'transfer') return { from: credited, to: debited };
  return voucher.type === 'receipt' ? { from: credited, to: null } : { from: debited, to: null };
}

/** The sign an amount of the recent list carries. */
export function entrySign(voucher: Voucher, kindOf: KindOf): '+ ' | '− ' | '' {
  const kind = kindOf(voucher);
  return kind === 'receipt' ? '+ ' : kind === 'payment' ? '− ' : '';
}

/**
 * The 5 largest receipts and payments of the as-on date's month up to that date (transfers and own-money
 * movements left out): largest first, then the later date, then the higher number.
 */
export function largestEntries(
  vouchers: readonly Voucher[],
  kindOf: KindOf,
  asOn: string,
): { receipts: Voucher[]; payments: Voucher[] } {
  const from = `${asOn.slice(0, 7)}-01`;
  const receipts: { voucher: Voucher; amount: number }[] = [];
  const payments: { voucher: Voucher; amount: number }[] = [];
  for (const voucher of vouchers) {
    if (voucher.date < from || voucher.date > asOn) continue;
    const kind = kindOf(voucher);
    if (kind === null) continue;
    (kind === 'receipt' ? receipts : payments).push({ voucher, amount: voucherAmount(voucher) });
  }
  const order = (list: typeof receipts) =>
    list
      .sort(
        (a, b) =>
          b.amount - a.amount ||
          (a.voucher.date < b.voucher.date ? 1 : a.voucher.date > b.voucher.date ? -1 : 0) ||
          b.voucher.no - a.voucher.no,
      )
      .slice(0, 5)
      .map((e) => e.voucher);
  return { receipts: order(receipts), payments: order(payments) };
}

const MONEY_GROUPS = new Set(['cash', 'bank', 'investments']);

/**
 * The combined balance of cash, bank and investment accounts at each month's end, April first, up
 * to the as-on date's month, that month at the as-on date.
 */
export function monthlyMoney(
  accounts: readonly Account[],
  balances: Balances,
  vouchers: readonly Voucher[],
  year: FinancialYear,
  asOn: string,
): { key: string; amount: number }[] {
  const money = new Set(
    accounts.filter((a) => a.group !== null && MONEY_GROUPS.has(a.group)).map((a) => a.code),
  );
  let opening = 0;
  for (const code of money) opening += balances.get(code)?.opening ?? 0;
  const months = monthsOfYear(year).filter((m) => m.start <= asOn);
  const movement = new Map(months.map((m) => [m.key, 0]));
  for (const voucher of vouchers) {
    if (voucher.void || voucher.date > asOn || voucher.date > year.end) continue;
    // Entries dated before the year belong to its opening position.
    const key = voucher.date < year.start ? (months[0]?.key ?? '') : voucher.date.slice(0, 7);
    if (!movement.has(key)) continue;
    let moved = 0;
    for (const line of voucher.lines) if (money.has(line.accountCode)) moved += line.debit - line.credit;
    movement.set(key, (movement.get(key) as number) + moved);
  }
  let running = opening;
  return months.map((m) => {
    running += movement.get(m.key) as number;
    return { key: m.key, amount: running };
  });
}

/** An account's name in the interface language. */
export function accountName(account: Pick<Account, 'nameGu' | 'nameEn'>, lang: 'gu' | 'en'): string {
  return lang === 'gu' ? account.nameGu : account.nameEn;
}

/** "301 · Bank of Baroda"; the bare code for an account the chart does not hold. */
export function accountLabel(code: number, account: Account | undefined, lang: 'gu' | 'en'): string {
  return account ? `${code} · ${accountName(account, lang)}` : String(code);
}
