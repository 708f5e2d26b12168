// The table of every list screen: columns given by the screen, amount columns right-aligned in
// Indian grouping and in the error colour below zero, a loading row before the first rows arrive,
// an empty row when there are none, and only the rows of the current page drawn (the screen keeps
// its whole list; the DOM holds one page). A row click opens the row, unless the user was
// selecting text in it.
import type { ReactNode } from 'react';
import { formatAmount } from '../domain/money';
import { type PageSpan, pageRows } from '../domain/paging';
import './kit.css';

export interface Column<R> {
  id: string;
  /** The heading; amount headings carry `inRupees` ("Opening balance (₹)"). */
  header: ReactNode;
  /** A heading read only by screen readers (an actions column). */
  headerHidden?: boolean;
  /** The cell of a row; an amount column may leave it out. */
  cell?: (row: R) => ReactNode;
  /** An amount column: its paise, shown right-aligned and coloured below zero. */
  amount?: (row: R) => number;
  /** The amount's text; by default the amount in Indian grouping without the symbol. */
  amountText?: (row: R, paise: number) => string;
  /** The row's header cell (the one that names the row). */
  rowHeader?: boolean;
  className?: string;
}

export interface TableProps<R> {
  /** Names the table for screen readers. */
  label: string;
  columns: readonly Column<R>[];
  /** All rows of the list, or null while the first rows are loading. */
  rows: readonly R[] | null;
  rowKey: (row: R) => string | number;
  /** Drawn only these rows; all when left out. */
  span?: PageSpan;
  loadingText: string;
  emptyText: string;
  /** Shown in place of the rows when they could not be read. */
  failureText?: string | null;
  onRowClick?: (row: R) => void;
  rowClassName?: (row: R) => string | undefined;
  className?: string;
}

/** A column of figures that are not amounts (counts, sizes): right-aligned like its heading. */
function isNumberColumn<R>(column: Column<R>): boolean {
  return (column.className ?? '').split(' ').includes('num');
}

/** A press that ends a text selection is not a click on the row. */
export function selectingText(): boolean {
  return (window.getSelection()?.toString() ?? '') !== '';
}

function AmountCell<R>({ column, row }: { column: Column<R>; row: R }) {
  const paise = column.amount?.(row) ?? 0;
  const text = column.amountText ? column.amountText(row, paise) : formatAmount(paise, { symbol: false });
  return (
    <td className={`num${paise < 0 ? ' negative' : ''}${column.className ? ` ${column.className}` : ''}`}>
      {text}
    </td>
  );
}

export function Table<R>({
  label,
  columns,
  rows,
  rowKey,
  span,
  loadingText,
  emptyText,
  failureText,
  onRowClick,
  rowClassName,
  className,
}: TableProps<R>) {
  const shown = rows === null ? null : span ? pageRows(rows, span) : rows;
  const note = (text: string, kind: string) => (
    <tr className={`table-note ${kind}`}>
      <td colSpan={columns.length}>{text}</td>
    </tr>
  );
  return (
    <table
      className={`data-table${className ? ` ${className}` : ''}`}
      aria-label={label}
      aria-busy={rows === null || undefined}
    >
      <thead>
        <tr>
          {columns.map((c) => (
            <th key={c.id} scope="col" className={c.amount || isNumberColumn(c) ? 'num' : undefined}>
              {c.headerHidden ? <span className="sr-only">{c.header}</span> : c.header}
            </th>
          ))}
        </tr>
      </thead>
      <tbody>
        {failureText && shown === null
          ? note(failureText, 'failure')
          : shown === null
            ? note(loadingText, 'loading')
            : shown.length === 0
              ? note(emptyText, 'empty')
              : shown.map((row) => (
                  <tr
                    key={rowKey(row)}
                    className={
                      [onRowClick ? 'clickable' : '', rowClassName?.(row) ?? ''].join(' ').trim() || undefined
                    }
                    onClick={onRowClick ? () => !selectingText() && onRowClick(row) : undefined}
                  >
                    {columns.map((c) =>
                      c.amount ? (
                        <AmountCell key={c.id} column={c} row={row} />
                      ) : c.rowHeader ? (
                        <th key={c.id} scope="row" className={c.className}>
                          {c.cell?.(row)}
                        </th>
                      ) : (
                        <td key={c.id} className={c.className}>
                          {c.cell?.(row)}
                        </td>
                      ),
                    )}
                  </tr>
                ))}
      </tbody>
    </table>
  );
}
