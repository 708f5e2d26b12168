// The report model a screen hands to printReport: a table (Day Book, books, ledger, trial balance,
// access log) or a two-sided sheet (Income & expenditure, Balance sheet, Schedules VIII and IX,
// Receipts and payments). Reports are plain data built by pure functions; the print view lays them
// out on A4 pages, and exports write the same rows as CSV (money columns as plain figures, from
// `figures`).
import type { Side } from '../domain/money';
import type { YearMonth } from '../domain/years';

export interface ReportColumn {
  key: string;
  heading: string;
  /** Percent of the table width. */
  width: number;
  /** Right-aligned (amounts). */
  right?: boolean;
  /** Rows carry their amount in `sums`; page breaks carry its running total. */
  summed?: boolean;
  /**
   * A column of money. Every row that shows a cell here gives its paise in `figures`, which exports
   * write as plain numbers: an amount as it is, a balance (debit-positive) as its size followed by
   * its side in a column of its own, a zero balance taking `zeroSide`.
   */
  money?: { kind: 'amount' } | { kind: 'balance'; zeroSide: Side };
}

export interface ReportRow {
  /** Cell text per column key; a line break separates the main line from a smaller second line. */
  cells: Readonly<Record<string, string>>;
  /** Paise per summed column. */
  sums?: Readonly<Record<string, number>>;
  /** The running balance in paise after the row. */
  balance?: number;
  /** Running balances of the extra balance columns, by column key. */
  extraBalances?: Readonly<Record<string, number>>;
  /** Paise behind each money cell the row shows, by column key (see `ReportColumn.money`). */
  figures?: Readonly<Record<string, number>>;
  /** Bold on a grey fill. */
  strong?: boolean;
  /** Struck through, grey. */
  struck?: boolean;
}

export interface CarrySpec {
  /** The column that holds "Brought forward" and "Carried forward". */
  labelColumn: string;
  balanceColumn?: string;
  /** How the carried balance is written; amount without symbol when absent. */
  formatBalance?: (paise: number) => string;
  extraBalanceColumns?: readonly string[];
}

export type FilePeriod =
  | { kind: 'year'; label: string }
  | { kind: 'month'; month: Pick<YearMonth, 'key'> }
  | { kind: 'range'; from: string; to: string }
  | { kind: 'asOn'; date: string };

export type FileKind =
  | { kind: 'dayBook' }
  | { kind: 'cashBook' }
  | { kind: 'bankBook'; code?: number }
  | { kind: 'allBanks' }
  | { kind: 'transfers' }
  | { kind: 'ledger'; code: number; nameEn: string }
  | { kind: 'incomeExpenditure' }
  | { kind: 'balanceSheet' }
  | { kind: 'trialBalance' }
  | { kind: 'cancelledVouchers' }
  | { kind: 'scheduleVIII' }
  | { kind: 'scheduleIX' }
  | { kind: 'receiptsPayments' }
  | { kind: 'history' };

/** What the file is named after: the report kind and its period. */
export interface FileDescriptor {
  report: FileKind;
  period: FilePeriod;
}

export interface TableReport {
  kind: 'table';
  title: string;
  period: string;
  columns: readonly ReportColumn[];
  rows: readonly ReportRow[];
  /** Null: no carry rows at all. */
  carry: CarrySpec | null;
  /** Printed after the last row, on the last page only. */
  totals: readonly ReportRow[];
  /** When absent, the report has data when any row is not strong. */
  hasData?: boolean;
  file?: FileDescriptor;
}

export type SheetRow =
  /** A heading; `sub` for a line under a heading, set in from it. */
  | { kind: 'group'; label: string; sub?: boolean }
  /** An item: code (empty for a result row such as Surplus), name and the amount in paise. */
  | { kind: 'item'; code: string; name: string; amount: number };

export interface SheetSide {
  heading: string;
  rows: readonly SheetRow[];
  total: number;
}

export interface SheetReport {
  kind: 'sheet';
  title: string;
  period: string;
  left: SheetSide;
  right: SheetSide;
  /** Printed above the sides (a balance sheet that does not tally). */
  banner?: string;
  /**
   * The signatures under the sides, in place of the preparer's and the signatory's: the lines of the
   * left and the right label, the last line of each written under its signature rule.
   */
  signature?: { left: readonly string[]; right: readonly string[] };
  file?: FileDescriptor;
}

export type Report = TableReport | SheetReport;

/** A sheet has data when either side has an account row; a table when any row is not strong. */
/**
 * A cell of a main line and a smaller second line. Line breaks typed inside either text (a narration
 * of several lines) become spaces, since the first break of a cell marks its second line.
 */
export function twoLineCell(main: string, second: string): string {
  const flat = (text: string) => text.replace(/[ \t]*\r?\n[ \t]*/g, ' ');
  return second === '' ? flat(main) : `${flat(main)}\n${flat(second)}`;
}

export function reportHasData(report: Report): boolean {
  if (report.kind === 'sheet') {
    const accountRow = (row: SheetRow) => row.kind === 'item' && row.code !== '';
    return report.left.rows.some(accountRow) || report.right.rows.some(accountRow);
  }
  return report.hasData ?? report.rows.some((row) => !row.strong);
}
