// The user record as the client uses it, and how a row of the users list becomes one. The PIN hash is not
// part of the record: it is read on its own, only when a PIN is checked.
import type { User } from '../data/types';
import { isRole } from './roles';

export type { User };

/** A row of `SELECT id, name, login, role, active, must_change_pin, lang FROM user ORDER BY id`. */
export interface UserRow {
  id: number;
  name: string;
  login: string;
  role: string;
  active: number;
  must_change_pin: number;
  lang: string;
}

/**
 * The record of one row. The file's checks keep role and lang within their lists; should a row still carry
 * something else, it gets the lowest role and the default language, so that a stray value never widens a right.
 */
export function userFromRow(row: UserRow): User {
  return {
    id: row.id,
    name: row.name,
    login: row.login,
    role: isRole(row.role) ? row.role : 'dataEntry',
    active: row.active === 1,
    mustChangePin: row.must_change_pin === 1,
    lang: row.lang === 'en' ? 'en' : 'gu',
  };
}
