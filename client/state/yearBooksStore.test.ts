// The shared books' keys and order rules, with reads whose answers the test releases in any order.
import { describe, expect, it } from 'vitest';
import { account, voucher } from '../data/books.fixture';
import type { YearBooks } from '../data/types';
import { type BooksKey, YearBooksStore, type YearBooksView } from './yearBooksStore';

const chart = [account(101, 'income'), account(1999, 'cash')];
/** Books whose cash closing tells which read they came from. */
const booksWith = (cash: number): YearBooks => ({
  accounts: chart,
  openings: new Map([[1999, cash]]),
  vouchers: [],
});

function deferredReads() {
  const reads: {
    file: string;
    yearId: number | null;
    answer: (b: YearBooks) => void;
    fail: (e: unknown) => void;
  }[] = [];
  const read = (file: string, yearId: number | null) =>
    new Promise<YearBooks>((answer, fail) => {
      reads.push({ file, yearId, answer, fail });
    });
  return { read, reads };
}

const settle = () => new Promise((r) => setTimeout(r, 0));
const key = (dataVersion: number, yearId: number | null = 1, file = 'vahro.db'): BooksKey => ({
  file,
  yearId,
  dataVersion,
});
const cashOf = (view: YearBooksView) => view.held?.balances.get(1999)?.closing ?? null;

function storeWithReader() {
  const { read, reads } = deferredReads();
  const failures: [string, boolean][] = [];
  const store = new YearBooksStore(read, (error, kept) => failures.push([error, kept]));
  return { store, reads, failures };
}

describe('the shared books', () => {
  it('reads once per key, shared by every subscriber, and only while someone subscribes', async () => {
    const { store, reads } = storeWithReader();
    store.show(key(1));
    expect(reads).toHaveLength(0);
    const stop = [store.subscribe(() => undefined), store.subscribe(() => undefined)];
    store.show(key(1));
    expect(reads.map((r) => [r.file, r.yearId])).toEqual([['vahro.db', 1]]);
    reads[0]!.answer(booksWith(500));
    await settle();
    stop.forEach((s) => s());
    // Leaving and coming back to the same key reads nothing again.
    store.subscribe(() => undefined);
    expect(reads).toHaveLength(1);
    expect(cashOf(store.getSnapshot())).toBe(500);
  });

  it('keeps the books on show while a reload runs, and keeps them when it fails', async () => {
    const { store, reads, failures } = storeWithReader();
    store.subscribe(() => undefined);
    store.show(key(1));
    reads[0]!.answer(booksWith(500));
    await settle();
    store.show(key(2));
    expect([store.getSnapshot().reading, cashOf(store.getSnapshot())]).toEqual([true, 500]);
    reads[1]!.fail('error returned from database: disk I/O error');
    await settle();
    expect(store.getSnapshot()).toMatchObject({
      reading: false,
      error: 'error returned from database: disk I/O error',
    });
    expect(cashOf(store.getSnapshot())).toBe(500);
    expect(failures).toEqual([['error returned from database: disk I/O error', true]]);
    store.show(key(3));
    reads[2]!.answer(booksWith(700));
    await settle();
    expect([cashOf(store.getSnapshot()), store.getSnapshot().error]).toEqual([700, null]);
  });

  it('drops the answer of an older key, whatever order the answers come in', async () => {
    const { store, reads } = storeWithReader();
    store.subscribe(() => undefined);
    store.show(key(1));
    store.show(key(2));
    reads[1]!.answer(booksWith(200));
    reads[0]!.answer(booksWith(100));
    await settle();
    expect(cashOf(store.getSnapshot())).toBe(200);
  });

  it.each([
    ['another year', key(2, 2)],
    ['another file', key(2, 1, 'org-002.db')],
    ['no organisation', null],
  ])('shows nothing of the old books for %s, and drops their reads in flight', async (_, next) => {
    const { store, reads } = storeWithReader();
    store.subscribe(() => undefined);
    store.show(key(1));
    reads[0]!.answer(booksWith(100));
    await settle();
    store.show(key(2));
    store.show(next);
    expect(store.getSnapshot().held).toBeNull();
    reads[1]!.answer(booksWith(200));
    await settle();
    expect(store.getSnapshot().held).toBeNull();
  });

  it('merges a derived value at once, and the next reload replaces it', async () => {
    const { store, reads } = storeWithReader();
    store.subscribe(() => undefined);
    store.show(key(1));
    reads[0]!.answer(booksWith(0));
    await settle();
    const saved = voucher(1, '2025-04-10', 1999, 101, 300);
    const merge = (books: YearBooks): YearBooks => ({
      ...books,
      vouchers: [...books.vouchers.filter((v) => v.id !== saved.id), saved],
    });
    store.replace(merge);
    store.replace(merge);
    expect(cashOf(store.getSnapshot())).toBe(300);
    store.show(key(2));
    reads[1]!.answer({ ...booksWith(0), vouchers: [saved, voucher(2, '2025-04-11', 1999, 101, 50)] });
    await settle();
    expect(cashOf(store.getSnapshot())).toBe(350);
  });

  it('reports books whose balances cannot be computed as a failed read', async () => {
    const { store, reads, failures } = storeWithReader();
    store.subscribe(() => undefined);
    store.show(key(1));
    reads[0]!.answer({ ...booksWith(0), vouchers: [voucher(7, '2025-04-10', 1999, 999, 100)] });
    await settle();
    expect(store.getSnapshot()).toEqual({
      held: null,
      reading: false,
      error: 'voucher 7 uses unknown account 999',
    });
    expect(failures).toEqual([['voucher 7 uses unknown account 999', false]]);
  });
});
