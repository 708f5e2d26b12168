// The figures of each organisation the user may open, for the all-organisations home. The books are read
// one organisation at a time, each on a connection of its own that is closed before the next is opened; a
// newer reading replaces an older one, and a reading can be stopped and waited for before an organisation
// is opened.
import { todayIso } from '../domain/dates';
import { insideYear } from '../domain/years';
import { balancesOf } from '../data/balances';
import { failureText, type Connection } from '../data/connection';
import { openOtherBooks } from '../data/connections';
import { readProfile } from '../data/ops/profile';
import { lastEntryAt } from '../data/ops/vouchers';
import { listYears } from '../data/ops/years';
import { positionOn } from '../data/position';
import { readSetting } from '../data/session';
import { booksBalanced } from '../data/statements';
import type { YearRecord } from '../data/types';
import { readYearBooks } from '../data/yearBooks';
import type { Organisation } from '../state/app';

export interface OrganisationSummary {
  yearLabel: string;
  asOn: string;
  cash: number;
  banks: number;
  surplus: number;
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

async function lastEntryDate(books: Connection): Promise<string | null> {
  const rows = await books.select<{ d: string | null }>('SELECT max(date) AS d FROM voucher WHERE void = 0');
  return rows[0]?.d ?? null;
}

/** The figures of one organisation's books as on `now`. */
export async function readFigures(books: Connection, now: Date): Promise<OrganisationFigures> {
  const today = todayIso(now);
  const [profile, years, lastBackupAt, lastEntry, newestCreatedAt] = await Promise.all([
    readProfile(books),
    listYears(books),
    readSetting(books, 'backup.lastAt'),
    lastEntryDate(books),
    lastEntryAt(books),
  ]);
  const year = yearInView(years, today);
  let summary: OrganisationSummary | null = null;
  let balanced: OrganisationFigures['balanced'] = null;
  if (year) {
    const { accounts, openings, vouchers } = await readYearBooks(books, year.id);
    const balances = balancesOf(accounts, openings, vouchers);
    const asOn = insideYear(today, year) ? today : year.end;
    const position = positionOn(accounts, balances, vouchers, year, asOn);
    summary = {
      yearLabel: year.label,
      asOn,
      cash: position.cash,
      banks: position.bankTotal,
      surplus: position.surplus,
    };
    balanced = booksBalanced(accounts, balances);
  }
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
  };
}

/**
 * One reading of the organisations, in list order; `report` hears each row as soon as it is ready. `stop()`
 * drops whatever is not yet reported and resolves once the connection in use is closed.
 */
export class OrganisationReading {
  private stopped = false;
  private readonly done: Promise<void>;

  constructor(
    organisations: readonly Organisation[],
    report: (row: OrganisationRow) => void,
    now: () => Date = () => new Date(),
  ) {
    this.done = this.run(organisations, report, now);
  }

  private async run(
    organisations: readonly Organisation[],
    report: (row: OrganisationRow) => void,
    now: () => Date,
  ): Promise<void> {
    for (const organisation of organisations) {
      if (this.stopped) return;
      let row: OrganisationRow;
      try {
        const books = await openOtherBooks(organisation.file);
        try {
          row = { organisation, state: 'read', figures: await readFigures(books, now()) };
        } finally {
          await books.close().catch(() => undefined);
        }
      } catch (failure) {
        row = { organisation, state: 'failed', error: failureText(failure) };
      }
      if (!this.stopped) report(row);
    }
  }

  stop(): Promise<void> {
    this.stopped = true;
    return this.done;
  }
}
