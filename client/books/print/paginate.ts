// Page breaking, as pure functions of measured heights (CSS pixels).
//
// A table runs over as many pages as it needs: the first page has the full head, the others the
// short one and a "Brought forward" row; every page but the last ends with "Carried forward"; the
// last page also holds the ending (the totals and the signature block).
//
// A sheet (two sides side by side) that fits stays on one page. One that does not continues both
// sides side by side on further pages, each page with the short head and the side headings, and a
// page that starts inside a group repeats that group's heading; the totals and the signature are on
// the last page. There are no carry rows on a sheet.

/** Millimetres in CSS pixels (96 to the inch). */
export const mm = (millimetres: number) => (millimetres / 25.4) * 96;

/** The height inside a page's 12 mm margins, less a few pixels for rounding. */
export const USABLE_HEIGHT = mm(297 - 24) - 6;

export interface TableMeasures {
  usable: number;
  /** The full head with the table's heading row. */
  fullHead: number;
  /** The short head with the table's heading row. */
  shortHead: number;
  /** One carry row; 0 for a report without carry rows. */
  carry: number;
  footer: number;
  /** The totals and the signature block. */
  ending: number;
}

/** The rows [start, end) of one page. */
export interface PageSpan {
  start: number;
  end: number;
}

/** Room for rows on a page of a table: no brought-forward row on the first page. */
export function tableRoom(m: TableMeasures, page: number): number {
  return m.usable - (page === 0 ? m.fullHead : m.shortHead + m.carry) - m.footer;
}

/**
 * The tallest row a page can take with its carried-forward row on any page; a taller row must be
 * split before it is placed, or it would run off the paper.
 */
export function tallestRow(m: TableMeasures): number {
  return Math.min(tableRoom(m, 0), tableRoom(m, 1)) - m.carry;
}

/**
 * Breaks a table into pages as its row heights arrive, so that the pages closed so far can be
 * counted while the rest is still being measured. `finish` settles the last pages.
 */
export class TablePaginator {
  private readonly heights: number[] = [];
  private readonly pages: PageSpan[] = [];
  private start = 0;
  private used = 0;

  constructor(private readonly m: TableMeasures) {}

  /** Pages closed so far. */
  get closed(): number {
    return this.pages.length;
  }

  push(height: number): void {
    const room = tableRoom(this.m, this.pages.length);
    const count = this.heights.length;
    if (count > this.start && this.used + height + this.m.carry > room) {
      this.pages.push({ start: this.start, end: count });
      this.start = count;
      this.used = 0;
    }
    this.heights.push(height);
    this.used += height;
  }

  /**
   * The pages. A page takes rows while they fit with one carried-forward row (at least one row).
   * The last page must also hold the ending: its last rows move to a following page until it fits;
   * when even one row and the ending do not fit, the page keeps its rows and one more page holds
   * only the brought-forward row and the ending. No rows give one page.
   */
  finish(): PageSpan[] {
    const { m, heights } = this;
    const pages = [...this.pages];
    const n = heights.length;
    if (n === 0) return [{ start: 0, end: 0 }];
    let start = this.start;
    for (;;) {
      const room = tableRoom(m, pages.length);
      let end = start;
      let used = 0;
      while (end < n && (end === start || used + (heights[end] as number) + m.carry <= room)) {
        used += heights[end++] as number;
      }
      if (end < n) {
        pages.push({ start, end });
        start = end;
        continue;
      }
      let keep = n;
      while (used + m.ending > room && keep - start > 1) used -= heights[--keep] as number;
      if (used + m.ending <= room) {
        pages.push({ start, end: keep });
        if (keep === n) return pages;
        start = keep;
        continue;
      }
      pages.push({ start, end: n }, { start: n, end: n });
      return pages;
    }
  }
}

export function paginateTable(heights: readonly number[], m: TableMeasures): PageSpan[] {
  const paginator = new TablePaginator(m);
  for (const height of heights) paginator.push(height);
  return paginator.finish();
}

// ---- sheets

export interface SheetMeasures {
  usable: number;
  fullHead: number;
  shortHead: number;
  /** The banner with its spacing; 0 without one. */
  banner: number;
  footer: number;
  /** The side heading row. */
  sideHead: number;
  /** A side's total row. */
  total: number;
  /** The signature block. */
  ending: number;
}

export interface SheetSideRows {
  heights: readonly number[];
  /** Per row: the index of the group heading it belongs to (its own index for a heading), or -1. */
  groups: readonly number[];
}

/** One side's rows on a page; `continued` is the group heading repeated at its top, or -1. */
export interface SideSpan extends PageSpan {
  continued: number;
}

export interface SheetPage {
  left: SideSpan;
  right: SideSpan;
}

export function sheetRoom(m: SheetMeasures, page: number): number {
  return m.usable - (page === 0 ? m.fullHead + m.banner : m.shortHead) - m.footer - m.sideHead;
}

const isHeading = (side: SheetSideRows, i: number) => side.groups[i] === i;

/** The group heading a page starting at row `start` repeats: the heading of a group begun earlier. */
function continuedGroup(side: SheetSideRows, start: number): number {
  if (start >= side.heights.length) return -1;
  const group = side.groups[start] as number;
  return group >= 0 && group < start ? group : -1;
}

/**
 * One side's pages. With `reserve`, the last page must also hold that much (the total row and the
 * signature): rows move to a following page as in a table, and when even one row does not fit
 * with it, one more page without rows is added. A group heading never ends a page of its own side
 * while rows follow it.
 */
function paginateSide(side: SheetSideRows, m: SheetMeasures, reserve: number): SideSpan[] {
  const { heights } = side;
  const n = heights.length;
  const pages: SideSpan[] = [];
  const span = (start: number, end: number): SideSpan => ({
    start,
    end,
    continued: continuedGroup(side, start),
  });
  let start = 0;
  for (;;) {
    const room = sheetRoom(m, pages.length);
    const repeated = continuedGroup(side, start);
    const head = repeated >= 0 ? (heights[repeated] as number) : 0;
    let end = start;
    let used = head;
    while (end < n && (end === start || used + (heights[end] as number) <= room))
      used += heights[end++] as number;
    if (end < n) {
      if (end - start > 1 && isHeading(side, end - 1)) end--;
      pages.push(span(start, end));
      start = end;
      continue;
    }
    let keep = n;
    while (used + reserve > room && keep - start > 1) {
      used -= heights[--keep] as number;
      while (keep - start > 1 && isHeading(side, keep - 1)) used -= heights[--keep] as number;
    }
    if (used + reserve <= room) {
      pages.push(span(start, keep));
      if (keep === n) return pages;
      start = keep;
      continue;
    }
    pages.push(span(start, n), span(n, n));
    return pages;
  }
}

function sideFits(
  side: SheetSideRows,
  m: SheetMeasures,
  pages: readonly SideSpan[],
  reserve: number,
): boolean {
  const last = pages[pages.length - 1] as SideSpan;
  let used = last.continued >= 0 ? (side.heights[last.continued] as number) : 0;
  for (let i = last.start; i < last.end; i++) used += side.heights[i] as number;
  return used + reserve <= sheetRoom(m, pages.length - 1);
}

/**
 * The pages of a sheet. Each side runs over its pages independently; the sheet has as many pages
 * as its longer side; the last page holds both totals and the signature.
 */
export function paginateSheet(left: SheetSideRows, right: SheetSideRows, m: SheetMeasures): SheetPage[] {
  const reserve = m.total + m.ending;
  let pagesL = paginateSide(left, m, 0);
  let pagesR = paginateSide(right, m, 0);
  const last = Math.max(pagesL.length, pagesR.length);
  if (pagesL.length === last && !sideFits(left, m, pagesL, reserve)) pagesL = paginateSide(left, m, reserve);
  else if (pagesR.length === last && !sideFits(right, m, pagesR, reserve))
    pagesR = paginateSide(right, m, reserve);
  const count = Math.max(pagesL.length, pagesR.length);
  const at = (pages: SideSpan[], side: SheetSideRows, i: number): SideSpan =>
    pages[i] ?? { start: side.heights.length, end: side.heights.length, continued: -1 };
  return Array.from({ length: count }, (_, i) => ({
    left: at(pagesL, left, i),
    right: at(pagesR, right, i),
  }));
}
