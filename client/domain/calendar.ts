// The calendar pop-up's arithmetic: its six-week grid and how keys move the focused day.
// Every move is held inside the field's minimum and maximum date.

import { addDays, addMonths, daysInMonth, isoDate, weekdayOf } from './dates';

/** The first day of the month a date lies in. */
export function monthStartOf(iso: string): string {
  return `${iso.slice(0, 7)}-01`;
}

export function monthEndOf(iso: string): string {
  const year = Number(iso.slice(0, 4));
  const month = Number(iso.slice(5, 7));
  return isoDate(year, month, daysInMonth(year, month));
}

/** Six rows of seven days, Monday first, from the Monday on or before the month's 1st. */
export function calendarGrid(anyDayOfMonth: string): string[] {
  const first = monthStartOf(anyDayOfMonth);
  const start = addDays(first, 1 - weekdayOf(first));
  return Array.from({ length: 42 }, (_, i) => addDays(start, i));
}

export function clampDate(iso: string, min: string, max: string): string {
  if (iso < min) return min;
  return iso > max ? max : iso;
}

/** The day a key moves the focus to, or null when the key is not a move. */
export function calendarMove(focused: string, key: string, min: string, max: string): string | null {
  let next: string;
  switch (key) {
    case 'ArrowLeft':
      next = addDays(focused, -1);
      break;
    case 'ArrowRight':
      next = addDays(focused, 1);
      break;
    case 'ArrowUp':
      next = addDays(focused, -7);
      break;
    case 'ArrowDown':
      next = addDays(focused, 7);
      break;
    case 'PageUp':
      next = addMonths(focused, -1);
      break;
    case 'PageDown':
      next = addMonths(focused, 1);
      break;
    case 'Home':
      next = addDays(focused, 1 - weekdayOf(focused));
      break;
    case 'End':
      next = addDays(focused, 7 - weekdayOf(focused));
      break;
    default:
      return null;
  }
  return clampDate(next, min, max);
}

/** Previous month is offered while the shown month's 1st lies after the minimum. */
export function canShowPreviousMonth(shownMonth: string, min: string): boolean {
  return monthStartOf(shownMonth) > min;
}

/** Next month is offered while the shown month's last day lies before the maximum. */
export function canShowNextMonth(shownMonth: string, max: string): boolean {
  return monthEndOf(shownMonth) < max;
}
