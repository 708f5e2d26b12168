// The ledger: one account's entries for a period of the selected year, with the opening moved
// forward to From, the running balance on its side, the period's totals and the closing; and its
// print. Any account can be chosen, cash in hand included; the screen starts on the account the
// navigation target names, else 101.
import './ledger.css';
import { useMemo, useState } from 'react';
import { Pager } from '../../controls/Pager';
import { type Column, Table } from '../../controls/Table';
import { DateField } from '../../controls/DateField';
import type { Account, YearRecord } from '../../data/types';
import { displayDate } from '../../domain/dates';
import { formatAmount, formatBalance } from '../../domain/money';
import { type PageSize, pageSpan } from '../../domain/paging';
import { useApp } from '../../state/app';
import { useYearBooks } from '../../state/books';
import { targetFor } from '../../state/navigation';
import { fill, type TextKey } from '../../text/catalogue';
import { AccountPicker } from '../picker/AccountPicker';
import { useExportCsv } from '../export/useExportCsv';
import { ledgerReport } from '../print/reports/ledger';
import { type Ledger, type LedgerRow, ledgerOf } from './ledgerRows';
import { checkPeriod } from './period';

/** The first account shown when no navigation target names one. */
const FIRST_ACCOUNT = 101;

type Line = { kind: 'opening' } | { kind: 'entry'; row: LedgerRow } | { kind: 'total' };

export function LedgerScreen() {
  const { t, year } = useApp();
  if (!year) {
    return (
      <section className="page ledger-page">
        <p className="screen-note">{t.entryNoYear}</p>
      </section>
    );
  }
  // A change of year starts the period afresh.
  return <LedgerOfYear key={year.id} year={year} />;
}

function LedgerOfYear({ year }: { year: YearRecord }) {
  const app = useApp();
  const { t, lang, config } = app;
  const view = useYearBooks();
  const exporter = useExportCsv();
  const held = view.held;
  const [code, setCode] = useState<number | null>(
    () => targetFor(app.navTarget, 'ledger')?.accountCode ?? FIRST_ACCOUNT,
  );
  const [fromText, setFromText] = useState(() => displayDate(year.start));
  const [toText, setToText] = useState(() => displayDate(year.end));
  const [size, setSize] = useState<PageSize>(50);
  const [paging, setPaging] = useState<{ key: string; page: number } | null>(null);

  const account: Account | undefined = held?.books.accounts.find((a) => a.code === code);
  const check = checkPeriod(fromText, toText, year, t);
  const { period } = check;
  const ledger: Ledger | null = useMemo(
    () => (held && account && period ? ledgerOf(held.books, account, period.from, period.to, lang) : null),
    [held, account, period?.from, period?.to, lang], // eslint-disable-line react-hooks/exhaustive-deps
  );

  // The cash ledger of a large trust has tens of thousands of rows: they are listed once per ledger,
  // not on every drawing of the screen.
  const lines: Line[] | null = useMemo(
    () =>
      ledger
        ? [
            { kind: 'opening' },
            ...ledger.rows.map((row): Line => ({ kind: 'entry', row })),
            { kind: 'total' },
          ]
        : null,
    [ledger],
  );
  const viewKey = `${code}|${period?.from}|${period?.to}|${size}`;
  const span = pageSpan(lines?.length ?? 0, size, paging?.key === viewKey ? paging.page : 1);

  const balance = (paise: number) => (account ? formatBalance(account, paise, 'debitPositive') : '');
  const columns: Column<Line>[] = [
    { id: 'sr', header: t.sr, cell: (l) => (l.kind === 'entry' ? l.row.sr : ''), className: 'sr' },
    {
      id: 'date',
      header: t.date,
      cell: (l) =>
        l.kind === 'entry'
          ? displayDate(l.row.date)
          : l.kind === 'opening' && ledger
            ? displayDate(ledger.from)
            : '',
      className: 'nowrap',
    },
    { id: 'vno', header: t.vno, cell: (l) => (l.kind === 'entry' ? l.row.voucherNo : '') },
    {
      id: 'narr',
      header: t.narr,
      cell: (l) =>
        l.kind === 'opening' && ledger ? (
          <strong>{fill(t.ledgerOpeningOn, { date: displayDate(ledger.from) })}</strong>
        ) : l.kind === 'total' ? (
          <strong>{t.total}</strong>
        ) : l.kind === 'entry' ? (
          <>
            {l.row.narration}
            {l.row.second ? <span className="second-line">{l.row.second}</span> : null}
          </>
        ) : null,
      className: 'narration',
    },
    {
      id: 'credit',
      header: fill(t.inRupees, { label: t.credit }),
      cell: (l) =>
        l.kind === 'entry' && l.row.credit !== 0
          ? formatAmount(l.row.credit, { symbol: false })
          : l.kind === 'total' && ledger
            ? formatAmount(ledger.totalCredit, { symbol: false })
            : '',
      className: 'num amount-in',
    },
    {
      id: 'debit',
      header: fill(t.inRupees, { label: t.debit }),
      cell: (l) =>
        l.kind === 'entry' && l.row.debit !== 0
          ? formatAmount(l.row.debit, { symbol: false })
          : l.kind === 'total' && ledger
            ? formatAmount(ledger.totalDebit, { symbol: false })
            : '',
      className: 'num amount-out',
    },
    {
      id: 'balance',
      header: fill(t.inRupees, { label: t.balance }),
      cell: (l) =>
        !ledger
          ? ''
          : balance(
              l.kind === 'entry' ? l.row.balance : l.kind === 'opening' ? ledger.opening : ledger.closing,
            ),
      className: 'num balance',
    },
  ];

  const wholeYear = () => {
    setFromText(displayDate(year.start));
    setToText(displayDate(year.end));
    app.toast(fill(t.wholeYearShown, { from: displayDate(year.start), to: displayDate(year.end) }));
  };
  const report = () => (ledger ? ledgerReport(ledger, year, { lang, t }) : null);
  const print = () => {
    const built = report();
    if (built) app.printReport(built);
  };
  const translate = (key: string, params?: Record<string, string | number>) => app.tx(key as TextKey, params);
  const money = (paise: number) => formatAmount(paise);
  const dash = '–';
  // With the books read but the period in error, there is nothing to count: the error says why.
  const periodError = check.fromError ?? check.toError ?? check.rangeError;
  const status = ledger
    ? fill(t.entriesCount, { n: ledger.rows.length })
    : held && !account
      ? t.chooseAcc
      : held && periodError
        ? ''
        : t.loading;

  return (
    <section className="page ledger-page" aria-labelledby="screen-title">
      <div className="card ledger-head">
        <div className="ledger-picker">
          <AccountPicker
            t={translate}
            lang={lang}
            label={t.chooseAcc}
            accounts={held?.books.accounts ?? []}
            balances={held?.balances ?? new Map()}
            value={account ? account.code : null}
            onChange={setCode}
            includeInactive={!config.hideInactive}
            list
          />
        </div>
        <div className="ledger-period">
          <DateField
            t={translate}
            label={t.dateFrom}
            value={fromText}
            onChange={setFromText}
            year={year}
            error={check.fromError ?? undefined}
          />
          <DateField
            t={translate}
            label={t.dateTo}
            value={toText}
            onChange={setToText}
            year={year}
            error={check.toError ?? undefined}
          />
          <button type="button" className="chip ledger-whole-year" onClick={wholeYear}>
            {t.all}
          </button>
        </div>
        {check.rangeError ? (
          <p className="field-error ledger-range-error" role="alert">
            {check.rangeError}
          </p>
        ) : null}
        <dl className="stat-strip">
          <div>
            <dt>{period ? fill(t.ledgerOpeningOn, { date: displayDate(period.from) }) : t.opening}</dt>
            <dd>{ledger ? balance(ledger.opening) : dash}</dd>
          </div>
          <div className="accented">
            <dt>{period ? fill(t.ledgerClosingOn, { date: displayDate(period.to) }) : t.closing}</dt>
            <dd>{ledger ? balance(ledger.closing) : dash}</dd>
          </div>
          <div className="amount-in">
            <dt>{t.totCr}</dt>
            <dd>{ledger ? money(ledger.totalCredit) : dash}</dd>
          </div>
          <div className="amount-out">
            <dt>{t.totDr}</dt>
            <dd>{ledger ? money(ledger.totalDebit) : dash}</dd>
          </div>
        </dl>
      </div>
      <div className="page-toolbar">
        <span className="ledger-count" aria-live="polite">
          {status}
        </span>
        <span className="toolbar-gap" />
        <button type="button" className="btn" disabled={!ledger} onClick={print}>
          {t.print}
        </button>
        <button
          type="button"
          className="btn"
          title={t.exportCsvHint}
          disabled={!ledger || exporter.busy}
          onClick={() => void exporter.exportCsv(report)}
        >
          {t.exportCsv}
        </button>
      </div>
      <div className="fill-chain table-box">
        <div className="table-scroll">
          <Table
            label={t.nLedger}
            columns={columns}
            rows={!held ? null : account && period ? lines : []}
            rowKey={(l) => (l.kind === 'entry' ? l.row.voucherId : l.kind)}
            span={span}
            loadingText={t.loading}
            emptyText={!account ? t.chooseAcc : (periodError ?? t.noEntries)}
            failureText={view.error && !held ? fill(t.loadFailed, { error: view.error }) : null}
            rowClassName={(l) => (l.kind === 'entry' ? undefined : 'strong-row')}
            className="ledger-table"
          />
        </div>
      </div>
      {lines && span.pages > 1 ? (
        <Pager
          t={t}
          span={span}
          total={lines.length}
          size={size}
          onPage={(page) => setPaging({ key: viewKey, page })}
          onSize={setSize}
        />
      ) : null}
    </section>
  );
}
