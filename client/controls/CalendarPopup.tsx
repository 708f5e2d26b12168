// The calendar pop-up of a date field: one month at a time, driven by keys or the mouse.
// The focused day always lies inside [min, max] and the shown month is always the focused day's.

import {
  type KeyboardEvent,
  type RefObject,
  useEffect,
  useId,
  useLayoutEffect,
  useRef,
  useState,
} from 'react';
import {
  calendarGrid,
  calendarMove,
  canShowNextMonth,
  canShowPreviousMonth,
  clampDate,
  monthStartOf,
} from '../domain/calendar';
import { addMonths, displayDate } from '../domain/dates';
import type { Translate } from './translate';

export interface CalendarPopupProps {
  t: Translate;
  /** The day focused when the pop-up opens; its month is shown. */
  initial: string;
  /** The field's current date, marked in the grid. */
  selected: string | null;
  today: string;
  min: string;
  max: string;
  /** The button that opened the pop-up; a press on it is not a press outside. */
  toggle: RefObject<HTMLElement | null>;
  onChoose: (date: string) => void;
  /** `returnFocus` is false when the pop-up closes because of a mouse press elsewhere. */
  onClose: (returnFocus: boolean) => void;
}

const WEEKDAY_KEYS = ['wd1', 'wd2', 'wd3', 'wd4', 'wd5', 'wd6', 'wd7'];

export function CalendarPopup({
  t,
  initial,
  selected,
  today,
  min,
  max,
  toggle,
  onChoose,
  onClose,
}: CalendarPopupProps) {
  const [focused, setFocused] = useState(initial);
  const focusDay = useRef(true);
  const root = useRef<HTMLDivElement | null>(null);
  const titleId = useId();
  const month = monthStartOf(focused);
  const days = calendarGrid(month);

  useLayoutEffect(() => {
    if (!focusDay.current) return;
    focusDay.current = false;
    root.current?.querySelector<HTMLButtonElement>(`button[data-date="${focused}"]`)?.focus();
  }, [focused]);

  useEffect(() => {
    const pressed = (e: MouseEvent) => {
      const target = e.target as Node;
      if (!root.current?.contains(target) && !toggle.current?.contains(target)) onClose(false);
    };
    document.addEventListener('mousedown', pressed);
    return () => document.removeEventListener('mousedown', pressed);
  }, [onClose, toggle]);

  const showMonth = (months: number) => setFocused(clampDate(addMonths(focused, months), min, max));

  const onGridKey = (e: KeyboardEvent) => {
    const next = calendarMove(focused, e.key, min, max);
    if (next !== null) {
      e.preventDefault();
      focusDay.current = true;
      setFocused(next);
    } else if (e.key === 'Enter' || e.key === ' ') {
      // The focused day button chooses itself; the form around must not also act on Enter.
      e.stopPropagation();
    }
  };

  const title = `${t(`mf${month.slice(5, 7)}`)} ${month.slice(0, 4)}`;
  return (
    <div
      ref={root}
      className="calendar"
      role="dialog"
      aria-labelledby={titleId}
      onKeyDown={(e) => {
        if (e.key === 'Escape') {
          e.preventDefault();
          e.stopPropagation();
          onClose(true);
        }
      }}
    >
      <div className="calendar-head">
        <button
          type="button"
          aria-label={t('calPrevMonth')}
          title={t('calPrevMonth')}
          disabled={!canShowPreviousMonth(month, min)}
          onClick={() => showMonth(-1)}
        >
          ‹
        </button>
        <div id={titleId} className="calendar-title" aria-live="polite">
          {title}
        </div>
        <button
          type="button"
          aria-label={t('calNextMonth')}
          title={t('calNextMonth')}
          disabled={!canShowNextMonth(month, max)}
          onClick={() => showMonth(1)}
        >
          ›
        </button>
      </div>
      <table role="grid" aria-labelledby={titleId} onKeyDown={onGridKey}>
        <thead>
          <tr>
            {WEEKDAY_KEYS.map((key) => (
              <th key={key} scope="col">
                {t(key)}
              </th>
            ))}
          </tr>
        </thead>
        <tbody>
          {[0, 1, 2, 3, 4, 5].map((week) => (
            <tr key={week}>
              {days.slice(week * 7, week * 7 + 7).map((day) => {
                const outside = day < min || day > max;
                const classes = [
                  monthStartOf(day) !== month && 'other-month',
                  day === selected && 'selected',
                  day === today && 'today',
                ].filter(Boolean);
                return (
                  <td key={day} role="gridcell" aria-selected={day === selected}>
                    <button
                      type="button"
                      data-date={day}
                      className={classes.join(' ') || undefined}
                      tabIndex={day === focused ? 0 : -1}
                      disabled={outside}
                      aria-label={displayDate(day)}
                      aria-current={day === today ? 'date' : undefined}
                      onClick={() => onChoose(day)}
                    >
                      {Number(day.slice(8, 10))}
                    </button>
                  </td>
                );
              })}
            </tr>
          ))}
        </tbody>
      </table>
      <div className="calendar-foot">
        {today >= min && today <= max && (
          <button type="button" onClick={() => onChoose(today)}>
            {t('calToday')}
          </button>
        )}
        <button type="button" onClick={() => onClose(true)}>
          {t('calClose')}
        </button>
      </div>
    </div>
  );
}
