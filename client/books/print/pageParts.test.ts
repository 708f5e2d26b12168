import { describe, expect, it } from 'vitest';
import type { ReportColumn } from '../../state/report';
import { tableRow } from './pageParts';

const columns: ReportColumn[] = [{ key: 'narr', heading: 'Narration', width: 100 }];

describe('a printed cell', () => {
  it.each([
    ['Rent', '<td>Rent</td>'],
    ['Rent\nCash', '<td>Rent<span class="pp-second">Cash</span></td>'],
    // A text of several lines keeps every line: those after the first join the second line.
    ['Rent\nfor May\nCash', '<td>Rent<span class="pp-second">for May Cash</span></td>'],
  ])('%j', (text, cell) => {
    expect(tableRow(columns, { cells: { narr: text } })).toContain(cell);
  });
});
