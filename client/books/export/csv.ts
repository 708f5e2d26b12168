// A report as CSV for spreadsheet programs: UTF-8 text beginning with a byte-order mark (so that
// spreadsheets read Gujarati as Gujarati), one header row, then the report's rows and totals as
// printed; the carry rows of page breaks belong to paper and are left out. Fields follow RFC 4180:
// a field holding a comma, a double quote or a line break is quoted, quotes inside doubled, and
// lines end with CR LF. Money columns are written as plain figures with two decimals (no ₹, no
// grouping, a minus for negatives); dates and every other text as printed.
import type { Report, ReportColumn, ReportRow, SheetReport, SheetRow, TableReport } from '../../state/report';

export const BOM = '\uFEFF';

/** The few words a CSV needs beyond the report's own: the sheets' column heads and total, the side of a balance. */
export interface CsvWords {
  code: string;
  amount: string;
  total: string;
  side: string;
}

/** 1500.00, 0.05, -2500.50. */
export function csvFigure(paise: number): string {
  if (!Number.isSafeInteger(paise)) throw new Error(`not an integer paise amount: ${String(paise)}`);
  const magnitude = Math.abs(paise);
  const rupees = Math.floor(magnitude / 100);
  const rest = String(magnitude % 100).padStart(2, '0');
  return `${paise < 0 ? '-' : ''}${rupees}.${rest}`;
}

/**
 * A text as one field. A text that a spreadsheet would read as a formula (beginning with =, +, -,
 * @, a tab or a carriage return) is kept as text by a leading apostrophe, so that a narration can
 * never run as a formula on the auditor's PC.
 */
export function csvText(text: string): string {
  return /^[=+\-@\t\r]/.test(text) ? `'${text}` : text;
}

/** RFC 4180: quoted when it holds a comma, a double quote, CR or LF; quotes inside doubled. */
function field(value: string): string {
  return /[",\r\n]/.test(value) ? `"${value.replaceAll('"', '""')}"` : value;
}

function line(values: readonly string[]): string {
  return values.map(field).join(',');
}

function moneyCells(column: ReportColumn, row: ReportRow, text: string): string[] {
  const money = column.money;
  if (!money) return [csvText(text)];
  const blank = money.kind === 'balance' ? ['', ''] : [''];
  if (text === '') return blank;
  const paise = row.figures?.[column.key];
  if (paise === undefined) throw new Error(`the ${column.key} cell "${text}" has no figure`);
  if (money.kind === 'amount') return [csvFigure(paise)];
  return [csvFigure(Math.abs(paise)), paise > 0 ? 'DR' : paise < 0 ? 'CR' : money.zeroSide];
}

function tableLines(report: TableReport, words: CsvWords): string[] {
  const header = report.columns.flatMap((c) =>
    c.money?.kind === 'balance' ? [c.heading, words.side] : [c.heading],
  );
  const lines = [line(header.map(csvText))];
  for (const rows of [report.rows, report.totals]) {
    for (const row of rows) {
      lines.push(line(report.columns.flatMap((c) => moneyCells(c, row, row.cells[c.key] ?? ''))));
    }
  }
  return lines;
}

function sheetCells(row: SheetRow | undefined): string[] {
  if (!row) return ['', '', ''];
  if (row.kind === 'group') return ['', csvText(row.label), ''];
  return [csvText(row.code), csvText(row.name), csvFigure(row.amount)];
}

/** The two sides next to each other, as on paper, with both totals on the last line. */
function sheetLines(report: SheetReport, words: CsvWords): string[] {
  const { left, right } = report;
  const lines = [
    line([words.code, left.heading, words.amount, words.code, right.heading, words.amount].map(csvText)),
  ];
  const count = Math.max(left.rows.length, right.rows.length);
  for (let i = 0; i < count; i++)
    lines.push(line([...sheetCells(left.rows[i]), ...sheetCells(right.rows[i])]));
  lines.push(
    line(['', csvText(words.total), csvFigure(left.total), '', csvText(words.total), csvFigure(right.total)]),
  );
  if (report.banner) lines.push(line(['', csvText(report.banner), '', '', '', '']));
  return lines;
}

/** The whole file's text, byte-order mark first. */
export function reportCsv(report: Report, words: CsvWords): string {
  const lines = report.kind === 'sheet' ? sheetLines(report, words) : tableLines(report, words);
  return `${BOM}${lines.join('\r\n')}\r\n`;
}
