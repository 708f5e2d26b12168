// The reports of a year's audit pack, in the order they are written, each with the name its PDF and
// CSV take: the Day Book, the cash book, each bank book and the ledger of each account that has
// entries or a balance, the three statements, the trust's Schedule VIII, Schedule IX and Receipts and
// Payments account, the cancelled vouchers, and the year's access log when the caller may include it. Pure. A report is built only when its turn comes, so that a large year is
// never held as every report at once.
import type { Balances } from '../../data/balances';
import type { ScheduleMap } from '../../data/scheduleLines';
import type { FinancialYear, YearBooks } from '../../data/types';
import type { FileDescriptor, Report } from '../../state/report';
import { ledgerOf } from '../ledger/ledgerRows';
import { reportFileName, slug } from '../print/fileName';
import { cancelledVouchersReport } from '../print/reports/cancelled';
import { dayBookReport } from '../print/reports/dayBook';
import { ledgerReport } from '../print/reports/ledger';
import {
  receiptsPaymentsReport,
  scheduleIXReport,
  scheduleVIIIReport,
  type TrustFacts,
} from '../print/reports/schedules';
import {
  asOnDate,
  balanceSheetReport,
  incomeExpenditureReport,
  trialBalanceReport,
} from '../print/reports/statements';
import type { Words } from '../print/reports/words';
import { type ScheduleStatements, scheduleStatements } from '../statements/scheduleRows';
import { type Statements, statementRows } from '../statements/statementRows';

export interface PackEntry {
  /** The file name without its extension: the report's PDF name. */
  name: string;
  /** Made when its turn comes; the access log is read from the files then. */
  build: () => Report | Promise<Report>;
}

export interface PackInput {
  books: YearBooks;
  balances: Balances;
  year: FinancialYear;
  words: Words;
  /** `config.hideZeroBalances`, as the statements screen uses it. */
  hideZero: boolean;
  /** The balance sheet and trial balance are as on today, held inside the year. */
  today: string;
  /** The organisation's short name for files. */
  shortName: string;
  /** The organisation's choice of schedule line per account (`schedule.map`), as read in full. */
  scheduleMap: ScheduleMap;
  /** The name and registration number the schedules are headed and signed with. */
  trust: TrustFacts;
  /** The year's access log (named AccessLogs with the year's first and last day), when the pack may include it. */
  accessLog?: () => Promise<Report>;
}

export function packEntries(input: PackInput): PackEntry[] {
  const { books, balances, year, words, shortName } = input;
  const named = (title: string, file: FileDescriptor, build: PackEntry['build']): PackEntry => ({
    name: reportFileName({ title, file }, shortName).replace(/\.pdf$/, ''),
    build,
  });
  const whole = { kind: 'year', label: year.label } as const;

  // An account earns its ledger (and a bank its book) by an entry of the year or a balance.
  const used = new Set<number>();
  for (const v of books.vouchers) {
    if (!v.void) for (const line of v.lines) used.add(line.accountCode);
  }
  const kept = books.accounts
    .filter((a) => used.has(a.code) || (books.openings.get(a.code) ?? 0) !== 0)
    .sort((a, b) => a.code - b.code);

  let statements: Statements | null = null;
  const rows = () =>
    (statements ??= statementRows(books.accounts, balances, input.hideZero, words.lang, words.t));
  let schedules: ScheduleStatements | null = null;
  const sides = () =>
    (schedules ??= scheduleStatements(
      books,
      balances,
      input.scheduleMap,
      input.hideZero,
      words.lang,
      words.t,
    ));
  const asOn = { kind: 'asOn', date: asOnDate(year, input.today) } as const;

  const entries: PackEntry[] = [
    named('', { report: { kind: 'dayBook' }, period: whole }, () =>
      dayBookReport(books, year, { tab: 'all', bank: 'all', month: null }, words),
    ),
    named('', { report: { kind: 'cashBook' }, period: whole }, () =>
      dayBookReport(books, year, { tab: 'cash', bank: 'all', month: null }, words),
    ),
    ...kept
      .filter((a) => a.group === 'bank')
      .map((a) =>
        named('', { report: { kind: 'bankBook', code: a.code }, period: whole }, () =>
          dayBookReport(books, year, { tab: 'bank', bank: a.code, month: null }, words),
        ),
      ),
    ...kept.map((a) =>
      named('', { report: { kind: 'ledger', code: a.code, nameEn: a.nameEn }, period: whole }, () =>
        ledgerReport(ledgerOf(books, a, year.start, year.end, words.lang), year, words),
      ),
    ),
    named('', { report: { kind: 'trialBalance' }, period: asOn }, () =>
      trialBalanceReport(rows(), year, input.today, words),
    ),
    named('', { report: { kind: 'incomeExpenditure' }, period: whole }, () =>
      incomeExpenditureReport(rows(), year, words),
    ),
    named('', { report: { kind: 'balanceSheet' }, period: asOn }, () =>
      balanceSheetReport(rows(), year, input.today, words),
    ),
    named('', { report: { kind: 'scheduleVIII' }, period: asOn }, () =>
      scheduleVIIIReport(sides(), year, input.today, input.trust, words),
    ),
    named('', { report: { kind: 'scheduleIX' }, period: whole }, () =>
      scheduleIXReport(sides(), year, input.trust, words),
    ),
    named('', { report: { kind: 'receiptsPayments' }, period: whole }, () =>
      receiptsPaymentsReport(sides(), year, input.trust, words),
    ),
    named('', { report: { kind: 'cancelledVouchers' }, period: whole }, () =>
      cancelledVouchersReport(books, year, words),
    ),
  ];
  if (input.accessLog) {
    const range = { kind: 'range', from: year.start, to: year.end } as const;
    entries.push(named('', { report: { kind: 'history' }, period: range }, input.accessLog));
  }
  return entries;
}

/** The folder a pack is written into: AuditPack_2025-26_ABC, then AuditPack_2025-26_ABC_2 … when taken. */
export function packFolderName(year: FinancialYear, shortName: string, attempt: number): string {
  const name = ['AuditPack', year.label, slug(shortName, 15)].filter((p) => p !== '').join('_');
  return attempt <= 1 ? name : `${name}_${attempt}`;
}

/**
 * The most pages one PDF of the pack holds. The web view prints a whole document at once, taking
 * memory for every page and the page's thread until it is done: a whole year of a large trust
 * (5,000 pages of Day Book) would hold gigabytes and freeze the window for minutes. Longer reports
 * go out in volumes of this size, numbered by their pages as the footers number them.
 */
export const PAGES_PER_PDF = 500;
let pagesPerPdf = PAGES_PER_PDF;

/** Test builds only: a smaller volume, so that a window test of a small trust sees volumes. */
export function setPagesPerPdf(pages: number): void {
  pagesPerPdf = pages;
}

export interface Volume {
  name: string;
  /** The report's pages from `from` up to but not including `to`. */
  from: number;
  to: number;
}

/**
 * One PDF named `name`.pdf for a report of at most PAGES_PER_PDF pages, else volumes named by their
 * pages: DayBook_FY2025-26_W2_pages-0001-0500.pdf, …_pages-0501-1000.pdf (padded, so that they sort
 * in order).
 */
export function volumesOf(name: string, pages: number, size = pagesPerPdf): Volume[] {
  if (pages <= size) return [{ name: `${name}.pdf`, from: 0, to: pages }];
  const width = String(pages).length;
  const page = (n: number) => String(n).padStart(width, '0');
  const volumes: Volume[] = [];
  for (let from = 0; from < pages; from += size) {
    const to = Math.min(pages, from + size);
    volumes.push({ name: `${name}_pages-${page(from + 1)}-${page(to)}.pdf`, from, to });
  }
  return volumes;
}
