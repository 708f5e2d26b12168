// The access logs: the books log of an organisation and the system log of the PC read together as
// one history, newest first, a page at a time. Pages are found by their keys, never by counting
// rows from the top: the total order is `at` descending, then id descending, the books entry before
// the PC's on a tie; First and Last read from the ends (Last oldest first), Next and Previous read
// from the shown page's last or first key. Each strand of the filter (historyFilter.ts) reads at
// most a page from its index, and the strands of both logs are merged.

import type { Connection } from '../connection';
import { openOtherBooks } from '../connections';
import type { HistoryEntry } from '../types';
import {
  Binder,
  type ContactScope,
  countStatements,
  type HistoryFilter,
  type LogSource,
  rowConditions,
  type Strand,
  strandsOf,
  whereClause,
} from './historyFilter';

export type { ContactScope, HistoryFilter, HistoryKind, LogSource } from './historyFilter';
export { HISTORY_KINDS } from './historyFilter';

/** A printed history reads up to this many rows. */
export const HISTORY_PRINT_LIMIT = 5000;

/** An entry of either log; its id is the id in its own log. */
export interface LogEntry extends HistoryEntry {
  source: LogSource;
}

/** Where an entry stands in the history's order. */
export interface LogKey {
  at: string;
  id: number;
  source: LogSource;
}

export const keyOf = (entry: LogEntry): LogKey => ({ at: entry.at, id: entry.id, source: entry.source });

/** Negative when `x` comes first in the history (newer), positive when `y` does. */
export function compareKeys(x: LogKey, y: LogKey): number {
  if (x.at !== y.at) return x.at > y.at ? -1 : 1;
  if (x.id !== y.id) return y.id - x.id;
  if (x.source === y.source) return 0;
  return x.source === 'books' ? -1 : 1;
}

/**
 * Where a history is read from: an organisation's books log (null when only the system log is
 * read) and the system log, with the contacts the reader may see there.
 */
export interface HistorySource {
  books: Connection | null;
  system: Connection;
  contactScope: ContactScope;
}

/** The history of one organisation: its books and the system log with that organisation's contacts. */
export function organisationHistory(
  books: Connection,
  system: Connection,
  organisationId: number,
): HistorySource {
  return { books, system, contactScope: { trustIds: [organisationId], noTrust: false } };
}

/** The system log alone, with the contacts of these organisations and those of none. */
export function systemHistory(system: Connection, organisationIds: readonly number[]): HistorySource {
  return { books: null, system, contactScope: { trustIds: organisationIds, noTrust: true } };
}

/**
 * An organisation's history read from the all-organisations home: its books are opened on a
 * connection of their own for the reading and closed afterwards.
 */
export async function withOrganisationHistory<T>(
  system: Connection,
  organisation: { id: number; file: string },
  read: (source: HistorySource, books: Connection) => Promise<T>,
): Promise<T> {
  // A listed file that is missing fails the read instead of being made anew, empty.
  const books = await openOtherBooks(organisation.file, { existing: true });
  try {
    return await read(organisationHistory(books, system, organisation.id), books);
  } finally {
    await books.close();
  }
}

interface LogRow {
  id: number;
  at: string;
  user_name: string | null;
  action: string;
  entity: string;
  entity_id: string | number | null;
  old_json: string | null;
  new_json: string | null;
}

/** Entries strictly older or newer than a key (from the newest or oldest end without one). */
export interface Bound {
  toward: 'older' | 'newer';
  key: LogKey | null;
}

/**
 * The comparison that keeps a log's rows on the far side of `key`. On a tie of time and id the
 * books entry comes first: reading older rows of the system log from a books key takes the
 * system row of the same time and id, and reading newer rows of the books log from a system key
 * takes the books row.
 */
function keyCondition(b: Binder, log: LogSource, bound: Bound): string | null {
  const key = bound.key;
  if (!key) return null;
  const tieCounts =
    bound.toward === 'older'
      ? log === 'system' && key.source === 'books'
      : log === 'books' && key.source === 'system';
  const op = bound.toward === 'older' ? (tieCounts ? '<=' : '<') : tieCounts ? '>=' : '>';
  return `(a.at, a.id) ${op} (${b.bind(key.at)}, ${b.bind(key.id)})`;
}

async function readStrand(
  log: Connection,
  source: LogSource,
  strand: Strand,
  bound: Bound,
  limit: number,
): Promise<LogEntry[]> {
  const b = new Binder();
  const conditions = rowConditions(b, strand);
  const keyed = keyCondition(b, source, bound);
  if (keyed) conditions.push(keyed);
  const where = whereClause(conditions);
  const order = bound.toward === 'older' ? 'a.at DESC, a.id DESC' : 'a.at ASC, a.id ASC';
  const rows = await log.select<LogRow>(
    'SELECT a.id, a.at, u.name AS user_name, a.action, a.entity, a.entity_id, a.old_json, a.new_json ' +
      `FROM audit_log a LEFT JOIN user u ON u.id = a.user_id${where} ORDER BY ${order} LIMIT ${b.bind(limit)}`,
    b.values,
  );
  return rows.map((r) => ({
    id: r.id,
    at: r.at,
    userName: r.user_name,
    action: r.action,
    entity: r.entity,
    entityId: r.entity_id === null ? null : String(r.entity_id),
    oldJson: r.old_json,
    newJson: r.new_json,
    source,
  }));
}

async function countStrand(log: Connection, strand: Strand): Promise<number> {
  const counts = await Promise.all(
    countStatements(strand).map(({ query, values }) => log.select<{ n: number }>(query, values)),
  );
  return counts.reduce((sum, rows) => sum + (rows[0]?.n ?? 0), 0);
}

interface LogStrands {
  log: Connection;
  from: LogSource;
  strands: Strand[];
}

function logsOf(source: HistorySource, filter: HistoryFilter): LogStrands[] {
  const logs: LogStrands[] = [];
  if (source.books)
    logs.push({ log: source.books, from: 'books', strands: strandsOf(filter, 'books', null) });
  logs.push({
    log: source.system,
    from: 'system',
    strands: strandsOf(filter, 'system', source.contactScope),
  });
  return logs;
}

/**
 * Up to `limit` entries of the history on the far side of the bound (from the newest or oldest
 * end without a key), nearest first.
 */
export async function readNearest(
  source: HistorySource,
  filter: HistoryFilter,
  bound: Bound,
  limit: number,
): Promise<LogEntry[]> {
  const reads = logsOf(source, filter).flatMap(({ log, from, strands }) =>
    strands.map((strand) => readStrand(log, from, strand, bound, limit)),
  );
  const all = (await Promise.all(reads)).flat();
  const sign = bound.toward === 'older' ? 1 : -1;
  all.sort((x, y) => sign * compareKeys(x, y));
  return all.slice(0, limit);
}

/** The number of entries of the history that pass the filter: the sum over both logs. */
export async function countHistory(source: HistorySource, filter: HistoryFilter): Promise<number> {
  const counts = logsOf(source, filter).flatMap(({ log, strands }) =>
    strands.map((s) => countStrand(log, s)),
  );
  return (await Promise.all(counts)).reduce((sum, n) => sum + n, 0);
}

/** The newest entries, up to the limit, newest first (the printed history reads these). */
export function readNewest(source: HistorySource, filter: HistoryFilter, limit: number): Promise<LogEntry[]> {
  return readNearest(source, filter, { toward: 'older', key: null }, limit);
}

/** A step of the pager: to an end, or on from the page in view (its first and last entries' keys). */
export type PageStep =
  | { to: 'first' }
  | { to: 'last' }
  | { to: 'next'; page: number; after: LogKey }
  | { to: 'previous'; page: number; before: LogKey };

export interface LogPage {
  page: number;
  pages: number;
  /** 1-based numbers of the first and last row shown; `first` > `last` when there is none. */
  first: number;
  last: number;
  total: number;
  /** Newest first. */
  rows: LogEntry[];
}

/**
 * One page of the history, with the count. A step that finds nothing left on its side (the history
 * changed meanwhile) shows the end it ran into.
 */
export async function readLogPage(
  source: HistorySource,
  filter: HistoryFilter,
  step: PageStep,
  size: number,
): Promise<LogPage> {
  const counted = countHistory(source, filter);
  const [total, found] = await Promise.all([counted, stepRows(source, filter, step, size, counted)]);
  const pages = Math.max(1, Math.ceil(total / size));
  const { rows, more } = found;
  let page: number;
  switch (step.to) {
    case 'first':
      page = 1;
      break;
    case 'last':
      page = pages;
      break;
    case 'next':
      if (rows.length === 0) return readLogPage(source, filter, { to: 'last' }, size);
      page = more ? Math.max(1, Math.min(step.page + 1, pages - 1)) : pages;
      break;
    case 'previous':
      if (rows.length === 0) return readLogPage(source, filter, { to: 'first' }, size);
      page = more ? Math.max(2, Math.min(step.page - 1, pages)) : 1;
      break;
  }
  const first = step.to === 'last' ? Math.max(1, total - rows.length + 1) : (page - 1) * size + 1;
  return { page, pages, first, last: first + rows.length - 1, total, rows };
}

/** The rows of a step, newest first, and whether more lie beyond them on the step's side. */
async function stepRows(
  source: HistorySource,
  filter: HistoryFilter,
  step: PageStep,
  size: number,
  total: Promise<number>,
): Promise<{ rows: LogEntry[]; more: boolean }> {
  switch (step.to) {
    case 'first': {
      const rows = await readNearest(source, filter, { toward: 'older', key: null }, size);
      return { rows, more: false };
    }
    case 'next': {
      const rows = await readNearest(source, filter, { toward: 'older', key: step.after }, size + 1);
      return { rows: rows.slice(0, size), more: rows.length > size };
    }
    case 'previous': {
      const rows = await readNearest(source, filter, { toward: 'newer', key: step.before }, size + 1);
      return { rows: rows.slice(0, size).reverse(), more: rows.length > size };
    }
    case 'last': {
      // The last page holds what is left after the full pages, read oldest first.
      const rest = (await total) % size || size;
      const rows = await readNearest(source, filter, { toward: 'newer', key: null }, rest);
      return { rows: rows.reverse(), more: false };
    }
  }
}
