// The two-sided statements as the screen draws them: each side a table with its heading, its rows
// (group headings, lines set in under them, account and result rows), a filler that stretches so
// both totals stand on one line, and the total.
import type { ReactNode } from 'react';
import { formatAmount } from '../../domain/money';
import type { SheetRow, SheetSide } from '../../state/report';
import type { TextTable } from '../../text/catalogue';

export const plain = (paise: number) => formatAmount(paise, { symbol: false });

export interface ItemLike {
  /** Empty for a result row (Surplus, Deficit, the year's result on the general fund). */
  code: number | '';
  name: string;
  amount: number;
}

export function ItemRow({ item }: { item: ItemLike }) {
  return (
    <tr className={item.code === '' ? 'result-row' : undefined}>
      <td className="code">{item.code}</td>
      <td>{item.name}</td>
      <td className={`num${item.amount < 0 ? ' negative' : ''}`}>{plain(item.amount)}</td>
    </tr>
  );
}

export function GroupRow({ label, sub = false }: { label: string; sub?: boolean }) {
  return (
    <tr className={sub ? 'group-row sub-row' : 'group-row'}>
      <th colSpan={3} scope="rowgroup">
        {label}
      </th>
    </tr>
  );
}

/** One side of a two-sided statement: heading, rows, a filler that stretches, and the total. */
export function Side({
  heading,
  total,
  t,
  children,
}: {
  heading: string;
  total: number;
  t: TextTable;
  children: ReactNode;
}) {
  return (
    <table className="data-table statement-side">
      <colgroup>
        <col className="code-col" />
        <col />
        <col className="amount-col" />
      </colgroup>
      <thead>
        <tr>
          <th colSpan={3} scope="colgroup">
            {heading}
          </th>
        </tr>
      </thead>
      <tbody>
        {children}
        <tr className="filler" aria-hidden="true">
          <td colSpan={3} />
        </tr>
      </tbody>
      <tfoot>
        <tr className="total-row">
          <td />
          <th scope="row">{t.total}</th>
          <td className="num">{plain(total)}</td>
        </tr>
      </tfoot>
    </table>
  );
}

function SheetRows({ rows }: { rows: readonly SheetRow[] }) {
  return rows.map((row, i) =>
    row.kind === 'group' ? (
      <GroupRow key={i} label={row.label} sub={row.sub} />
    ) : (
      <ItemRow
        key={i}
        item={{ code: row.code === '' ? '' : Number(row.code), name: row.name, amount: row.amount }}
      />
    ),
  );
}

/** Both sides of a sheet as the report model holds them. */
export function TwoSidesView({ t, left, right }: { t: TextTable; left: SheetSide; right: SheetSide }) {
  return (
    <div className="statement-sides">
      {[left, right].map((side, i) => (
        <Side key={i} heading={side.heading} total={side.total} t={t}>
          <SheetRows rows={side.rows} />
        </Side>
      ))}
    </div>
  );
}
