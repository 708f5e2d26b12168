// What the statements screen and its prints show: the rows of Income & expenditure, the Balance
// sheet and the Trial balance, labelled in the current language. Pure, from the year's balances.
import type { Balances } from '../../data/balances';
import { balanceSheet, incomeAndExpenditure, trialBalance } from '../../data/statements';
import type { Account, AccountGroup } from '../../data/types';
import { GENERAL_FUND_CODE } from '../../data/types';
import type { TextKey, TextTable } from '../../text/catalogue';
import { accountName, type Language } from '../picker/accountLabel';
import { groupLabelKey } from '../picker/groupLabel';

export interface StatementItem {
  code: number;
  name: string;
  /** Normal-side paise. */
  amount: number;
}

export interface IeRows {
  expenses: StatementItem[];
  income: StatementItem[];
  /** Income less expenses: a surplus at 0 or more (on the expenditure side), else a deficit (on the income side). */
  result: number;
  /** Both sides end with this total. */
  sideTotal: number;
}

export interface BsSection {
  group: AccountGroup;
  label: string;
  rows: StatementItem[];
}

export interface BsRows {
  liabilities: BsSection[];
  assets: BsSection[];
  totalLiabilities: number;
  totalAssets: number;
  /** Assets less liabilities; the sheet tallies at 0. */
  difference: number;
}

export interface TbRow {
  code: number;
  name: string;
  group: string;
  debit: number;
  credit: number;
}

export interface TbRows {
  rows: TbRow[];
  totalDebit: number;
  totalCredit: number;
  /** The absolute difference of the columns; tallies at 0. */
  difference: number;
}

export interface Statements {
  ie: IeRows;
  bs: BsRows;
  tb: TbRows;
}

export function statementRows(
  accounts: readonly Account[],
  balances: Balances,
  hideZero: boolean,
  lang: Language,
  t: TextTable,
): Statements {
  const byCode = new Map(accounts.map((a) => [a.code, a]));
  const nameOf = (code: number) => {
    const account = byCode.get(code);
    return account ? accountName(account, lang) : String(code);
  };
  const groupLabel = (group: AccountGroup | null) => (group ? t[groupLabelKey(group) as TextKey] : '');
  const item = (row: { code: number; amount: number }): StatementItem => ({ ...row, name: nameOf(row.code) });

  const ie = incomeAndExpenditure(accounts, balances, hideZero);
  const sheet = balanceSheet(accounts, balances, hideZero);
  const section = (s: (typeof sheet.liabilities)[number]): BsSection => ({
    group: s.group,
    label: groupLabel(s.group),
    rows: s.rows.map((row) => {
      if (s.group === 'cash') return { ...row, name: t.cashInHand };
      if (s.group === 'capital' && row.code === GENERAL_FUND_CODE && s.surplus) {
        const suffix = s.surplus > 0 ? t.plusSurplus : t.plusDeficit;
        return { code: row.code, name: `${nameOf(row.code)} ${suffix}`, amount: row.amount + s.surplus };
      }
      return item(row);
    }),
  });
  const tb = trialBalance(accounts, balances);
  return {
    ie: {
      expenses: ie.expenses.map(item),
      income: ie.income.map(item),
      result: ie.surplus,
      sideTotal: ie.sideTotal,
    },
    bs: {
      liabilities: sheet.liabilities.filter((s) => s.rows.length > 0).map(section),
      assets: sheet.assets.filter((s) => s.rows.length > 0).map(section),
      totalLiabilities: sheet.totalLiabilities,
      totalAssets: sheet.totalAssets,
      difference: sheet.difference,
    },
    tb: {
      rows: tb.rows.map((row) => ({
        ...row,
        name: nameOf(row.code),
        group: groupLabel(byCode.get(row.code)?.group ?? null),
      })),
      totalDebit: tb.totalDebit,
      totalCredit: tb.totalCredit,
      difference: Math.abs(tb.difference),
    },
  };
}
