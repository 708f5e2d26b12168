// The ledger's From and To: each read in the selected year and held inside it, From not after To.
import { displayDate, parseDateInYear } from '../../domain/dates';
import { type FinancialYear, insideYear } from '../../domain/years';
import { fill, type TextTable } from '../../text/catalogue';

export interface PeriodCheck {
  /** The texts under the two fields, and the one below the row. */
  fromError: string | null;
  toError: string | null;
  rangeError: string | null;
  /** The period to show, only when there is no error. */
  period: { from: string; to: string } | null;
}

export function checkPeriod(
  fromText: string,
  toText: string,
  year: FinancialYear,
  t: TextTable,
): PeriodCheck {
  const read = (text: string): { date: string | null; error: string | null } => {
    const date = parseDateInYear(text, year);
    if (date === null) return { date: null, error: t.eDateInvalid };
    if (!insideYear(date, year)) {
      return {
        date: null,
        error: fill(t.eDateOutsideYear, { start: displayDate(year.start), end: displayDate(year.end) }),
      };
    }
    return { date, error: null };
  };
  const from = read(fromText);
  const to = read(toText);
  const rangeError = from.date !== null && to.date !== null && from.date > to.date ? t.eRange : null;
  return {
    fromError: from.error,
    toError: to.error,
    rangeError,
    period:
      from.date !== null && to.date !== null && rangeError === null ? { from: from.date, to: to.date } : null,
  };
}
