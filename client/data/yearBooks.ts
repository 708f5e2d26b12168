// The year's books {accounts, openings, vouchers}: the input of every computation of balances and
// statements, read by three statements in parallel. A loader keeps a screen's copy current: it
// reads again whenever the year in view or the data version changes, and drops any result that
// arrives after a newer request or after the screen was left.

import type { Connection } from './connection';
import { booksConnection } from './connections';
import { failureText } from './connection';
import { listAccounts } from './ops/accounts';
import { readOpenings } from './ops/openings';
import { readYearVouchers } from './ops/vouchers';
import type { YearBooks } from './types';

/** The year's books; with no year in view, the chart alone. */
export async function readYearBooks(books: Connection, yearId: number | null): Promise<YearBooks> {
  if (yearId === null) return { accounts: await listAccounts(books), openings: new Map(), vouchers: [] };
  const [accounts, openings, vouchers] = await Promise.all([
    listAccounts(books),
    readOpenings(books, yearId),
    readYearVouchers(books, yearId),
  ]);
  return { accounts, openings, vouchers };
}

export type LoadState<T> =
  { status: 'loading' } | { status: 'ready'; value: T } | { status: 'error'; error: string };

/**
 * Reads the value for a key and reports its states. `show(key, version)` reads again only when the
 * key or the version differs from the last request; `leave()` ends the loader, after which nothing
 * more is reported.
 */
export class Loader<K, T> {
  private request = 0;
  private last: { key: K; version: number } | null = null;
  private left = false;

  constructor(
    private readonly read: (key: K) => Promise<T>,
    private readonly report: (state: LoadState<T>) => void,
  ) {}

  show(key: K, version: number): void {
    if (this.left || (this.last && Object.is(this.last.key, key) && this.last.version === version)) return;
    this.last = { key, version };
    const request = ++this.request;
    const current = () => !this.left && request === this.request;
    this.report({ status: 'loading' });
    this.read(key).then(
      (value) => {
        if (current()) this.report({ status: 'ready', value });
      },
      (failure: unknown) => {
        if (current()) this.report({ status: 'error', error: failureText(failure) });
      },
    );
  }

  leave(): void {
    this.left = true;
  }
}

/** A loader of the year's books from the shared books connection. */
export function yearBooksLoader(
  report: (state: LoadState<YearBooks>) => void,
): Loader<number | null, YearBooks> {
  return new Loader(async (yearId) => readYearBooks(await booksConnection(), yearId), report);
}
