// What every page of one printing shows besides the report's own rows: the organisation's
// letterhead in the interface language, the printing time and who prepared it, the signatory, and
// the page numbers with the product's name when the organisation wants it.
import type { Profile } from '../../data/types';
import { displayDate } from '../../domain/dates';
import { letterheadLines } from '../../setup/letterhead';
import { fill, type Lang, type TextTable } from '../../text/catalogue';
import type { PageContext } from './pageParts';

export interface PrintingFacts {
  org: Profile | null;
  /** The organisation's `config.printBrand`. */
  printBrand: boolean;
  lang: Lang;
  t: TextTable;
  /** The signed-in user's name. */
  userName: string;
  /** The printing time, a local timestamp (YYYY-MM-DDTHH:MM:SS). */
  printedAt: string;
}

export function pageContextOf(facts: PrintingFacts, report: { title: string; period: string }): PageContext {
  const { org, lang, t, printedAt } = facts;
  const lines = org
    ? letterheadLines(org, lang, { mobile: t.mobileShort, registration: t.trustRegShort })
    : null;
  const preparedBy = fill(t.preparedByName, { name: facts.userName.trim() || '—' });
  return {
    orgName: lines?.name ?? '',
    letterhead: lines,
    logo: org?.logo ?? '',
    title: report.title,
    period: report.period,
    footerLeft: `${fill(t.printedAt, { date: displayDate(printedAt.slice(0, 10)), time: printedAt.slice(11, 16) })} · ${preparedBy}`,
    pageText: (n, total) => fill(t.pageOf, { n, total }) + (facts.printBrand ? ` · ${t.printBrandText}` : ''),
    preparedBy,
    signatory: lines?.signatory ?? '',
  };
}
