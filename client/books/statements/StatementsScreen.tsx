// The year-end statements of the selected year, one per tab: Income & expenditure, the Balance
// sheet, the Trial balance, Schedule VIII, Schedule IX and the Receipts and payments account, all
// computed from the shared year's books; the print of the tab in view; and, for those who may
// manage accounts, the table of the line each account stands on in the schedules. The statements
// always cover the whole year.
import './statements.css';
import { type ReactNode, useEffect, useMemo, useState } from 'react';
import { Tabs, tabPanelProps } from '../../controls/Tabs';
import type { ScheduleLine, ScheduleMap } from '../../data/scheduleLines';
import type { Account } from '../../data/types';
import { todayIso } from '../../domain/dates';
import { formatAmount } from '../../domain/money';
import { useApp } from '../../state/app';
import { useYearBooks } from '../../state/books';
import type { Report } from '../../state/report';
import { useScheduleMap } from '../../state/scheduleMap';
import { useMay } from '../../state/useMay';
import { useWriteRunner } from '../../state/writeRunner';
import { fill } from '../../text/catalogue';
import { useExportCsv } from '../export/useExportCsv';
import { accountName } from '../picker/accountLabel';
import {
  receiptsPaymentsReport,
  registrationAndYear,
  scheduleIXReport,
  scheduleVIIIReport,
  trustFactsOf,
} from '../print/reports/schedules';
import {
  asOnDate,
  balanceSheetReport,
  incomeExpenditureReport,
  trialBalanceReport,
} from '../print/reports/statements';
import { lineChanges, withLine, writeLine } from '../scheduleLines/lineWrites';
import { ScheduleMapTable } from './ScheduleMapTable';
import { type ScheduleStatements, scheduleStatements } from './scheduleRows';
import { TwoSidesView } from './SheetTables';
import { type Statements, statementRows } from './statementRows';
import { BalanceSheetView, IncomeExpenditure, TrialBalanceView } from './StatementViews';

type Tab = 'ie' | 'bs' | 'tb' | 's8' | 's9' | 'rp' | 'schMap';
const STATEMENT_TABS: readonly Tab[] = ['ie', 'bs', 'tb', 's8', 's9', 'rp'];
const SCHEDULE_TABS: ReadonlySet<Tab> = new Set(['s8', 's9', 'rp']);
const ID_BASE = 'stmt';
const NO_CHOICES: ScheduleMap = new Map();

export function StatementsScreen() {
  const app = useApp();
  const { t, lang, config, year, org, setHelpSection } = app;
  const view = useYearBooks();
  const held = view.held;
  const mayManage = useMay('accounts.manage');
  const choices = useScheduleMap();
  const runner = useWriteRunner();
  const tabs = mayManage ? [...STATEMENT_TABS, 'schMap' as const] : STATEMENT_TABS;
  const [chosenTab, setTab] = useState<Tab>('ie');
  const exporter = useExportCsv();
  const tab = tabs.includes(chosenTab) ? chosenTab : 'ie';
  const hideZero = config.hideZeroBalances;

  const statements: Statements | null = useMemo(
    () => (held ? statementRows(held.books.accounts, held.balances, hideZero, lang, t) : null),
    [held, hideZero, lang, t],
  );
  // The schedules are computed once one of their tabs is shown. The Receipts and payments account
  // does not depend on the lines, so a failed read of them leaves it to show.
  const map = choices.map ?? (choices.error !== null ? NO_CHOICES : null);
  const scheduleTabSeen = SCHEDULE_TABS.has(tab);
  const schedules: ScheduleStatements | null = useMemo(
    () =>
      scheduleTabSeen && held && map
        ? scheduleStatements(held.books, held.balances, map, hideZero, lang, t)
        : null,
    [scheduleTabSeen, held, map, hideZero, lang, t],
  );

  // The help page opens on the statement in view.
  useEffect(() => setHelpSection(tab), [tab, setHelpSection]);

  if (!year) {
    return (
      <section className="page statements-page">
        <p className="screen-note">{t.entryNoYear}</p>
      </section>
    );
  }

  const trust = trustFactsOf(org, lang);
  const words = { lang, t };
  const today = todayIso();
  const linesMissing = (tab === 's8' || tab === 's9') && choices.map === null;
  const report = (): Report | null => {
    if (statements && tab === 'ie') return incomeExpenditureReport(statements, year, words);
    if (statements && tab === 'bs') return balanceSheetReport(statements, year, today, words);
    if (statements && tab === 'tb') return trialBalanceReport(statements, year, today, words);
    if (!schedules || linesMissing) return null;
    if (tab === 's8') return scheduleVIIIReport(schedules, year, today, trust, words);
    if (tab === 's9') return scheduleIXReport(schedules, year, trust, words);
    if (tab === 'rp') return receiptsPaymentsReport(schedules, year, trust, words);
    return null;
  };
  const printable =
    tab !== 'schMap' &&
    statements !== null &&
    (!SCHEDULE_TABS.has(tab) || (schedules !== null && !linesMissing));
  const print = () => {
    const made = report();
    if (made) app.printReport(made);
  };

  const choose = async (account: Account, line: ScheduleLine) => {
    const before = choices.map;
    if (!before || !lineChanges(before, account, line)) return;
    const outcome = await runner.run(() => writeLine(account, line), { reload: false });
    if (!outcome?.ok) return;
    choices.replace(withLine(before, account, line));
    app.toast(fill(t.schLineSaved, { code: account.code, name: accountName(account, lang) }));
  };

  const note = (failure: string | null) => (
    <p className={failure ? 'statement-note failure' : 'statement-note'} role="status">
      {failure ? fill(t.loadFailed, { error: failure }) : t.loading}
    </p>
  );
  let body: ReactNode;
  if (!statements || !held) {
    body = note(view.error);
  } else if (tab === 'ie') {
    body = <IncomeExpenditure t={t} statements={statements} />;
  } else if (tab === 'bs') {
    body = <BalanceSheetView t={t} statements={statements} />;
  } else if (tab === 'tb') {
    body = <TrialBalanceView t={t} statements={statements} />;
  } else if (tab === 'schMap') {
    body = (
      <ScheduleMapTable
        t={t}
        lang={lang}
        accounts={held.books.accounts}
        hideInactive={config.hideInactive}
        map={choices.map}
        failure={choices.map === null && choices.error ? fill(t.loadFailed, { error: choices.error }) : null}
        busy={runner.busy}
        onChoose={(account, line) => void choose(account, line)}
      />
    );
  } else if (!schedules || linesMissing) {
    body = note(choices.error);
  } else {
    const sides = schedules[tab];
    const off = tab === 's8' ? schedules.s8.difference : 0;
    body = (
      <>
        <p className="statement-caption">
          {registrationAndYear(words, trust, year, tab === 's8' ? asOnDate(year, today) : undefined)}
        </p>
        {off !== 0 ? (
          <p className="statement-banner off" role="status">
            <span aria-hidden="true">!</span>
            {fill(t.bsOff, { amount: formatAmount(Math.abs(off)) })}
          </p>
        ) : null}
        <TwoSidesView t={t} left={sides.left} right={sides.right} />
      </>
    );
  }

  return (
    <section className="page statements-page" aria-labelledby="screen-title">
      <div className="page-toolbar">
        <Tabs
          label={t.nStmt}
          idBase={ID_BASE}
          tabs={tabs.map((id) => ({ id, label: t[id] }))}
          current={tab}
          onSelect={setTab}
        />
        <span className="toolbar-gap" />
        {tab === 'schMap' ? null : (
          <button type="button" className="btn" disabled={!printable} onClick={print}>
            {t.print}
          </button>
        )}
        {tab === 'schMap' ? null : (
          <button
            type="button"
            className="btn"
            title={t.exportCsvHint}
            disabled={!printable || exporter.busy}
            onClick={() => void exporter.exportCsv(report)}
          >
            {t.exportCsv}
          </button>
        )}
      </div>
      <div {...tabPanelProps(ID_BASE, tab)} className="statement-panel">
        {body}
      </div>
    </section>
  );
}
