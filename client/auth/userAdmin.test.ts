// The decisions of user and access management as tables of cases: who acts, the target's access, the last
// admin of an organisation or of the PC, and acting on oneself. One small PC serves every table:
//
//              Trust A (1)   Trust B (2)   Trust C (3, archived)   global role
//   Asha   1   admin         admin         –                       admin
//   Mira   2   manager       –             –                       manager
//   Dev    3   dataEntry     dataEntry     –                       dataEntry
//   Kiran  4   –             admin         –                       manager
//   Ravi   5   dataEntry     –             manager                 dataEntry
//   Om     6   –             manager (off) –                       dataEntry
//   Zed    7   admin         –             –                       admin, inactive user
import { describe, expect, it } from 'vitest';
import type { Access, OrganisationFile, User } from '../data/types';
import type { AccessFacts } from './accessFacts';
import { adminRefusalText } from './adminMessages';
import { accessGrid, nameComparer } from './accessGrid';
import { verifyPin } from './pinHash';
import type { Role } from './roles';
import {
  type AccessChange,
  addUserHere,
  changeAccessHere,
  endWaitHere,
  resetPinHere,
  setActiveHere,
} from './userAdmin';
import { addUserForSeveral, changeCell, type HomeAction, manageFromHome } from './userAdminHome';
import type { Write } from './writes';

const now = new Date(2025, 5, 10, 10, 0, 0);
const fast = { iterations: 2 };
const A = 1;
const B = 2;
const C = 3;
const [ASHA, MIRA, DEV, KIRAN, RAVI, OM, ZED] = [1, 2, 3, 4, 5, 6, 7];

const files: OrganisationFile[] = [
  { id: A, file: 'vahro.db', name: 'Trust A', nameGu: '', archived: false },
  { id: B, file: 'org-002.db', name: 'Trust B', nameGu: '', archived: false },
  { id: C, file: 'org-003.db', name: 'Trust C', nameGu: '', archived: true },
];
const user = (id: number, name: string, role: Role, active = true): User => ({
  id,
  name,
  login: name.toLowerCase(),
  role,
  active,
  mustChangePin: false,
  lang: 'en',
});
const row = (userId: number, organisationId: number, role: Role, active = true): Access => ({
  userId,
  organisationId,
  role,
  active,
});
const pc: AccessFacts = {
  files,
  users: [
    user(ASHA, 'Asha', 'admin'),
    user(MIRA, 'Mira', 'manager'),
    user(DEV, 'Dev', 'dataEntry'),
    user(KIRAN, 'Kiran', 'manager'),
    user(RAVI, 'Ravi', 'dataEntry'),
    user(OM, 'Om', 'dataEntry'),
    user(ZED, 'Zed', 'admin', false),
  ],
  access: [
    row(ASHA, A, 'admin'),
    row(ASHA, B, 'admin'),
    row(MIRA, A, 'manager'),
    row(DEV, A, 'dataEntry'),
    row(DEV, B, 'dataEntry'),
    row(KIRAN, B, 'admin'),
    row(RAVI, A, 'dataEntry'),
    row(RAVI, C, 'manager'),
    row(OM, B, 'manager', false),
    row(ZED, A, 'admin'),
  ],
};
/** The PC with some users' global roles or flags changed. */
const changed = (users: Partial<Record<number, Partial<User>>>): AccessFacts => ({
  ...pc,
  users: pc.users.map((u) => ({ ...u, ...users[u.id] })),
});
const kinds = (writes: Write[]) => writes.map((w) => w.kind);

describe('making a user active or inactive from the Users tab', () => {
  const cases: [string, number, number, number, boolean, string][] = [
    // name, actor, here, target, active, answer
    ['a manager may not', MIRA, A, DEV, false, 'notAllowed'],
    ['a manager may not make active either', MIRA, A, DEV, true, 'notAllowed'],
    ['an admin of another organisation only may not', KIRAN, A, DEV, false, 'notAllowed'],
    ['not oneself', ASHA, A, ASHA, false, 'self'],
    ['a user with no role here, inactive', ASHA, A, KIRAN, false, 'notHere'],
    ['a user with no role here, active', ASHA, A, OM, true, 'notHere'],
    ['a user whose access here is off', KIRAN, B, OM, true, 'notHere'],
    ['a user of a trust where the actor is not admin', KIRAN, B, DEV, false, 'otherOrganisations'],
    ['a user of an archived trust as well', ASHA, A, RAVI, false, 'otherOrganisations'],
    ['the last admin of the PC, from B', KIRAN, B, ASHA, false, 'lastAdmin'],
    ['a user of two trusts, admin in both', ASHA, A, DEV, false, 'ok'],
    ['a user of this trust only', ASHA, A, MIRA, false, 'ok'],
    ['made active again', ASHA, A, MIRA, true, 'ok'],
  ];
  it.each(cases)('%s', (_, actor, here, target, active, answer) => {
    const { result, writes } = setActiveHere(pc, { actorId: actor, here }, target, active);
    expect(result.kind).toBe(answer);
    expect(kinds(writes)).toEqual(answer === 'ok' ? ['session', 'userActive', 'mirrorUsers'] : []);
  });

  it('keeps the last active admin of the PC, even for an admin here who is a manager on the PC', () => {
    // Kiran, admin of B through his access, and Asha the only global admin (Zed is inactive).
    const facts = { ...pc, access: pc.access.filter((a) => !(a.userId === ASHA && a.organisationId === A)) };
    expect(setActiveHere(facts, { actorId: KIRAN, here: B }, ASHA, false).result.kind).toBe('lastAdmin');
    const twoAdmins = changed({ [ZED]: { active: true } });
    expect(
      setActiveHere({ ...twoAdmins, access: facts.access }, { actorId: KIRAN, here: B }, ASHA, false).result,
    ).toEqual({ kind: 'ok' });
  });
});

describe('resetting a PIN and ending a wait from the Users tab', () => {
  it.each([
    ['a manager may not', MIRA, DEV, '4321', 'notAllowed'],
    ['a user with no role here', ASHA, KIRAN, '4321', 'notHere'],
    ['a PIN of seven digits', ASHA, DEV, '4321000', 'pinFormat'],
    ['a PIN with a letter', ASHA, DEV, '43a1', 'pinFormat'],
  ])('refuses: %s', async (_, actor, target, pin, answer) => {
    const decision = await resetPinHere(pc, { actorId: actor, here: A }, target, pin, now, fast);
    expect(decision).toEqual({ result: { kind: answer }, writes: [] });
  });

  it.each([
    ['the admin of A, from B', KIRAN, B, ASHA],
    ['a user who also works in A, from B', KIRAN, B, DEV],
    ['a user of an archived trust as well', ASHA, A, RAVI],
  ])('refuses a PIN for %s: the actor is not admin wherever they work', async (_, actor, here, target) => {
    const decision = await resetPinHere(pc, { actorId: actor, here }, target, '4321', now, fast);
    expect(decision).toEqual({ result: { kind: 'pinOtherOrganisations' }, writes: [] });
  });

  it('stores only the hash of the temporary PIN, with the must-change flag, and ends the wait', async () => {
    const { result, writes } = await resetPinHere(pc, { actorId: ASHA, here: A }, ASHA, '0042', now, fast);
    expect(result).toEqual({ kind: 'ok' });
    expect(kinds(writes)).toEqual(['session', 'pinHash', 'event']);
    const [, pin, cleared] = writes;
    if (pin?.kind !== 'pinHash' || cleared?.kind !== 'event') throw new Error('unexpected writes');
    expect(pin).toMatchObject({ userId: ASHA, mustChangePin: true });
    expect(await verifyPin('0042', pin.pinHash)).toBe(true);
    expect(JSON.stringify(writes)).not.toContain('0042');
    expect(cleared.event).toMatchObject({ userId: ASHA, action: 'login_cleared', entityId: String(ASHA) });
  });

  it.each([
    ['a manager may not', MIRA, A, DEV, 'notAllowed'],
    ['not for a user with no role here', ASHA, A, KIRAN, 'notHere'],
    ['not for a user whose access here is off', KIRAN, B, OM, 'notHere'],
    ['for a user with a role here', KIRAN, B, DEV, 'ok'],
  ])('ending a wait: %s', (_, actor, here, target, answer) => {
    const { result, writes } = endWaitHere(pc, { actorId: actor, here }, target, now);
    expect(result.kind).toBe(answer);
    expect(kinds(writes)).toEqual(answer === 'ok' ? ['event'] : []);
  });
});

describe('changing a role or access from the Users tab', () => {
  const cases: [string, number, number, number | null, number, AccessChange, string, Access | null][] = [
    // name, actor, here, open, target, change, answer, row written
    [
      'not in another organisation than the open one',
      ASHA,
      A,
      B,
      DEV,
      { kind: 'remove' },
      'notAllowed',
      null,
    ],
    ['a manager may not', MIRA, A, A, DEV, { kind: 'role', role: 'manager' }, 'notAllowed', null],
    ['the only admin is not demoted', ASHA, A, A, ASHA, { kind: 'role', role: 'manager' }, 'lastAdmin', null],
    // Zed's admin row does not count: Zed is an inactive user.
    ['the only active admin does not lose access', ASHA, A, A, ASHA, { kind: 'remove' }, 'lastAdmin', null],
    ['another role', ASHA, A, A, DEV, { kind: 'role', role: 'manager' }, 'ok', row(DEV, A, 'manager')],
    [
      'access removed, the role kept',
      ASHA,
      A,
      A,
      DEV,
      { kind: 'remove' },
      'ok',
      row(DEV, A, 'dataEntry', false),
    ],
    ['access given back in the old role', KIRAN, B, B, OM, { kind: 'give' }, 'ok', row(OM, B, 'manager')],
    [
      'access given to a newcomer as data entry',
      KIRAN,
      B,
      B,
      MIRA,
      { kind: 'give' },
      'ok',
      row(MIRA, B, 'dataEntry'),
    ],
    ['the same role again writes nothing', ASHA, A, A, DEV, { kind: 'role', role: 'dataEntry' }, 'ok', null],
    ['removing access that is off writes nothing', KIRAN, B, B, OM, { kind: 'remove' }, 'ok', null],
  ];
  it.each(cases)('%s', (_, actor, here, open, target, change, answer, written) => {
    const { result, writes } = changeAccessHere(pc, { actorId: actor, here }, open, target, change);
    expect(result.kind).toBe(answer);
    expect(writes).toEqual(
      written
        ? [
            { kind: 'session', userId: actor },
            { kind: 'access', access: written },
          ]
        : [],
    );
  });

  it('lets one of two active admins step down, and the other then stays', () => {
    const facts = changed({ [ZED]: { active: true } });
    expect(changeAccessHere(facts, { actorId: ASHA, here: A }, A, ASHA, { kind: 'remove' }).result.kind).toBe(
      'ok',
    );
  });
});

describe('adding a user in the Users tab', () => {
  const input = { name: '  Nila Desai ', login: 'nila', role: 'manager' as Role, pin: '5678' };

  it('adds the user with access here, all in one write, and copies the names into the books', async () => {
    const { result, writes } = await addUserHere(pc, { actorId: ASHA, here: A }, input, now, fast);
    expect(result).toEqual({ kind: 'ok', name: 'Nila Desai' });
    expect(kinds(writes)).toEqual(['session', 'newUser', 'mirrorUsers']);
    expect(writes[1]).toMatchObject({
      user: {
        name: 'Nila Desai',
        login: 'nila',
        role: 'manager',
        lang: 'en',
        createdAt: '2025-06-10T10:00:00',
      },
      access: [{ organisationId: A, role: 'manager' }],
    });
  });

  it.each([
    ['a manager', MIRA, input, { kind: 'notAllowed' }],
    [
      'a login held by an inactive user',
      ASHA,
      { ...input, login: 'zed' },
      { kind: 'errors', errors: { login: 'loginTaken' } },
    ],
    [
      'every field wrong',
      ASHA,
      { ...input, name: ' ', login: 'Ni', pin: '12' },
      { kind: 'errors', errors: { name: 'nameRequired', login: 'loginFormat', pin: 'pinFormat' } },
    ],
  ])('refuses %s without writing', async (_, actor, typed, answer) => {
    expect(await addUserHere(pc, { actorId: actor, here: A }, typed, now, fast)).toEqual({
      result: answer,
      writes: [],
    });
  });
});

describe('managing a user from the all-organisations home', () => {
  const cases: [string, AccessFacts, number, number, HomeAction, string][] = [
    // name, facts, actor, target, action, answer
    ['an inactive actor', changed({ [ASHA]: { active: false } }), ASHA, DEV, 'endWait', 'notAllowed'],
    ['a target that does not exist', pc, ASHA, 99, 'endWait', 'notAllowed'],
    ['oneself', pc, ASHA, ASHA, 'resetPin', 'self'],
    ['a user with no organisation', pc, ASHA, OM, 'activate', 'notHere'],
    [
      'a user of an archived trust only',
      { ...pc, access: [...pc.access.filter((a) => a.userId !== RAVI), row(RAVI, C, 'manager')] },
      ASHA,
      RAVI,
      'endWait',
      'notHere',
    ],
    ['a user where the actor is admin nowhere', pc, KIRAN, MIRA, 'endWait', 'notAllowed'],
    ['a manager acting', pc, MIRA, DEV, 'endWait', 'notAllowed'],
    [
      'making inactive a user of a trust where the actor is not admin',
      pc,
      KIRAN,
      DEV,
      'deactivate',
      'otherOrganisations',
    ],
    ['making inactive the only admin of A, from B', pc, KIRAN, ASHA, 'deactivate', 'otherOrganisations'],
    ['resetting the PIN of the admin of A, from B', pc, KIRAN, ASHA, 'resetPin', 'pinOtherOrganisations'],
    [
      'resetting the PIN of a user of a trust where the actor is not admin',
      pc,
      KIRAN,
      DEV,
      'resetPin',
      'pinOtherOrganisations',
    ],
    [
      'resetting the PIN of a user of an archived trust as well',
      pc,
      ASHA,
      RAVI,
      'resetPin',
      'pinOtherOrganisations',
    ],
    ['ending the wait of a user the actor shares one trust with', pc, KIRAN, DEV, 'endWait', 'ok'],
    ['making active', pc, ASHA, MIRA, 'activate', 'ok'],
    ['making inactive a user of the actor only', pc, ASHA, DEV, 'deactivate', 'ok'],
  ];
  it.each(cases)('%s', async (_, facts, actor, target, action, answer) => {
    const { result, writes } = await manageFromHome(facts, actor, target, action, now, '1234', fast);
    expect(result.kind).toBe(answer);
    if (answer !== 'ok') expect(writes).toEqual([]);
  });

  it('keeps the last active admin of the PC', async () => {
    // Kiran is admin of A and B through his access rows but a manager on the PC; Asha is the only global admin.
    const kiranEverywhere = { ...pc, access: [...pc.access, row(KIRAN, A, 'admin')] };
    expect((await manageFromHome(kiranEverywhere, KIRAN, ASHA, 'deactivate', now)).result.kind).toBe(
      'lastAdmin',
    );
  });

  it('resets a PIN with its format checked last, and ends the wait with it', async () => {
    expect((await manageFromHome(pc, ASHA, DEV, 'resetPin', now, '12', fast)).result.kind).toBe('pinFormat');
    const { writes } = await manageFromHome(pc, ASHA, DEV, 'resetPin', now, '1234', fast);
    expect(kinds(writes)).toEqual(['session', 'pinHash', 'event']);
  });
});

describe('a cell of the access grid', () => {
  const cases: [string, number, number, number, Role | 'none', string][] = [
    // name, actor, target, organisation, value, answer
    ['not one’s own', ASHA, ASHA, A, 'manager', 'self'],
    ['not in an archived trust', ASHA, RAVI, C, 'none', 'noTrust'],
    ['not in an unknown trust', ASHA, RAVI, 9, 'none', 'noTrust'],
    ['not where the actor is not admin', KIRAN, MIRA, A, 'none', 'notAllowed'],
    ['a manager may not', MIRA, DEV, A, 'none', 'notAllowed'],
    ['access removed', ASHA, DEV, B, 'none', 'ok'],
    ['access given', KIRAN, MIRA, B, 'manager', 'ok'],
  ];
  it.each(cases)('%s', (_, actor, target, organisation, value, answer) => {
    expect(changeCell(pc, actor, target, organisation, value).result.kind).toBe(answer);
  });

  it('keeps the role of removed access', () => {
    expect(changeCell(pc, ASHA, DEV, B, 'none').writes).toEqual([
      { kind: 'session', userId: ASHA },
      { kind: 'access', access: row(DEV, B, 'dataEntry', false) },
    ]);
  });
});

describe('adding a user for several organisations', () => {
  const input = { name: 'Nila', login: 'nila', pin: '5678', pin2: '5678' };
  it.each([
    ['no organisation chosen', ASHA, [], 'noOrganisation'],
    [
      'an organisation twice',
      ASHA,
      [
        { organisationId: A, role: 'manager' },
        { organisationId: A, role: 'admin' },
      ],
      'notAllowed',
    ],
    [
      'an organisation where the actor is not admin',
      KIRAN,
      [{ organisationId: A, role: 'manager' }],
      'notAllowed',
    ],
    ['an archived organisation', ASHA, [{ organisationId: C, role: 'manager' }], 'notAllowed'],
  ] as const)('refuses %s without writing', async (_, actor, access, answer) => {
    expect(await addUserForSeveral(pc, actor, { ...input, access }, now, fast)).toEqual({
      result: { kind: answer },
      writes: [],
    });
  });

  it('checks the repeated PIN, and gives the highest chosen role as the role on the PC', async () => {
    const access = [
      { organisationId: A, role: 'dataEntry' as Role },
      { organisationId: B, role: 'manager' as Role },
    ];
    expect((await addUserForSeveral(pc, ASHA, { ...input, pin2: '5679', access }, now, fast)).result).toEqual(
      {
        kind: 'errors',
        errors: { pin2: 'pinMismatch' },
      },
    );
    const { writes } = await addUserForSeveral(pc, ASHA, { ...input, access }, now, fast);
    expect(kinds(writes)).toEqual(['session', 'newUser']);
    expect(writes[1]).toMatchObject({ user: { role: 'manager' }, access });
  });
});

describe('the grid a viewer sees', () => {
  it('lists every user by name, the viewer’s organisations as rows, and only others’ cells of admin rows as editable', () => {
    const grid = accessGrid(pc, KIRAN, nameComparer('en'));
    expect(grid.users.map((u) => u.name)).toEqual(['Asha', 'Dev', 'Kiran', 'Mira', 'Om', 'Ravi', 'Zed']);
    expect(grid.rows.map((r) => [r.organisation.name, r.editable])).toEqual([['Trust B', true]]);
    const cells = grid.rows[0]!.cells.map((c) => [c.user.name, c.role, c.editable]);
    expect(cells).toEqual([
      ['Asha', 'admin', true],
      ['Dev', 'dataEntry', true],
      ['Kiran', 'admin', false],
      ['Mira', null, true],
      ['Om', null, true],
      ['Ravi', null, true],
      ['Zed', null, true],
    ]);
    expect(accessGrid(pc, DEV, nameComparer('en')).rows.map((r) => r.editable)).toEqual([false, false]);
  });
});

describe('the texts of refusals', () => {
  it.each([
    ['self', 'user', 'eSelf'],
    ['self', 'cell', 'errNotAllowed'],
    ['lastAdmin', 'user', 'eLastAdmin'],
    ['lastAdmin', 'home', 'eLastAdmin'],
    ['lastAdmin', 'access', 'eLastAdminHere'],
    ['lastAdmin', 'cell', 'eLastAdminHere'],
    ['noTrust', 'cell', 'errNotAllowed'],
    ['notHere', 'user', 'eUserNotHere'],
    ['otherOrganisations', 'home', 'eUserOtherOrgs'],
  ] as const)('%s in %s reads %s', (refusal, place, key) => {
    expect(adminRefusalText(refusal, place)).toBe(key);
  });
});
