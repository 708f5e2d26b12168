// The reads of the access logs. A source is an organisation where the reader is admin (its books
// opened by name for the read and closed after it, with the system log) or this PC (the system log
// alone). The reader's rights are read again from the system file before every read: an
// organisation where the reader is no longer admin, or a PC where the reader is admin nowhere, is
// refused with NotAllowed and nothing is read.
import { systemConnection } from '../../data/connections';
import {
  type HistoryFilter,
  HISTORY_PRINT_LIMIT,
  type HistorySource,
  type LogEntry,
  type LogPage,
  type PageStep,
  readLogPage,
  readNewest,
  systemHistory,
  withOrganisationHistory,
} from '../../data/ops/history';
import { readProfile } from '../../data/ops/profile';
import { listUsers } from '../../data/ops/users';
import { listYears } from '../../data/ops/years';
import type { Connection } from '../../data/connection';
import type { Profile } from '../../data/types';
import type { Config, Organisation } from '../../state/app';
import { defaultConfig, readConfig } from '../../state/config';
import { organisationsOf } from '../../state/session';
import { englishOnlyInEffect } from '../../text/language';
import { type DateSpan, dateSpan } from './logDates';

/** Where the log is read from. */
export type LogChoice = { kind: 'organisation'; id: number } | { kind: 'pc' };

/** The reader may not read this source (no longer admin there). */
export class NotAllowed extends Error {
  constructor() {
    super('not allowed');
  }
}

/** The organisations whose logs the reader may read: those where the reader is admin, by name. */
export function adminOrganisations(organisations: readonly Organisation[]): Organisation[] {
  return organisations
    .filter((o) => o.role === 'admin')
    .sort((x, y) => x.name.localeCompare(y.name) || x.id - y.id);
}

/** The PC's users by id, for the "Who" list (in id order) and for the user an entry is about. */
export async function readPcUsers(): Promise<{ id: number; name: string }[]> {
  return (await listUsers(await systemConnection())).map((u) => ({ id: u.id, name: u.name }));
}

/** What a read of a source brings besides its entries. */
interface SourceFacts {
  englishOnly: boolean;
  span: DateSpan;
}

/** Runs `read` on the source after checking the reader's right to it. */
async function withSource<T>(
  userId: number,
  choice: LogChoice,
  read: (source: HistorySource, books: Connection | null) => Promise<T>,
): Promise<T> {
  const openable = await organisationsOf(userId);
  const mine = adminOrganisations(openable);
  const system = await systemConnection();
  if (choice.kind === 'pc') {
    if (mine.length === 0) throw new NotAllowed();
    // Contacts of the organisations the reader may open, and of none.
    return read(
      systemHistory(
        system,
        openable.map((o) => o.id),
      ),
      null,
    );
  }
  const organisation = mine.find((o) => o.id === choice.id);
  if (!organisation) throw new NotAllowed();
  return withOrganisationHistory(system, organisation, read);
}

async function factsOf(books: Connection | null, today: string): Promise<SourceFacts> {
  if (!books) return { englishOnly: englishOnlyInEffect(false), span: dateSpan([], today) };
  const [config, years] = await Promise.all([readConfig(books), listYears(books)]);
  return { englishOnly: config.englishOnly, span: dateSpan(years, today) };
}

export interface LogView extends SourceFacts {
  page: LogPage;
}

/** One page of the source's log, with what the screen needs to show it. */
export function readLogView(
  userId: number,
  choice: LogChoice,
  filter: HistoryFilter,
  step: PageStep,
  size: number,
  today: string,
): Promise<LogView> {
  return withSource(userId, choice, async (source, books) => {
    const [page, facts] = await Promise.all([readLogPage(source, filter, step, size), factsOf(books, today)]);
    return { page, ...facts };
  });
}

export interface LogForPrint {
  /** Oldest first, at most HISTORY_PRINT_LIMIT. */
  entries: LogEntry[];
  englishOnly: boolean;
  /** The source organisation's profile and print settings (this PC: none, and the brand line on). */
  org: Profile | null;
  config: Config;
}

/** Up to 5,000 of the newest entries that pass the filter, oldest first, with the print settings. */
export function readLogForPrint(
  userId: number,
  choice: LogChoice,
  filter: HistoryFilter,
): Promise<LogForPrint> {
  return withSource(userId, choice, async (source, books) => {
    const entries = (await readNewest(source, filter, HISTORY_PRINT_LIMIT)).reverse();
    if (!books)
      return { entries, englishOnly: englishOnlyInEffect(false), org: null, config: { ...defaultConfig } };
    const [org, config] = await Promise.all([readProfile(books), readConfig(books)]);
    return { entries, englishOnly: config.englishOnly, org, config };
  });
}

/**
 * Every entry of one organisation's log dated in the year (its books and the PC's entries that
 * concern it), oldest first, with the reader's right checked as for any read: the audit pack's
 * access log.
 */
export function readYearLog(
  userId: number,
  organisationId: number,
  year: { start: string; end: string },
): Promise<{ entries: LogEntry[]; englishOnly: boolean }> {
  return withSource(userId, { kind: 'organisation', id: organisationId }, async (source, books) => {
    const filter = { kind: 'all' as const, from: year.start, to: year.end };
    const entries = (await readNewest(source, filter, Number.MAX_SAFE_INTEGER)).reverse();
    const englishOnly = books ? (await readConfig(books)).englishOnly : englishOnlyInEffect(false);
    return { entries, englishOnly };
  });
}
