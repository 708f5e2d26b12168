// Large audit logs for the paging test and the access-log benchmark: a books log and a system log
// written by one statement each, and the order the history must show them in, worked out here
// from the same formulas. Half of the system entries share their time and id with a books entry
// (the tie that puts the books entry first); the other half spread over the whole time span.
// Kinds are mixed as a busy trust's logs are: mostly entries in the books, sign-ins on the PC.

import type { Connection } from '../connection';
import { SIGN_IN_ACTIONS, type HistoryKind } from './historyFilter';
import type { LogKey } from './history';

/** 1 January 2025, 00:00 UTC; one books entry every 0.7 seconds after it. */
const BASE = 1_735_689_600;

function bookSecond(i: number): number {
  return BASE + Math.floor((i * 7) / 10);
}

function systemSecond(j: number, books: number, system: number): number {
  const half = Math.floor(system / 2);
  return j <= half ? bookSecond(j) : BASE + Math.floor((7 * books * (j - half)) / (10 * (system - half)));
}

const stamp = (second: number) => new Date(second * 1000).toISOString().slice(0, 19);

/** The books entry i: its entity and action, by i modulo 20. */
export function booksEntity(i: number): { entity: string; action: string } {
  const r = i % 20;
  if (r < 14) return { entity: 'voucher', action: ['create', 'update', 'void'][i % 3]! };
  if (r < 16) return { entity: 'account', action: 'create' };
  if (r === 16) return { entity: 'opening_balance', action: 'update' };
  if (r === 17) return { entity: 'database', action: 'backup' };
  if (r === 18) return { entity: 'financial_year', action: 'close' };
  return { entity: 'organisation', action: 'update' };
}

/** The system entry j, by j modulo 20; contacts alternate between organisations 1 and 2. */
export function systemEntity(j: number): { entity: string; action: string; trust?: number } {
  const r = j % 20;
  if (r < 13) return { entity: 'user', action: 'login' };
  if (r === 13) return { entity: 'user', action: 'lock' };
  if (r === 14) return { entity: 'user', action: 'login_failed' };
  if (r === 15) return { entity: 'user', action: j % 40 === 15 ? 'pin_reset' : 'update' };
  if (r === 16) return { entity: 'recovery', action: 'recovery_failed' };
  if (r === 17) return { entity: 'contact', action: 'update', trust: j % 40 === 17 ? 1 : 2 };
  if (r === 18) return { entity: 'access', action: 'grant' };
  return { entity: 'organisation_file', action: 'create' };
}

const SQL_BOOKS_ENTITY =
  "CASE WHEN i % 20 < 14 THEN 'voucher' WHEN i % 20 < 16 THEN 'account' WHEN i % 20 = 16 THEN 'opening_balance' " +
  "WHEN i % 20 = 17 THEN 'database' WHEN i % 20 = 18 THEN 'financial_year' ELSE 'organisation' END";
const SQL_BOOKS_ACTION =
  "CASE WHEN i % 20 < 14 THEN (CASE i % 3 WHEN 0 THEN 'create' WHEN 1 THEN 'update' ELSE 'void' END) " +
  "WHEN i % 20 < 16 THEN 'create' WHEN i % 20 = 16 THEN 'update' WHEN i % 20 = 17 THEN 'backup' " +
  "WHEN i % 20 = 18 THEN 'close' ELSE 'update' END";
const SQL_SYSTEM_ENTITY =
  "CASE WHEN i % 20 < 16 THEN 'user' WHEN i % 20 = 16 THEN 'recovery' WHEN i % 20 = 17 THEN 'contact' " +
  "WHEN i % 20 = 18 THEN 'access' ELSE 'organisation_file' END";
const SQL_SYSTEM_ACTION =
  "CASE WHEN i % 20 < 13 THEN 'login' WHEN i % 20 = 13 THEN 'lock' WHEN i % 20 = 14 THEN 'login_failed' " +
  "WHEN i % 20 = 15 THEN (CASE WHEN i % 40 = 15 THEN 'pin_reset' ELSE 'update' END) " +
  "WHEN i % 20 = 16 THEN 'recovery_failed' WHEN i % 20 = 17 THEN 'update' WHEN i % 20 = 18 THEN 'grant' " +
  "ELSE 'create' END";

/**
 * Fills both logs (ids 1…books and 1…system) in one statement each. Books entries name the given
 * users in turn (users the books know), or nobody; system entries name nobody.
 */
export async function writeLargeLogs(
  books: Connection,
  system: Connection,
  counts: { books: number; system: number },
  booksUserIds: readonly number[] = [],
): Promise<void> {
  const user =
    booksUserIds.length === 0
      ? 'NULL'
      : `json_extract('${JSON.stringify(booksUserIds)}', '$[' || (i % ${booksUserIds.length}) || ']')`;
  const rows = (n: number) =>
    `WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ${n}) `;
  await books.execute(
    rows(counts.books) +
      'INSERT INTO audit_log (id, at, user_id, action, entity, entity_id, new_json) ' +
      `SELECT i, strftime('%Y-%m-%dT%H:%M:%S', ${BASE} + (i * 7) / 10, 'unixepoch'), ${user}, ` +
      `${SQL_BOOKS_ACTION}, ${SQL_BOOKS_ENTITY}, CAST(i AS TEXT), json_object('n', i) FROM n`,
  );
  const half = Math.floor(counts.system / 2);
  const second =
    `CASE WHEN i <= ${half} THEN ${BASE} + (i * 7) / 10 ` +
    `ELSE ${BASE} + (7 * ${counts.books} * (i - ${half})) / (10 * ${counts.system - half}) END`;
  await system.execute(
    rows(counts.system) +
      'INSERT INTO audit_log (id, at, user_id, action, entity, entity_id, new_json) ' +
      `SELECT i, strftime('%Y-%m-%dT%H:%M:%S', ${second}, 'unixepoch'), NULL, ` +
      `${SQL_SYSTEM_ACTION}, ${SQL_SYSTEM_ENTITY}, CAST(i AS TEXT), ` +
      "CASE WHEN i % 20 = 17 THEN json_object('n', i, 'trust_id', CASE WHEN i % 40 = 17 THEN 1 ELSE 2 END) " +
      "ELSE json_object('n', i) END FROM n",
  );
}

const SIGN_IN: readonly string[] = SIGN_IN_ACTIONS;

function inKind(kind: HistoryKind, e: { entity: string; action: string }): boolean {
  switch (kind) {
    case 'all':
      return true;
    case 'entries':
      return e.entity === 'voucher';
    case 'accounts':
      return e.entity === 'account' || e.entity === 'opening_balance';
    case 'users':
      return e.entity === 'user' && !SIGN_IN.includes(e.action);
    case 'signIn':
      return (e.entity === 'user' && SIGN_IN.includes(e.action)) || e.entity === 'recovery';
    case 'year':
      return e.entity === 'financial_year';
    case 'backup':
      return e.entity === 'database';
    case 'organisation':
      return e.entity === 'organisation' || e.entity === 'contact';
  }
}

/**
 * The keys of the history of organisation 1 (its books and the system log) that pass `kind`,
 * newest first: worked out without reading the files.
 */
export function expectedHistory(counts: { books: number; system: number }, kind: HistoryKind): LogKey[] {
  const keys: (LogKey & { second: number })[] = [];
  for (let i = 1; i <= counts.books; i++) {
    if (inKind(kind, booksEntity(i))) keys.push({ second: bookSecond(i), at: '', id: i, source: 'books' });
  }
  for (let j = 1; j <= counts.system; j++) {
    const e = systemEntity(j);
    if (e.trust === 2 || !inKind(kind, e)) continue;
    keys.push({ second: systemSecond(j, counts.books, counts.system), at: '', id: j, source: 'system' });
  }
  keys.sort(
    (x, y) =>
      y.second - x.second || y.id - x.id || (x.source === y.source ? 0 : x.source === 'books' ? -1 : 1),
  );
  return keys.map((k) => ({ at: stamp(k.second), id: k.id, source: k.source }));
}
