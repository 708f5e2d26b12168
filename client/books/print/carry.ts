// The "Carried forward" and "Brought forward" rows at page breaks: the sums of every summed column
// over all rows before the break, and the last running balances before it.
import { formatAmount } from '../../domain/money';
import type { ReportRow, TableReport } from '../../state/report';
import type { PageSpan } from './paginate';

export interface CarryValues {
  sums: Record<string, number>;
  /** The balance of the last row before the break that has one. */
  balance: number | undefined;
  extraBalances: Record<string, number>;
}

/** The values carried out of each page: entry i is carried forward from page i and brought to page i + 1. */
export function carriedValues(
  report: Pick<TableReport, 'columns' | 'rows'>,
  pages: readonly PageSpan[],
): CarryValues[] {
  const summed = report.columns.filter((c) => c.summed).map((c) => c.key);
  const sums: Record<string, number> = Object.fromEntries(summed.map((key) => [key, 0]));
  let balance: number | undefined;
  const extraBalances: Record<string, number> = {};
  const values: CarryValues[] = [];
  for (const page of pages) {
    for (let i = page.start; i < page.end; i++) {
      const row = report.rows[i] as ReportRow;
      for (const key of summed) sums[key] = (sums[key] as number) + (row.sums?.[key] ?? 0);
      if (row.balance !== undefined) balance = row.balance;
      if (row.extraBalances) Object.assign(extraBalances, row.extraBalances);
    }
    values.push({ sums: { ...sums }, balance, extraBalances: { ...extraBalances } });
  }
  return values;
}

const plain = (paise: number) => formatAmount(paise, { symbol: false });

/** A strong carry row with `label` in the carry column; null when the report carries nothing. */
export function carryRow(
  report: Pick<TableReport, 'carry'>,
  values: CarryValues,
  label: string,
): ReportRow | null {
  const { carry } = report;
  if (!carry) return null;
  const cells: Record<string, string> = { [carry.labelColumn]: label };
  for (const [key, sum] of Object.entries(values.sums)) cells[key] = plain(sum);
  if (carry.balanceColumn && values.balance !== undefined) {
    cells[carry.balanceColumn] = (carry.formatBalance ?? plain)(values.balance);
  }
  for (const key of carry.extraBalanceColumns ?? []) {
    const value = values.extraBalances[key];
    if (value !== undefined) cells[key] = plain(value);
  }
  return { cells, strong: true };
}
