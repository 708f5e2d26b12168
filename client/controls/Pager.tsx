// The pager under a long table: rows per page (10, 20, 50, 100), the range shown, and First,
// Previous, "Page n of m", Next, Last. The small form above a table (when there is more than one
// page) has the range and Previous / Next only.
import { useId } from 'react';
import { type PageSpan, PAGE_SIZES, type PageSize } from '../domain/paging';
import { fill, type TextTable } from '../text/catalogue';
import './kit.css';

export interface PagerProps {
  t: TextTable;
  span: PageSpan;
  total: number;
  size: PageSize;
  onPage: (page: number) => void;
  onSize?: (size: PageSize) => void;
  /** The small pager above the table. */
  compact?: boolean;
}

export function Pager({ t, span, total, size, onPage, onSize, compact = false }: PagerProps) {
  const id = useId();
  const range = total > 0 ? fill(t.showingRange, { from: span.first, to: span.last, total }) : null;
  const first = span.page <= 1;
  const last = span.page >= span.pages;
  const go = (page: number) => () => onPage(page);
  if (compact) {
    return (
      <nav className="pager compact" aria-label={t.pagerTopLabel}>
        {range ? <span className="pager-range">{range}</span> : null}
        <button type="button" className="btn small" disabled={first} onClick={go(span.page - 1)}>
          {`‹ ${t.pagePrevious}`}
        </button>
        <button type="button" className="btn small" disabled={last} onClick={go(span.page + 1)}>
          {`${t.pageNext} ›`}
        </button>
      </nav>
    );
  }
  return (
    <nav className="pager" aria-label={t.pagerLabel}>
      {onSize ? (
        <span className="pager-size">
          <label htmlFor={`${id}-size`}>{t.rowsPerPage}</label>
          <select
            id={`${id}-size`}
            value={size}
            onChange={(event) => onSize(Number(event.target.value) as PageSize)}
          >
            {PAGE_SIZES.map((s) => (
              <option key={s} value={s}>
                {s}
              </option>
            ))}
          </select>
        </span>
      ) : null}
      {range ? <span className="pager-range">{range}</span> : null}
      <span className="pager-steps">
        <button type="button" className="btn small" disabled={first} onClick={go(1)}>
          {t.pageFirst}
        </button>
        <button type="button" className="btn small" disabled={first} onClick={go(span.page - 1)}>
          {t.pagePrevious}
        </button>
        <span className="pager-page" aria-live="polite">
          {fill(t.pageOf, { n: span.page, total: span.pages })}
        </span>
        <button type="button" className="btn small" disabled={last} onClick={go(span.page + 1)}>
          {t.pageNext}
        </button>
        <button type="button" className="btn small" disabled={last} onClick={go(span.pages)}>
          {t.pageLast}
        </button>
      </span>
    </nav>
  );
}
