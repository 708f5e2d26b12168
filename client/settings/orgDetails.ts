// Saving the organisation details: the profile goes into the books file, and the name the PC lists
// the organisation by into the system file. Two files cannot change in one transaction, so the
// answer says which of them took the change: when the books took it and the list did not, the
// details are saved and only the listed name waits, and renameListed() finishes it.
import { may } from '../auth/permissions';
import type { Role } from '../auth/roles';
import { failureText } from '../data/connection';
import { checkedConnections, systemConnection } from '../data/connections';
import { keepNameOfOrganisation } from '../data/ops/organisations';
import { saveProfile } from '../data/ops/profile';
import type { Profile } from '../data/types';
import { localTimestamp } from '../domain/dates';
import { hasErrors, profileErrors, type ProfileErrors, withGujaratiFromEnglish } from '../setup/profileRules';

export type OrgSaveOutcome =
  /** Both files took the change. */
  | { kind: 'saved'; profile: Profile }
  /** The books took the profile; the listed name could not be changed. */
  | { kind: 'notListed'; profile: Profile; error: string }
  | { kind: 'invalid'; errors: ProfileErrors }
  | { kind: 'notAllowed' }
  /** Nothing was saved. */
  | { kind: 'failed'; error: string };

export interface OrgSaveContext {
  actor: { role: Role; active: boolean };
  englishOnly: boolean;
  /** The profile as saved before, or null when the books have none yet. */
  saved: Profile | null;
  /** The open organisation's listed file (`organisation_file` id), or null when none is open. */
  organisationId: number | null;
}

/** The form's values as they would be saved (the Gujarati halves filled in for English only). */
export function profileToSave(
  form: Profile,
  context: Pick<OrgSaveContext, 'englishOnly' | 'saved'>,
): Profile {
  return context.englishOnly ? withGujaratiFromEnglish(form, context.saved) : form;
}

/** Whether the form differs from the saved profile (as it would be saved: trimmed). */
export function profileDiffers(form: Profile, saved: Profile): boolean {
  return (Object.keys(saved) as (keyof Profile)[]).some((key) => form[key].trim() !== saved[key].trim());
}

/** The profile as the books keep it: every text trimmed. */
export function trimmedProfile(profile: Profile): Profile {
  const trimmed = { ...profile };
  for (const key of Object.keys(trimmed) as (keyof Profile)[]) trimmed[key] = trimmed[key].trim();
  return trimmed;
}

/**
 * Saves the organisation details: English only fills the Gujarati halves, the actor must have
 * `organisation.manage`, the profile checks must pass; then the books take the profile and, with
 * an organisation open, the system file takes its English name as the listed name.
 */
export async function saveOrganisation(
  form: Profile,
  context: OrgSaveContext,
  now: Date = new Date(),
): Promise<OrgSaveOutcome> {
  const profile = profileToSave(form, context);
  if (!context.actor.active || !may(context.actor.role, 'organisation.manage')) return { kind: 'notAllowed' };
  const errors = profileErrors(profile);
  if (hasErrors(errors)) return { kind: 'invalid', errors };
  try {
    const { books } = await checkedConnections();
    await saveProfile(books, profile, localTimestamp(now));
  } catch (e) {
    return { kind: 'failed', error: failureText(e) };
  }
  const saved = trimmedProfile(profile);
  if (context.organisationId === null) return { kind: 'saved', profile: saved };
  try {
    await renameListed(context.organisationId, saved);
  } catch (e) {
    return { kind: 'notListed', profile: saved, error: failureText(e) };
  }
  return { kind: 'saved', profile: saved };
}

/** Lists the organisation by the profile's names (nothing is written when it already is). */
export async function renameListed(
  organisationId: number,
  profile: Pick<Profile, 'nameEn' | 'nameGu'>,
): Promise<void> {
  await keepNameOfOrganisation(await systemConnection(), organisationId, {
    en: profile.nameEn,
    gu: profile.nameGu,
  });
}
