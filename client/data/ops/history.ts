// The history of changes: a filter turned into SQL conditions (every value a bound parameter), the
// rows and counts of one audit log, the combined history of an organisation (its books log and
// the system log), and pages of it.

import type { Connection } from '../connection';
import { openOtherBooks } from '../connections';
import type { HistoryEntry } from '../types';
import { type PageSpan, pageSpan } from '../../domain/paging';

export type HistoryKind =
  'all' | 'entries' | 'accounts' | 'users' | 'signIn' | 'year' | 'backup' | 'organisation';

/** Contacts shown: those of these organisations, and with `noTrust` those of no trust. */
export interface ContactScope {
  trustIds: readonly number[];
  noTrust: boolean;
}

export interface HistoryFilter {
  kind: HistoryKind;
  userId?: number | null;
  /** ISO dates, both ends included. */
  from?: string | null;
  to?: string | null;
  limit?: number;
  contactScope?: ContactScope | null;
  /** Entities left out. */
  leaveOut?: readonly string[];
}

export const HISTORY_LIMIT = 300;
/** A printed history reads up to this many rows. */
export const HISTORY_PRINT_LIMIT = 5000;

const SIGN_IN_ACTIONS = "'login', 'login_failed', 'login_cleared', 'lock', 'setup'";

const KIND_CONDITION: Record<HistoryKind, string | null> = {
  all: null,
  entries: "a.entity IN ('voucher')",
  accounts: "a.entity IN ('account', 'opening_balance')",
  year: "a.entity IN ('financial_year')",
  backup: "a.entity IN ('database')",
  organisation: "a.entity IN ('organisation', 'contact')",
  users: `a.entity = 'user' AND a.action NOT IN (${SIGN_IN_ACTIONS})`,
  signIn: `((a.entity = 'user' AND a.action IN (${SIGN_IN_ACTIONS})) OR a.entity = 'recovery')`,
};

/** The WHERE part of a filter (empty when nothing is filtered) and its values for $1, $2, … */
export function historyConditions(filter: HistoryFilter): { where: string; values: unknown[] } {
  const conditions: string[] = [];
  const values: unknown[] = [];
  const bind = (value: unknown) => {
    values.push(value);
    return `$${values.length}`;
  };
  const kind = KIND_CONDITION[filter.kind];
  if (kind) conditions.push(kind);
  if (filter.userId !== undefined && filter.userId !== null)
    conditions.push(`a.user_id = ${bind(filter.userId)}`);
  if (filter.from) conditions.push(`substr(a.at, 1, 10) >= ${bind(filter.from)}`);
  if (filter.to) conditions.push(`substr(a.at, 1, 10) <= ${bind(filter.to)}`);
  if (filter.leaveOut && filter.leaveOut.length > 0) {
    conditions.push(`a.entity NOT IN (${filter.leaveOut.map(bind).join(', ')})`);
  }
  const scope = filter.contactScope;
  if (scope) {
    const ids = bind(JSON.stringify(scope.trustIds));
    let condition =
      `(a.entity <> 'contact' OR json_extract(a.old_json, '$.trust_id') IN (SELECT value FROM json_each(${ids})) ` +
      `OR json_extract(a.new_json, '$.trust_id') IN (SELECT value FROM json_each(${ids}))`;
    if (scope.noTrust) {
      condition +=
        " OR (json_extract(a.old_json, '$.trust_id') IS NULL AND json_extract(a.new_json, '$.trust_id') IS NULL)";
    }
    conditions.push(`${condition})`);
  }
  return { where: conditions.length > 0 ? ` WHERE ${conditions.join(' AND ')}` : '', values };
}

interface HistoryRow {
  id: number;
  at: string;
  user_name: string | null;
  action: string;
  entity: string;
  entity_id: string | number | null;
  old_json: string | null;
  new_json: string | null;
}

/** The newest entries of one log that pass the filter, up to its limit. */
export async function readHistory(log: Connection, filter: HistoryFilter): Promise<HistoryEntry[]> {
  const { where, values } = historyConditions(filter);
  values.push(filter.limit ?? HISTORY_LIMIT);
  const rows = await log.select<HistoryRow>(
    'SELECT a.id, a.at, u.name AS user_name, a.action, a.entity, a.entity_id, a.old_json, a.new_json ' +
      `FROM audit_log a LEFT JOIN user u ON u.id = a.user_id${where} ORDER BY a.at DESC, a.id DESC LIMIT $${values.length}`,
    values,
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
  }));
}

export async function countHistory(log: Connection, filter: HistoryFilter): Promise<number> {
  const { where, values } = historyConditions(filter);
  const rows = await log.select<{ n: number }>(`SELECT COUNT(*) AS n FROM audit_log a${where}`, values);
  return rows[0]?.n ?? 0;
}

/**
 * Where a history is read from: an organisation's books log (null when only the system log is
 * read) and the system log, with the contacts the reader may see.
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

/**
 * From the all-organisations home, an organisation the reader is admin of: its books are opened on
 * a connection of their own for the reading and closed afterwards.
 */
export async function withOtherOrganisationHistory<T>(
  system: Connection,
  organisation: { id: number; file: string },
  read: (source: HistorySource) => Promise<T>,
): Promise<T> {
  const books = await openOtherBooks(organisation.file, { existing: true });
  try {
    return await read(organisationHistory(books, system, organisation.id));
  } finally {
    await books.close();
  }
}

/** From the all-organisations home with no organisation chosen: the system log alone. */
export function systemHistory(system: Connection, organisationIds: readonly number[]): HistorySource {
  return { books: null, system, contactScope: { trustIds: organisationIds, noTrust: true } };
}

/**
 * The books log never shows the users' and recovery entries it held before users moved to the
 * system file, and its own old contact table is not scoped; the system log shows only the
 * contacts of the scope.
 */
function booksFilter(filter: HistoryFilter): HistoryFilter {
  return { ...filter, contactScope: null, leaveOut: [...(filter.leaveOut ?? []), 'user', 'recovery'] };
}

function systemFilter(filter: HistoryFilter, scope: ContactScope): HistoryFilter {
  return { ...filter, contactScope: scope };
}

/** Both logs, each read up to the limit, merged. */
export async function readCombinedHistory(
  source: HistorySource,
  filter: HistoryFilter,
): Promise<HistoryEntry[]> {
  const limit = filter.limit ?? HISTORY_LIMIT;
  const [books, system] = await Promise.all([
    source.books ? readHistory(source.books, booksFilter({ ...filter, limit })) : [],
    readHistory(source.system, systemFilter({ ...filter, limit }, source.contactScope)),
  ]);
  return mergeHistories(books, system, limit);
}

/**
 * The entries of both logs with the system ones' ids negated, newest first, at equal times the
 * larger id first whatever its sign, cut to the limit.
 */
export function mergeHistories(
  books: readonly HistoryEntry[],
  system: readonly HistoryEntry[],
  limit: number,
): HistoryEntry[] {
  const all = [...books, ...system.map((e) => ({ ...e, id: -e.id }))];
  all.sort((x, y) => (x.at < y.at ? 1 : x.at > y.at ? -1 : Math.abs(y.id) - Math.abs(x.id)));
  return all.slice(0, limit);
}

export async function countCombinedHistory(source: HistorySource, filter: HistoryFilter): Promise<number> {
  const [books, system] = await Promise.all([
    source.books ? countHistory(source.books, booksFilter(filter)) : 0,
    countHistory(source.system, systemFilter(filter, source.contactScope)),
  ]);
  return books + system;
}

export interface HistoryPage extends PageSpan {
  total: number;
  rows: HistoryEntry[];
}

/** One page of a combined history: the first page × size rows are read and the page's slice kept. */
export async function readHistoryPage(
  source: HistorySource,
  filter: HistoryFilter,
  asked: number,
  size: number,
): Promise<HistoryPage> {
  const total = await countCombinedHistory(source, filter);
  const span = pageSpan(total, size, asked);
  if (total === 0) return { ...span, total, rows: [] };
  const rows = await readCombinedHistory(source, { ...filter, limit: span.page * size });
  return { ...span, total, rows: rows.slice(span.first - 1, span.last) };
}
