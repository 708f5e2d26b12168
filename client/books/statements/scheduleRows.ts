// What the statements screen and its prints show of Schedule VIII, Schedule IX and the Receipts and
// Payments account: both sides of each as headings, lines and account rows in the current
// language. Pure, from the computations of the data layer over the year's balances.
//
// A heading or line without an account is shown while zero balances are shown, as the printed
// forms list every heading, and left out while they are hidden.
import type { Balances } from '../../data/balances';
import { receiptsAndPayments } from '../../data/receiptsPayments';
import type { ScheduleMap } from '../../data/scheduleLines';
import {
  type IeAccountFigures,
  type ScheduleSideFigures,
  scheduleIX,
  scheduleVIII,
} from '../../data/schedules';
import type { Account, Voucher } from '../../data/types';
import { CASH_CODE, GENERAL_FUND_CODE } from '../../data/types';
import type { SheetRow, SheetSide } from '../../state/report';
import type { TextTable } from '../../text/catalogue';
import { accountName, type Language } from '../picker/accountLabel';
import { scheduleLabelKey } from '../scheduleLines/lineText';

export interface TwoSides {
  left: SheetSide;
  right: SheetSide;
}

export interface ScheduleStatements {
  s8: TwoSides & { difference: number };
  s9: TwoSides;
  rp: TwoSides;
}

interface Names {
  t: TextTable;
  name: (code: number) => string;
}

function item(names: Names, row: { code: number; amount: number }): SheetRow {
  const name = row.code === CASH_CODE ? names.t.cashInHand : names.name(row.code);
  return { kind: 'item', code: String(row.code), name, amount: row.amount };
}

/** 505 as the Income and Expenditure Account: its last balance, its own entries, the year's result. */
function ieAccountRows(t: TextTable, ie: IeAccountFigures, hideZero: boolean): SheetRow[] {
  const rows: SheetRow[] = [
    { kind: 'item', code: String(GENERAL_FUND_CODE), name: t.ieLastBalance, amount: ie.lastBalance },
  ];
  if (ie.adjustments !== 0) rows.push({ kind: 'item', code: '', name: t.ieAdjusted, amount: ie.adjustments });
  if (ie.surplus !== 0 || !hideZero) {
    rows.push({
      kind: 'item',
      code: '',
      name: ie.surplus >= 0 ? t.ieAddSurplus : t.ieLessDeficit,
      amount: Math.abs(ie.surplus),
    });
  }
  return rows;
}

function sideRows(
  names: Names,
  side: ScheduleSideFigures,
  hideZero: boolean,
  ieAccount?: IeAccountFigures,
): SheetRow[] {
  const { t } = names;
  return side.headings.flatMap((heading): SheetRow[] => {
    const label: SheetRow = { kind: 'group', label: t[scheduleLabelKey(heading.heading)] };
    if (heading.heading === 'ieAccount') {
      if (!ieAccount || (hideZero && !ieAccount.listed && ieAccount.surplus === 0)) return [];
      return [label, ...ieAccountRows(t, ieAccount, hideZero)];
    }
    const lines = heading.lines.filter((line) => !hideZero || line.rows.length > 0);
    if (lines.length === 0) return [];
    if (heading.lines.length === 1)
      return [label, ...lines.flatMap((line) => line.rows.map((r) => item(names, r)))];
    return [
      label,
      ...lines.flatMap((line): SheetRow[] => [
        { kind: 'group', label: t[scheduleLabelKey(line.line)], sub: true },
        ...line.rows.map((r) => item(names, r)),
      ]),
    ];
  });
}

export function scheduleStatements(
  books: { accounts: readonly Account[]; vouchers: readonly Voucher[] },
  balances: Balances,
  map: ScheduleMap,
  hideZero: boolean,
  lang: Language,
  t: TextTable,
): ScheduleStatements {
  const { accounts, vouchers } = books;
  const byCode = new Map(accounts.map((a) => [a.code, a]));
  const names: Names = {
    t,
    name: (code) => {
      const account = byCode.get(code);
      return account ? accountName(account, lang) : String(code);
    },
  };
  const viii = scheduleVIII(accounts, balances, hideZero, map);
  const ix = scheduleIX(accounts, balances, hideZero, map);
  const rp = receiptsAndPayments(accounts, balances, vouchers, hideZero);
  const result: SheetRow = {
    kind: 'item',
    code: '',
    name: ix.surplus >= 0 ? t.s9Surplus : t.s9Deficit,
    amount: Math.abs(ix.surplus),
  };
  const money = (label: string, rows: readonly { code: number; amount: number }[]): SheetRow[] =>
    rows.length === 0 ? [] : [{ kind: 'group', label }, ...rows.map((r) => item(names, r))];
  return {
    s8: {
      left: {
        heading: t.liab,
        rows: sideRows(names, viii.fundsAndLiabilities, hideZero, viii.ieAccount),
        total: viii.fundsAndLiabilities.total,
      },
      right: {
        heading: t.s8Assets,
        rows: sideRows(names, viii.propertyAndAssets, hideZero),
        total: viii.propertyAndAssets.total,
      },
      difference: viii.difference,
    },
    s9: {
      left: {
        heading: t.s9Exp,
        rows: [...sideRows(names, ix.expenditure, hideZero), ...(ix.surplus >= 0 ? [result] : [])],
        total: ix.sideTotal,
      },
      right: {
        heading: t.s9Inc,
        rows: [...sideRows(names, ix.income, hideZero), ...(ix.surplus < 0 ? [result] : [])],
        total: ix.sideTotal,
      },
    },
    rp: {
      left: {
        heading: t.receipts,
        rows: [...money(t.rpOpening, rp.openings), ...money(t.rpDuringYear, rp.receipts)],
        total: rp.sideTotal,
      },
      right: {
        heading: t.payments,
        rows: [...money(t.rpDuringYear, rp.payments), ...money(t.rpClosing, rp.closings)],
        total: rp.sideTotal,
      },
    },
  };
}
