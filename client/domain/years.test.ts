import { describe, expect, it } from 'vitest';
import {
  clampIntoYear,
  financialYearOf,
  insideYear,
  monthsOfYear,
  nextYear,
  previousYear,
  yearFromLabel,
  yearStartingIn,
} from './years';

describe('financial years', () => {
  it.each([
    ['2025-04-01', '2025-26'],
    ['2026-03-31', '2025-26'],
    ['2025-03-31', '2024-25'],
    ['2099-12-01', '2099-00'],
    ['2100-01-01', '2099-00'],
  ])('%s lies in %s', (date, label) => {
    expect(financialYearOf(date).label).toBe(label);
  });

  it('gives start and end of a year', () => {
    expect(yearStartingIn(2099)).toEqual({ label: '2099-00', start: '2099-04-01', end: '2100-03-31' });
    expect(nextYear(yearFromLabel('2099-00')).label).toBe('2100-01');
    expect(previousYear(yearFromLabel('2000-01')).label).toBe('1999-00');
  });

  it.each(['2025-27', '2025-2026', '25-26', '2025/26', ' 2025-26', '2025-26 ', ''])(
    'refuses the label %j',
    (label) => {
      expect(() => yearFromLabel(label)).toThrow(`bad year label: ${label}`);
    },
  );

  it('lists the months April first, February by the leap rule', () => {
    const months = monthsOfYear(yearFromLabel('2023-24'));
    expect(months.map((m) => m.key)).toEqual([
      '2023-04', '2023-05', '2023-06', '2023-07', '2023-08', '2023-09',
      '2023-10', '2023-11', '2023-12', '2024-01', '2024-02', '2024-03',
    ]); // prettier-ignore
    expect(months[0]).toEqual({ key: '2023-04', start: '2023-04-01', end: '2023-04-30' });
    expect(months[10]?.end).toBe('2024-02-29');
    expect(monthsOfYear(yearFromLabel('2099-00'))[10]?.end).toBe('2100-02-28');
  });

  it('holds dates inside the year, both ends included', () => {
    const year = yearFromLabel('2025-26');
    expect([insideYear('2025-04-01', year), insideYear('2026-03-31', year)]).toEqual([true, true]);
    expect([insideYear('2025-03-31', year), insideYear('2026-04-01', year)]).toEqual([false, false]);
    expect(['2024-12-01', '2025-09-09', '2027-01-01'].map((d) => clampIntoYear(d, year))).toEqual([
      '2025-04-01',
      '2025-09-09',
      '2026-03-31',
    ]);
  });
});
