import { describe, expect, it } from 'vitest';
import type { ReportColumn, ReportRow } from '../../state/report';
import { splitTallRow } from './splitRow';

const columns: ReportColumn[] = [
  { key: 'sr', heading: 'Sr', width: 10 },
  { key: 'narr', heading: 'Narration', width: 70 },
  { key: 'amount', heading: 'Amount', width: 20, right: true, summed: true },
];

/** A row is one line of 10 high for every 20 characters of the longest cell, plus 4. */
const measure = (row: ReportRow) =>
  4 + 10 * Math.max(1, ...Object.values(row.cells).map((text) => Math.ceil(text.length / 20)));

describe('a row taller than a page', () => {
  const words = Array.from({ length: 60 }, (_, i) => `word${String(i).padStart(2, '0')}`);
  const row: ReportRow = {
    cells: {
      sr: '7',
      narr: `${words.slice(0, 50).join(' ')}\n${words.slice(50).join(' ')}`,
      amount: '1,500',
    },
    sums: { amount: 150000 },
    balance: 9,
    strong: true,
  };

  it('is shared out into pieces that fit, the first keeping the amounts', () => {
    const pieces = splitTallRow(columns, row, 100, measure);
    expect(pieces.length).toBeGreaterThan(1);
    for (const piece of pieces) {
      expect(piece.height).toBeLessThanOrEqual(100);
      expect(piece.height).toBe(measure(piece.row));
    }
    const [first, ...rest] = pieces.map((p) => p.row);
    expect(first).toMatchObject({
      cells: { sr: '7', amount: '1,500' },
      sums: { amount: 150000 },
      balance: 9,
    });
    for (const piece of rest) expect(piece).toEqual({ cells: { narr: piece.cells.narr }, strong: true });
    // Every word is printed once, in order, on the line it came from.
    const text = pieces.map((p) => p.row.cells.narr).join('\n');
    expect(text.replace(/\s+/g, ' ').split(' ')).toEqual(words);
    expect(pieces.at(-1)!.row.cells.narr).toContain('word59');
  });

  it('cuts a text without spaces, and leaves a row that fits alone', () => {
    const long = { cells: { narr: 'x'.repeat(500) } };
    const pieces = splitTallRow(columns, long, 60, measure);
    expect(pieces.map((p) => p.row.cells.narr).join('')).toBe('x'.repeat(500));
    expect(Math.max(...pieces.map((p) => p.height))).toBeLessThanOrEqual(60);
    expect(splitTallRow(columns, row, 1000, measure)).toEqual([{ row, height: measure(row) }]);
  });
});
