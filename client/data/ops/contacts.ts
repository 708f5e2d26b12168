// Contact persons of the system file: the statements, with the normalising and the field checks
// that come before every save. Every change binds the organisation, so a contact is never changed
// through another organisation's screen; a change answers whether any row changed.

import type { Connection } from '../connection';
import { type Contact, CONTACT_ROLES, type ContactRole } from '../types';

const COLUMNS =
  'id, organisation_file_id, name, role, role_title, phone1, phone2, email, address, note, active';

interface ContactRow {
  id: number;
  organisation_file_id: number | null;
  name: string;
  role: string;
  role_title: string;
  phone1: string;
  phone2: string;
  email: string;
  address: string;
  note: string;
  active: number;
}

const isRole = (role: string): role is ContactRole => (CONTACT_ROLES as readonly string[]).includes(role);

function toContact(r: ContactRow): Contact {
  return {
    id: r.id,
    fileId: r.organisation_file_id,
    name: r.name,
    role: isRole(r.role) ? r.role : 'other',
    roleTitle: r.role_title,
    phone1: r.phone1,
    phone2: r.phone2,
    email: r.email,
    address: r.address,
    note: r.note,
    active: r.active === 1,
  };
}

/** The contacts of one organisation, or of no trust when `fileId` is null; deleted ones left out. */
export async function contactsOf(system: Connection, fileId: number | null): Promise<Contact[]> {
  const rows = await system.select<ContactRow>(
    `SELECT ${COLUMNS} FROM contact WHERE organisation_file_id IS $1 AND deleted_at IS NULL ORDER BY id`,
    [fileId],
  );
  return rows.map(toContact);
}

/** The active contacts of several organisations; an empty list sends nothing. */
export async function activeContactsOf(system: Connection, fileIds: readonly number[]): Promise<Contact[]> {
  if (fileIds.length === 0) return [];
  const rows = await system.select<ContactRow>(
    `SELECT ${COLUMNS} FROM contact WHERE organisation_file_id IN (SELECT value FROM json_each($1)) ` +
      'AND active = 1 AND deleted_at IS NULL ORDER BY id',
    [JSON.stringify(fileIds)],
  );
  return rows.map(toContact);
}

/** Every contact an administrator may see: those of `fileIds`, and people in no trust when allowed. */
export async function contactsForAdmin(
  system: Connection,
  fileIds: readonly number[],
  withNoTrust: boolean,
): Promise<Contact[]> {
  const rows = await system.select<ContactRow>(
    `SELECT ${COLUMNS} FROM contact WHERE deleted_at IS NULL AND (organisation_file_id IN ` +
      '(SELECT value FROM json_each($1)) OR ($2 = 1 AND organisation_file_id IS NULL)) ORDER BY id',
    [JSON.stringify(fileIds), withNoTrust ? 1 : 0],
  );
  return rows.map(toContact);
}

/** One contact, deleted or not, or null. */
export async function readContact(
  system: Connection,
  id: number,
): Promise<(Contact & { deleted: boolean }) | null> {
  const rows = await system.select<ContactRow & { deleted_at: string | null }>(
    `SELECT ${COLUMNS}, deleted_at FROM contact WHERE id = $1`,
    [id],
  );
  const r = rows[0];
  return r ? { ...toContact(r), deleted: r.deleted_at !== null } : null;
}

export type ContactFields = Omit<Contact, 'id' | 'fileId' | 'active'>;

/** Adds a contact (normalise and check it first) and returns its id. */
export async function addContact(
  system: Connection,
  fileId: number | null,
  c: ContactFields,
): Promise<number> {
  const result = await system.execute(
    'INSERT INTO contact (organisation_file_id, name, role, role_title, phone1, phone2, email, address, note) ' +
      'VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9)',
    [fileId, c.name, c.role, c.roleTitle, c.phone1, c.phone2, c.email, c.address, c.note],
  );
  return result.lastInsertId;
}

export async function changeContact(
  system: Connection,
  id: number,
  fileId: number | null,
  c: ContactFields,
  at: string,
): Promise<boolean> {
  const result = await system.execute(
    'UPDATE contact SET name = $1, role = $2, role_title = $3, phone1 = $4, phone2 = $5, email = $6, address = $7, ' +
      'note = $8, updated_at = $9 WHERE id = $10 AND organisation_file_id IS $11 AND deleted_at IS NULL',
    [c.name, c.role, c.roleTitle, c.phone1, c.phone2, c.email, c.address, c.note, at, id, fileId],
  );
  return result.rowsAffected > 0;
}

export async function setContactActive(
  system: Connection,
  id: number,
  fileId: number | null,
  active: boolean,
  at: string,
): Promise<boolean> {
  const result = await system.execute(
    'UPDATE contact SET active = $1, updated_at = $2 WHERE id = $3 AND organisation_file_id IS $4 AND deleted_at IS NULL',
    [active ? 1 : 0, at, id, fileId],
  );
  return result.rowsAffected > 0;
}

/** Puts a person in no trust into a trust; a person already in a trust stays there. */
export async function assignContact(
  system: Connection,
  id: number,
  fileId: number,
  at: string,
): Promise<boolean> {
  const result = await system.execute(
    'UPDATE contact SET organisation_file_id = $1, updated_at = $2 WHERE id = $3 AND organisation_file_id IS NULL ' +
      'AND deleted_at IS NULL',
    [fileId, at, id],
  );
  return result.rowsAffected > 0;
}

/** Marks a contact deleted; it never changes again. */
export async function deleteContact(
  system: Connection,
  id: number,
  fileId: number | null,
  at: string,
): Promise<boolean> {
  const result = await system.execute(
    'UPDATE contact SET deleted_at = $1, updated_at = $1 WHERE id = $2 AND organisation_file_id IS $3 ' +
      'AND deleted_at IS NULL',
    [at, id, fileId],
  );
  return result.rowsAffected > 0;
}

export async function countActiveContacts(system: Connection, fileId: number): Promise<number> {
  const rows = await system.select<{ n: number }>(
    'SELECT count(*) AS n FROM contact WHERE organisation_file_id = $1 AND active = 1 AND deleted_at IS NULL',
    [fileId],
  );
  return rows[0]?.n ?? 0;
}

/** The name trimmed with inner runs of white space made one space; the title kept only for role other. */
export function normaliseContact(c: ContactFields): ContactFields {
  return {
    name: c.name.trim().replace(/\s+/g, ' '),
    role: c.role,
    roleTitle: c.role === 'other' ? c.roleTitle.trim() : '',
    phone1: c.phone1.trim(),
    phone2: c.phone2.trim(),
    email: c.email.trim(),
    address: c.address.trim(),
    note: c.note.trim(),
  };
}

export type ContactFieldCode =
  | 'nameRequired'
  | 'nameTooLong'
  | 'roleInvalid'
  | 'roleTitleRequired'
  | 'roleTitleTooLong'
  | 'phoneInvalid'
  | 'phone2Invalid'
  | 'emailTooLong'
  | 'emailInvalid'
  | 'addressTooLong'
  | 'noteTooLong';

/** Empty, or at most 30 characters of digits, spaces, "+" and "-" holding 6 to 15 digits. */
export function validPhone(phone: string): boolean {
  if (phone === '') return true;
  if (phone.length > 30 || !/^[0-9 +-]+$/.test(phone)) return false;
  const digits = phone.replace(/[^0-9]/g, '').length;
  return digits >= 6 && digits <= 15;
}

const EMAIL = /^[^\s@]+@[^\s@]+\.[^\s@]+$/;
const length = (text: string) => [...text].length;

/** The codes of every failing check of normalised fields, in order; empty when the contact may be saved. */
export function contactFieldCodes(c: ContactFields): ContactFieldCode[] {
  const codes: ContactFieldCode[] = [];
  if (c.name === '') codes.push('nameRequired');
  else if (length(c.name) > 80) codes.push('nameTooLong');
  if (!isRole(c.role)) codes.push('roleInvalid');
  else if (c.role === 'other' && c.roleTitle === '') codes.push('roleTitleRequired');
  if (length(c.roleTitle) > 40) codes.push('roleTitleTooLong');
  if (!validPhone(c.phone1)) codes.push('phoneInvalid');
  if (!validPhone(c.phone2)) codes.push('phone2Invalid');
  if (length(c.email) > 120) codes.push('emailTooLong');
  else if (c.email !== '' && !EMAIL.test(c.email)) codes.push('emailInvalid');
  if (length(c.address) > 200) codes.push('addressTooLong');
  if (length(c.note) > 200) codes.push('noteTooLong');
  return codes;
}
