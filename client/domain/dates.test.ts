import { describe, expect, it } from 'vitest';
import {
  addMonths,
  dateHintExample,
  displayDate,
  displayTimestamp,
  isValidIsoDate,
  localTimestamp,
  parseDateInYear,
  parseFullDate,
  todayIso,
  weekdayOf,
} from './dates';
import { yearFromLabel } from './years';

describe('parseDateInYear', () => {
  const y2025 = yearFromLabel('2025-26');
  it.each([
    ['3-4', '2025-26', '2025-04-03'],
    ['15/1', '2025-26', '2026-01-15'],
    ['31.12', '2025-26', '2025-12-31'],
    ['3-4-25', '2025-26', '2025-04-03'],
    ['3.4.2025', '2025-26', '2025-04-03'],
    ['3 4 2025', '2025-26', '2025-04-03'],
    ['03/04-2025', '2025-26', '2025-04-03'],
    ['  3-4  ', '2025-26', '2025-04-03'],
    ['1-1-2030', '2025-26', '2030-01-01'],
    ['29-2', '2023-24', '2024-02-29'],
    ['29-2', '2024-25', null],
    ['29-2-2100', '2025-26', null],
    ['29-2-2000', '2025-26', '2000-02-29'],
    ['31-4-2025', '2025-26', null],
    ['0-4', '2025-26', null],
    ['3-13', '2025-26', null],
    ['3-4-202', '2025-26', null],
    ['3--4', '2025-26', null],
    ['3  4', '2025-26', null],
    ['3,4', '2025-26', null],
    ['123-4', '2025-26', null],
    ['', '2025-26', null],
  ])('%j in %s gives %s', (typed, label, expected) => {
    expect(parseDateInYear(typed, yearFromLabel(label))).toBe(expected);
  });

  it('does not hold the date inside the year', () => {
    expect(parseDateInYear('3-4-2024', y2025)).toBe('2024-04-03');
  });
});

describe('parseFullDate', () => {
  it.each([
    ['3-4-2025', '2025-04-03'],
    ['03/04/2025', '2025-04-03'],
    ['29.2.2024', '2024-02-29'],
    ['29.2.2023', null],
    ['3-4-25', null],
    ['3 4 2025', null],
    ['3-4', null],
  ])('%j gives %s', (typed, expected) => {
    expect(parseFullDate(typed)).toBe(expected);
  });
});

describe('date texts', () => {
  it('swaps the parts for display', () => {
    expect(displayDate('2025-04-03')).toBe('03-04-2025');
    expect(displayTimestamp('2025-04-03T14:05:09')).toBe('03-04-2025 14:05');
    expect(dateHintExample(yearFromLabel('2025-26'))).toBe('03-04-2025');
  });

  it.each([
    ['2024-02-29', true],
    ['2023-02-29', false],
    ['2025-04-31', false],
    ['2025-4-03', false],
    ['2025-13-01', false],
  ])('%s is a valid ISO date: %s', (text, valid) => {
    expect(isValidIsoDate(text)).toBe(valid);
  });

  it('reads the local clock without a zone', () => {
    const now = new Date(2025, 3, 3, 14, 5, 9);
    expect(todayIso(now)).toBe('2025-04-03');
    expect(localTimestamp(now)).toBe('2025-04-03T14:05:09');
  });

  it.each([
    ['2025-01-31', 1, '2025-02-28'],
    ['2024-01-31', 1, '2024-02-29'],
    ['2025-03-31', -1, '2025-02-28'],
    ['2025-12-15', 1, '2026-01-15'],
    ['2026-01-15', -1, '2025-12-15'],
  ])('%s moved %d month(s) is %s', (iso, months, expected) => {
    expect(addMonths(iso, months)).toBe(expected);
  });

  it('knows Monday to Sunday', () => {
    expect([weekdayOf('2025-04-07'), weekdayOf('2025-04-13'), weekdayOf('1969-12-31')]).toEqual([1, 7, 3]);
  });
});
