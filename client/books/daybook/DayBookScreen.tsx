// The Day Book: the year's vouchers month by month in four views (all entries, the cash book, the
// bank books, the transfers) with running balances, the period's figures, a search that keeps the
// rows' serial numbers and balances, a pager that opens on the newest entries, and, for those who
// may correct vouchers, a row click into the edit dialog.
import './daybook.css';
import { useEffect, useMemo, useRef, useState } from 'react';
import { Pager } from '../../controls/Pager';
import { tabPanelProps } from '../../controls/Tabs';
import type { Voucher, YearRecord } from '../../data/types';
import { displayDate } from '../../domain/dates';
import { type PageSize, pageSpan } from '../../domain/paging';
import { fill, pick } from '../../text/catalogue';
import { useApp } from '../../state/app';
import { useYearBooks } from '../../state/books';
import { useMay } from '../../state/useMay';
import { useWriteRunner } from '../../state/writeRunner';
import type { HeldBooks } from '../../state/yearBooksStore';
import { useExportCsv } from '../export/useExportCsv';
import { dayBookReport } from '../print/reports/dayBook';
import { VoucherDialog } from '../entry/VoucherDialog';
import { DAY_BOOK_TABS, DayBookBar, WHOLE_YEAR } from './DayBookBar';
import {
  type BankChoice,
  bankAccounts,
  bankChoices,
  bookCodes,
  bookPeriod,
  type DayTab,
  defaultMonth,
  listPeriod,
  yearEndMoney,
  openingOf,
  periodOf,
  tabCounts,
} from './dayBookRows';
import { bookRowMatches, listRowMatches, namesOf, queryOf } from './dayBookSearch';
import { BookStats, BookTable, ListStats, ListTable } from './DayBookTable';

export function DayBookScreen() {
  const { t, year } = useApp();
  const view = useYearBooks();
  if (!year) {
    return (
      <section className="page daybook-page" aria-labelledby="screen-title">
        <p className="page-note">{t.entryNoYear}</p>
      </section>
    );
  }
  return <DayBook key={year.id} year={year} held={view.held} error={view.held ? null : view.error} />;
}

function DayBook({ year, held, error }: { year: YearRecord; held: HeldBooks | null; error: string | null }) {
  const app = useApp();
  const { t, lang, config } = app;
  const mayEdit = useMay('voucher.editOrVoid');
  const runner = useWriteRunner();
  const exporter = useExportCsv();
  const [tab, setTab] = useState<DayTab>('all');
  const [bank, setBank] = useState<BankChoice>('all');
  const [chosenMonth, setMonth] = useState<string | null>(null);
  const [search, setSearch] = useState('');
  const [size, setSize] = useState<PageSize>(50);
  const [chosenPage, setChosenPage] = useState<{ key: string; page: number } | null>(null);
  const [editing, setEditing] = useState<Voucher | null>(null);
  const scroller = useRef<HTMLDivElement>(null);

  const books = held?.books ?? null;
  // The month first shown is fixed by the first books read; a later save does not move it.
  const [firstMonth, setFirstMonth] = useState(() => (books ? defaultMonth(books.vouchers, year) : null));
  if (firstMonth === null && books) setFirstMonth(defaultMonth(books.vouchers, year));
  const month = chosenMonth ?? firstMonth ?? year.start.slice(0, 7);
  const period = useMemo(() => periodOf(year, month === WHOLE_YEAR ? null : month), [year, month]);

  const { setHelpSection } = app;
  useEffect(() => {
    setHelpSection(tab);
  }, [setHelpSection, tab]);

  const names = useMemo(() => namesOf(books?.accounts ?? [], lang), [books, lang]);
  const banks = useMemo(
    () => (books ? bankChoices(books, config.hideInactive) : []),
    [books, config.hideInactive],
  );
  const bankChosen: BankChoice = bank !== 'all' && !banks.some((b) => b.code === bank) ? 'all' : bank;
  const hasBank = useMemo(() => (books ? bankAccounts(books.accounts).length > 0 : false), [books]);

  // The period's rows of the view (serial numbers and balances from the year's start), then the search.
  const hideDeleted = config.hideDeleted;
  const balances = held?.balances ?? null;
  const yearEnd = useMemo(
    () => (books && balances ? yearEndMoney(books.accounts, balances) : null),
    [books, balances],
  );
  const cut = useMemo(() => {
    if (!books) return null;
    if (tab === 'cash' || tab === 'bank') {
      const codes = bookCodes(books.accounts, tab, bankChosen);
      const opening = openingOf(books, codes);
      return { kind: 'book', ...bookPeriod(books.vouchers, hideDeleted, codes, opening, period) } as const;
    }
    return { kind: 'list', ...listPeriod(books, hideDeleted, tab, period, yearEnd ?? undefined) } as const;
  }, [books, hideDeleted, tab, bankChosen, period, yearEnd]);
  const query = queryOf(search);
  const queryText = query?.text ?? '';
  const found = useMemo(() => {
    if (!cut) return null;
    const q = queryOf(queryText);
    if (!q) return cut.rows;
    return cut.kind === 'book'
      ? cut.rows.filter((r) => bookRowMatches(r, q, names))
      : cut.rows.filter((r) => listRowMatches(r, q, names));
  }, [cut, queryText, names]);
  const counts = useMemo(
    () => (books ? tabCounts(books.vouchers, period, bookCodes(books.accounts, 'bank', bankChosen)) : null),
    [books, period, bankChosen],
  );

  // Paging: a page the user chose for this view, else the first page of a search, else the last.
  const viewKey = [tab, bankChosen, month, size, queryText].join('|');
  const total = found?.length ?? 0;
  const asked = chosenPage?.key === viewKey ? chosenPage.page : query ? 1 : Infinity;
  const span = pageSpan(total, size, asked);
  const pageRows = found ? found.slice(span.first - 1, span.last) : [];
  const shownCount = pageRows.filter((r) => !r.voucher.void).length;

  // After a change of view: the first row in view when searching, else the last.
  const loaded = held !== null;
  useEffect(() => {
    const rows = scroller.current?.querySelectorAll('tbody tr');
    const row = queryText ? rows?.[0] : rows?.[rows.length - 1];
    if (queryText && scroller.current) scroller.current.scrollTop = 0;
    row?.scrollIntoView({ block: 'nearest' });
  }, [viewKey, queryText, loaded]);

  const chooseMonth = (value: string) => {
    setMonth(value);
    if (value === WHOLE_YEAR) {
      app.toast(fill(t.wholeYearShown, { from: displayDate(year.start), to: displayDate(year.end) }));
    }
  };

  // The print is the period's rows of the view without the search; cancelled vouchers never print.
  // The export writes the same rows.
  const report = () => {
    if (!books) return null;
    const choice = { tab, bank: bankChosen, month: month === WHOLE_YEAR ? null : month };
    return dayBookReport(books, year, choice, { lang, t });
  };
  const print = () => {
    const built = report();
    if (built) app.printReport(built);
  };

  const failure = error ? fill(t.loadFailed, { error }) : null;
  const onEdit = mayEdit ? (voucher: Voucher) => setEditing(voucher) : null;
  const pager = (compact: boolean) => (
    <Pager
      t={t}
      span={span}
      total={total}
      size={size}
      compact={compact}
      onPage={(page) => setChosenPage({ key: viewKey, page })}
      onSize={compact ? undefined : (s) => setSize(s)}
    />
  );

  return (
    <section className="page daybook-page" aria-labelledby="screen-title">
      <DayBookBar
        t={t}
        lang={lang}
        year={year}
        tab={tab}
        onTab={setTab}
        counts={counts}
        banks={banks}
        bank={bankChosen}
        onBank={setBank}
        month={month}
        onMonth={chooseMonth}
        search={search}
        onSearch={setSearch}
        canPrint={held !== null}
        onPrint={print}
        onExport={() => void exporter.exportCsv(report)}
        exporting={exporter.busy}
      />
      <div className="daybook-panel fill-chain" {...tabPanelProps(DAY_BOOK_TABS, tab)}>
        {cut?.kind === 'list' || (!cut && (tab === 'all' || tab === 'transfer')) ? (
          <ListStats t={t} figures={cut?.kind === 'list' ? cut.figures : null} />
        ) : (
          <BookStats t={t} figures={cut?.kind === 'book' ? cut.figures : null} />
        )}
        {query && cut ? (
          <p className="daybook-matches" aria-live="polite">
            {fill(t.dbMatches, { n: total, total: cut.rows.length })}
          </p>
        ) : null}
        {span.pages > 1 ? pager(true) : null}
        <div className="table-box fill-chain">
          <div className="table-scroll" ref={scroller} tabIndex={0}>
            {cut?.kind === 'book' ? (
              <BookTable
                t={t}
                names={names}
                rows={found as typeof cut.rows}
                span={span}
                failure={failure}
                onEdit={onEdit}
                allBanks={tab === 'bank' && bankChosen === 'all'}
              />
            ) : (
              <ListTable
                t={t}
                names={names}
                rows={cut?.kind === 'list' ? (found as typeof cut.rows) : null}
                span={span}
                failure={failure}
                onEdit={onEdit}
                withBalances={tab === 'all'}
                withBank={hasBank}
              />
            )}
          </div>
        </div>
        <div className="daybook-foot">
          <p className="table-foot" aria-live="polite">
            {found ? fill(pick(shownCount, t.entriesShownOne, t.entriesShown), { n: shownCount }) : null}
          </p>
          {pager(false)}
        </div>
      </div>
      {editing ? (
        <VoucherDialog
          key={editing.id}
          voucher={editing}
          runner={runner}
          onClose={() => {
            runner.clearFailure();
            setEditing(null);
          }}
        />
      ) : null}
    </section>
  );
}
