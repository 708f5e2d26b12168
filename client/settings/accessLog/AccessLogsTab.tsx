// The access logs (the all-organisations home's settings page): the log of an organisation where
// the reader is admin (its books and the PC's entries that concern it) or of this PC, filtered by
// kind, person and dates, a page at a time, newest first, and printed oldest first. Only a user who
// is admin somewhere sees it. A read that finds the reader no longer admin of the source says so
// and leaves the table as it was; any other failure says it could not read.
import './accessLog.css';
import { useEffect, useId, useMemo, useRef, useState } from 'react';
import { useExportCsv } from '../../books/export/useExportCsv';
import { BusyButton } from '../../controls/BusyButton';
import { DateField } from '../../controls/DateField';
import { Pager } from '../../controls/Pager';
import { type Column, Table } from '../../controls/Table';
import type { Translate } from '../../controls/translate';
import { failureText } from '../../data/connection';
import {
  HISTORY_KINDS,
  type HistoryFilter,
  type HistoryKind,
  keyOf,
  type PageStep,
} from '../../data/ops/history';
import { displayDate, todayIso } from '../../domain/dates';
import { type PageSize } from '../../domain/paging';
import { financialYearOf } from '../../domain/years';
import { useApp } from '../../state/app';
import { organisationName } from '../../state/rules';
import type { TextKey } from '../../text/catalogue';
import {
  adminOrganisations,
  type LogChoice,
  type LogForPrint,
  type LogView,
  NotAllowed,
  readLogForPrint,
  readLogView,
  readPcUsers,
} from './accessLogData';
import { type DateInput, readDateInput } from './logDates';
import { accessLogReport } from './logReport';
import { type LogLine, logLine } from './logText';

const KIND_LABELS: Readonly<Record<HistoryKind, TextKey>> = {
  all: 'historyKindAll',
  entries: 'historyKindEntries',
  accounts: 'historyKindAccounts',
  users: 'historyKindUsers',
  signIn: 'historyKindSignIn',
  year: 'historyKindYear',
  backup: 'historyKindBackup',
  organisation: 'historyKindOrg',
};

const PC = 'pc';
const choiceValue = (choice: LogChoice) => (choice.kind === 'pc' ? PC : String(choice.id));

/** The page step the pager asks for: from an end, or on from the page in view by its keys. */
function stepTo(asked: number, view: LogView | null): PageStep {
  const page = view?.page;
  if (!page || page.rows.length === 0 || asked <= 1) return { to: 'first' };
  if (asked >= page.pages) return { to: 'last' };
  if (asked === page.page + 1) return { to: 'next', page: page.page, after: keyOf(page.rows.at(-1)!) };
  if (asked === page.page - 1) return { to: 'previous', page: page.page, before: keyOf(page.rows[0]!) };
  return { to: 'first' };
}

export function AccessLogsTab() {
  const { t, organisations } = useApp();
  const sources = useMemo(() => adminOrganisations(organisations), [organisations]);
  if (sources.length === 0) return <p className="admin-only">{t.adminOnly}</p>;
  return <AccessLogs />;
}

function AccessLogs() {
  const app = useApp();
  const { t, tx, lang, user, organisations, toast, printReport } = app;
  const id = useId();
  const sources = useMemo(() => adminOrganisations(organisations), [organisations]);
  const first = sources[0];
  const [choice, setChoice] = useState<LogChoice>(
    first ? { kind: 'organisation', id: first.id } : { kind: 'pc' },
  );
  const [kind, setKind] = useState<HistoryKind>('all');
  const [who, setWho] = useState<number | null>(null);
  const [fromText, setFromText] = useState('');
  const [toText, setToText] = useState('');
  const [size, setSize] = useState<PageSize>(20);
  const [users, setUsers] = useState<{ id: number; name: string }[]>([]);
  const [view, setView] = useState<LogView | null>(null);
  const [failure, setFailure] = useState<string | null>(null);
  const [printing, setPrinting] = useState(false);
  const [reading, setReading] = useState(false);
  const exporter = useExportCsv();
  const today = todayIso();
  const span = view?.span ?? { min: '2021-04-01', max: today };
  const from = readDateInput(fromText, span, today);
  const to = readDateInput(toText, span, today);
  const filter: HistoryFilter = { kind, userId: who, from: from.iso, to: to.iso };
  const filterKey = JSON.stringify([choice, filter, size]);

  // Reads are numbered; only the newest one's answer is shown.
  const reads = useRef(0);
  const viewRef = useRef<LogView | null>(null);
  useEffect(() => {
    viewRef.current = view;
  }, [view]);

  const read = (step: PageStep) => {
    const run = ++reads.current;
    readLogView(user.id, choice, filter, step, size, today).then(
      (next) => {
        if (run !== reads.current) return;
        setView(next);
        setFailure(null);
      },
      (e: unknown) => {
        if (run !== reads.current) return;
        if (e instanceof NotAllowed) {
          toast(t.errNotAllowed);
          return;
        }
        const text = tx('loadFailed', { error: failureText(e) });
        setFailure(text);
        toast(text);
      },
    );
  };
  const readRef = useRef(read);
  useEffect(() => {
    readRef.current = read;
  });

  useEffect(() => {
    readRef.current({ to: 'first' });
  }, [filterKey]);

  useEffect(() => {
    let current = true;
    readPcUsers().then(
      (list) => current && setUsers(list),
      () => undefined,
    );
    return () => {
      current = false;
    };
  }, []);

  const context = {
    t,
    englishOnly: view?.englishOnly ?? true,
    userNames: new Map(users.map((u) => [u.id, u.name])),
  };
  const lines: LogLine[] | null = view ? view.page.rows.map((entry) => logLine(entry, context)) : null;

  const print = async () => {
    if (printing) return;
    setPrinting(true);
    try {
      const found = await readLogForPrint(user.id, choice, filter);
      const report = accessLogReport(
        found.entries,
        filter,
        { ...context, englishOnly: found.englishOnly },
        today,
      );
      printReport(report, { org: found.org, config: found.config });
    } catch (e) {
      toast(e instanceof NotAllowed ? t.errNotAllowed : tx('loadFailed', { error: failureText(e) }));
    } finally {
      setPrinting(false);
    }
  };

  // The export writes the rows the print would print, named for the source organisation.
  const exportLog = async () => {
    if (reading || exporter.busy) return;
    setReading(true);
    let found: LogForPrint;
    try {
      found = await readLogForPrint(user.id, choice, filter);
    } catch (e) {
      toast(e instanceof NotAllowed ? t.errNotAllowed : tx('loadFailed', { error: failureText(e) }));
      return;
    } finally {
      setReading(false);
    }
    const report = accessLogReport(
      found.entries,
      filter,
      { ...context, englishOnly: found.englishOnly },
      today,
    );
    await exporter.exportReport(report, found.org);
  };

  const translate: Translate = (key, params) => tx(key as TextKey, params);
  const dateError = (input: DateInput) =>
    input.error === 'invalid'
      ? t.eDateInvalid
      : input.error === 'outside'
        ? tx('eDateOutsideYear', { start: displayDate(span.min), end: displayDate(span.max) })
        : undefined;
  const year = financialYearOf(today);

  const columns: Column<LogLine>[] = [
    { id: 'when', header: t.historyWhen, cell: (l) => l.when, className: 'log-when' },
    { id: 'who', header: t.historyWho, cell: (l) => l.who, className: 'log-who' },
    { id: 'what', header: t.historyWhat, cell: (l) => l.what, className: 'log-what' },
    { id: 'details', header: t.historyDetails, cell: (l) => l.details, className: 'log-details' },
  ];
  const page = view?.page;

  return (
    <section className="access-logs" aria-labelledby={`${id}-title`}>
      <header className="access-logs-head">
        <div>
          <h2 id={`${id}-title`}>{t.historyTitle}</h2>
          <p>{t.historyText}</p>
        </div>
        <span className="log-outputs">
          <BusyButton busy={printing} className="log-print" onClick={() => void print()}>
            {t.print}
          </BusyButton>
          <BusyButton
            busy={reading || exporter.busy}
            title={t.exportCsvHint}
            onClick={() => void exportLog()}
          >
            {t.exportCsv}
          </BusyButton>
        </span>
      </header>
      <div className="access-logs-filters">
        <div className="log-filter">
          <label htmlFor={`${id}-source`}>{t.phHistorySource}</label>
          <select
            id={`${id}-source`}
            value={choiceValue(choice)}
            onChange={(e) =>
              setChoice(
                e.target.value === PC ? { kind: 'pc' } : { kind: 'organisation', id: Number(e.target.value) },
              )
            }
          >
            {sources.map((o) => (
              <option key={o.id} value={String(o.id)}>
                {organisationName(lang, o) || o.file}
              </option>
            ))}
            <option value={PC}>{t.phHistoryPc}</option>
          </select>
        </div>
        <div className="log-filter">
          <label htmlFor={`${id}-kind`}>{t.historyKind}</label>
          <select id={`${id}-kind`} value={kind} onChange={(e) => setKind(e.target.value as HistoryKind)}>
            {HISTORY_KINDS.map((k) => (
              <option key={k} value={k}>
                {t[KIND_LABELS[k]]}
              </option>
            ))}
          </select>
        </div>
        <div className="log-filter">
          <label htmlFor={`${id}-who`}>{t.historyWho}</label>
          <select
            id={`${id}-who`}
            value={who === null ? '' : String(who)}
            onChange={(e) => setWho(e.target.value === '' ? null : Number(e.target.value))}
          >
            <option value="">{t.historyEveryone}</option>
            {users.map((u) => (
              <option key={u.id} value={String(u.id)}>
                {u.name}
              </option>
            ))}
          </select>
        </div>
        <div className="log-dates">
          <DateField
            t={translate}
            label={t.dateFrom}
            value={fromText}
            onChange={setFromText}
            year={year}
            min={span.min}
            max={span.max}
            today={today}
            error={dateError(from)}
          />
          <DateField
            t={translate}
            label={t.dateTo}
            value={toText}
            onChange={setToText}
            year={year}
            min={span.min}
            max={span.max}
            today={today}
            error={dateError(to)}
          />
        </div>
      </div>
      <div className="access-logs-table">
        <Table
          label={t.historyTitle}
          columns={columns}
          rows={lines}
          rowKey={(l) => l.key}
          loadingText={t.loading}
          emptyText={t.historyEmpty}
          failureText={failure}
          className="log-table"
        />
      </div>
      {page && page.total > 0 ? (
        <Pager
          t={t}
          span={page}
          total={page.total}
          size={size}
          onPage={(asked) => readRef.current(stepTo(asked, viewRef.current))}
          onSize={setSize}
        />
      ) : null}
    </section>
  );
}
