// The statements' prints: Income & expenditure and the Balance sheet as two-sided sheets, the Trial
// balance as a table. The balance sheet and trial balance are dated as on today, held inside the year.
import type { FinancialYear } from '../../../data/types';
import { displayDate } from '../../../domain/dates';
import { formatAmount } from '../../../domain/money';
import { clampIntoYear } from '../../../domain/years';
import type { SheetRow, SheetReport, TableReport } from '../../../state/report';
import { fill } from '../../../text/catalogue';
import type { BsSection, Statements, StatementItem } from '../../statements/statementRows';
import { AMOUNT, inRupees, plain, plainOrBlank, type Words } from './words';

/** "Financial year 2025-26 · 01-04-2025 to 31-03-2026". */
function yearLine(words: Words, year: FinancialYear): string {
  const { t } = words;
  return `${fill(t.yearOf, { year: year.label })} · ${fill(t.periodRange, { from: displayDate(year.start), to: displayDate(year.end) })}`;
}

const items = (rows: readonly StatementItem[]): SheetRow[] =>
  rows.map((r) => ({ kind: 'item', code: String(r.code), name: r.name, amount: r.amount }));

export function incomeExpenditureReport(
  statements: Statements,
  year: FinancialYear,
  words: Words,
): SheetReport {
  const { t } = words;
  const { ie } = statements;
  const result: SheetRow[] =
    ie.result >= 0
      ? [{ kind: 'item', code: '', name: t.surplus, amount: ie.result }]
      : [{ kind: 'item', code: '', name: t.deficit, amount: -ie.result }];
  return {
    kind: 'sheet',
    title: t.ie,
    period: yearLine(words, year),
    left: {
      heading: t.ieExpSide,
      rows: [...items(ie.expenses), ...(ie.result >= 0 ? result : [])],
      total: ie.sideTotal,
    },
    right: {
      heading: t.ieIncSide,
      rows: [...items(ie.income), ...(ie.result < 0 ? result : [])],
      total: ie.sideTotal,
    },
    file: { report: { kind: 'incomeExpenditure' }, period: { kind: 'year', label: year.label } },
  };
}

/** The date a balance sheet or trial balance is printed as on: today, held inside the year. */
export function asOnDate(year: FinancialYear, today: string): string {
  return clampIntoYear(today, year);
}

const sections = (list: readonly BsSection[]): SheetRow[] =>
  list.flatMap((s) => [{ kind: 'group', label: s.label } as SheetRow, ...items(s.rows)]);

export function balanceSheetReport(
  statements: Statements,
  year: FinancialYear,
  today: string,
  words: Words,
): SheetReport {
  const { t } = words;
  const { bs } = statements;
  return {
    kind: 'sheet',
    title: t.bs,
    period: yearLine(words, year),
    left: { heading: t.liab, rows: sections(bs.liabilities), total: bs.totalLiabilities },
    right: { heading: t.assets, rows: sections(bs.assets), total: bs.totalAssets },
    ...(bs.difference !== 0
      ? { banner: fill(t.bsOff, { amount: formatAmount(Math.abs(bs.difference)) }) }
      : {}),
    file: { report: { kind: 'balanceSheet' }, period: { kind: 'asOn', date: asOnDate(year, today) } },
  };
}

export function trialBalanceReport(
  statements: Statements,
  year: FinancialYear,
  today: string,
  words: Words,
): TableReport {
  const { t } = words;
  const { tb } = statements;
  return {
    kind: 'table',
    title: t.tb,
    period: yearLine(words, year),
    columns: [
      { key: 'code', heading: t.code, width: 9 },
      { key: 'name', heading: t.account, width: 43 },
      { key: 'group', heading: t.group, width: 18 },
      { key: 'debit', heading: inRupees(t, t.debit), width: 15, right: true, summed: true, money: AMOUNT },
      { key: 'credit', heading: inRupees(t, t.credit), width: 15, right: true, summed: true, money: AMOUNT },
    ],
    rows: tb.rows.map((r) => ({
      cells: {
        code: String(r.code),
        name: r.name,
        group: r.group,
        debit: plainOrBlank(r.debit),
        credit: plainOrBlank(r.credit),
      },
      sums: { debit: r.debit, credit: r.credit },
      figures: { debit: r.debit, credit: r.credit },
    })),
    carry: { labelColumn: 'name' },
    totals: [
      {
        cells: { name: t.total, debit: plain(tb.totalDebit), credit: plain(tb.totalCredit) },
        figures: { debit: tb.totalDebit, credit: tb.totalCredit },
        strong: true,
      },
      {
        cells: { name: t.diff, debit: plain(tb.difference) },
        figures: { debit: tb.difference },
        strong: true,
      },
    ],
    file: { report: { kind: 'trialBalance' }, period: { kind: 'asOn', date: asOnDate(year, today) } },
  };
}
