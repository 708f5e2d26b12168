// A history filter turned into SQL over one audit log. Each filter becomes one or more strands:
// disjoint sets of entries, each led by at most one entity, so that every read of a strand walks
// an index in the log's order (`audit_log (entity, at, id)` for one entity, `(at, id)` for all)
// and stops after a page, instead of sorting all it found. A strand is counted from the log's day
// counts (`audit_log_day`: entries per entity, day, action and user), except the contact entries
// of the system log, which depend on the organisation named inside them and are counted from the
// log itself (they are few). Every value is a bound parameter.

import { addDays, isValidIsoDate } from '../../domain/dates';

export type HistoryKind =
  'all' | 'entries' | 'accounts' | 'users' | 'signIn' | 'year' | 'backup' | 'organisation';

export const HISTORY_KINDS: readonly HistoryKind[] = [
  'all',
  'entries',
  'accounts',
  'users',
  'signIn',
  'year',
  'backup',
  'organisation',
];

/** Contacts shown: those of these organisations, and with `noTrust` those of no trust. */
export interface ContactScope {
  trustIds: readonly number[];
  noTrust: boolean;
}

export interface HistoryFilter {
  kind: HistoryKind;
  userId?: number | null;
  /** ISO dates, both ends included; anything else is ignored. */
  from?: string | null;
  to?: string | null;
}

/** Which log a strand reads: the books log leaves out what belongs to the PC. */
export type LogSource = 'books' | 'system';

/** Sign-in actions of entity `user`; its other actions are changes of users. */
export const SIGN_IN_ACTIONS = ['login', 'login_failed', 'login_cleared', 'lock', 'setup'] as const;

/** Entities of the PC that an older books file kept before its users moved to the system file. */
const PC_ENTITIES_IN_BOOKS = ['user', 'recovery'] as const;

/** Numbers parameters $1, $2, … in the order they are bound. */
export class Binder {
  readonly values: unknown[] = [];
  bind(value: unknown): string {
    this.values.push(value);
    return `$${this.values.length}`;
  }
  list(values: readonly unknown[]): string {
    return values.map((v) => this.bind(v)).join(', ');
  }
}

/** One strand of a filter over one log. */
export interface Strand {
  /** The one entity of the strand, or null for every entity but `without`. */
  entity: string | null;
  without: readonly string[];
  actionsIn: readonly string[] | null;
  actionsNotIn: readonly string[] | null;
  /** Contact entries limited to these organisations (the system log). */
  contacts: ContactScope | null;
  filter: HistoryFilter;
}

interface EntityPart {
  entity: string;
  actionsIn?: readonly string[];
  actionsNotIn?: readonly string[];
}

const KIND_PARTS: Readonly<Record<Exclude<HistoryKind, 'all'>, readonly EntityPart[]>> = {
  entries: [{ entity: 'voucher' }],
  accounts: [{ entity: 'account' }, { entity: 'opening_balance' }],
  users: [{ entity: 'user', actionsNotIn: SIGN_IN_ACTIONS }],
  signIn: [{ entity: 'user', actionsIn: SIGN_IN_ACTIONS }, { entity: 'recovery' }],
  year: [{ entity: 'financial_year' }],
  backup: [{ entity: 'database' }],
  organisation: [{ entity: 'organisation' }, { entity: 'contact' }],
};

/**
 * The strands of a filter over one log. The system log shows contacts only within `scope`; the
 * books log never shows the PC's entities it kept from before users moved to the system file.
 */
export function strandsOf(filter: HistoryFilter, log: LogSource, scope: ContactScope | null): Strand[] {
  const without: readonly string[] = log === 'books' ? PC_ENTITIES_IN_BOOKS : [];
  const contacts = log === 'system' ? scope : null;
  if (filter.kind === 'all') {
    return [{ entity: null, without, actionsIn: null, actionsNotIn: null, contacts, filter }];
  }
  return KIND_PARTS[filter.kind]
    .filter((part) => !without.includes(part.entity))
    .map((part) => ({
      entity: part.entity,
      without: [],
      actionsIn: part.actionsIn ?? null,
      actionsNotIn: part.actionsNotIn ?? null,
      contacts: part.entity === 'contact' ? contacts : null,
      filter,
    }));
}

function contactCondition(b: Binder, scope: ContactScope): string {
  const ids = b.bind(JSON.stringify(scope.trustIds));
  const inScope = (side: string) =>
    `json_extract(a.${side}, '$.trust_id') IN (SELECT value FROM json_each(${ids}))`;
  let condition = `${inScope('old_json')} OR ${inScope('new_json')}`;
  if (scope.noTrust) {
    condition +=
      " OR (json_extract(a.old_json, '$.trust_id') IS NULL AND json_extract(a.new_json, '$.trust_id') IS NULL)";
  }
  return `(${condition})`;
}

/** The conditions on the entity, the action and the user, on the columns of `alias`. */
function entityConditions(b: Binder, s: Strand, alias: string): string[] {
  const conditions: string[] = [];
  if (s.entity !== null) conditions.push(`${alias}.entity = ${b.bind(s.entity)}`);
  if (s.without.length > 0) conditions.push(`${alias}.entity NOT IN (${b.list(s.without)})`);
  if (s.actionsIn) conditions.push(`${alias}.action IN (${b.list(s.actionsIn)})`);
  if (s.actionsNotIn) conditions.push(`${alias}.action NOT IN (${b.list(s.actionsNotIn)})`);
  const user = s.filter.userId;
  if (user !== undefined && user !== null) conditions.push(`${alias}.user_id = ${b.bind(user)}`);
  return conditions;
}

const dateFrom = (f: HistoryFilter) => (f.from && isValidIsoDate(f.from) ? f.from : null);
const dateTo = (f: HistoryFilter) => (f.to && isValidIsoDate(f.to) ? f.to : null);

/** `at` starts with its date, so a range of days is a range of `at` that the indexes serve. */
function logDateConditions(b: Binder, filter: HistoryFilter): string[] {
  const conditions: string[] = [];
  const from = dateFrom(filter);
  const to = dateTo(filter);
  if (from) conditions.push(`a.at >= ${b.bind(from)}`);
  if (to) conditions.push(`a.at < ${b.bind(addDays(to, 1))}`);
  return conditions;
}

/** The strand's conditions on the log's rows (`audit_log a`). */
export function rowConditions(b: Binder, s: Strand): string[] {
  const conditions = entityConditions(b, s, 'a');
  if (s.contacts) {
    const scoped = contactCondition(b, s.contacts);
    conditions.push(s.entity === 'contact' ? scoped : `(a.entity <> 'contact' OR ${scoped})`);
  }
  return [...conditions, ...logDateConditions(b, s.filter)];
}

const where = (conditions: readonly string[]) =>
  conditions.length > 0 ? ` WHERE ${conditions.join(' AND ')}` : '';

/**
 * The statements that count a strand, each answering one row with `n`: the day counts, and for
 * contacts limited to a scope a count over the log's contact entries.
 */
export function countStatements(s: Strand): { query: string; values: unknown[] }[] {
  const statements: { query: string; values: unknown[] }[] = [];
  if (!(s.contacts && s.entity === 'contact')) {
    const b = new Binder();
    const conditions = entityConditions(b, s, 'd');
    if (s.contacts) conditions.push("d.entity <> 'contact'");
    const from = dateFrom(s.filter);
    const to = dateTo(s.filter);
    if (from) conditions.push(`d.day >= ${b.bind(from)}`);
    if (to) conditions.push(`d.day <= ${b.bind(to)}`);
    statements.push({
      query: `SELECT coalesce(sum(d.n), 0) AS n FROM audit_log_day d${where(conditions)}`,
      values: b.values,
    });
  }
  if (s.contacts) {
    const b = new Binder();
    const contact: Strand = { ...s, entity: 'contact', without: [] };
    statements.push({
      query: `SELECT count(*) AS n FROM audit_log a${where(rowConditions(b, contact))}`,
      values: b.values,
    });
  }
  return statements;
}

export { where as whereClause };
