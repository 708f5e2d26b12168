// Month by month: income and expenses as bars, or the combined balance of cash, banks and investments
// at each month's end; each view also as a table. The view chosen last is kept while the program runs.
import { useState } from 'react';
import type { MonthIncomeExpense } from '../../../data/position';
import { formatAmount } from '../../../domain/money';
import { useApp } from '../../../state/app';
import { fill, type TextKey } from '../../../text/catalogue';
import { barHeights } from '../homeFigures';

type View = 'ie' | 'cash';
let lastView: View = 'ie';
let lastAsTable = false;

const monthShort = (key: string): TextKey => `m${key.slice(5, 7)}` as TextKey;

export function ChartSwitch({ view, onView }: { view: View; onView: (view: View) => void }) {
  const { t } = useApp();
  return (
    <div className="segmented chart-switch" role="group" aria-label={t.dashCardChart}>
      {(['ie', 'cash'] as const).map((v) => (
        <button key={v} type="button" aria-pressed={view === v} onClick={() => onView(v)}>
          {v === 'ie' ? t.dashChartIe : t.dashChartCash}
        </button>
      ))}
    </div>
  );
}

export function useChartView() {
  const [view, setView] = useState<View>(lastView);
  const [asTable, setAsTable] = useState(lastAsTable);
  return {
    view,
    asTable,
    setView: (v: View) => {
      lastView = v;
      setView(v);
    },
    setAsTable: (on: boolean) => {
      lastAsTable = on;
      setAsTable(on);
    },
  };
}

export function ChartBody({
  view,
  asTable,
  onTable,
  months,
  money,
}: {
  view: View;
  asTable: boolean;
  onTable: (on: boolean) => void;
  months: readonly MonthIncomeExpense[];
  money: readonly { key: string; amount: number }[];
}) {
  const { t } = useApp();
  const empty = months.every((m) => m.income === 0 && m.expense === 0);
  const toggle = (
    <button type="button" className="link-button chart-toggle" onClick={() => onTable(!asTable)}>
      {asTable ? t.showChart : t.showTable}
    </button>
  );
  if (view === 'ie' && empty) return <p className="muted">{t.chartEmpty}</p>;

  if (asTable) {
    return (
      <>
        <div className="table-box chart-table">
          <table className="data-table">
            <thead>
              <tr>
                <th scope="col">{t.monthly}</th>
                {view === 'ie' ? (
                  <>
                    <th scope="col" className="num">
                      {t.income}
                    </th>
                    <th scope="col" className="num">
                      {t.expense}
                    </th>
                  </>
                ) : (
                  <th scope="col" className="num">
                    {t.dashChartCash}
                  </th>
                )}
              </tr>
            </thead>
            <tbody>
              {view === 'ie'
                ? months.map((m) => (
                    <tr key={m.key}>
                      <th scope="row">{`${t[monthShort(m.key)]} ${m.key.slice(0, 4)}`}</th>
                      <td className="num">{formatAmount(m.income)}</td>
                      <td className="num">{formatAmount(m.expense)}</td>
                    </tr>
                  ))
                : money.map((m) => (
                    <tr key={m.key}>
                      <th scope="row">{`${t[monthShort(m.key)]} ${m.key.slice(0, 4)}`}</th>
                      <td className={m.amount < 0 ? 'num negative' : 'num'}>{formatAmount(m.amount)}</td>
                    </tr>
                  ))}
            </tbody>
          </table>
        </div>
        {toggle}
      </>
    );
  }

  if (view === 'ie') {
    const heights = barHeights(months.flatMap((m) => [Math.max(0, m.income), Math.max(0, m.expense)]));
    return (
      <>
        <div className="bar-chart" role="img" aria-label={t.dashChartIe}>
          {months.map((m, i) => (
            <div
              key={m.key}
              className="bar-month"
              title={`${t[monthShort(m.key)]}: ${t.income} ${formatAmount(m.income)} · ${t.expense} ${formatAmount(m.expense)}`}
            >
              <div className="bars">
                <span className="bar income" style={{ height: `${heights[i * 2]}px` }} />
                <span className="bar expense" style={{ height: `${heights[i * 2 + 1]}px` }} />
              </div>
              <span className="bar-label">{t[monthShort(m.key)]}</span>
            </div>
          ))}
        </div>
        <p className="chart-legend">
          <span className="legend income">{t.income}</span>
          <span className="legend expense">{t.expense}</span>
          <span className="toolbar-gap" />
          {toggle}
        </p>
      </>
    );
  }

  const heights = barHeights(money.map((m) => m.amount));
  return (
    <>
      <div className="bar-chart" role="img" aria-label={t.dashChartCash}>
        {money.map((m, i) => (
          <div
            key={m.key}
            className="bar-month"
            title={fill(t.dashChartCashLabel, {
              month: t[monthShort(m.key)],
              amount: formatAmount(m.amount),
            })}
          >
            <div className="bars">
              <span
                className={m.amount < 0 ? 'bar money negative' : 'bar money'}
                style={{ height: `${heights[i]}px` }}
              />
            </div>
            <span className="bar-label">{t[monthShort(m.key)]}</span>
          </div>
        ))}
      </div>
      <p className="chart-legend">
        <span className="toolbar-gap" />
        {toggle}
      </p>
    </>
  );
}
