// Every figure the organisation home shows from one reading of the shared year's books, computed
// once per reading (and per day): the cards only lay these out.
import { type Balances, balancesOf } from '../../data/balances';
import {
  monthlyIncomeExpense,
  type MonthIncomeExpense,
  type Position,
  positionOn,
} from '../../data/position';
import { groupLookup } from '../../data/runningBook';
import { incomeAndExpenditure } from '../../data/statements';
import type { Account, Voucher, YearBooks } from '../../data/types';
import { type FinancialYear, insideYear } from '../../domain/years';
import {
  asOnDate,
  type InOut,
  moneyInOut,
  moneyKinds,
  type KindOf,
  previousMonthSpan,
  type Head,
  largestEntries,
  monthlyMoney,
  recentEntries,
  todayFigures,
  type TodayFigures,
  topHeads,
} from './homeFigures';

export interface HomeData {
  asOn: string;
  accounts: ReadonlyMap<number, Account>;
  kindOf: KindOf;
  position: Position;
  today: TodayFigures;
  months: MonthIncomeExpense[];
  money: { key: string; amount: number }[];
  heads: { came: Head[]; went: Head[] };
  recent: Voucher[];
  largest: { receipts: Voucher[]; payments: Voucher[] };
  /** The previous month's same span, when it lies in this year's books. */
  monthBefore: ({ from: string; to: string } & InOut) | null;
  /** Income and expenses up to the as-on date, for the comparison with last year. */
  upToAsOn: { income: number; expenses: number };
}

export function homeData(books: YearBooks, balances: Balances, year: FinancialYear, today: string): HomeData {
  const { accounts, openings, vouchers } = books;
  const asOn = asOnDate(year, today);
  const groupOf = groupLookup(accounts);
  const kindOf = moneyKinds(groupOf);
  const onDate = balancesOf(accounts, openings, vouchers, asOn);
  const position = positionOn(accounts, balances, vouchers, year, asOn, onDate);
  const upTo = incomeAndExpenditure(accounts, onDate, false);
  const span = previousMonthSpan(today);
  const monthBefore =
    insideYear(today, year) && span.from >= year.start
      ? { ...span, ...moneyInOut(vouchers, kindOf, span.from, span.to) }
      : null;
  return {
    asOn,
    monthBefore,
    accounts: new Map(accounts.map((a) => [a.code, a])),
    kindOf,
    position,
    today: todayFigures(balances, vouchers, year, today, kindOf, position.cash),
    months: monthlyIncomeExpense(accounts, vouchers, year),
    money: monthlyMoney(accounts, balances, vouchers, year, asOn),
    heads: topHeads(accounts, balances),
    recent: recentEntries(vouchers),
    largest: largestEntries(vouchers, kindOf, asOn),
    upToAsOn: { income: upTo.totalIncome, expenses: upTo.totalExpenses },
  };
}
