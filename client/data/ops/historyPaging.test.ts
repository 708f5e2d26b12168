// A history of 1,000,000 books entries and 100,000 PC entries against the real host: pages found
// by their keys agree with the order worked out from the fixture's formulas, forward and back from
// the first page, a middle page and the last page, over every entry and over kinds of one and of
// two entities.

import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { Connection } from '../connection';
import { openOtherBooks, systemConnection } from '../connections';
import { startTestHost } from '../testHost';
import {
  type HistoryKind,
  type HistorySource,
  type LogKey,
  type LogPage,
  keyOf,
  organisationHistory,
  readLogPage,
} from './history';
import { expectedHistory, writeLargeLogs } from './largeLogs.fixture';

const host = startTestHost();
const COUNTS = { books: 1_000_000, system: 100_000 };
const SIZE = 20;

let books: Connection;
let source: HistorySource;

beforeAll(async () => {
  const system = await systemConnection();
  books = await openOtherBooks('org-002.db');
  await writeLargeLogs(books, system, COUNTS);
  source = organisationHistory(books, system, 1);
}, 300_000);
afterAll(async () => {
  await books.close();
  await host.stop();
});

const keys = (page: LogPage) => page.rows.map((e) => `${e.source} ${e.id} ${e.at}`);
const want = (expected: readonly LogKey[], from: number) =>
  expected.slice(from, from + SIZE).map((k) => `${k.source} ${k.id} ${k.at}`);

describe('a large history', () => {
  it.each<HistoryKind>(['all', 'accounts', 'signIn'])(
    'pages of kind %s forward and back from the first, a middle and the last page',
    async (kind) => {
      const expected = expectedHistory(COUNTS, kind);
      const total = expected.length;
      const pages = Math.ceil(total / SIZE);
      const filter = { kind };
      const next = (page: LogPage) =>
        readLogPage(source, filter, { to: 'next', page: page.page, after: keyOf(page.rows.at(-1)!) }, SIZE);
      const previous = (page: LogPage) =>
        readLogPage(source, filter, { to: 'previous', page: page.page, before: keyOf(page.rows[0]!) }, SIZE);

      const first = await readLogPage(source, filter, { to: 'first' }, SIZE);
      expect([first.page, first.pages, first.total]).toEqual([1, pages, total]);
      expect(keys(first)).toEqual(want(expected, 0));
      const second = await next(first);
      expect([second.page, second.first, keys(second)]).toEqual([2, SIZE + 1, want(expected, SIZE)]);
      expect(keys(await previous(second))).toEqual(want(expected, 0));

      // A middle page, reached from the key that ends the page before it.
      const middle = Math.floor(pages / 2);
      const before = expected[middle * SIZE - 1]!;
      const atMiddle = await readLogPage(source, filter, { to: 'next', page: middle, after: before }, SIZE);
      expect([atMiddle.page, atMiddle.first, keys(atMiddle)]).toEqual([
        middle + 1,
        middle * SIZE + 1,
        want(expected, middle * SIZE),
      ]);
      expect(keys(await next(atMiddle))).toEqual(want(expected, (middle + 1) * SIZE));
      const back = await previous(atMiddle);
      expect([back.page, keys(back)]).toEqual([middle, want(expected, (middle - 1) * SIZE)]);

      const last = await readLogPage(source, filter, { to: 'last' }, SIZE);
      expect([last.page, last.last, keys(last)]).toEqual([pages, total, want(expected, (pages - 1) * SIZE)]);
      const beforeLast = await previous(last);
      expect([beforeLast.page, keys(beforeLast)]).toEqual([pages - 1, want(expected, (pages - 2) * SIZE)]);
      expect(keys(await next(beforeLast))).toEqual(keys(last));
    },
    120_000,
  );
});
