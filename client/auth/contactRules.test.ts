// Who may read and change contacts, asked of the contact's own organisation, as a table of cases. The PC:
// Asha admin of A, manager of B; Dev data entry in A; Kiran admin of B only; Mira manager of archived C
// only; Om inactive, admin of A.
import { describe, expect, it } from 'vitest';
import type { Access, OrganisationFile, User } from '../data/types';
import type { AccessFacts } from './accessFacts';
import { assignRefusal, type ContactPermission, contactGate } from './contactRules';

const files: OrganisationFile[] = [
  { id: 1, file: 'vahro.db', name: 'A', nameGu: '', archived: false },
  { id: 2, file: 'org-002.db', name: 'B', nameGu: '', archived: false },
  { id: 3, file: 'org-003.db', name: 'C', nameGu: '', archived: true },
];
const user = (id: number, name: string, active = true): User => ({
  id,
  name,
  login: name.toLowerCase(),
  role: 'admin',
  active,
  mustChangePin: false,
  lang: 'en',
});
const row = (userId: number, organisationId: number, role: Access['role']): Access => ({
  userId,
  organisationId,
  role,
  active: true,
});
const [ASHA, DEV, KIRAN, MIRA, OM] = [1, 2, 3, 4, 5];
const pc: AccessFacts = {
  files,
  users: [
    user(ASHA, 'Asha'),
    user(DEV, 'Dev'),
    user(KIRAN, 'Kiran'),
    user(MIRA, 'Mira'),
    user(OM, 'Om', false),
  ],
  access: [
    row(ASHA, 1, 'admin'),
    row(ASHA, 2, 'manager'),
    row(DEV, 1, 'dataEntry'),
    row(KIRAN, 2, 'admin'),
    row(MIRA, 3, 'manager'),
    row(OM, 1, 'admin'),
  ],
};

describe('the gate of a contact operation', () => {
  it.each([
    // actor, organisation (null: no organisation), permission, allowed
    [DEV, 1, 'contacts.view', true],
    [DEV, 1, 'contacts.manage', false],
    [ASHA, 2, 'contacts.manage', true],
    // Kiran's admin role in B gives him nothing in A.
    [KIRAN, 1, 'contacts.view', false],
    [KIRAN, 2, 'contacts.manage', true],
    [MIRA, 3, 'contacts.view', false],
    [OM, 1, 'contacts.view', false],
    [ASHA, 9, 'contacts.view', false],
    [ASHA, null, 'contacts.manage', true],
    [KIRAN, null, 'contacts.view', true],
    [DEV, null, 'contacts.view', false],
    // A manager of an archived organisation only keeps no contacts anywhere.
    [MIRA, null, 'contacts.view', false],
    [OM, null, 'contacts.view', false],
  ] as [number, number | null, ContactPermission, boolean][])(
    'user %i, organisation %s, %s: %s',
    (actor, fileId, permission, allowed) => {
      expect(contactGate(pc, actor, fileId, permission)).toBe(allowed);
    },
  );
});

describe('putting a person in no organisation into one', () => {
  const loose = { fileId: null, deleted: false };
  it.each([
    ['a data-entry user', DEV, loose, 1, 'notAllowed'],
    ['a contact that does not exist', ASHA, null, 1, 'notFound'],
    ['a deleted contact', ASHA, { fileId: null, deleted: true }, 1, 'notFound'],
    ['a contact already in a trust', ASHA, { fileId: 2, deleted: false }, 1, 'alreadyInTrust'],
    ['into a trust where the actor keeps no contacts', KIRAN, loose, 1, 'notAllowed'],
    ['into an archived trust', ASHA, loose, 3, 'notAllowed'],
    ['into a trust where the actor is manager', ASHA, loose, 2, null],
  ] as const)('%s', (_, actor, contact, target, refusal) => {
    expect(assignRefusal(pc, actor, contact, target)).toBe(refusal);
  });
});
