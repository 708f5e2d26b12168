// Roles of a user, from highest to lowest. A user holds a global role (the `user` row) and one role per
// organisation (`user_access`); which of them counts depends on where the question is asked.
import type { Role } from '../data/types';
import type { TextKey } from '../text/catalogue';

export type { Role };

/** Every role, highest first. */
export const roles: readonly Role[] = ['admin', 'manager', 'dataEntry'];

export function isRole(value: unknown): value is Role {
  return typeof value === 'string' && (roles as readonly string[]).includes(value);
}

const roleText: Readonly<Record<Role, TextKey>> = {
  admin: 'rAdmin',
  manager: 'rManager',
  dataEntry: 'rEntry',
};

/** The catalogue key of the role's word. */
export function roleTextKey(role: Role): TextKey {
  return roleText[role];
}

/**
 * The highest of the roles a user holds (admin above manager above dataEntry): the role that counts on the
 * all-organisations home. None when the list is empty.
 */
export function highestRole(held: Iterable<Role>): Role | null {
  let best: Role | null = null;
  for (const role of held) {
    if (best === null || roles.indexOf(role) < roles.indexOf(best)) best = role;
  }
  return best;
}
