// The organisation files of the PC and each user's access to them (system file).

import type { Connection } from '../connection';
import type { Access, OrganisationFile, Role } from '../types';

export async function listOrganisationFiles(system: Connection): Promise<OrganisationFile[]> {
  const rows = await system.select<{
    id: number;
    file: string;
    name: string;
    name_gu: string;
    archived: number;
  }>('SELECT id, file, name, name_gu, archived FROM organisation_file ORDER BY id');
  return rows.map((r) => ({
    id: r.id,
    file: r.file,
    name: r.name,
    nameGu: r.name_gu,
    archived: r.archived === 1,
  }));
}

/** An organisation's names as the list keeps them: the English one, and the Gujarati one when known. */
export interface ListedNames {
  en: string;
  gu: string;
}

/** Lists a new organisation file and returns its id. */
export async function addOrganisationFile(
  system: Connection,
  file: string,
  names: ListedNames | string,
  addedAt: string,
): Promise<number> {
  const { en, gu } = typeof names === 'string' ? { en: names, gu: '' } : names;
  await system.execute(
    'INSERT INTO organisation_file (file, name, name_gu, added_at) VALUES ($1, $2, $3, $4)',
    [file, en.trim(), gu.trim(), addedAt],
  );
  const rows = await system.select<{ id: number }>('SELECT id FROM organisation_file WHERE file = $1', [
    file,
  ]);
  const id = rows[0]?.id;
  if (id === undefined) throw new Error(`organisation file ${file} was not added`);
  return id;
}

/** Lists the books file unless it is listed already. */
export async function ensureOrganisationListed(
  system: Connection,
  file: string,
  addedAt: string,
): Promise<void> {
  await system.execute(
    'INSERT INTO organisation_file (file, added_at) VALUES ($1, $2) ON CONFLICT (file) DO NOTHING',
    [file, addedAt],
  );
}

/** Names the first organisation (first run). */
export async function nameFirstOrganisation(system: Connection, names: ListedNames): Promise<void> {
  await system.execute(
    'UPDATE organisation_file SET name = $1, name_gu = $2 WHERE id = (SELECT min(id) FROM organisation_file)',
    [names.en.trim(), names.gu.trim()],
  );
}

/**
 * Keeps the listed names in step with the profile's (at start-up and when the books are opened, by
 * file); nothing is written when they already agree.
 */
export async function keepNameOfFile(system: Connection, file: string, names: ListedNames): Promise<void> {
  await system.execute(
    'UPDATE organisation_file SET name = $1, name_gu = $2 WHERE file = $3 AND (name IS NOT $1 OR name_gu IS NOT $2)',
    [names.en.trim(), names.gu.trim(), file],
  );
}

/**
 * Gives the list the Gujarati name of the books opened (lists made before it was kept lack it); the
 * English name is left to the steps that keep it.
 */
export async function keepGujaratiNameOfFile(
  system: Connection,
  file: string,
  nameGu: string,
): Promise<void> {
  await system.execute('UPDATE organisation_file SET name_gu = $1 WHERE file = $2 AND name_gu IS NOT $1', [
    nameGu.trim(),
    file,
  ]);
}

/** Keeps the listed names in step after the profile was saved (by id). */
export async function keepNameOfOrganisation(
  system: Connection,
  id: number,
  names: ListedNames,
): Promise<void> {
  await system.execute(
    'UPDATE organisation_file SET name = $1, name_gu = $2 WHERE id = $3 AND (name IS NOT $1 OR name_gu IS NOT $2)',
    [names.en.trim(), names.gu.trim(), id],
  );
}

const ORG_FILE = /^org-(\d{3})\.db$/;

/**
 * The file name for a further organisation: org-NNN.db with the lowest NNN from 002 to 099 not
 * yet listed (compared without regard to case); null when all are taken.
 */
export function nextOrganisationFile(listed: readonly { file: string }[]): string | null {
  const taken = new Set(listed.map((o) => o.file.toLowerCase()));
  for (let n = 2; n <= 99; n++) {
    const file = `org-${String(n).padStart(3, '0')}.db`;
    if (!taken.has(file)) return file;
  }
  return null;
}

/** The organisation number a books file name gives: NNN for org-NNN.db, 1 for any other name. */
export function organisationNumber(file: string): number {
  const m = ORG_FILE.exec(file);
  return m ? Number(m[1]) : 1;
}

export async function listAccess(system: Connection): Promise<Access[]> {
  const rows = await system.select<{
    user_id: number;
    organisation_file_id: number;
    role: Role;
    active: number;
  }>(
    'SELECT user_id, organisation_file_id, role, active FROM user_access ORDER BY organisation_file_id, user_id',
  );
  return rows.map((r) => ({
    userId: r.user_id,
    organisationId: r.organisation_file_id,
    role: r.role,
    active: r.active === 1,
  }));
}

/** Gives, changes or switches off access; an unchanged row is not touched and not logged. */
export async function setAccess(system: Connection, access: Access): Promise<void> {
  await system.execute(
    'INSERT INTO user_access (user_id, organisation_file_id, role, active) VALUES ($1, $2, $3, $4) ' +
      'ON CONFLICT (user_id, organisation_file_id) DO UPDATE SET role = excluded.role, active = excluded.active ' +
      'WHERE user_access.role IS NOT excluded.role OR user_access.active IS NOT excluded.active',
    [access.userId, access.organisationId, access.role, access.active ? 1 : 0],
  );
}

/** Gives every user without any access row the lowest-numbered organisation, in their own role. */
export async function grantFirstOrganisation(system: Connection): Promise<void> {
  await system.execute(
    'INSERT INTO user_access (user_id, organisation_file_id, role, active) ' +
      'SELECT u.id, (SELECT min(id) FROM organisation_file), u.role, u.active FROM user u ' +
      'WHERE EXISTS (SELECT 1 FROM organisation_file) ' +
      'AND NOT EXISTS (SELECT 1 FROM user_access a WHERE a.user_id = u.id)',
  );
}
