// The table of schedule lines on the statements screen, for those who may manage accounts: every
// account with a group, in code order (inactive ones as the chart shows them), with the schedule it
// belongs to and a list of the lines it may stand on. A choice is written at once; the line the
// account stood on stays in the list until the write has succeeded.
import { type Column, Table } from '../../controls/Table';
import {
  isScheduleLine,
  linesFor,
  scheduleLineOf,
  scheduleSideOf,
  type ScheduleLine,
  type ScheduleMap,
} from '../../data/scheduleLines';
import type { Account } from '../../data/types';
import { fill, type TextKey, type TextTable } from '../../text/catalogue';
import { groupLabelKey } from '../picker/groupLabel';
import { accountName, type Language } from '../picker/accountLabel';
import { LineOptions } from '../scheduleLines/LineOptions';
import { scheduleName } from '../scheduleLines/lineText';

export interface ScheduleMapTableProps {
  t: TextTable;
  lang: Language;
  accounts: readonly Account[];
  hideInactive: boolean;
  map: ScheduleMap | null;
  failure: string | null;
  busy: boolean;
  onChoose: (account: Account, line: ScheduleLine) => void;
}

export function ScheduleMapTable({
  t,
  lang,
  accounts,
  hideInactive,
  map,
  failure,
  busy,
  onChoose,
}: ScheduleMapTableProps) {
  const rows = map
    ? accounts.filter((a) => a.group !== null && (a.active || !hideInactive)).sort((a, b) => a.code - b.code)
    : null;
  const columns: Column<Account>[] = [
    { id: 'code', header: t.code, rowHeader: true, cell: (a) => a.code, className: 'code' },
    { id: 'name', header: t.account, cell: (a) => accountName(a, lang), className: 'name' },
    { id: 'group', header: t.group, cell: (a) => (a.group ? t[groupLabelKey(a.group) as TextKey] : '–') },
    {
      id: 'schedule',
      header: t.schSchedule,
      cell: (a) => {
        const side = scheduleSideOf(a.group);
        return side ? scheduleName(t, side) : '–';
      },
      className: 'nowrap',
    },
    {
      id: 'line',
      header: t.schLine,
      cell: (a) => (
        <select
          className="schedule-line"
          aria-label={fill(t.schLineFor, { code: a.code, name: accountName(a, lang) })}
          value={scheduleLineOf(a, map ?? new Map()) ?? ''}
          disabled={busy || linesFor(a).length < 2}
          onChange={(event) => {
            if (isScheduleLine(event.target.value)) onChoose(a, event.target.value);
          }}
        >
          <LineOptions t={t} account={a} />
        </select>
      ),
    },
  ];
  return (
    <>
      <p className="screen-note schedule-map-hint">{t.schMapHint}</p>
      <div className="table-box">
        <div className="table-scroll">
          <Table
            label={t.schMap}
            columns={columns}
            rows={rows}
            rowKey={(a) => a.code}
            loadingText={t.loading}
            emptyText={t.noRows}
            failureText={failure}
            rowClassName={(a) => (a.active ? undefined : 'inactive')}
            className="schedule-map"
          />
        </div>
      </div>
    </>
  );
}
