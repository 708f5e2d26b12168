// A date text field of a financial year with a calendar pop-up beside it.
// The field keeps the user's text; it is normalised to DD-MM-YYYY when it loses focus and parses.

import { type Ref, useId, useImperativeHandle, useRef, useState } from 'react';
import type { FinancialYear } from '../data/types';
import { CalendarPopup } from './CalendarPopup';
import { clampDate } from '../domain/calendar';
import { displayDate, parseDateInYear, todayIso } from '../domain/dates';
import type { Translate } from './translate';
import './controls.css';

export interface DateFieldProps {
  t: Translate;
  label: string;
  /** The text in the field. */
  value: string;
  onChange: (text: string) => void;
  /** The year typed dates are read in. */
  year: FinancialYear;
  /** The range the calendar offers; the year's first and last day unless given. */
  min?: string;
  max?: string;
  /** Today's date; the local date unless given. */
  today?: string;
  hint?: string;
  error?: string;
  disabled?: boolean;
  ref?: Ref<DateFieldHandle>;
}

/** What a screen may ask of the field. */
export interface DateFieldHandle {
  focus: () => void;
}

export function DateField({
  t,
  label,
  value,
  onChange,
  year,
  hint,
  error,
  disabled,
  ref,
  ...limits
}: DateFieldProps) {
  const min = limits.min ?? year.start;
  const max = limits.max ?? year.end;
  const id = useId();
  const [open, setOpen] = useState(false);
  const inputEl = useRef<HTMLInputElement | null>(null);
  const buttonEl = useRef<HTMLButtonElement | null>(null);
  const today = limits.today ?? todayIso();
  const parsed = parseDateInYear(value, year);

  useImperativeHandle(ref, () => ({ focus: () => inputEl.current?.focus() }), []);

  const normalise = () => {
    if (parsed !== null && displayDate(parsed) !== value) onChange(displayDate(parsed));
  };

  return (
    <div className="date-field">
      <label htmlFor={id}>{label}</label>
      <div className="date-field-row">
        <input
          id={id}
          ref={inputEl}
          type="text"
          inputMode="numeric"
          autoComplete="off"
          data-step=""
          value={value}
          disabled={disabled}
          aria-invalid={error ? true : undefined}
          aria-describedby={hint || error ? `${id}-note` : undefined}
          onChange={(e) => onChange(e.target.value)}
          onBlur={normalise}
        />
        <button
          ref={buttonEl}
          type="button"
          className="date-field-button"
          aria-label={t('pickDate')}
          title={t('pickDate')}
          aria-haspopup="dialog"
          aria-expanded={open}
          disabled={disabled}
          onClick={() => setOpen((o) => !o)}
        >
          <svg viewBox="0 0 16 16" width="16" height="16" aria-hidden="true">
            <rect x="1.5" y="3" width="13" height="11.5" rx="1.5" fill="none" stroke="currentColor" />
            <path d="M1.5 6.5h13M5 1.5v3M11 1.5v3" stroke="currentColor" />
          </svg>
        </button>
        {open && (
          <CalendarPopup
            t={t}
            initial={clampDate(parsed ?? today, min, max)}
            selected={parsed}
            today={today}
            min={min}
            max={max}
            toggle={buttonEl}
            onChoose={(date) => {
              onChange(displayDate(date));
              setOpen(false);
              inputEl.current?.focus();
            }}
            onClose={(returnFocus) => {
              setOpen(false);
              if (returnFocus) buttonEl.current?.focus();
            }}
          />
        )}
      </div>
      {(error || hint) && (
        <div
          id={`${id}-note`}
          className={error ? 'field-error' : 'field-hint'}
          role={error ? 'alert' : undefined}
        >
          {error || hint}
        </div>
      )}
    </div>
  );
}
