// The one copy of the year's books the whole client reads: the chart, the year's openings and its
// vouchers of the organisation and year in view, with every account's balance computed once per
// load. Screens, the header's bell and the home cards subscribe to it; nothing loads a year of
// its own.
//
// The books are keyed by (books file, year, data version). A new key starts one read, shared by
// every subscriber, and only while someone subscribes; a key read before is not read again. While
// a reload (a new data version of the same file and year) runs, the books held stay on show, and a
// failed reload keeps them and reports the failure. A change of file or year drops them at once:
// another year's figures are never shown as this year's. A result that arrives after a newer key
// was asked for is dropped.
import { type Balances, balancesOf } from '../data/balances';
import { failureText } from '../data/connection';
import type { YearBooks } from '../data/types';

export interface BooksKey {
  file: string;
  /** The year in view; null reads the chart alone. */
  yearId: number | null;
  dataVersion: number;
}

export interface HeldBooks {
  key: BooksKey;
  books: YearBooks;
  /** Every account's balance over the books (normal-side opening and closing). */
  balances: Balances;
}

export interface YearBooksView {
  /** The books on show, or null before the first read of this file and year has come back. */
  held: HeldBooks | null;
  /** A read is under way; the books held stay on show meanwhile. */
  reading: boolean;
  /** The failure of the newest read, until a later read succeeds. */
  error: string | null;
}

export type BooksReader = (file: string, yearId: number | null) => Promise<YearBooks>;

/**
 * A change to the books held, such as a record just saved merged in. `balances`, when it has one,
 * gives the balances after the change from those held (null: compute them again); without it they
 * are computed again over the changed books.
 */
export type BooksChange = ((books: YearBooks) => YearBooks) & {
  balances?: (held: HeldBooks) => Balances | null;
};

export function sameKey(a: BooksKey | null, b: BooksKey | null): boolean {
  if (a === null || b === null) return a === b;
  return a.file === b.file && a.yearId === b.yearId && a.dataVersion === b.dataVersion;
}

/** The same file and year: a newer data version of them is a reload. */
export function sameYear(a: BooksKey, b: BooksKey): boolean {
  return a.file === b.file && a.yearId === b.yearId;
}

function withBalances(key: BooksKey, books: YearBooks): HeldBooks {
  return { key, books, balances: balancesOf(books.accounts, books.openings, books.vouchers) };
}

const EMPTY: YearBooksView = { held: null, reading: false, error: null };

export class YearBooksStore {
  private view: YearBooksView = EMPTY;
  /** The books the client has in view now. */
  private wanted: BooksKey | null = null;
  /** The key of the newest read started; results of any other are dropped. */
  private requested: BooksKey | null = null;
  private readonly listeners = new Set<() => void>();

  /**
   * `read` loads one year's books; `onFailure` hears of every failed read, with `kept` true when
   * older books of the same year stay on show.
   */
  constructor(
    private readonly read: BooksReader,
    private readonly onFailure: (error: string, kept: boolean) => void = () => undefined,
  ) {}

  subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    this.readWhenDue();
    return () => void this.listeners.delete(listener);
  };

  getSnapshot = (): YearBooksView => this.view;

  /** The books in view: a file, its year and the data version; null when no organisation is open. */
  show(key: BooksKey | null): void {
    if (sameKey(key, this.wanted)) return;
    this.wanted = key;
    const other = (k: BooksKey | null) => k !== null && (key === null || !sameYear(k, key));
    if (other(this.view.held?.key ?? null) || other(this.requested)) {
      // Another file or year: nothing of the old one may show, and its reads in flight are dropped.
      this.requested = null;
      this.set(EMPTY);
    }
    this.readWhenDue();
  }

  /**
   * Replaces the books held by a value derived from them, such as a record just saved merged in,
   * and computes the balances again. The reload that follows a write replaces the merged books in
   * turn, so `derive` must give the same result when the record is already there (replace by id,
   * never append blindly).
   */
  replace(derive: BooksChange): void {
    const held = this.view.held;
    if (held === null) return;
    const books = derive(held.books);
    const balances = derive.balances?.(held) ?? null;
    this.set({
      ...this.view,
      held: balances ? { key: held.key, books, balances } : withBalances(held.key, books),
    });
  }

  private readWhenDue(): void {
    const key = this.wanted;
    if (key === null || this.listeners.size === 0 || sameKey(this.requested, key)) return;
    this.requested = key;
    this.set({ ...this.view, reading: true });
    const current = () => sameKey(this.requested, key);
    this.read(key.file, key.yearId).then(
      (books) => {
        if (!current()) return;
        let held: HeldBooks;
        try {
          held = withBalances(key, books);
        } catch (e) {
          this.failed(e);
          return;
        }
        this.set({ held, reading: false, error: null });
      },
      (e: unknown) => {
        if (current()) this.failed(e);
      },
    );
  }

  private failed(e: unknown): void {
    const error = failureText(e);
    this.set({ ...this.view, reading: false, error });
    this.onFailure(error, this.view.held !== null);
  }

  private set(view: YearBooksView): void {
    this.view = view;
    for (const listener of [...this.listeners]) listener();
  }
}
