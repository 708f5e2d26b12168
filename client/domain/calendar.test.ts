import { describe, expect, it } from 'vitest';
import { calendarGrid, calendarMove, canShowNextMonth, canShowPreviousMonth } from './calendar';

const min = '2025-04-01';
const max = '2026-03-31';

describe('calendar', () => {
  it('lays a month out in six Monday-first weeks', () => {
    const april = calendarGrid('2025-04-17');
    expect([april.length, april[0], april[1], april[41]]).toEqual([
      42,
      '2025-03-31',
      '2025-04-01',
      '2025-05-11',
    ]);
    // September 2025 starts on a Monday: the grid starts on the 1st itself.
    expect(calendarGrid('2025-09-30')[0]).toBe('2025-09-01');
    expect(calendarGrid('2024-02-01').slice(28, 30)).toEqual(['2024-02-26', '2024-02-27']);
  });

  it.each([
    ['2025-06-10', 'ArrowLeft', '2025-06-09'],
    ['2025-06-10', 'ArrowRight', '2025-06-11'],
    ['2025-06-10', 'ArrowUp', '2025-06-03'],
    ['2025-06-10', 'ArrowDown', '2025-06-17'],
    ['2025-06-30', 'ArrowRight', '2025-07-01'],
    ['2026-01-31', 'PageDown', '2026-02-28'],
    ['2025-05-31', 'PageUp', '2025-04-30'],
    ['2025-12-15', 'PageDown', '2026-01-15'],
    ['2025-06-11', 'Home', '2025-06-09'],
    ['2025-06-11', 'End', '2025-06-15'],
    ['2025-06-09', 'Home', '2025-06-09'],
    ['2025-04-01', 'ArrowLeft', '2025-04-01'],
    ['2025-04-03', 'ArrowUp', '2025-04-01'],
    ['2025-04-02', 'Home', '2025-04-01'],
    ['2025-04-20', 'PageUp', '2025-04-01'],
    ['2026-03-30', 'ArrowDown', '2026-03-31'],
    ['2026-03-31', 'End', '2026-03-31'],
    ['2026-03-10', 'PageDown', '2026-03-31'],
    ['2025-06-10', 'Enter', null],
    ['2025-06-10', 'a', null],
  ])('from %s, %s goes to %s', (focused, key, expected) => {
    expect(calendarMove(focused, key, min, max)).toBe(expected);
  });

  it('offers months only inside the range', () => {
    expect([canShowPreviousMonth('2025-04-15', min), canShowPreviousMonth('2025-05-01', min)]).toEqual([
      false,
      true,
    ]);
    expect([canShowNextMonth('2026-03-01', max), canShowNextMonth('2026-02-28', max)]).toEqual([false, true]);
    expect(canShowPreviousMonth('2025-04-15', '2025-03-31')).toBe(true);
  });
});
