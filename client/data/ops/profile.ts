// The organisation profile: the single `organisation` row of a books file.

import { localTimestamp } from '../../domain/dates';
import type { Connection } from '../connection';
import type { Profile } from '../types';

interface ProfileRow {
  name_gu: string;
  name_en: string;
  addr_gu: string;
  addr_en: string;
  city_gu: string;
  city_en: string;
  pin: string;
  phone1: string;
  phone2: string;
  email: string;
  reg_no: string;
  pan: string;
  g80: string;
  sign_gu: string;
  sign_en: string;
  short_name: string | null;
  logo: string | null;
}

/** The profile, or null in a books file that has none yet (before first run). */
export async function readProfile(books: Connection): Promise<Profile | null> {
  const rows = await books.select<ProfileRow>(
    'SELECT name_gu, name_en, addr_gu, addr_en, city_gu, city_en, pin, phone1, phone2, email, reg_no, pan, g80, ' +
      'sign_gu, sign_en, short_name, logo FROM organisation WHERE id = 1',
  );
  const r = rows[0];
  if (!r) return null;
  return {
    nameGu: r.name_gu,
    nameEn: r.name_en,
    addrGu: r.addr_gu,
    addrEn: r.addr_en,
    cityGu: r.city_gu,
    cityEn: r.city_en,
    pin: r.pin,
    phone1: r.phone1,
    phone2: r.phone2,
    email: r.email,
    regNo: r.reg_no,
    pan: r.pan,
    g80: r.g80,
    signGu: r.sign_gu,
    signEn: r.sign_en,
    shortName: r.short_name ?? '',
    logo: r.logo ?? '',
  };
}

/**
 * Creates or replaces the profile with every text trimmed, no logo when it is empty, and
 * `updated_at` the local time. The screens' checks (names, short name, PIN code, …) come first.
 */
export async function saveProfile(
  books: Connection,
  profile: Profile,
  now: string = localTimestamp(),
): Promise<void> {
  const p = profile;
  const texts = [
    p.nameGu,
    p.nameEn,
    p.addrGu,
    p.addrEn,
    p.cityGu,
    p.cityEn,
    p.pin,
    p.phone1,
    p.phone2,
    p.email,
    p.regNo,
    p.pan,
    p.g80,
    p.signGu,
    p.signEn,
  ].map((t) => t.trim());
  const logo = p.logo.trim();
  await books.execute(
    'INSERT INTO organisation (id, name_gu, name_en, addr_gu, addr_en, city_gu, city_en, pin, phone1, phone2, ' +
      'email, reg_no, pan, g80, sign_gu, sign_en, updated_at, logo, short_name) ' +
      'VALUES (1, $1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13, $14, $15, $16, $17, $18) ' +
      'ON CONFLICT (id) DO UPDATE SET name_gu = excluded.name_gu, name_en = excluded.name_en, ' +
      'addr_gu = excluded.addr_gu, addr_en = excluded.addr_en, city_gu = excluded.city_gu, ' +
      'city_en = excluded.city_en, pin = excluded.pin, phone1 = excluded.phone1, phone2 = excluded.phone2, ' +
      'email = excluded.email, reg_no = excluded.reg_no, pan = excluded.pan, g80 = excluded.g80, ' +
      'sign_gu = excluded.sign_gu, sign_en = excluded.sign_en, updated_at = excluded.updated_at, ' +
      'logo = excluded.logo, short_name = excluded.short_name',
    [...texts, now, logo === '' ? null : logo, p.shortName.trim()],
  );
}
