// The figures of each organisation the user may open, for the all-organisations home. The books are read
// one organisation at a time, each on a connection of its own that is closed before the next is opened,
// with narrow sums rather than the year in memory; a newer reading replaces an older one, and a reading
// can be stopped and waited for before an organisation is opened.
import { todayIso } from '../domain/dates';
import { insideYear } from '../domain/years';
import { balancesFromSums } from '../data/balances';
import { failureText, type Connection } from '../data/connection';
import { openOtherBooks } from '../data/connections';
import { listAccounts } from '../data/ops/accounts';
import { honestLastBackupAt } from '../data/ops/backups';
import { readOpenings } from '../data/ops/openings';
import { readProfile } from '../data/ops/profile';
import { lastEntryAt } from '../data/ops/vouchers';
import { countOutsideYear, readCashBelowZero, readLastEntryDate, readYearSums } from '../data/ops/yearSums';
import { listYears } from '../data/ops/years';
import { positionFigures } from '../data/position';
import { booksBalanced } from '../data/statements';
import type { YearRecord } from '../data/types';
import type { Organisation } from '../state/app';
import { attentionList, contactsDismissalKey, type Notice } from './attention/attentionList';
import { yearEndDue } from './org/homeFigures';

export interface OrganisationSummary {
  yearLabel: string;
  asOn: string;
  cash: number;
  banks: number;
  surplus: number;
}

export interface YearEndState {
  /** Labels of open years that have ended, in order of start. */
  stillOpen: string[];
  /** The open year that holds today, from 1 February of its closing year. */
  window: { year: string; days: number } | null;
}

export interface OrganisationFigures {
  nameGu: string;
  nameEn: string;
  cityGu: string;
  cityEn: string;
  /** None when the books have no year to show. */
  summary: OrganisationSummary | null;
  balanced: { ok: boolean; difference: number } | null;
  /** `backup.lastAt` of the books. */
  lastBackupAt: string | null;
  /** The date of the last entry that is not cancelled. */
  lastEntry: string | null;
  /** The newest `created_at` of any voucher. */
  newestCreatedAt: string | null;
  /** The organisation's notices (scope trust). */
  notices: Notice[];
  yearEnd: YearEndState;
}

export type OrganisationRow =
  | { organisation: Organisation; state: 'loading' }
  | { organisation: Organisation; state: 'failed'; error: string }
  | { organisation: Organisation; state: 'read'; figures: OrganisationFigures };

/** The year that contains today, else the open year with the latest start, else none. */
export function yearInView(years: readonly YearRecord[], today: string): YearRecord | null {
  const containing = years.find((year) => insideYear(today, year));
  if (containing) return containing;
  const open = years.filter((year) => year.status === 'open');
  return open.reduce<YearRecord | null>(
    (latest, year) => (!latest || year.start > latest.start ? year : latest),
    null,
  );
}

export function yearEndState(years: readonly YearRecord[], today: string): YearEndState {
  const stillOpen = years
    .filter((y) => y.status === 'open' && y.end < today)
    .sort((a, b) => (a.start < b.start ? -1 : 1))
    .map((y) => y.label);
  let window: YearEndState['window'] = null;
  for (const year of years) {
    const due = yearEndDue(year, today);
    if (due) window = { year: year.label, days: due.daysLeft };
  }
  return { stillOpen, window };
}

/** What the PC knows of an organisation that its books do not: its contacts and the user's dismissal. */
export interface RowContext {
  activeContacts: number;
  dismissed: readonly string[];
}

/** The figures of one organisation's books as on `now`. */
export async function readFigures(
  books: Connection,
  now: Date,
  context: RowContext = { activeContacts: 1, dismissed: [] },
): Promise<OrganisationFigures> {
  const today = todayIso(now);
  const [profile, years, lastBackupAt, lastEntry, newestCreatedAt] = await Promise.all([
    readProfile(books),
    listYears(books),
    honestLastBackupAt(books),
    readLastEntryDate(books),
    lastEntryAt(books),
  ]);
  const year = yearInView(years, today);
  let summary: OrganisationSummary | null = null;
  let balanced: OrganisationFigures['balanced'] = null;
  let checks = { tbDifference: 0, outsideYear: 0, cashBelowZero: null as string | null };
  if (year) {
    const asOn = insideYear(today, year) ? today : year.end;
    const [accounts, openings, sums, outsideYear, cashBelowZero] = await Promise.all([
      listAccounts(books),
      readOpenings(books, year.id),
      readYearSums(books, year.id, asOn),
      countOutsideYear(books, year.id, year),
      readCashBelowZero(books, year.id, year.start),
    ]);
    const wholeYear = balancesFromSums(accounts, openings, sums, false);
    const position = positionFigures(accounts, wholeYear, balancesFromSums(accounts, openings, sums, true));
    summary = {
      yearLabel: year.label,
      asOn,
      cash: position.cash,
      banks: position.bankTotal,
      surplus: position.surplus,
    };
    balanced = booksBalanced(accounts, wholeYear);
    checks = { tbDifference: position.tbDifference, outsideYear, cashBelowZero };
  }
  const file = books.file;
  const notices = attentionList({
    now,
    year,
    ...checks,
    backupLastAt: lastBackupAt,
    // The PC's own notices are the PC part's; here only the organisation's count.
    recoveryCode: true,
    years,
    users: [],
    activeContacts: context.activeContacts,
    contactsDismissed: context.dismissed.includes(contactsDismissalKey(file)),
    file,
    backupFolderBytes: null,
  }).filter((n) => n.scope === 'trust');
  return {
    nameGu: profile?.nameGu ?? '',
    nameEn: profile?.nameEn ?? '',
    cityGu: profile?.cityGu ?? '',
    cityEn: profile?.cityEn ?? '',
    summary,
    balanced,
    lastBackupAt,
    lastEntry,
    newestCreatedAt,
    notices,
    yearEnd: yearEndState(years, today),
  };
}

/**
 * One reading of the organisations, in list order; `report` hears each row as soon as it is ready and
 * `finished` once all were read. `stop()` drops whatever is not yet reported and resolves once the
 * connection in use is closed.
 */
export class OrganisationReading {
  private stopped = false;
  private readonly done: Promise<void>;

  constructor(
    organisations: readonly Organisation[],
    report: (row: OrganisationRow) => void,
    options: {
      now?: () => Date;
      /** The PC's facts of each organisation, read before the first one. */
      context?: () => Promise<(organisation: Organisation) => RowContext>;
      finished?: () => void;
    } = {},
  ) {
    this.done = this.run(organisations, report, options);
  }

  private async run(
    organisations: readonly Organisation[],
    report: (row: OrganisationRow) => void,
    options: {
      now?: () => Date;
      context?: () => Promise<(organisation: Organisation) => RowContext>;
      finished?: () => void;
    },
  ): Promise<void> {
    const now = options.now ?? (() => new Date());
    performance.mark('nivakha:home-reading-start');
    let contextOf: (organisation: Organisation) => RowContext = () => ({ activeContacts: 1, dismissed: [] });
    if (options.context) {
      try {
        contextOf = await options.context();
      } catch {
        // Without the PC's facts the rows still fill; only the contacts reminder is left out.
      }
    }
    for (const organisation of organisations) {
      if (this.stopped) return;
      let row: OrganisationRow;
      try {
        const books = await openOtherBooks(organisation.file, { existing: true });
        try {
          row = {
            organisation,
            state: 'read',
            figures: await readFigures(books, now(), contextOf(organisation)),
          };
        } finally {
          await books.close().catch(() => undefined);
        }
      } catch (failure) {
        row = { organisation, state: 'failed', error: failureText(failure) };
      }
      if (!this.stopped) report(row);
    }
    if (this.stopped) return;
    performance.mark('nivakha:home-reading-done');
    options.finished?.();
  }

  stop(): Promise<void> {
    this.stopped = true;
    return this.done;
  }
}
