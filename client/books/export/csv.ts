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

/** "00" to "99", the paise of a figure. */
const PAISE = Array.from({ length: 100 }, (_, i) => String(i).padStart(2, '0'));

/** 1500.00, 0.05, -2500.50. */
export function csvFigure(paise: number): string {
  if (!Number.isSafeInteger(paise)) throw new Error(`not an integer paise amount: ${String(paise)}`);
  const magnitude = paise < 0 ? -paise : paise;
  const rest = magnitude % 100;
  return (paise < 0 ? '-' : '') + String((magnitude - rest) / 100) + '.' + (PAISE[rest] as string);
}

/** First characters that make a spreadsheet read a cell as a formula: = + - @ tab CR. */
const FORMULA_START = new Set([61, 43, 45, 64, 9, 13]);

/**
 * A text as one field. A text that a spreadsheet would read as a formula (beginning with =, +, -,
 * @, a tab or a carriage return) is kept as text by a leading apostrophe, so that a narration can
 * never run as a formula on the auditor's PC.
 */
export function csvText(text: string): string {
  return FORMULA_START.has(text.charCodeAt(0)) ? `'${text}` : text;
}

const NEEDS_QUOTES = /[",\r\n]/;

/** RFC 4180: quoted when it holds a comma, a double quote, CR or LF; quotes inside doubled. */
function field(value: string): string {
  return NEEDS_QUOTES.test(value) ? `"${value.replaceAll('"', '""')}"` : value;
}

function line(values: readonly string[]): string {
  return values.map(field).join(',');
}

/** How one column's cell of a row becomes its field (or, for a balance, its two fields). */
type CellWriter = (row: ReportRow) => string;

function writerOf(column: ReportColumn): CellWriter {
  const { key, money } = column;
  if (!money) return (row) => field(csvText(row.cells[key] ?? ''));
  const figure = (row: ReportRow, text: string) => {
    const paise = row.figures?.[key];
    if (paise === undefined) throw new Error(`the ${key} cell "${text}" has no figure`);
    return paise;
  };
  if (money.kind === 'amount') {
    return (row) => {
      const text = row.cells[key] ?? '';
      return text === '' ? '' : csvFigure(figure(row, text));
    };
  }
  return (row) => {
    const text = row.cells[key] ?? '';
    if (text === '') return ',';
    const paise = figure(row, text);
    return `${csvFigure(Math.abs(paise))},${paise > 0 ? 'DR' : paise < 0 ? 'CR' : money.zeroSide}`;
  };
}

/** The header line of a table and the maker of each row's line, made once per report. */
function tableWriter(
  report: TableReport,
  words: CsvWords,
): { header: string; line: (row: ReportRow) => string } {
  const { columns } = report;
  const header = columns.flatMap((c) =>
    c.money?.kind === 'balance' ? [c.heading, words.side] : [c.heading],
  );
  const [first, ...rest] = columns.map(writerOf);
  return {
    header: line(header.map(csvText)),
    line: (row) => {
      let text = first ? first(row) : '';
      for (const write of rest) text += ',' + write(row);
      return text;
    },
  };
}

function tableLines(report: TableReport, words: CsvWords): string[] {
  const writer = tableWriter(report, words);
  const lines = [writer.header];
  for (const row of report.rows) lines.push(writer.line(row));
  for (const row of report.totals) lines.push(writer.line(row));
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

const fileText = (lines: readonly string[]) => `${BOM}${lines.join('\r\n')}\r\n`;

/** The whole file's text, byte-order mark first. */
export function reportCsv(report: Report, words: CsvWords): string {
  return fileText(report.kind === 'sheet' ? sheetLines(report, words) : tableLines(report, words));
}

/**
 * The same text, made in slices of about `sliceMs` with the thread handed back to the page between
 * them: a whole year of a large trust takes a good part of a second.
 */
export async function reportCsvInSlices(report: Report, words: CsvWords, sliceMs = 20): Promise<string> {
  if (report.kind === 'sheet') return reportCsv(report, words);
  const writer = tableWriter(report, words);
  const lines = [writer.header];
  let started = performance.now();
  for (const rows of [report.rows, report.totals]) {
    for (let i = 0; i < rows.length; i++) {
      lines.push(writer.line(rows[i] as ReportRow));
      if ((i & 255) === 255 && performance.now() - started > sliceMs) {
        await new Promise((resolve) => setTimeout(resolve, 0));
        started = performance.now();
      }
    }
  }
  return fileText(lines);
}
