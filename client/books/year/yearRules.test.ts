import { describe, expect, it } from 'vitest';
import type { CloseChecks } from '../../data/statements';
import type { YearRecord } from '../../data/types';
import { yearFromLabel } from '../../domain/years';
import {
  addRefusal,
  closeRefusal,
  closesEarly,
  EARLIEST_YEAR_LABEL,
  earlierYear,
  nextYearOf,
  openingChanges,
  reopenRefusal,
} from './yearRules';

let id = 0;
const year = (label: string, status: 'open' | 'closed' = 'open'): YearRecord => ({
  ...yearFromLabel(label),
  id: ++id,
  status,
  closedAt: status === 'closed' ? '2025-05-01T10:00:00' : null,
});
const checks = (allPass: boolean): CloseChecks => ({
  trialBalance: { ok: allPass, difference: allPass ? 0 : 100 },
  dates: { ok: true, outside: 0 },
  backup: { ok: true, at: '2026-04-02T10:00:00' },
  allPass,
});

describe('closing', () => {
  const y24 = year('2024-25');
  it.each([
    [
      'without the right',
      { mayAct: false, year: year('2024-25', 'closed'), next: null, checks: checks(false) },
      'notAllowed',
    ],
    [
      'a closed year',
      {
        mayAct: true,
        year: year('2024-25', 'closed'),
        next: year('2025-26', 'closed'),
        checks: checks(false),
      },
      'yearClosed',
    ],
    [
      'the next year closed',
      { mayAct: true, year: y24, next: year('2025-26', 'closed'), checks: checks(false) },
      'nextYearClosed',
    ],
    [
      'a check not green',
      { mayAct: true, year: y24, next: year('2025-26'), checks: checks(false) },
      'checksFailed',
    ],
    [
      'all well, next year open',
      { mayAct: true, year: y24, next: year('2025-26'), checks: checks(true) },
      null,
    ],
    ['all well, no next year', { mayAct: true, year: y24, next: null, checks: checks(true) }, null],
  ])('%s', (_case, input, refusal) => {
    expect(closeRefusal(input)).toBe(refusal);
  });

  it('finds the next year by its label, or only its dates', () => {
    const years = [year('2024-25'), year('2025-26', 'closed')];
    expect(nextYearOf(years[0]!, years).stored).toBe(years[1]);
    expect(nextYearOf(years[1]!, years)).toEqual({ year: yearFromLabel('2026-27'), stored: null });
  });

  it('comes early on or before the last day of the year', () => {
    expect(closesEarly(yearFromLabel('2025-26'), '2026-03-31')).toBe(true);
    expect(closesEarly(yearFromLabel('2025-26'), '2026-04-01')).toBe(false);
  });

  it('lists the next year openings that change, in code order', () => {
    const stored = new Map([
      [505, 10_000],
      [1999, 5_000],
      [301, 7_000],
    ]);
    const computed = new Map([
      [1999, 5_000],
      [505, 14_000],
      [301, 0],
      [101, 0],
      [351, 2_500],
    ]);
    expect(openingChanges(stored, computed)).toEqual([
      { code: 301, now: 7_000, after: 0 },
      { code: 351, now: 0, after: 2_500 },
      { code: 505, now: 10_000, after: 14_000 },
    ]);
    expect(openingChanges(computed, computed)).toEqual([]);
  });
});

describe('reopening', () => {
  const years = [year('2023-24', 'closed'), year('2024-25', 'closed'), year('2025-26')];
  it.each([
    ['without the right', false, 1, 'a reason', 'notAllowed'],
    ['an open year', true, 2, 'a reason', 'yearOpen'],
    ['2023-24 while 2024-25 is closed', true, 0, 'a reason', 'laterYearClosed'],
    ['with a reason of spaces', true, 1, '   ', 'reasonRequired'],
    ['the latest closed year with a reason', true, 1, ' audit correction ', null],
  ])('%s', (_case, mayAct, index, reason, refusal) => {
    expect(reopenRefusal({ mayAct, year: years[index]!, years, reason })).toBe(refusal);
  });
});

describe('the earlier year', () => {
  it('is the year before the earliest, back to 2021-22 and no further', () => {
    expect(EARLIEST_YEAR_LABEL).toBe('2021-22');
    expect(earlierYear([year('2024-25'), year('2023-24')])?.label).toBe('2022-23');
    expect(earlierYear([year('2022-23')])?.label).toBe('2021-22');
    expect(earlierYear([year('2021-22'), year('2022-23')])).toBeNull();
    expect(earlierYear([])).toBeNull();
    expect(addRefusal({ mayAct: true, years: [year('2021-22')] })).toBe('tooEarly');
    expect(addRefusal({ mayAct: false, years: [year('2024-25')] })).toBe('notAllowed');
    expect(addRefusal({ mayAct: true, years: [year('2024-25')] })).toBeNull();
  });
});
