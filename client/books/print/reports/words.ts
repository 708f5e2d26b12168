// What every report builder shares: the language and catalogue, and the way amounts and periods
// are written on paper.
import { displayDate } from '../../../domain/dates';
import { formatAmount } from '../../../domain/money';
import type { FinancialYear } from '../../../domain/years';
import type { FilePeriod, ReportColumn } from '../../../state/report';
import { fill, type Lang, type TextTable } from '../../../text/catalogue';

export interface Words {
  lang: Lang;
  t: TextTable;
}

/** An amount on paper: no symbol. */
export const plain = (paise: number) => formatAmount(paise, { symbol: false });

/** A money column of plain amounts, which exports write as figures. */
export const AMOUNT: ReportColumn['money'] = { kind: 'amount' };

/** An amount cell that stays blank for zero. */
export const plainOrBlank = (paise: number) => (paise === 0 ? '' : plain(paise));

export const inRupees = (t: TextTable, label: string) => fill(t.inRupees, { label });

/** "01-04-2025 to 30-04-2025 · Financial year 2025-26". */
export function rangeAndYear(t: TextTable, from: string, to: string, year: FinancialYear): string {
  return `${fill(t.periodRange, { from: displayDate(from), to: displayDate(to) })} · ${fill(t.yearOf, { year: year.label })}`;
}

/** The file period of [from, to]: the year, one of its months, or a range. */
export function filePeriodOf(from: string, to: string, year: FinancialYear): FilePeriod {
  if (from === year.start && to === year.end) return { kind: 'year', label: year.label };
  const month = from.slice(0, 7);
  const lastDay = new Date(Date.UTC(Number(from.slice(0, 4)), Number(from.slice(5, 7)), 0)).getUTCDate();
  if (from.endsWith('-01') && from >= year.start && to === `${month}-${String(lastDay).padStart(2, '0')}`) {
    return { kind: 'month', month: { key: month } };
  }
  return { kind: 'range', from, to };
}
