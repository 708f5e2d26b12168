import { describe, expect, it } from 'vitest';
import {
  attentionList,
  type AttentionInput,
  type AttentionUser,
  BACKUP_FOLDER_LIMIT_BYTES,
  noticeKey,
} from './attentionList';
import { hasUnseen, parseKeyList, withDismissal } from './noticeLists';

const now = new Date(2026, 1, 10, 12, 0, 0); // 10 February 2026, noon
const year = { label: '2025-26', start: '2025-04-01', end: '2026-03-31' };

/** Books and a PC with nothing to say. */
const quiet: AttentionInput = {
  now,
  year,
  tbDifference: 0,
  outsideYear: 0,
  cashBelowZero: null,
  backupLastAt: '2026-02-09T18:00:00',
  recoveryCode: true,
  years: [{ ...year, status: 'open' }],
  users: [],
  activeContacts: 2,
  contactsDismissed: false,
  file: 'vahro.db',
  backupFolderBytes: null,
};

const user = (name: string, more: Partial<AttentionUser> = {}): AttentionUser => ({
  name,
  active: true,
  mustChangePin: false,
  history: [],
  ...more,
});
const failures = (count: number, at: string) =>
  Array.from({ length: count }, () => ({ at, action: 'login_failed' }));

/** The notices as `code` or `code name=value …` for reading at a glance. */
const shown = (input: Partial<AttentionInput>) =>
  attentionList({ ...quiet, ...input }).map((n) =>
    [n.code, ...Object.entries(n.params).map(([k, v]) => `${k}=${v}`)].join(' '),
  );

describe('attentionList', () => {
  it.each<[string, Partial<AttentionInput>, string[]]>([
    ['nothing to say', {}, []],
    [
      'trial balance off by the absolute difference',
      { tbDifference: -1250 },
      ['tbOff amount=1250 year=2025-26'],
    ],
    ['entries outside the year', { outsideYear: 3 }, ['outsideYear n=3 year=2025-26']],
    ['cash below zero', { cashBelowZero: '2025-05-10' }, ['cashNegative date=2025-05-10']],
    [
      'the year checks are skipped without a year in view',
      { year: null, tbDifference: 5, outsideYear: 1, cashBelowZero: '2025-05-10' },
      [],
    ],
    ['no backup yet', { backupLastAt: null }, ['backupNone']],
    ['a backup 8 days old', { backupLastAt: '2026-02-02T23:59:00' }, ['backupOld n=8']],
    ['a backup 7 days old is no notice', { backupLastAt: '2026-02-03T00:01:00' }, []],
    [
      'the folder over 2 GiB',
      { backupFolderBytes: BACKUP_FOLDER_LIMIT_BYTES + 1 },
      [`backupFolderLarge size=${BACKUP_FOLDER_LIMIT_BYTES + 1} limit=${BACKUP_FOLDER_LIMIT_BYTES}`],
    ],
    ['the folder at exactly 2 GiB', { backupFolderBytes: BACKUP_FOLDER_LIMIT_BYTES }, []],
    ['no recovery code', { recoveryCode: false }, ['noRecoveryCode']],
    [
      'open years that ended, in year order; a closed one and the current one say nothing',
      {
        years: [
          { label: '2024-25', start: '2024-04-01', end: '2025-03-31', status: 'open' },
          { label: '2023-24', start: '2023-04-01', end: '2024-03-31', status: 'open' },
          { label: '2022-23', start: '2022-04-01', end: '2023-03-31', status: 'closed' },
          { ...year, status: 'open' },
        ],
      },
      ['yearStillOpen year=2023-24 date=2024-03-31', 'yearStillOpen year=2024-25 date=2025-03-31'],
    ],
    [
      'a running PIN wait suppresses the wrong-tries notice; a temporary PIN still shows',
      { users: [user('Mira', { history: failures(5, '2026-02-10T11:59:30'), mustChangePin: true })] },
      ['userWaiting name=Mira', 'temporaryPin name=Mira'],
    ],
    [
      'wrong tries counted within the last 7 days only',
      {
        users: [
          user('Dev', {
            history: [...failures(2, '2026-02-09T10:00:00'), ...failures(3, '2026-02-02T10:00:00')],
          }),
        ],
      },
      ['wrongPinTries name=Dev n=2'],
    ],
    [
      'a wait that has run out is a wrong-tries note',
      { users: [user('Dev', { history: failures(5, '2026-02-10T11:00:00') })] },
      ['wrongPinTries name=Dev n=5'],
    ],
    [
      'inactive users are left out',
      {
        users: [
          user('Old', { active: false, mustChangePin: true, history: failures(6, '2026-02-10T11:59:00') }),
        ],
      },
      [],
    ],
    ['no active contact', { activeContacts: 0 }, ['contactsNone trust=vahro.db']],
    ['no active contact, reminder dismissed', { activeContacts: 0, contactsDismissed: true }, []],
  ])('%s', (_, input, expected) => {
    expect(shown(input)).toEqual(expected);
  });

  it('sorts by level, then code order, then the order of collection', () => {
    const list = attentionList({
      ...quiet,
      tbDifference: 100,
      cashBelowZero: '2025-04-01',
      backupLastAt: null,
      recoveryCode: false,
      activeContacts: 0,
      years: [
        { label: '2023-24', start: '2023-04-01', end: '2024-03-31', status: 'open' },
        { label: '2024-25', start: '2024-04-01', end: '2025-03-31', status: 'open' },
      ],
      users: [
        user('Zia', { mustChangePin: true, history: failures(1, '2026-02-10T09:00:00') }),
        user('Asha', { history: failures(5, '2026-02-10T11:59:30') }),
        user('Bela', { mustChangePin: true }),
      ],
    });
    expect(
      list.map((n) => `${n.level} ${n.code} ${n.params['name'] ?? n.params['year'] ?? ''}`.trim()),
    ).toEqual([
      'urgent tbOff 2025-26',
      'urgent cashNegative',
      'important backupNone',
      'important noRecoveryCode',
      'important yearStillOpen 2023-24',
      'important yearStillOpen 2024-25',
      'important userWaiting Asha',
      'note wrongPinTries Zia',
      'note temporaryPin Zia',
      'note temporaryPin Bela',
      'note contactsNone',
    ]);
    expect(list.filter((n) => n.dismissable).map((n) => n.code)).toEqual(['contactsNone']);
    expect(list.find((n) => n.code === 'userWaiting')?.scope).toBe('pc');
    expect(list.find((n) => n.code === 'yearStillOpen')?.scope).toBe('trust');
  });
});

describe('noticeKey', () => {
  it('keeps text parameters sorted by name and leaves numbers out', () => {
    expect(noticeKey({ code: 'yearStillOpen', params: { year: '2024-25', date: '2025-03-31' } })).toBe(
      'yearStillOpen|[["date","2025-03-31"],["year","2024-25"]]',
    );
    expect(noticeKey({ code: 'backupOld', params: { n: 9 } })).toBe('backupOld|[]');
    expect(noticeKey({ code: 'wrongPinTries', params: { n: 2, name: 'Dev' } })).toBe(
      'wrongPinTries|[["name","Dev"]]',
    );
  });
});

describe('seen and dismissed lists', () => {
  it.each<[string | null, string[]]>([
    [null, []],
    ['', []],
    ['not json', []],
    ['{"a":1}', []],
    ['["a", 2]', []],
    ['["a","b"]', ['a', 'b']],
  ])('%j reads as %j', (stored, expected) => {
    expect(parseKeyList(stored)).toEqual(expected);
  });

  it('a new notice brings the red dot back', () => {
    expect(hasUnseen(['a', 'b'], ['b', 'a'])).toBe(false);
    expect(hasUnseen(['a', 'c'], ['a', 'b'])).toBe(true);
    expect(hasUnseen([], [])).toBe(false);
  });

  it('dismissals keep the newest 200 and at most 8,000 characters, dropping the oldest', () => {
    const many = Array.from({ length: 200 }, (_, i) => `contactsNone:org-${String(i).padStart(3, '0')}.db`);
    const next = withDismissal(many, 'contactsNone:vahro.db');
    expect(next.at(-1)).toBe('contactsNone:vahro.db');
    expect(next.length).toBeLessThanOrEqual(200);
    expect(JSON.stringify(next).length).toBeLessThanOrEqual(8_000);
    expect(next).not.toContain(many[0]);
    expect(withDismissal(['x', 'y'], 'x')).toEqual(['y', 'x']);
  });
});
