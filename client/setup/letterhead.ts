// The letterhead of printed pages and of the profile's preview: the lines built from the profile in one
// language. The two labels come from the catalogue, so this module stays free of texts.
import type { Lang } from '../text/catalogue';
import type { Profile } from './profileRules';

export interface LetterheadLines {
  name: string;
  address: string;
  contact: string;
  registration: string;
  signatory: string;
}

export interface LetterheadLabels {
  /** `mobileShort` */
  mobile: string;
  /** `trustRegShort` */
  registration: string;
}

const filled = (parts: readonly string[]) => parts.map((part) => part.trim()).filter((part) => part !== '');

export function letterheadLines(profile: Profile, lang: Lang, labels: LetterheadLabels): LetterheadLines {
  const gu = lang === 'gu';
  const pin = profile.pin.trim();
  const place = filled(gu ? [profile.addrGu, profile.cityGu] : [profile.addrEn, profile.cityEn]).join(', ');
  const phones = filled([profile.phone1, profile.phone2]);
  const regNo = profile.regNo.trim();
  const pan = profile.pan.trim();
  const g80 = profile.g80.trim();
  return {
    name: (gu ? profile.nameGu : profile.nameEn).trim(),
    address: pin === '' ? place : `${place} – ${pin}`,
    contact: filled([phones.length > 0 ? `${labels.mobile} ${phones.join(', ')}` : '', profile.email]).join(
      ' · ',
    ),
    registration: filled([
      regNo === '' ? '' : `${labels.registration} ${regNo}`,
      pan === '' ? '' : `PAN ${pan}`,
      g80 === '' ? '' : `12A/80G ${g80}`,
    ]).join(' · '),
    signatory: (gu ? profile.signGu : profile.signEn).trim(),
  };
}
