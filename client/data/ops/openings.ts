// Opening balances of a year, in normal-side paise.

import type { Connection } from '../connection';

/** A year's openings as a map from account code to paise. */
export async function readOpenings(books: Connection, yearId: number): Promise<Map<number, number>> {
  const rows = await books.select<{ account_code: number; amount_paise: number }>(
    'SELECT account_code, amount_paise FROM opening_balance WHERE year_id = $1',
    [yearId],
  );
  return new Map(rows.map((r) => [r.account_code, r.amount_paise]));
}

/** Writes many openings of one year in one statement, replacing the amounts already stored. */
export async function writeOpenings(
  books: Connection,
  yearId: number,
  openings: Iterable<readonly [code: number, amount: number]>,
): Promise<void> {
  const list = [...openings].map(([code, amount]) => ({ code, amount }));
  await books.execute(
    'INSERT INTO opening_balance (year_id, account_code, amount_paise) ' +
      "SELECT $1, json_extract(value, '$.code'), json_extract(value, '$.amount') FROM json_each($2) WHERE true " +
      'ON CONFLICT (year_id, account_code) DO UPDATE SET amount_paise = excluded.amount_paise',
    [yearId, JSON.stringify(list)],
  );
}
