// The permission matrix. Screens ask one question only: may this role do this permission.
import type { TextKey } from '../text/catalogue';
import type { Role } from './roles';

export type Permission =
  | 'voucher.create'
  | 'voucher.editOrVoid'
  | 'reports.view'
  | 'reports.print'
  | 'accounts.manage'
  | 'year.closeOrReopen'
  | 'backup.manage'
  | 'organisation.manage'
  | 'config.manage'
  | 'audit.view'
  | 'contacts.view'
  | 'contacts.manage';

const granted: Readonly<Record<Permission, readonly Role[]>> = {
  'voucher.create': ['admin', 'manager', 'dataEntry'],
  'voucher.editOrVoid': ['admin', 'manager'],
  'reports.view': ['admin', 'manager', 'dataEntry'],
  'reports.print': ['admin', 'manager', 'dataEntry'],
  'accounts.manage': ['admin', 'manager'],
  'year.closeOrReopen': ['admin', 'manager'],
  'backup.manage': ['admin'],
  'organisation.manage': ['admin'],
  'config.manage': ['admin', 'manager'],
  'audit.view': ['admin'],
  'contacts.view': ['admin', 'manager', 'dataEntry'],
  'contacts.manage': ['admin', 'manager'],
};

/** Every permission, in the matrix's order. */
export const permissions = Object.keys(granted) as readonly Permission[];

/**
 * Whether `role` may do `permission`. Anything that is not a known role and permission may do nothing, so a
 * stray value read from a file never grants a right.
 */
export function may(role: Role | null | undefined, permission: Permission): boolean {
  if (role == null || !Object.hasOwn(granted, permission)) return false;
  return granted[permission].includes(role);
}

/** The rows of the table "Who can do what", in the order shown: the row's label and the permission it asks. */
export const permissionTableRows: readonly { label: TextKey; permission: Permission }[] = [
  { label: 'p1', permission: 'voucher.create' },
  { label: 'p2', permission: 'voucher.editOrVoid' },
  { label: 'p3', permission: 'reports.view' },
  { label: 'p4', permission: 'accounts.manage' },
  { label: 'p5', permission: 'year.closeOrReopen' },
  { label: 'p6', permission: 'backup.manage' },
  { label: 'p7', permission: 'organisation.manage' },
  { label: 'p8', permission: 'audit.view' },
];
