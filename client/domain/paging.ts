// Pages of a list: which rows a page holds, and the page sizes the pagers offer. Pure.

export interface PageSpan {
  page: number;
  pages: number;
  /** 1-based numbers of the first and last row of the page; `first` > `last` when there is none. */
  first: number;
  last: number;
}

/** The page asked for, bounded to 1..pages, and the rows it holds; no rows gives page 1 of 1. */
export function pageSpan(total: number, size: number, asked: number): PageSpan {
  const pages = Math.max(1, Math.ceil(total / size));
  const page = Math.min(Math.max(1, Math.trunc(asked) || 1), pages);
  return { page, pages, first: (page - 1) * size + 1, last: Math.min(total, page * size) };
}

/** The rows of one page of a list. */
export function pageRows<T>(rows: readonly T[], span: PageSpan): readonly T[] {
  return span.first > span.last ? [] : rows.slice(span.first - 1, span.last);
}

/** The page sizes every pager offers. */
export const PAGE_SIZES = [10, 20, 50, 100] as const;
export type PageSize = (typeof PAGE_SIZES)[number];
