// The prints of Schedule VIII, Schedule IX and the Receipts and Payments account: two-sided sheets
// headed with the trust's registration number and the year, signed for the trust by a trustee
// beside the auditor's "As per our report of even date". Schedule VIII is dated as on today, held
// inside the year, as the balance sheet is; the other two cover the year.
import type { FinancialYear, Profile } from '../../../data/types';
import { displayDate } from '../../../domain/dates';
import { formatAmount } from '../../../domain/money';
import type { SheetReport } from '../../../state/report';
import { fill, type Lang } from '../../../text/catalogue';
import type { ScheduleStatements, TwoSides } from '../../statements/scheduleRows';
import { asOnDate } from './statements';
import type { Words } from './words';

/** Who the sheet is printed for: the trust's name and registration number in the interface language. */
export interface TrustFacts {
  name: string;
  regNo: string;
}

/** The organisation as the schedules name it, in the interface language. */
export function trustFactsOf(org: Profile | null, lang: Lang): TrustFacts {
  return { name: (lang === 'gu' ? org?.nameGu : org?.nameEn) ?? '', regNo: org?.regNo ?? '' };
}

/**
 * "Registration No. E/1234/Surat · Financial year 2025-26", or with a date "Registration No.
 * E/1234/Surat · as on 31-03-2026"; without a number, the year or the date alone. Short enough to
 * stand beside the title on paper.
 */
export function registrationAndYear(
  words: Words,
  trust: TrustFacts,
  year: FinancialYear,
  asOn?: string,
): string {
  const { t } = words;
  const regNo = trust.regNo.trim();
  return [
    regNo === '' ? '' : fill(t.regNoLine, { no: regNo }),
    asOn === undefined ? fill(t.yearOf, { year: year.label }) : fill(t.asOnDate, { date: displayDate(asOn) }),
  ]
    .filter((part) => part !== '')
    .join(' · ');
}

function trustSignature(words: Words, trust: TrustFacts): NonNullable<SheetReport['signature']> {
  const { t } = words;
  return {
    left: [t.auditorReport, t.auditor],
    right: [fill(t.forTrust, { name: trust.name.trim() }), t.trustee],
  };
}

function sheet(
  sides: TwoSides,
  words: Words,
  trust: TrustFacts,
): Pick<SheetReport, 'kind' | 'left' | 'right' | 'signature'> {
  return { kind: 'sheet', left: sides.left, right: sides.right, signature: trustSignature(words, trust) };
}

export function scheduleVIIIReport(
  statements: ScheduleStatements,
  year: FinancialYear,
  today: string,
  trust: TrustFacts,
  words: Words,
): SheetReport {
  const { t } = words;
  const asOn = asOnDate(year, today);
  const { difference } = statements.s8;
  return {
    ...sheet(statements.s8, words, trust),
    title: t.s8Title,
    period: registrationAndYear(words, trust, year, asOn),
    ...(difference !== 0 ? { banner: fill(t.bsOff, { amount: formatAmount(Math.abs(difference)) }) } : {}),
    file: { report: { kind: 'scheduleVIII' }, period: { kind: 'asOn', date: asOn } },
  };
}

export function scheduleIXReport(
  statements: ScheduleStatements,
  year: FinancialYear,
  trust: TrustFacts,
  words: Words,
): SheetReport {
  return {
    ...sheet(statements.s9, words, trust),
    title: words.t.s9Title,
    period: registrationAndYear(words, trust, year),
    file: { report: { kind: 'scheduleIX' }, period: { kind: 'year', label: year.label } },
  };
}

export function receiptsPaymentsReport(
  statements: ScheduleStatements,
  year: FinancialYear,
  trust: TrustFacts,
  words: Words,
): SheetReport {
  return {
    ...sheet(statements.rp, words, trust),
    title: words.t.rpTitle,
    period: registrationAndYear(words, trust, year),
    file: { report: { kind: 'receiptsPayments' }, period: { kind: 'year', label: year.label } },
  };
}
