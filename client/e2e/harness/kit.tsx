// The shared controls of the screens on one page: tabs both ways, a long table with its pager, a
// form with the entry screen's keys, and a confirm dialog. Every report goes to #events.
import { useState } from 'react';
import { BusyButton } from '../../controls/BusyButton';
import { ConfirmDialog } from '../../controls/ConfirmDialog';
import { KeyForm } from '../../controls/KeyForm';
import { Pager } from '../../controls/Pager';
import { type Column, Table } from '../../controls/Table';
import { Tabs } from '../../controls/Tabs';
import { pageSpan, type PageSize } from '../../domain/paging';
import { catalogue } from '../../text/catalogue';

const t = catalogue.en;

function report(event: string) {
  const li = document.createElement('li');
  li.textContent = event;
  document.getElementById('events')?.append(li);
}

interface Line {
  no: number;
  amount: number;
}
/** 45 lines; every fifth one negative, the first ₹12,34,567.50. */
const lines: Line[] = Array.from({ length: 45 }, (_, i) => ({
  no: i + 1,
  amount: i === 0 ? 123_456_750 : (i % 5 === 4 ? -1 : 1) * (i + 1) * 100,
}));
const columns: Column<Line>[] = [
  { id: 'no', header: 'No', rowHeader: true, cell: (l) => l.no },
  { id: 'amount', header: 'Amount (₹)', amount: (l) => l.amount },
];
const DAYS = ['all', 'cash', 'bank', 'transfer'] as const;
const PAGES = ['backup', 'org', 'contacts', 'config'] as const;

export function KitHarness() {
  const [day, setDay] = useState<(typeof DAYS)[number]>('all');
  const [setting, setSetting] = useState<(typeof PAGES)[number]>('org');
  const [page, setPage] = useState(1);
  const [size, setSize] = useState<PageSize>(10);
  const [asking, setAsking] = useState(false);
  const span = pageSpan(lines.length, size, page);
  return (
    <main>
      <Tabs
        label="Day book views"
        idBase="day"
        tabs={DAYS.map((id) => ({ id, label: id }))}
        current={day}
        onSelect={(id) => {
          report(`day ${id}`);
          setDay(id);
        }}
      />
      <Tabs
        label="Settings"
        idBase="set"
        orientation="vertical"
        tabs={PAGES.map((id) => ({ id, label: id }))}
        current={setting}
        onSelect={(id) => {
          report(`settings ${id}`);
          setSetting(id);
        }}
      />
      <Table
        label="Lines"
        columns={columns}
        rows={lines}
        rowKey={(l) => l.no}
        span={span}
        loadingText={t.loading}
        emptyText="none"
        onRowClick={(l) => report(`row ${l.no}`)}
      />
      <Pager t={t} span={span} total={lines.length} size={size} onPage={setPage} onSize={setSize} />
      <KeyForm enter="next" saveShortcut onSave={() => report('save')}>
        <input id="first" aria-label="first" data-step="" />
        <input id="off" aria-label="off" data-step="" disabled />
        <textarea id="note" aria-label="note" data-step="" />
        <input id="plain" aria-label="plain" />
        <input id="last" aria-label="last" data-step="" />
      </KeyForm>
      <BusyButton busy={false} id="ask" onClick={() => setAsking(true)}>
        ask
      </BusyButton>
      {asking ? (
        <ConfirmDialog
          title="Delete it?"
          safeLabel="Go back"
          onSafe={() => {
            report('safe');
            setAsking(false);
          }}
          confirmLabel="Yes, delete"
          onConfirm={() => report('confirm')}
          danger
        >
          <p>It goes for good.</p>
        </ConfirmDialog>
      ) : null}
      <ol id="events" />
    </main>
  );
}
