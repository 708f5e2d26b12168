// Dates as people type and read them. Dates are held as ISO text YYYY-MM-DD, which compares
// correctly as text because the form is fixed-width; only this module turns them into text for people.

/** A financial year: 1 April to 31 March, labelled like 2025-26. */
export interface FinancialYear {
  label: string;
  start: string;
  end: string;
}

export function isLeapYear(year: number): boolean {
  return (year % 4 === 0 && year % 100 !== 0) || year % 400 === 0;
}

/** Days in a month (1-12) of a calendar year. */
export function daysInMonth(year: number, month: number): number {
  if (month === 2) return isLeapYear(year) ? 29 : 28;
  return month === 4 || month === 6 || month === 9 || month === 11 ? 30 : 31;
}

const pad2 = (n: number) => String(n).padStart(2, '0');

/** ISO text of a calendar date; the parts are not checked. */
export function isoDate(year: number, month: number, day: number): string {
  return `${String(year).padStart(4, '0')}-${pad2(month)}-${pad2(day)}`;
}

/** The ISO date of the parts when they name a day that exists, else null. */
export function validDate(year: number, month: number, day: number): string | null {
  if (!Number.isInteger(year) || year < 0 || year > 9999) return null;
  if (month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month)) return null;
  return isoDate(year, month, day);
}

const ISO_PATTERN = /^(\d{4})-(\d{2})-(\d{2})$/;

/** Whether the text is a real calendar date in ISO form. */
export function isValidIsoDate(text: string): boolean {
  const m = ISO_PATTERN.exec(text);
  return m !== null && validDate(Number(m[1]), Number(m[2]), Number(m[3])) !== null;
}

/** 2025-04-03 shows 03-04-2025. */
export function displayDate(iso: string): string {
  return `${iso.slice(8, 10)}-${iso.slice(5, 7)}-${iso.slice(0, 4)}`;
}

/** A local timestamp (2025-04-03T14:05:09) as the displayed date and hours:minutes. */
export function displayTimestamp(timestamp: string): string {
  return `${displayDate(timestamp.slice(0, 10))} ${timestamp.slice(11, 16)}`;
}

const IN_YEAR_PATTERN = /^(\d{1,2})[-/. ](\d{1,2})(?:[-/. ](\d{4}|\d{2}))?$/;

/**
 * Reads a date typed into a field that belongs to a financial year: day and month, optionally a
 * two- or four-digit year. Without a year, April-December fall in the year's start year and
 * January-March in the year after. The date need not lie inside the year.
 */
export function parseDateInYear(typed: string, year: FinancialYear): string | null {
  const m = IN_YEAR_PATTERN.exec(typed.trim());
  if (!m) return null;
  const day = Number(m[1]);
  const month = Number(m[2]);
  let calendarYear: number;
  if (m[3] === undefined) {
    const startYear = Number(year.start.slice(0, 4));
    calendarYear = month >= 4 ? startYear : startYear + 1;
  } else {
    calendarYear = m[3].length === 2 ? 2000 + Number(m[3]) : Number(m[3]);
  }
  return validDate(calendarYear, month, day);
}

/** The example in the date hint: 3 April of the year's start year (03-04-2025 in 2025-26). */
export function dateHintExample(year: FinancialYear): string {
  return displayDate(`${year.start.slice(0, 4)}-04-03`);
}

const FULL_PATTERN = /^(\d{1,2})[-/.](\d{1,2})[-/.](\d{4})$/;

/** Reads day, month and a four-digit year, where no financial year applies. */
export function parseFullDate(typed: string): string | null {
  const m = FULL_PATTERN.exec(typed.trim());
  return m ? validDate(Number(m[3]), Number(m[2]), Number(m[1])) : null;
}

/** Today as the local calendar date in ISO form. */
export function todayIso(now: Date = new Date()): string {
  return isoDate(now.getFullYear(), now.getMonth() + 1, now.getDate());
}

/** The local wall-clock time without a zone: 2025-04-03T14:05:09. */
export function localTimestamp(now: Date = new Date()): string {
  return `${todayIso(now)}T${pad2(now.getHours())}:${pad2(now.getMinutes())}:${pad2(now.getSeconds())}`;
}

const DAY_MS = 86_400_000;

function toUtcDays(iso: string): number {
  return Date.UTC(Number(iso.slice(0, 4)), Number(iso.slice(5, 7)) - 1, Number(iso.slice(8, 10))) / DAY_MS;
}

function fromUtcDays(days: number): string {
  const d = new Date(days * DAY_MS);
  return isoDate(d.getUTCFullYear(), d.getUTCMonth() + 1, d.getUTCDate());
}

/** The date a number of days later (earlier when negative). */
export function addDays(iso: string, days: number): string {
  return fromUtcDays(toUtcDays(iso) + days);
}

/** The same day of the month a number of months later, or that month's last day when it is shorter. */
export function addMonths(iso: string, months: number): string {
  const index = Number(iso.slice(0, 4)) * 12 + Number(iso.slice(5, 7)) - 1 + months;
  const year = Math.floor(index / 12);
  const month = index - year * 12 + 1;
  return isoDate(year, month, Math.min(Number(iso.slice(8, 10)), daysInMonth(year, month)));
}

/** Day of the week, 1 for Monday to 7 for Sunday. */
export function weekdayOf(iso: string): number {
  // 1970-01-01 was a Thursday.
  return ((((toUtcDays(iso) + 3) % 7) + 7) % 7) + 1;
}
