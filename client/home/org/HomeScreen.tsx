// The organisation home: the cards of the user's layout over the shared year's books, with customise
// mode started from the header. Figures are for the year in view, as on today (or the year's last day).
import './home.css';
import { useEffect, useMemo, useState } from 'react';
import { VoucherDialog } from '../../books/entry/VoucherDialog';
import { closeChecks } from '../../data/statements';
import type { Voucher, YearRecord } from '../../data/types';
import { todayIso } from '../../domain/dates';
import { insideYear } from '../../domain/years';
import { useApp } from '../../state/app';
import { useYearBooks } from '../../state/books';
import { endCustomising, useCustomising } from '../../state/customise';
import { useWriteRunner } from '../../state/writeRunner';
import type { HeldBooks } from '../../state/yearBooksStore';
import { fill, type TextKey } from '../../text/catalogue';
import { CardBoard, type CardContent } from '../layout/CardBoard';
import { useCardLayout } from '../layout/useCardLayout';
import { QuickActions, YearEndBody } from './cards/ActionCards';
import { ChartBody, ChartSwitch, useChartView } from './cards/ChartCard';
import { CashBody, todayTitle, TodayBody, YearBody } from './cards/FigureCards';
import { ContactsBody, LargestBody, RecentBody, TopHeadsBody } from './cards/ListCards';
import { homeData, type HomeData } from './homeData';
import { comparison, previousMonthSpan, sameDateLastYear, yearEndDue } from './homeFigures';
import {
  previousYearOf,
  readActiveContacts,
  readBackupLastAt,
  readPreviousInOut,
  readPreviousYearFigures,
  useRead,
} from './homeReads';
import { ORG_CARDS, type OrgCardId, orgLayoutKey } from './orgCards';

// The figures of the books last shown, kept for coming back to the home while they are still held.
const computed = new WeakMap<HeldBooks, { year: YearRecord; today: string; data: HomeData }>();

function homeDataOf(held: HeldBooks, year: YearRecord, today: string): HomeData {
  const known = computed.get(held);
  if (known && known.year === year && known.today === today) return known.data;
  const data = homeData(held.books, held.balances, year, today);
  computed.set(held, { year, today, data });
  return data;
}

const placeholders: Partial<Record<OrgCardId, TextKey>> = {
  yearEnd: 'dashPhYearEnd',
  largest: 'dashPhLargest',
  topHeads: 'dashPhTopHeads',
};

export function HomeScreen() {
  const app = useApp();
  const { t, year, years, organisation, user, dataVersion } = app;
  const view = useYearBooks();
  const customising = useCustomising();
  const { layout, save } = useCardLayout(ORG_CARDS, orgLayoutKey(user.id));
  const runner = useWriteRunner();
  const chart = useChartView();
  const [editing, setEditing] = useState<Voucher | null>(null);
  // Leaving the screen leaves customise mode without saving.
  useEffect(() => () => endCustomising(), []);

  const today = todayIso();
  const family = `${organisation?.file ?? ''}|${year?.id ?? ''}`;
  const key = `${family}|${dataVersion}`;
  const held = year && view.held?.key.yearId === year.id ? view.held : null;
  const data = useMemo(() => (held && year ? homeDataOf(held, year, today) : null), [held, year, today]);
  const backupLastAt = useRead(family, year ? key : null, readBackupLastAt);
  const previous = year ? previousYearOf(year, years) : null;
  const lastYearDate = data ? sameDateLastYear(data.asOn) : null;
  const lastYear = useRead(family, previous && lastYearDate ? `${key}|${lastYearDate}` : null, () =>
    readPreviousYearFigures(previous!, lastYearDate!),
  );
  const span = previousMonthSpan(today);
  const spanInPrevious = year !== null && insideYear(today, year) && span.to < year.start;
  const spanBefore = useRead(family, previous && spanInPrevious ? `${key}|${span.from}` : null, () =>
    readPreviousInOut(previous!, span.from, span.to),
  );
  const contactsOn = layout.some((e) => e.id === 'contacts' && e.on) || customising;
  const contacts = useRead(
    `${organisation?.id ?? ''}`,
    organisation && contactsOn ? `${organisation.id}|${dataVersion}|${app.lang}` : null,
    () => readActiveContacts(organisation!.id, app.lang),
  );

  if (!year) return <p className="card">{t.entryNoYear}</p>;
  if (!data) {
    if (view.error) return <p className="card failure">{fill(t.loadFailed, { error: view.error })}</p>;
    return <p className="card muted">{t.loading}</p>;
  }

  const checks =
    held && backupLastAt.value !== undefined
      ? closeChecks(held.books.accounts, held.balances, held.books.vouchers, year, backupLastAt.value, today)
      : null;

  const monthBefore =
    data.today.kind === 'today' && data.today.month !== null
      ? spanInPrevious
        ? spanBefore.value
          ? { ...span, ...spanBefore.value }
          : null
        : data.monthBefore
      : null;

  const content = (id: OrgCardId): CardContent | null => {
    switch (id) {
      case 'actions':
        return { title: t.dashQaTitle, help: 'dashActions', body: <QuickActions /> };
      case 'yearEnd': {
        const due = yearEndDue(year, today);
        if (!due) return null;
        return {
          title: t.dashYeTitle,
          help: 'dashYearEnd',
          body: <YearEndBody daysLeft={due.daysLeft} checks={checks} />,
        };
      }
      case 'today':
        return {
          title: todayTitle(t, data.today, year.label),
          help: 'dashToday',
          body: <TodayBody figures={data.today} before={monthBefore} />,
        };
      case 'cash':
        return {
          title: t.dashCardCash,
          help: 'dashCash',
          body: <CashBody position={data.position} accounts={data.accounts} />,
        };
      case 'year': {
        const before = lastYear.value ?? null;
        return {
          title: fill(t.thisYear, { year: year.label }),
          help: 'dashYear',
          body: (
            <YearBody
              position={data.position}
              income={before ? comparison(data.upToAsOn.income, before.income) : null}
              expenses={before ? comparison(data.upToAsOn.expenses, before.expenses) : null}
            />
          ),
        };
      }
      case 'chart':
        return {
          title: t.dashCardChart,
          help: 'dashChart',
          aside: <ChartSwitch view={chart.view} onView={chart.setView} />,
          body: (
            <ChartBody
              view={chart.view}
              asTable={chart.asTable}
              onTable={chart.setAsTable}
              months={data.months}
              money={data.money}
            />
          ),
        };
      case 'topHeads':
        if (data.position.income === 0 && data.position.expenses === 0) return null;
        return {
          title: t.dashCardTopHeads,
          help: 'dashTopHeads',
          body: <TopHeadsBody came={data.heads.came} went={data.heads.went} accounts={data.accounts} />,
        };
      case 'recent':
        return {
          title: t.recent,
          aside: (
            <button type="button" className="link-button" onClick={() => app.go('day')}>
              {t.viewAll}
            </button>
          ),
          body: <RecentBody entries={data.recent} accounts={data.accounts} kindOf={data.kindOf} />,
        };
      case 'contacts':
        return { title: t.dashCardContacts, body: <ContactsBody contacts={contacts.value} /> };
      case 'largest':
        if (data.largest.receipts.length === 0 && data.largest.payments.length === 0) return null;
        return {
          title: t.dashLargestTitle,
          help: 'dashLargest',
          body: (
            <LargestBody
              receipts={data.largest.receipts}
              payments={data.largest.payments}
              accounts={data.accounts}
              onOpen={setEditing}
            />
          ),
        };
    }
  };

  return (
    <>
      <CardBoard
        spec={ORG_CARDS}
        layout={layout}
        content={content}
        placeholder={(id) => (placeholders[id] ? t[placeholders[id]] : null)}
        customising={customising}
        onSave={save}
        onLeave={endCustomising}
        label={t.nHome}
      />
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
    </>
  );
}
