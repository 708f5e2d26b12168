// The frame's pure decisions: which year is in view, what the year chip and organisation line say,
// which books file start-up keeps current, the roles and organisations a user may open.
import { displayDate } from '../domain/dates';
import type { OrganisationFile, Profile, YearRecord } from '../data/types';
import { fill, type Lang, type TextTable } from '../text/catalogue';
import { highestRole, type Role } from '../auth/roles';
import type { Organisation } from './app';

/** The year the user picked, else the open year with the latest start, else the year with the latest start. */
export function yearInView(years: readonly YearRecord[], pickedId: number | null): YearRecord | null {
  if (pickedId !== null) {
    const picked = years.find((y) => y.id === pickedId);
    if (picked) return picked;
  }
  const latest = (list: readonly YearRecord[]) =>
    list.reduce<YearRecord | null>((best, y) => (best === null || y.start > best.start ? y : best), null);
  return latest(years.filter((y) => y.status === 'open')) ?? latest(years);
}

/** The year in view is open while a later open year exists: the chip marks it as an earlier year. */
export function isOlderOpenYear(year: YearRecord, years: readonly YearRecord[]): boolean {
  return year.status === 'open' && years.some((y) => y.status === 'open' && y.start > year.start);
}

/** The chip's tooltip: `fy`, the label, "·" and the year's dates. */
export function yearChipTitle(t: TextTable, year: YearRecord): string {
  return `${t.fy} ${year.label} · ${displayDate(year.start)} – ${displayDate(year.end)}`;
}

/** An option of the chip's list: the label, and " – closed" for a closed year. */
export function yearOptionText(t: TextTable, year: YearRecord): string {
  return year.status === 'closed' ? `${year.label} – ${t.yearClosedTag}` : year.label;
}

/** A text of the profile in the interface language; Gujarati falls back to English when empty. */
export function profileText(lang: Lang, gu: string, en: string): string {
  return lang === 'gu' && gu.trim() !== '' ? gu : en;
}

/**
 * A listed organisation's name in the interface language: the Gujarati name where the list knows
 * it, else the English one.
 */
export function organisationName(lang: Lang, organisation: { name: string; nameGu: string }): string {
  return profileText(lang, organisation.nameGu, organisation.name);
}

/** The header's organisation line: name – city, the name alone without a city, `noOrg` without a profile. */
export function organisationLine(t: TextTable, lang: Lang, org: Profile | null): string {
  if (!org) return t.noOrg;
  const name = profileText(lang, org.nameGu, org.nameEn);
  const city = profileText(lang, org.cityGu, org.cityEn).trim();
  return city === '' ? name : `${name} – ${city}`;
}

/**
 * The short name of an organisation (user menu, backup names): the profile's short name trimmed and
 * cut to 15; else the upper-cased first letters of the English name's words (runs of English
 * letters), cut to 15; else VAHRO.
 */
export function shortNameOf(org: Pick<Profile, 'shortName' | 'nameEn'> | null): string {
  const own = (org?.shortName ?? '').trim().slice(0, 15);
  if (own !== '') return own;
  const initials = (org?.nameEn.match(/[A-Za-z]+/g) ?? []).map((w) => w.charAt(0).toUpperCase()).join('');
  return initials.slice(0, 15) || 'VAHRO';
}

/**
 * The file start-up keeps current: `org.last` when `organisation_file` lists it and it is not
 * archived, else null (the default books file stays current).
 */
export function lastFileToReopen(orgLast: string | null, files: readonly OrganisationFile[]): string | null {
  if (orgLast === null || orgLast === '') return null;
  const listed = files.find((f) => f.file === orgLast);
  return listed && !listed.archived ? listed.file : null;
}

export interface AccessRow {
  organisationId: number;
  role: Role;
  active: boolean;
}

/**
 * The organisations a user may open: listed files that are not archived where the user has an
 * active access row, each with that row's role, in list order.
 */
export function openableOrganisations(
  files: readonly OrganisationFile[],
  access: readonly AccessRow[],
): Organisation[] {
  const list: Organisation[] = [];
  for (const f of files) {
    if (f.archived) continue;
    const row = access.find((a) => a.organisationId === f.id && a.active);
    if (row) list.push({ id: f.id, file: f.file, name: f.name, nameGu: f.nameGu, role: row.role });
  }
  return list;
}

/** The role on the all-organisations home: the highest held in the list (dataEntry for none). */
export function homeRole(organisations: readonly Organisation[]): Role {
  return highestRole(organisations.map((o) => o.role)) ?? 'dataEntry';
}

/** The title bar's text: the product name, and " – " and the organisation's name when a profile is loaded. */
export function titleBarText(product: string, lang: Lang, org: Profile | null): string {
  return org ? `${product} – ${profileText(lang, org.nameGu, org.nameEn)}` : product;
}

/** `versionLabel` and the like, filled. */
export function versionText(t: TextTable, version: string): string {
  return fill(t.versionLabel, { v: version });
}

/** The height a screen's main table must keep for itself before the page fills the content area. */
export const PAGE_FILL_MIN_TABLE_HEIGHT = 260;

/**
 * Page fill: the page fills the content area (and its main table scrolls inside it) when the
 * table would keep at least 260 pixels of height for itself; else the whole page scrolls.
 * `contentHeight` is the content area's height, `restHeight` what the page needs besides the table.
 */
export function pageFills(contentHeight: number, restHeight: number): boolean {
  return contentHeight - restHeight >= PAGE_FILL_MIN_TABLE_HEIGHT;
}
