// The dates an access-log filter may name, and a typed date read against them. Pure.
import { parseDateInYear } from '../../domain/dates';
import { EARLIEST_YEAR_START, financialYearOf } from '../../domain/years';
import type { YearRecord } from '../../data/types';

/** The dates a filter may name: from the first year's start to the later of the last year's end and today. */
export interface DateSpan {
  min: string;
  max: string;
}

export function dateSpan(years: readonly Pick<YearRecord, 'start' | 'end'>[], today: string): DateSpan {
  if (years.length === 0) return { min: EARLIEST_YEAR_START, max: today };
  const starts = years.map((y) => y.start).sort();
  const ends = years.map((y) => y.end).sort();
  const lastEnd = ends[ends.length - 1]!;
  return { min: starts[0]!, max: lastEnd > today ? lastEnd : today };
}

/** A typed date: empty, read (inside the span), or marked and ignored. */
export type DateInput = { iso: string | null; error: 'invalid' | 'outside' | null };

export function readDateInput(text: string, span: DateSpan, today: string): DateInput {
  if (text.trim() === '') return { iso: null, error: null };
  const iso = parseDateInYear(text.trim(), financialYearOf(today));
  if (iso === null) return { iso: null, error: 'invalid' };
  if (iso < span.min || iso > span.max) return { iso: null, error: 'outside' };
  return { iso, error: null };
}
