// What the user screens list: the tab's rows (tags, role here), the manage dialog's actions, and the
// organisation search of the access table.
import { describe, expect, it } from 'vitest';
import type { GridRow } from '../auth/accessGrid';
import type { UsersView } from '../auth/userAdminData';
import type { User } from '../data/types';
import { manageActions, matchingRows, tabUserRows } from './userLists';

const user = (id: number, name: string, extra: Partial<User> = {}): User => ({
  id,
  name,
  login: name.toLowerCase(),
  role: 'dataEntry',
  active: true,
  mustChangePin: false,
  lang: 'en',
  ...extra,
});

describe('the rows of the Users tab', () => {
  it('lists every user by name, with the wait in whole minutes and the role here', () => {
    const view: UsersView = {
      users: [user(1, 'zed'), user(2, 'Asha'), user(3, 'ébha')],
      access: [
        { userId: 1, organisationId: 1, role: 'manager', active: true },
        { userId: 3, organisationId: 1, role: 'admin', active: false },
      ],
      files: [{ id: 1, file: 'vahro.db', name: 'A', nameGu: '', archived: false }],
      waits: new Map([[3, 61]]),
      recoveryExists: false,
    };
    expect(tabUserRows(view, 1, 2, 'en').map((r) => [r.user.name, r.you, r.waitMinutes, r.roleHere])).toEqual(
      [
        ['Asha', true, null, null],
        ['ébha', false, 2, null],
        ['zed', false, null, 'manager'],
      ],
    );
  });
});

describe('users in the interface’s alphabet', () => {
  it.each([
    ['gu', ['અમિત', 'કિશોર', 'Asha', 'ébha', 'zed']],
    ['en', ['Asha', 'ébha', 'zed', 'અમિત', 'કિશોર']],
  ])('in %s', (lang, expected) => {
    const view: UsersView = {
      users: [user(1, 'zed'), user(2, 'કિશોર'), user(3, 'ébha'), user(4, 'Asha'), user(5, 'અમિત')],
      access: [],
      files: [{ id: 1, file: 'vahro.db', name: 'A', nameGu: '', archived: false }],
      waits: new Map(),
      recoveryExists: false,
    };
    expect(tabUserRows(view, 1, 4, lang).map((r) => r.user.name)).toEqual(expected);
  });
});

describe('the actions of the manage dialog', () => {
  it.each([
    [
      'a waiting user with a role here, on the tab',
      { waiting: true, you: false, active: true, access: { roleHere: true } },
      ['endWait', 'resetPin', 'removeAccess', 'makeInactive'],
    ],
    [
      'an inactive user without a role here',
      { waiting: false, you: false, active: false, access: { roleHere: false } },
      ['resetPin', 'giveAccess', 'makeActive'],
    ],
    [
      'oneself',
      { waiting: false, you: true, active: true, access: { roleHere: true } },
      ['resetPin', 'removeAccess'],
    ],
    [
      'on the home, no access actions',
      { waiting: false, you: false, active: true, access: null },
      ['resetPin', 'makeInactive'],
    ],
  ] as const)('%s', (_, facts, actions) => {
    expect(manageActions(facts)).toEqual(actions);
  });
});

describe('the organisation search of the access table', () => {
  const names = [
    ['Village Water Trust', 'ગ્રામ પાણી ટ્રસ્ટ'],
    ['Seva Trust', 'સેવા ટ્રસ્ટ'],
    // A list made before it kept Gujarati names: the English name stands in.
    ['Shala Mandal', ''],
  ];
  const rows = names.map(([name, nameGu], i): GridRow => ({
    organisation: { id: i, file: `${i}.db`, name: name!, nameGu: nameGu!, archived: false },
    editable: true,
    cells: [],
  }));
  it.each([
    ['en', '', 3],
    ['en', '  TRUST ', 2],
    ['en', 'mandal', 1],
    ['en', 'school', 0],
    ['en', 'સેવા', 0],
    ['gu', 'ટ્રસ્ટ', 2],
    ['gu', 'સેવા', 1],
    ['gu', 'mandal', 1],
    ['gu', 'seva', 0],
  ] as const)('in %s, "%s" leaves %i rows', (lang, query, n) => {
    expect(matchingRows(rows, query, lang)).toHaveLength(n);
  });
});
