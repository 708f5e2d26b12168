import { describe, expect, it } from 'vitest';
import { pageRows, pageSpan } from './paging';

describe('page span', () => {
  it.each([
    [42, 10, 5, { page: 5, pages: 5, first: 41, last: 42 }],
    [42, 10, 9, { page: 5, pages: 5, first: 41, last: 42 }],
    [42, 10, 0, { page: 1, pages: 5, first: 1, last: 10 }],
    [42, 10, Number.NaN, { page: 1, pages: 5, first: 1, last: 10 }],
    [40, 10, 4, { page: 4, pages: 4, first: 31, last: 40 }],
    [0, 10, 3, { page: 1, pages: 1, first: 1, last: 0 }],
  ])('%i rows, %i a page, page %i asked', (total, size, asked, span) => {
    expect(pageSpan(total, size, asked)).toEqual(span);
  });

  it('takes the rows of the page, and none of an empty list', () => {
    const rows = Array.from({ length: 42 }, (_, i) => i + 1);
    expect(pageRows(rows, pageSpan(42, 10, 5))).toEqual([41, 42]);
    expect(pageRows([], pageSpan(0, 10, 1))).toEqual([]);
  });
});
