import { describe, expect, it } from 'vitest';
import { localTimestamp, parseLocalTimestamp } from './timestamps';
import { pinWait, recoveryWait, waitMinutes, withEvent, type EventRow } from './waits';

// Local wall-clock times in June, away from any change of summer time.
const at = (hh: number, mm: number, ss = 0, ms = 0) => new Date(2025, 5, 10, hh, mm, ss, ms);
const row = (action: string, time = at(10, 0)): EventRow => ({ at: localTimestamp(time), action });
const times = (n: number, action: string, time?: Date) => Array.from({ length: n }, () => row(action, time));

describe('PIN wait', () => {
  it.each([
    ['no history', [], at(10, 0), 0, 0, 5],
    ['four failures', times(4, 'login_failed'), at(10, 0), 4, 0, 1],
    ['five, at once', times(5, 'login_failed'), at(10, 0), 5, 60, 0],
    ['five, 30 s later', times(5, 'login_failed'), at(10, 0, 30), 5, 30, 0],
    ['five, half a second before the end', times(5, 'login_failed'), at(10, 0, 59, 500), 5, 1, 0],
    ['five, when the minute is over', times(5, 'login_failed'), at(10, 1), 5, 0, 0],
    ['five, long after', times(5, 'login_failed'), at(18, 0), 5, 0, 0],
    ['six', times(6, 'login_failed'), at(10, 1), 6, 240, 0],
    ['seven', times(7, 'login_failed'), at(10, 0), 7, 900, 0],
    ['twelve', times(12, 'login_failed'), at(10, 14, 59), 12, 1, 0],
    ['five, the clock turned back', times(5, 'login_failed'), at(9, 0), 5, 60, 0],
    [
      'five after a sign-in',
      [...times(2, 'login_failed'), row('login'), ...times(5, 'login_failed')],
      at(10, 0),
      2,
      0,
      3,
    ],
    [
      'five after a cleared wait',
      [row('login_failed'), row('login_cleared'), ...times(5, 'login_failed')],
      at(10, 0),
      1,
      0,
      4,
    ],
    ['a sign-out does not clear', [row('lock'), ...times(5, 'login_failed')], at(10, 0), 5, 60, 0],
    [
      'changes of the user do not clear',
      [row('pin_reset'), row('update'), ...times(5, 'login_failed')],
      at(10, 0),
      5,
      60,
      0,
    ],
    [
      'only the newest 50 rows count',
      [...times(46, 'lock'), ...times(5, 'login_failed')],
      at(10, 0),
      4,
      0,
      1,
    ],
  ] as [string, EventRow[], Date, number, number, number][])(
    '%s',
    (_case, rows, now, failures, waitSeconds, triesLeft) => {
      expect(pinWait(rows, now)).toEqual({ failures, waitSeconds, triesLeft });
    },
  );

  it('counts from the newest failure, not the newest row', () => {
    const rows = [
      row('lock', at(10, 3)),
      row('login_failed', at(10, 0, 20)),
      ...times(4, 'login_failed', at(9, 0)),
    ];
    expect(pinWait(rows, at(10, 0, 50)).waitSeconds).toBe(30);
  });

  it('applies the full wait when the newest failure has an unreadable time', () => {
    const rows = [
      { at: '2025-06-10 10:00:00', action: 'login_failed' },
      ...times(4, 'login_failed', at(9, 0)),
    ];
    expect(pinWait(rows, at(12, 0)).waitSeconds).toBe(60);
  });

  it('follows a run of wrong PINs through its waits, and a sign-in ends it', () => {
    let rows: EventRow[] = [];
    const fail = (now: Date) => {
      rows = withEvent(rows, row('login_failed', now));
      return pinWait(rows, now);
    };
    for (let i = 0; i < 3; i++) fail(at(9, i));
    expect(fail(at(9, 3))).toEqual({ failures: 4, waitSeconds: 0, triesLeft: 1 });
    expect(fail(at(9, 4))).toEqual({ failures: 5, waitSeconds: 60, triesLeft: 0 });
    expect(pinWait(rows, at(9, 5)).waitSeconds).toBe(0);
    expect(fail(at(9, 5)).waitSeconds).toBe(300);
    expect(fail(at(9, 10)).waitSeconds).toBe(900);
    expect(fail(at(9, 25)).waitSeconds).toBe(900);
    rows = withEvent(rows, row('login', at(9, 40)));
    expect(pinWait(rows, at(9, 40))).toEqual({ failures: 0, waitSeconds: 0, triesLeft: 5 });
  });

  it('keeps at most the rows that count when one is added', () => {
    const rows = withEvent(times(50, 'lock'), row('login_failed'));
    expect(rows).toHaveLength(50);
    expect(rows[0]?.action).toBe('login_failed');
  });
});

describe('recovery wait', () => {
  it.each([
    ['five wrong codes', times(5, 'recovery_failed'), 60],
    ['a new code clears', [row('recovery_created'), ...times(5, 'recovery_failed')], 0],
    ['a used code clears', [row('recovery_used'), ...times(5, 'recovery_failed')], 0],
    ['a sign-in does not clear', [row('login'), ...times(5, 'recovery_failed')], 60],
    ['wrong PINs do not count', times(7, 'login_failed'), 0],
  ] as [string, EventRow[], number][])('%s', (_case, rows, waitSeconds) => {
    expect(recoveryWait(rows, at(10, 0)).waitSeconds).toBe(waitSeconds);
  });
});

describe('wait in minutes', () => {
  it.each([
    [1, 1],
    [59, 1],
    [60, 1],
    [61, 2],
    [240, 4],
    [899, 15],
    [900, 15],
    [0, 1],
  ])('%i s → %i min', (seconds, minutes) => {
    expect(waitMinutes(seconds)).toBe(minutes);
  });
});

describe('local timestamps', () => {
  it('writes and reads local wall-clock time to the second', () => {
    const now = new Date(2026, 0, 5, 7, 8, 9, 999);
    expect(localTimestamp(now)).toBe('2026-01-05T07:08:09');
    expect(parseLocalTimestamp('2026-01-05T07:08:09')?.getTime()).toBe(
      new Date(2026, 0, 5, 7, 8, 9).getTime(),
    );
  });

  it.each([
    '2025-02-29T10:00:00',
    '2025-06-10T24:00:00',
    '2025-06-10T10:60:00',
    '2025-06-10 10:00:00',
    '2025-06-10T10:00:00Z',
    '2025-06-10T10:00:00.000',
    '2025-06-10T10:00',
    '',
  ])('does not read %j', (text) => {
    expect(parseLocalTimestamp(text)).toBeNull();
  });
});
