import { describe, expect, it } from 'vitest';
import { isTextKey } from '../text/catalogue';
import { may, permissions, permissionTableRows, type Permission } from './permissions';
import { highestRole, isRole, roles, roleTextKey, type Role } from './roles';

// The matrix as the owners of the program agreed it: admin, manager, dataEntry.
const matrix: [Permission, boolean, boolean, boolean][] = [
  ['voucher.create', true, true, true],
  ['voucher.editOrVoid', true, true, false],
  ['reports.view', true, true, true],
  ['reports.print', true, true, true],
  ['accounts.manage', true, true, false],
  ['year.closeOrReopen', true, true, false],
  ['backup.manage', true, false, false],
  ['organisation.manage', true, false, false],
  ['config.manage', true, true, false],
  ['audit.view', true, false, false],
  ['contacts.view', true, true, true],
  ['contacts.manage', true, true, false],
];

describe('permission matrix', () => {
  it.each(matrix)('%s: admin %s, manager %s, dataEntry %s', (permission, admin, manager, dataEntry) => {
    expect([may('admin', permission), may('manager', permission), may('dataEntry', permission)]).toEqual([
      admin,
      manager,
      dataEntry,
    ]);
  });

  it('knows exactly the twelve permissions', () => {
    expect([...permissions].sort()).toEqual(matrix.map(([p]) => p).sort());
  });

  it('grants nothing to a missing or unknown role, nor for an unknown permission', () => {
    expect(may(null, 'reports.view')).toBe(false);
    expect(may(undefined, 'reports.view')).toBe(false);
    expect(may('owner' as Role, 'reports.view')).toBe(false);
    expect(may('admin', 'toString' as Permission)).toBe(false);
    expect(may('admin', 'backup.delete' as Permission)).toBe(false);
  });

  it('lists the eight rows of "Who can do what" in their order, each with a catalogue label', () => {
    expect(permissionTableRows.map((row) => `${row.label} ${row.permission}`)).toEqual([
      'p1 voucher.create',
      'p2 voucher.editOrVoid',
      'p3 reports.view',
      'p4 accounts.manage',
      'p5 year.closeOrReopen',
      'p6 backup.manage',
      'p7 organisation.manage',
      'p8 audit.view',
    ]);
    expect(permissionTableRows.every((row) => isTextKey(row.label))).toBe(true);
  });
});

describe('roles', () => {
  it.each([
    [['dataEntry', 'manager'], 'manager'],
    [['manager', 'admin', 'dataEntry'], 'admin'],
    [['dataEntry'], 'dataEntry'],
    [[], null],
  ] as [Role[], Role | null][])('the highest of %j is %s', (held, highest) => {
    expect(highestRole(held)).toBe(highest);
  });

  it('recognises only the three roles and names each by its catalogue word', () => {
    expect(['admin', 'manager', 'dataEntry', 'Admin', 'entry', '', null].map(isRole)).toEqual([
      true,
      true,
      true,
      false,
      false,
      false,
      false,
    ]);
    expect(roles.map(roleTextKey)).toEqual(['rAdmin', 'rManager', 'rEntry']);
  });
});
