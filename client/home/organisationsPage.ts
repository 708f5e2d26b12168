// The rules of the organisations page that do not depend on how it is drawn.
import { addDays, todayIso } from '../domain/dates';
import type { Organisation } from '../state/app';
import { organisationName } from '../state/rules';
import type { Lang } from '../text/catalogue';
import type { OrganisationFigures } from './organisationRows';

/** The search field shows only above this many organisations. */
export const searchAbove = 8;

export function searchShown(count: number): boolean {
  return count > searchAbove;
}

/**
 * The organisations whose name, as the interface language shows it, holds the query, compared without
 * regard to case; all for an empty query.
 */
export function matchingOrganisations<T extends { organisation: Organisation }>(
  rows: readonly T[],
  query: string,
  lang: Lang,
): T[] {
  const wanted = query.trim().toLocaleLowerCase();
  if (wanted === '') return [...rows];
  return rows.filter((row) => organisationName(lang, row.organisation).toLocaleLowerCase().includes(wanted));
}

/** Adding organisations is for users who are admin in at least one of theirs. */
export function mayAddOrganisation(organisations: readonly Organisation[]): boolean {
  return organisations.some((organisation) => organisation.role === 'admin');
}

/** A backup is called out when there is none or the last one is more than 7 days old. */
export function backupIsOld(lastBackupAt: string | null, now: Date): boolean {
  if (lastBackupAt === null) return true;
  return lastBackupAt.slice(0, 10) < addDays(todayIso(now), -7);
}

/** The city shown on a card: the Gujarati one in a Gujarati interface when it is filled, else the English. */
export function cityShown(figures: Pick<OrganisationFigures, 'cityGu' | 'cityEn'>, lang: Lang): string {
  return lang === 'gu' && figures.cityGu.trim() !== '' ? figures.cityGu.trim() : figures.cityEn.trim();
}
