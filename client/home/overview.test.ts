import { describe, expect, it } from 'vitest';
import type { YearRecord } from '../data/types';
import type { Organisation } from '../state/app';
import type { Notice } from './attention/attentionList';
import { type OrganisationFigures, type OrganisationRow, yearEndState } from './organisationRows';
import { allNotices, quiet, unbalanced, yearEndWaiting } from './overview';
import { attentionCount, usersSummary } from './pcPart';

const organisation = (id: number, name: string): Organisation => ({
  id,
  file: id === 1 ? 'vahro.db' : `org-${String(id).padStart(3, '0')}.db`,
  name,
  nameGu: '',
  role: 'admin',
});

const notice = (code: Notice['code'], level: Notice['level'], params = {}): Notice => ({
  code,
  level,
  params,
  scope: 'trust',
  dismissable: false,
});

function read(id: number, name: string, figures: Partial<OrganisationFigures>): OrganisationRow {
  return {
    organisation: organisation(id, name),
    state: 'read',
    figures: {
      nameGu: name,
      nameEn: name,
      cityGu: '',
      cityEn: '',
      summary: { yearLabel: '2025-26', asOn: '2026-02-10', cash: 0, banks: 0, surplus: 0 },
      balanced: { ok: true, difference: 0 },
      lastBackupAt: null,
      lastEntry: null,
      newestCreatedAt: '2026-02-09T10:00:00',
      notices: [],
      yearEnd: { stillOpen: [], window: null },
      ...figures,
    },
  };
}

const rows: OrganisationRow[] = [
  read(1, 'Village', { notices: [notice('backupNone', 'important'), notice('tbOff', 'urgent')] }),
  { organisation: organisation(2, 'Broken'), state: 'failed', error: 'file is not a database' },
  read(3, 'Seva', { balanced: { ok: false, difference: 1_250 }, newestCreatedAt: '2025-12-01T09:00:00' }),
  read(4, 'Empty', { newestCreatedAt: null, yearEnd: { stillOpen: ['2024-25'], window: null } }),
  read(5, 'Old', { newestCreatedAt: '2025-11-01T09:00:00', notices: [notice('backupNone', 'important')] }),
  read(6, 'No year', { summary: null, balanced: null, newestCreatedAt: null }),
  { organisation: organisation(7, 'Still reading'), state: 'loading' },
];

describe('the overview cards', () => {
  it('lists the books that do not tally, from read rows only', () => {
    expect(unbalanced(rows).map((u) => [u.organisation.name, u.difference])).toEqual([['Seva', 1_250]]);
  });

  it('lists quiet organisations longest first, those without any entry last, none without a year', () => {
    expect(quiet(rows, '2026-02-10').map((q) => [q.organisation.name, q.days])).toEqual([
      ['Old', 101],
      ['Seva', 71],
      ['Empty', null],
    ]);
  });

  it('sorts every notice by level, code, then the PC before the organisations in list order', () => {
    const pc = [notice('temporaryPin', 'note'), notice('noRecoveryCode', 'important')].map((n) => ({
      ...n,
      scope: 'pc' as const,
    }));
    expect(allNotices(pc, rows).map((p) => `${p.notice.code} ${p.organisation?.name ?? 'PC'}`)).toEqual([
      'tbOff Village',
      'backupNone Village',
      'backupNone Old',
      'noRecoveryCode PC',
      'temporaryPin PC',
    ]);
  });

  it('counts organisations waiting for their year end', () => {
    expect(yearEndWaiting(rows).map((r) => r.organisation.name)).toEqual(['Empty']);
  });
});

describe('the year-end state of an organisation', () => {
  const year = (label: string, status: 'open' | 'closed'): YearRecord => {
    const start = Number(label.slice(0, 4));
    return { id: start, label, start: `${start}-04-01`, end: `${start + 1}-03-31`, status, closedAt: null };
  };
  it('names ended open years in order and the closing window of the year holding today', () => {
    const years = [
      year('2025-26', 'open'),
      year('2023-24', 'open'),
      year('2024-25', 'open'),
      year('2022-23', 'closed'),
    ];
    expect(yearEndState(years, '2026-02-10')).toEqual({
      stillOpen: ['2023-24', '2024-25'],
      window: { year: '2025-26', days: 49 },
    });
    expect(yearEndState(years, '2026-01-31').window).toBeNull();
  });
});

describe('the users summary', () => {
  it('names those waiting, with a temporary PIN and without access to a live organisation', () => {
    const now = new Date(2026, 1, 10, 12, 0, 0);
    const failures = Array.from({ length: 5 }, () => ({ at: '2026-02-10T11:59:30', action: 'login_failed' }));
    const users = [
      { id: 1, name: 'Asha', active: true, mustChangePin: false, history: [] },
      { id: 2, name: 'Mira', active: true, mustChangePin: true, history: failures },
      { id: 3, name: 'Dev', active: true, mustChangePin: false, history: [] },
      { id: 4, name: 'Gone', active: false, mustChangePin: true, history: failures },
    ];
    const access = [
      { userId: 1, organisationId: 1, role: 'admin' as const, active: true },
      { userId: 2, organisationId: 1, role: 'manager' as const, active: true },
      // Dev's only access is to an archived organisation, and one switched off.
      { userId: 3, organisationId: 2, role: 'dataEntry' as const, active: true },
      { userId: 3, organisationId: 1, role: 'dataEntry' as const, active: false },
    ];
    const files = [
      { id: 1, file: 'vahro.db', name: 'Village', nameGu: '', archived: false },
      { id: 2, file: 'org-002.db', name: 'Closed', nameGu: '', archived: true },
    ];
    const summary = usersSummary(users, access, files, now);
    expect(summary).toEqual({ active: 3, waiting: ['Mira'], temporaryPin: ['Mira'], noAccess: ['Dev'] });
    expect(attentionCount(summary)).toBe(3);
  });
});
