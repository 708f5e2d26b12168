// Schedule VIII and Schedule IX: the Balance Sheet and the Income and Expenditure account laid out
// on the lines of the prescribed forms. Both are made from the very rows balanceSheet and
// incomeAndExpenditure give, each row put on the line of its account, so every total equals the
// statement's own and the schedules can never disagree with the Trial Balance.
import type { Balances, StatementRow } from './balances';
import {
  SCHEDULE_HEADINGS,
  type ScheduleHeadingId,
  type ScheduleLine,
  type ScheduleMap,
  type ScheduleSide,
  scheduleLineOf,
} from './scheduleLines';
import { balanceSheet, incomeAndExpenditure } from './statements';
import type { Account } from './types';
import { GENERAL_FUND_CODE } from './types';

export interface ScheduleLineFigures {
  line: ScheduleLine;
  /** The accounts on the line in code order, as the statement lists them (normal-side closings). */
  rows: StatementRow[];
  /** The rows' sum; on the Income and Expenditure Account also the year's surplus (less a deficit). */
  total: number;
}

export interface ScheduleHeadingFigures {
  heading: ScheduleHeadingId;
  lines: ScheduleLineFigures[];
  total: number;
}

export interface ScheduleSideFigures {
  headings: ScheduleHeadingFigures[];
  total: number;
}

/** The general fund as the Income and Expenditure Account of Schedule VIII. */
export interface IeAccountFigures {
  /** 505's opening: the balance as per the last balance sheet. */
  lastBalance: number;
  /** What the year's entries on 505 itself moved. */
  adjustments: number;
  /** The year's surplus; negative for a deficit. */
  surplus: number;
  /** Whether the statement lists 505 (it always does when there is a surplus or a deficit). */
  listed: boolean;
}

export interface ScheduleVIII {
  fundsAndLiabilities: ScheduleSideFigures;
  propertyAndAssets: ScheduleSideFigures;
  ieAccount: IeAccountFigures;
  /** Property and assets less funds and liabilities, as the balance sheet's difference. */
  difference: number;
}

export interface ScheduleIX {
  expenditure: ScheduleSideFigures;
  income: ScheduleSideFigures;
  /** Income less expenditure: the surplus carried over (negative: the deficit). */
  surplus: number;
  /** Both sides end with this total, as the Income and Expenditure statement's. */
  sideTotal: number;
}

/** Puts each row on its account's line; every line of `side` is there, empty or not, in the form's order. */
function spread(
  side: ScheduleSide,
  rows: readonly StatementRow[],
  lineOfCode: (code: number) => ScheduleLine | null,
  extra: Partial<Record<ScheduleLine, number>> = {},
): ScheduleSideFigures {
  const byLine = new Map<ScheduleLine, StatementRow[]>();
  for (const row of rows) {
    const line = lineOfCode(row.code);
    if (line === null) throw new Error(`account ${row.code} has no schedule line`);
    const list = byLine.get(line);
    if (list) list.push(row);
    else byLine.set(line, [row]);
  }
  const headings = SCHEDULE_HEADINGS.filter((h) => h.side === side).map((h): ScheduleHeadingFigures => {
    const lines = h.lines.map((line): ScheduleLineFigures => {
      const lineRows = (byLine.get(line) ?? []).sort((a, b) => a.code - b.code);
      byLine.delete(line);
      return { line, rows: lineRows, total: lineRows.reduce((t, r) => t + r.amount, 0) + (extra[line] ?? 0) };
    });
    return { heading: h.id, lines, total: lines.reduce((t, l) => t + l.total, 0) };
  });
  const stray = [...byLine.keys()];
  if (stray.length > 0) throw new Error(`schedule line ${stray[0]} is not on the ${side} side`);
  return { headings, total: headings.reduce((t, h) => t + h.total, 0) };
}

function lineLookup(accounts: readonly Account[], map: ScheduleMap) {
  const byCode = new Map(accounts.map((a) => [a.code, a]));
  return (code: number) => {
    const account = byCode.get(code);
    return account ? scheduleLineOf(account, map) : null;
  };
}

/** Schedule VIII from the balance sheet: its sections' rows on their lines, the surplus with 505. */
export function scheduleVIII(
  accounts: readonly Account[],
  balances: Balances,
  hideZero: boolean,
  map: ScheduleMap,
): ScheduleVIII {
  const sheet = balanceSheet(accounts, balances, hideZero);
  const lineOf = lineLookup(accounts, map);
  const capital = sheet.liabilities.find((s) => s.group === 'capital');
  const surplus = capital?.surplus ?? 0;
  const fund = balances.get(GENERAL_FUND_CODE);
  return {
    fundsAndLiabilities: spread(
      'fundsAndLiabilities',
      sheet.liabilities.flatMap((s) => s.rows),
      lineOf,
      { ieAccount: surplus },
    ),
    propertyAndAssets: spread(
      'propertyAndAssets',
      sheet.assets.flatMap((s) => s.rows),
      lineOf,
    ),
    ieAccount: {
      lastBalance: fund?.opening ?? 0,
      adjustments: (fund?.closing ?? 0) - (fund?.opening ?? 0),
      surplus,
      listed: capital?.rows.some((r) => r.code === GENERAL_FUND_CODE) ?? false,
    },
    difference: sheet.difference,
  };
}

/** Schedule IX from the income and expenditure statement: its rows on their lines, and the result. */
export function scheduleIX(
  accounts: readonly Account[],
  balances: Balances,
  hideZero: boolean,
  map: ScheduleMap,
): ScheduleIX {
  const ie = incomeAndExpenditure(accounts, balances, hideZero);
  const lineOf = lineLookup(accounts, map);
  return {
    expenditure: spread('expenditure', ie.expenses, lineOf),
    income: spread('income', ie.income, lineOf),
    surplus: ie.surplus,
    sideTotal: ie.sideTotal,
  };
}
