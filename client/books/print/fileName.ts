// The names a printed report goes by: the proposed PDF file name (also the document name when
// printing) and the document title the PDF carries inside.
import { displayDate } from '../../domain/dates';
import type { FileKind, FilePeriod, Report } from '../../state/report';
import { fill, type TextKey, type TextTable } from '../../text/catalogue';

const MONTHS = ['Jan', 'Feb', 'Mar', 'Apr', 'May', 'Jun', 'Jul', 'Aug', 'Sep', 'Oct', 'Nov', 'Dec'];

/**
 * ASCII letters and digits with one dash for every run of anything else, cut to `max`: accents are
 * dropped (é gives e) and a Gujarati-only text gives an empty slug.
 */
export function slug(text: string, max = Infinity): string {
  const plain = text
    .normalize('NFKD')
    .replace(/[\u0300-\u036f]/g, '')
    .replace(/[^A-Za-z0-9]+/g, '-')
    .replace(/^-+|-+$/g, '');
  return plain.slice(0, max).replace(/-+$/, '');
}

function kindPart(report: FileKind): string {
  switch (report.kind) {
    case 'dayBook':
      return 'DayBook';
    case 'cashBook':
      return 'CashBook';
    case 'bankBook':
      return report.code === undefined ? 'BankBook' : `BankBook-${report.code}`;
    case 'allBanks':
      return 'BankBook-AllBanks';
    case 'transfers':
      return 'Transfers';
    case 'ledger':
      return ['Ledger', String(report.code), slug(report.nameEn, 30)].filter((p) => p !== '').join('-');
    case 'incomeExpenditure':
      return 'IncomeExpenditure';
    case 'balanceSheet':
      return 'BalanceSheet';
    case 'trialBalance':
      return 'TrialBalance';
    case 'cancelledVouchers':
      return 'CancelledVouchers';
    case 'scheduleVIII':
      return 'ScheduleVIII';
    case 'scheduleIX':
      return 'ScheduleIX';
    case 'receiptsPayments':
      return 'ReceiptsPayments';
    case 'history':
      return 'AccessLogs';
  }
}

function periodPart(period: FilePeriod): string {
  switch (period.kind) {
    case 'month': {
      const [year, month] = period.month.key.split('-');
      return `${MONTHS[Number(month) - 1] ?? ''}-${year}`;
    }
    case 'year':
      return `FY${period.label}`;
    case 'range':
      return `${displayDate(period.from)}_to_${displayDate(period.to)}`;
    case 'asOn':
      return `as-on-${displayDate(period.date)}`;
  }
}

/**
 * The proposed file name, e.g. Ledger-101-DONATIONS-GENERAL_FY2025-26_ABC.pdf. `shortName` is the
 * organisation's short name for files; empty parts are left out.
 */
export function reportFileName(report: Pick<Report, 'title' | 'file'>, shortName: string): string {
  const org = slug(shortName, 15);
  const parts = report.file
    ? [kindPart(report.file.report), periodPart(report.file.period), org]
    : [slug(report.title) || 'Report', org];
  return `${parts.filter((p) => p !== '').join('_')}.pdf`;
}

/** The name of the report's CSV: its PDF name with ".csv". */
export function reportCsvName(report: Pick<Report, 'title' | 'file'>, shortName: string): string {
  return reportFileName(report, shortName).replace(/\.pdf$/, '.csv');
}

function periodWords(period: FilePeriod, t: TextTable): string {
  switch (period.kind) {
    case 'month': {
      const [year, month] = period.month.key.split('-');
      return `${t[`mf${month}` as TextKey] ?? ''} ${year}`;
    }
    case 'year':
      return fill(t.yearOf, { year: period.label });
    case 'range':
      return fill(t.periodRange, { from: displayDate(period.from), to: displayDate(period.to) });
    case 'asOn':
      return fill(t.asOnDate, { date: displayDate(period.date) });
  }
}

/** The title the PDF carries: the report's title, " – " and its period in words. */
export function documentTitle(report: Pick<Report, 'title' | 'period' | 'file'>, t: TextTable): string {
  const period = report.file ? periodWords(report.file.period, t) : report.period;
  // Placeholders without a value are left empty.
  return `${report.title} – ${period.replace(/\{[A-Za-z0-9_]+\}/g, '')}`;
}
