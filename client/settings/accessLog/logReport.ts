// The printed access log: a table of When, Who, What and Details, oldest first, with no carried
// sums and no totals, named AccessLogs and the dates it covers.
import type { LogEntry } from '../../data/ops/history';
import { displayDate, todayIso } from '../../domain/dates';
import type { TableReport } from '../../state/report';
import { logLine, type LogTextContext } from './logText';

/**
 * The report of `entries` (oldest first). Its dates are the filter's, else those of the oldest and
 * newest entry, else today.
 */
export function accessLogReport(
  entries: readonly LogEntry[],
  filter: { from?: string | null; to?: string | null },
  ctx: LogTextContext,
  today: string = todayIso(),
): TableReport {
  const { t } = ctx;
  const oldest = entries[0]?.at.slice(0, 10);
  const newest = entries[entries.length - 1]?.at.slice(0, 10);
  const from = filter.from ?? oldest ?? today;
  const to = filter.to ?? newest ?? today;
  return {
    kind: 'table',
    title: t.historyTitle,
    period: `${displayDate(from)} – ${displayDate(to)}`,
    columns: [
      { key: 'when', heading: t.historyWhen, width: 16 },
      { key: 'who', heading: t.historyWho, width: 14 },
      { key: 'what', heading: t.historyWhat, width: 26 },
      { key: 'details', heading: t.historyDetails, width: 44 },
    ],
    rows: entries.map((entry) => {
      const line = logLine(entry, ctx);
      return { cells: { when: line.when, who: line.who, what: line.what, details: line.details } };
    }),
    carry: null,
    totals: [],
    hasData: entries.length > 0,
    file: { report: { kind: 'history' }, period: { kind: 'range', from, to } },
  };
}
