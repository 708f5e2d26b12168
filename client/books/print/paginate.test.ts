import { describe, expect, it } from 'vitest';
import {
  paginateSheet,
  paginateTable,
  type SheetMeasures,
  type SheetSideRows,
  TablePaginator,
  tableRoom,
  type TableMeasures,
} from './paginate';

// Rooms: the first page 870, every later page 900 (its short head and brought-forward row).
const m: TableMeasures = { usable: 1000, fullHead: 100, shortHead: 50, carry: 20, footer: 30, ending: 150 };
const rows = (count: number, height = 20) => Array<number>(count).fill(height);

describe('breaking a table into pages', () => {
  it.each([
    ['no rows: one page with the totals', [], [[0, 0]]],
    ['one row with its totals on one page', [10], [[0, 1]]],
    // 42 rows of 20 fill page 1 with a carried-forward row, but not with the 150 of the ending:
    // rows move until 720 + 150 fit, and the moved six begin the last page.
    [
      'rows move when the ending does not fit',
      rows(42),
      [
        [0, 36],
        [36, 42],
      ],
    ],
    [
      'a row that does not fit begins the next page',
      rows(43),
      [
        [0, 42],
        [42, 43],
      ],
    ],
    // A tall last row cannot share its page with the ending: a final page holds only the
    // brought-forward row, the totals and the signature.
    [
      'one row and the ending do not fit',
      [...rows(42), 800],
      [
        [0, 42],
        [42, 43],
        [43, 43],
      ],
    ],
    // Moving rows cannot help when the first row alone leaves no room: the page keeps them all.
    [
      'the page keeps its rows when even one would not do',
      [...rows(42), 800, 60],
      [
        [0, 42],
        [42, 44],
        [44, 44],
      ],
    ],
    [
      'a row taller than the room still takes a page of its own',
      [900, 10],
      [
        [0, 1],
        [1, 2],
      ],
    ],
  ])('%s', (_name, heights, expected) => {
    expect(paginateTable(heights, m).map((p) => [p.start, p.end])).toEqual(expected);
  });

  it('leaves room for a carry row only where there are carry rows', () => {
    const noCarry = { ...m, carry: 0 };
    // 870 / 20: 43 rows fit without a carried-forward row, 42 with one.
    expect(paginateTable(rows(44), noCarry)[0]).toEqual({ start: 0, end: 43 });
    expect(paginateTable(rows(44), m)[0]).toEqual({ start: 0, end: 42 });
  });

  it('keeps every page within the paper, whatever the heights', () => {
    let seed = 7;
    const random = () => (seed = (seed * 16807) % 2147483647) / 2147483647;
    for (let run = 0; run < 200; run++) {
      const heights = Array.from(
        { length: Math.floor(random() * 300) },
        () => 10 + Math.floor(random() * 120),
      );
      const pages = paginateTable(heights, m);
      expect(pages[0]?.start).toBe(0);
      for (let p = 0; p < pages.length; p++) {
        const page = pages[p]!;
        if (p > 0) expect(page.start).toBe(pages[p - 1]!.end);
        const used = heights.slice(page.start, page.end).reduce((a, b) => a + b, 0);
        const last = p === pages.length - 1;
        expect(used + (last ? m.ending : m.carry)).toBeLessThanOrEqual(tableRoom(m, p));
        if (!last) expect(page.end).toBeGreaterThan(page.start);
      }
      expect(pages.at(-1)!.end).toBe(heights.length);
    }
  });

  it('counts closed pages while the heights arrive, and ends as a single pass does', () => {
    const heights = [...rows(100, 25), 300, ...rows(60, 15)];
    const paginator = new TablePaginator(m);
    const closed: number[] = [];
    for (const h of heights) {
      paginator.push(h);
      closed.push(paginator.closed);
    }
    expect(closed.at(-1)).toBeGreaterThanOrEqual(2);
    expect(closed).toEqual([...closed].sort((a, b) => a - b));
    expect(paginator.finish()).toEqual(paginateTable(heights, m));
  });
});

// Side rooms: the first page 850, later pages 900; total row and signature need 100.
const s: SheetMeasures = {
  usable: 1000,
  fullHead: 100,
  shortHead: 50,
  banner: 0,
  footer: 30,
  sideHead: 20,
  total: 20,
  ending: 80,
};

/** A side of groups, each a heading followed by its items; every row 20 high. */
function side(...groupSizes: number[]): SheetSideRows {
  const heights: number[] = [];
  const groups: number[] = [];
  for (const size of groupSizes) {
    const heading = heights.length;
    for (let i = 0; i <= size; i++) {
      heights.push(20);
      groups.push(heading);
    }
  }
  return { heights, groups };
}

const spans = (pages: ReturnType<typeof paginateSheet>) =>
  pages.map((p) => [
    [p.left.start, p.left.end, p.left.continued],
    [p.right.start, p.right.end, p.right.continued],
  ]);

describe('breaking a sheet into pages', () => {
  it('keeps a sheet that fits on one page', () => {
    expect(spans(paginateSheet(side(5, 3), side(10), s))).toEqual([
      [
        [0, 10, -1],
        [0, 11, -1],
      ],
    ]);
  });

  it('continues both sides side by side, repeating the heading of a continuing group', () => {
    // Left: 60 rows (two groups of 29 items); page 1 holds 850 / 20 = 42 rows.
    const pages = paginateSheet(side(29, 29), side(4), s);
    expect(spans(pages)).toEqual([
      [
        [0, 42, -1],
        [0, 5, -1],
      ],
      [
        [42, 60, 30],
        [5, 5, -1],
      ],
    ]);
  });

  it('never leaves a group heading at the foot of a page', () => {
    // Row 42 would be the first row on page 2, and row 41 is the second group's heading.
    const pages = paginateSheet(side(40, 10), side(1), s);
    expect(pages[0]!.left).toEqual({ start: 0, end: 41, continued: -1 });
    expect(pages[1]!.left).toEqual({ start: 41, end: 52, continued: -1 });
  });

  it('moves rows on when the totals and signature do not fit below the last ones', () => {
    // 40 rows fit page 1 (800 of 850), but not with the 100 of the total and signature.
    const pages = paginateSheet(side(39), side(39), s);
    expect(pages).toHaveLength(2);
    expect(pages[0]!.left).toEqual({ start: 0, end: 37, continued: -1 });
    expect(pages[1]!.left).toEqual({ start: 37, end: 40, continued: 0 });
    // Only the side whose rows reach the last page had to give way; the other keeps its page.
    expect(pages[0]!.right).toEqual({ start: 0, end: 40, continued: -1 });
    expect(pages[1]!.right).toEqual({ start: 40, end: 40, continued: -1 });
  });

  it('gives the first page less room when a banner stands above the sides', () => {
    const withBanner = { ...s, banner: 100 };
    expect(paginateSheet(side(36), side(1), s)).toHaveLength(1);
    expect(paginateSheet(side(36), side(1), withBanner)).toHaveLength(2);
  });
});
