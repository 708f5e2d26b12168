// The year-end statements of the selected year, one per tab: Income & expenditure, the Balance
// sheet and the Trial balance, computed from the shared year's books; and the print of the tab in
// view. The statements always cover the whole year.
import './statements.css';
import { type ReactNode, useMemo, useState } from 'react';
import { Tabs, tabPanelProps } from '../../controls/Tabs';
import { todayIso } from '../../domain/dates';
import { formatAmount } from '../../domain/money';
import { useApp } from '../../state/app';
import { useYearBooks } from '../../state/books';
import { fill, type TextTable } from '../../text/catalogue';
import { balanceSheetReport, incomeExpenditureReport, trialBalanceReport } from '../print/reports/statements';
import { type BsSection, type StatementItem, type Statements, statementRows } from './statementRows';

type Tab = 'ie' | 'bs' | 'tb';
const TABS: readonly Tab[] = ['ie', 'bs', 'tb'];
const ID_BASE = 'stmt';

const plain = (paise: number) => formatAmount(paise, { symbol: false });

export function StatementsScreen() {
  const app = useApp();
  const { t, lang, config, year } = app;
  const view = useYearBooks();
  const held = view.held;
  const [tab, setTab] = useState<Tab>('ie');
  const statements: Statements | null = useMemo(
    () => (held ? statementRows(held.books.accounts, held.balances, config.hideZeroBalances, lang, t) : null),
    [held, config.hideZeroBalances, lang, t],
  );

  if (!year) {
    return (
      <section className="page statements-page">
        <p className="screen-note">{t.entryNoYear}</p>
      </section>
    );
  }

  const print = () => {
    if (!statements) return;
    const words = { lang, t };
    const today = todayIso();
    app.printReport(
      tab === 'ie'
        ? incomeExpenditureReport(statements, year, words)
        : tab === 'bs'
          ? balanceSheetReport(statements, year, today, words)
          : trialBalanceReport(statements, year, today, words),
    );
  };

  let body: ReactNode;
  if (!statements) {
    body = (
      <p className={view.error ? 'statement-note failure' : 'statement-note'} role="status">
        {view.error ? fill(t.loadFailed, { error: view.error }) : t.loading}
      </p>
    );
  } else if (tab === 'ie') {
    body = <IncomeExpenditure t={t} statements={statements} />;
  } else if (tab === 'bs') {
    body = <BalanceSheetView t={t} statements={statements} />;
  } else {
    body = <TrialBalanceView t={t} statements={statements} />;
  }

  return (
    <section className="page statements-page" aria-labelledby="screen-title">
      <div className="page-toolbar">
        <Tabs
          label={t.nStmt}
          idBase={ID_BASE}
          tabs={TABS.map((id) => ({ id, label: t[id] }))}
          current={tab}
          onSelect={setTab}
        />
        <span className="toolbar-gap" />
        <button type="button" className="btn" disabled={!statements} onClick={print}>
          {t.print}
        </button>
      </div>
      <div {...tabPanelProps(ID_BASE, tab)} className="statement-panel">
        {body}
      </div>
    </section>
  );
}

function ItemRow({ item }: { item: StatementItem | { code: ''; name: string; amount: number } }) {
  return (
    <tr className={item.code === '' ? 'result-row' : undefined}>
      <td className="code">{item.code}</td>
      <td>{item.name}</td>
      <td className={`num${item.amount < 0 ? ' negative' : ''}`}>{plain(item.amount)}</td>
    </tr>
  );
}

/** One side of a two-sided statement: heading, rows, a filler that stretches, and the total. */
function Side({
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

function IncomeExpenditure({ t, statements }: { t: TextTable; statements: Statements }) {
  const { ie } = statements;
  const result = {
    code: '' as const,
    name: ie.result >= 0 ? t.surplus : t.deficit,
    amount: Math.abs(ie.result),
  };
  return (
    <div className="statement-sides">
      <Side heading={t.ieExpSide} total={ie.sideTotal} t={t}>
        {ie.expenses.map((item) => (
          <ItemRow key={item.code} item={item} />
        ))}
        {ie.result >= 0 ? <ItemRow item={result} /> : null}
      </Side>
      <Side heading={t.ieIncSide} total={ie.sideTotal} t={t}>
        {ie.income.map((item) => (
          <ItemRow key={item.code} item={item} />
        ))}
        {ie.result < 0 ? <ItemRow item={result} /> : null}
      </Side>
    </div>
  );
}

function Sections({ sections }: { sections: readonly BsSection[] }) {
  return sections.map((section) => [
    <tr key={section.group} className="group-row">
      <th colSpan={3} scope="rowgroup">
        {section.label}
      </th>
    </tr>,
    ...section.rows.map((item) => <ItemRow key={`${section.group}-${item.code}`} item={item} />),
  ]);
}

function BalanceSheetView({ t, statements }: { t: TextTable; statements: Statements }) {
  const { bs } = statements;
  const tallies = bs.difference === 0;
  return (
    <>
      <p className={`statement-banner ${tallies ? 'ok' : 'off'}`} role="status">
        <span aria-hidden="true">{tallies ? '✓' : '!'}</span>
        {tallies ? t.bsOk : fill(t.bsOff, { amount: formatAmount(Math.abs(bs.difference)) })}
      </p>
      <div className="statement-sides">
        <Side heading={t.liab} total={bs.totalLiabilities} t={t}>
          <Sections sections={bs.liabilities} />
        </Side>
        <Side heading={t.assets} total={bs.totalAssets} t={t}>
          <Sections sections={bs.assets} />
        </Side>
      </div>
    </>
  );
}

function TrialBalanceView({ t, statements }: { t: TextTable; statements: Statements }) {
  const { tb } = statements;
  const amount = (paise: number) => (paise === 0 ? '' : plain(paise));
  return (
    <div className="table-box">
      <div className="table-scroll">
        <table className="data-table trial-balance" aria-label={t.tb}>
          <thead>
            <tr>
              <th scope="col">{t.code}</th>
              <th scope="col">{t.account}</th>
              <th scope="col">{t.group}</th>
              <th scope="col" className="num">
                {fill(t.inRupees, { label: t.debit })}
              </th>
              <th scope="col" className="num">
                {fill(t.inRupees, { label: t.credit })}
              </th>
            </tr>
          </thead>
          <tbody>
            {tb.rows.map((row) => (
              <tr key={row.code}>
                <td className="code">{row.code}</td>
                <td>{row.name}</td>
                <td>{row.group}</td>
                <td className="num">{amount(row.debit)}</td>
                <td className="num">{amount(row.credit)}</td>
              </tr>
            ))}
          </tbody>
          <tfoot>
            <tr className="total-row">
              <td />
              <th scope="row">{t.total}</th>
              <td />
              <td className="num">{plain(tb.totalDebit)}</td>
              <td className="num">{plain(tb.totalCredit)}</td>
            </tr>
            <tr className={`diff-row ${tb.difference === 0 ? 'ok' : 'off'}`}>
              <td />
              <th scope="row">{t.diff}</th>
              <td />
              <td className="num" colSpan={2}>
                {plain(tb.difference)}
              </td>
            </tr>
          </tfoot>
        </table>
      </div>
    </div>
  );
}
