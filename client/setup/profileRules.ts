// The organisation profile as a form edits it: a new profile, the checks of its fields, the logo's rules and
// the Gujarati fields an English-only organisation fills from the English ones. Used by first-run setup, the
// add-organisation form and the organisation details in settings.
import type { Profile } from '../data/types';
import type { TextKey } from '../text/catalogue';

export type { Profile };

export type ProfileField = keyof Profile;

export type ProfileCode = 'nameBothRequired' | 'shortName' | 'pinCode' | 'mobile' | 'email';
export type LogoCode = 'logoType' | 'logoTooLarge';

/** The errors of a profile, field by field; empty when it may be saved. */
export type ProfileErrors = Partial<Record<ProfileField, ProfileCode>>;

const codeText: Readonly<Record<ProfileCode | LogoCode, TextKey>> = {
  nameBothRequired: 'eOrgName',
  shortName: 'eOrgShort',
  pinCode: 'eOrgPin',
  mobile: 'eOrgPhone',
  email: 'eOrgEmail',
  logoType: 'eLogoType',
  logoTooLarge: 'eLogoSize',
};

export function profileCodeText(code: ProfileCode | LogoCode): TextKey {
  return codeText[code];
}

/** A new profile: empty, except the usual signatory titles. */
export function newProfile(): Profile {
  return {
    nameGu: '',
    nameEn: '',
    addrGu: '',
    addrEn: '',
    cityGu: '',
    cityEn: '',
    pin: '',
    phone1: '',
    phone2: '',
    email: '',
    regNo: '',
    pan: '',
    g80: '',
    signGu: 'મંત્રી-મેનેજર',
    signEn: 'SECRETARY-MANAGER',
    shortName: '',
    logo: '',
  };
}

const shortNamePattern = /^[A-Za-z0-9]{1,15}$/;
const postalCodePattern = /^[0-9]{6}$/;
const mobilePattern = /^[0-9]{10}$/;
/** No spaces; one at-sign with text before it; after it a full stop with text on both sides. */
const emailPattern = /^[^\s@]+@[^\s@]+\.[^\s@]+$/;

/** The checks of every field, on trimmed values. */
export function profileErrors(profile: Profile): ProfileErrors {
  const errors: ProfileErrors = {};
  const value = (field: ProfileField) => profile[field].trim();
  if (value('nameGu') === '') errors.nameGu = 'nameBothRequired';
  if (value('nameEn') === '') errors.nameEn = 'nameBothRequired';
  if (value('shortName') !== '' && !shortNamePattern.test(value('shortName'))) errors.shortName = 'shortName';
  if (value('pin') !== '' && !postalCodePattern.test(value('pin'))) errors.pin = 'pinCode';
  for (const phone of ['phone1', 'phone2'] as const) {
    if (value(phone) !== '' && !mobilePattern.test(value(phone))) errors[phone] = 'mobile';
  }
  if (value('email') !== '' && !emailPattern.test(value('email'))) errors.email = 'email';
  return errors;
}

export function hasErrors(errors: object): boolean {
  return Object.keys(errors).length > 0;
}

/** The largest logo file accepted, in bytes. */
export const logoMaxBytes = 1_048_576;
export const logoTypes: readonly string[] = ['image/png', 'image/jpeg'];

/** Whether a chosen picture file may become the logo: PNG or JPEG, at most 1 MiB. */
export function logoError(file: { type: string; size: number }): LogoCode | null {
  if (!logoTypes.includes(file.type)) return 'logoType';
  return file.size > logoMaxBytes ? 'logoTooLarge' : null;
}

/** The two-language pairs whose Gujarati half an English-only organisation fills from the English one. */
const pairs: readonly [gu: ProfileField, en: ProfileField][] = [
  ['nameGu', 'nameEn'],
  ['addrGu', 'addrEn'],
  ['cityGu', 'cityEn'],
  ['signGu', 'signEn'],
];

/**
 * The profile as an English-only organisation saves it: each Gujarati field of the pairs takes the English
 * value when it is blank, or, when editing (`before` is the profile as saved), when it still equals the
 * English value saved before.
 */
export function withGujaratiFromEnglish(profile: Profile, before: Profile | null = null): Profile {
  const filled = { ...profile };
  for (const [gu, en] of pairs) {
    const blank = profile[gu].trim() === '';
    const followedEnglish = before !== null && profile[gu].trim() === before[en].trim();
    if (blank || followedEnglish) filled[gu] = profile[en];
  }
  return filled;
}
