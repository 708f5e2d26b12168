// A row taller than any page (a very long narration) is cut into pieces that each fit: the text of
// its longest cell is shared out word by word, the first piece keeping every other cell, the
// amounts and the balance, the later pieces only the rest of that text.
import type { ReportColumn, ReportRow } from '../../state/report';

/** Words longer than this are cut, so that a text without spaces can be shared out too. */
const LONGEST_WORD = 24;

interface Token {
  /** 0: the main line, 1: the smaller second line. */
  line: 0 | 1;
  text: string;
}

function graphemes(text: string): string[] {
  if (typeof Intl !== 'undefined' && 'Segmenter' in Intl) {
    return Array.from(
      new Intl.Segmenter(undefined, { granularity: 'grapheme' }).segment(text),
      (s) => s.segment,
    );
  }
  return Array.from(text);
}

function tokensOf(text: string): Token[] {
  const cut = text.indexOf('\n');
  const main = cut < 0 ? text : text.slice(0, cut);
  const second = cut < 0 ? '' : text.slice(cut + 1).replace(/\n/g, ' ');
  const tokens: Token[] = [];
  ([main, second] as const).forEach((line, index) => {
    for (const word of line.split(/(?<=\s)/)) {
      if (word === '') continue;
      const parts = graphemes(word);
      for (let i = 0; i < parts.length; i += LONGEST_WORD) {
        tokens.push({ line: index as 0 | 1, text: parts.slice(i, i + LONGEST_WORD).join('') });
      }
    }
  });
  return tokens;
}

function textOf(tokens: readonly Token[]): string {
  const main = tokens
    .filter((t) => t.line === 0)
    .map((t) => t.text)
    .join('')
    .trimEnd();
  const second = tokens
    .filter((t) => t.line === 1)
    .map((t) => t.text)
    .join('')
    .trimEnd();
  return second === '' ? main : `${main}\n${second}`;
}

/**
 * The pieces of `row`, each at most `limit` high as `measure` finds, with their heights. A row
 * that fits, or that has no text to share out, is its own single piece.
 */
export function splitTallRow(
  columns: readonly ReportColumn[],
  row: ReportRow,
  limit: number,
  measure: (row: ReportRow) => number,
): { row: ReportRow; height: number }[] {
  const whole = measure(row);
  const key = columns
    .filter((c) => !c.right)
    .map((c) => c.key)
    .reduce<string | null>(
      (best, k) => ((row.cells[k]?.length ?? 0) > (best ? (row.cells[best]?.length ?? 0) : 0) ? k : best),
      null,
    );
  const tokens = key === null ? [] : tokensOf(row.cells[key] ?? '');
  if (whole <= limit || key === null || tokens.length < 2) return [{ row, height: whole }];

  const pieceOf = (from: number, to: number): ReportRow => {
    const text = textOf(tokens.slice(from, to));
    return from === 0
      ? { ...row, cells: { ...row.cells, [key]: text } }
      : {
          cells: { [key]: text },
          ...(row.strong ? { strong: true } : {}),
          ...(row.struck ? { struck: true } : {}),
        };
  };
  const pieces: { row: ReportRow; height: number }[] = [];
  for (let from = 0; from < tokens.length;) {
    // The most tokens that fit, found by halving; at least one, so that the pieces always end.
    let fits = 1;
    let lo = 2;
    let hi = tokens.length - from;
    let fitHeight = measure(pieceOf(from, from + 1));
    while (lo <= hi) {
      const mid = (lo + hi) >> 1;
      const height = measure(pieceOf(from, from + mid));
      if (height <= limit) {
        fits = mid;
        fitHeight = height;
        lo = mid + 1;
      } else hi = mid - 1;
    }
    pieces.push({ row: pieceOf(from, from + fits), height: fitHeight });
    from += fits;
  }
  return pieces;
}
