// The lists of contact persons: role text, sort order, the search (phone numbers whatever their spaces and
// hyphens) and the administrators' list across organisations.
import { describe, expect, it } from 'vitest';
import { catalogue } from '../text/catalogue';
import {
  contactMatches,
  contactRoleText,
  homeContactList,
  listedContacts,
  sortContacts,
} from './contactList';
import type { Contact } from './types';

const t = catalogue.en;
let nextId = 1;
const contact = (name: string, extra: Partial<Contact> = {}): Contact => ({
  id: nextId++,
  fileId: 1,
  name,
  role: 'trustee',
  roleTitle: '',
  phone1: '',
  phone2: '',
  email: '',
  address: '',
  note: '',
  active: true,
  ...extra,
});

describe('a contact’s role', () => {
  it('reads the title typed for other, else the label', () => {
    expect(contactRoleText(t, contact('A', { role: 'other', roleTitle: 'Auditor' }))).toBe('Auditor');
    expect(contactRoleText(t, contact('A', { role: 'other' }))).toBe('Other');
    expect(contactRoleText(t, contact('A', { role: 'jointSecretary', roleTitle: 'x' }))).toBe(
      'Joint Secretary',
    );
  });
});

describe('sorting', () => {
  it('orders by role, then by name ignoring case and accents, then by id', () => {
    const list = [
      contact('zeel'),
      contact('Éva'),
      contact('asha', { role: 'treasurer' }),
      contact('eva'),
      contact('Bina', { role: 'president' }),
    ];
    expect(sortContacts(list, 'en').map((c) => [c.name, c.role])).toEqual([
      ['Bina', 'president'],
      ['asha', 'treasurer'],
      ['Éva', 'trustee'],
      ['eva', 'trustee'],
      ['zeel', 'trustee'],
    ]);
  });
});

describe('sorting in the interface’s alphabet', () => {
  const names = ['રમેશ', 'Zeal', 'અમિત', 'éric', 'Eric', 'ક્રિષ્ણા', 'કમલ', 'આશા'];
  it.each([
    // Gujarati: the Gujarati alphabet first (અ આ … ક …), then Latin names ignoring case and accents.
    ['gu', ['અમિત', 'આશા', 'કમલ', 'ક્રિષ્ણા', 'રમેશ', 'éric', 'Eric', 'Zeal']],
    // English: Latin names first, then the Gujarati ones, still in their own alphabet.
    ['en', ['éric', 'Eric', 'Zeal', 'અમિત', 'આશા', 'કમલ', 'ક્રિષ્ણા', 'રમેશ']],
  ])('in %s', (lang, expected) => {
    const list = names.map((name) => contact(name));
    expect(sortContacts(list, lang).map((c) => c.name)).toEqual(expected);
  });

  it('finds a Gujarati name by a part of it, and the role by its Gujarati text', () => {
    const gu = catalogue.gu;
    const kamal = contact('કમલભાઈ પટેલ', { role: 'treasurer' });
    expect(contactMatches(gu, kamal, ' પટેલ ')).toBe(true);
    expect(contactMatches(gu, kamal, gu.cRoleTreasurer)).toBe(true);
    expect(contactMatches(gu, kamal, 'રમેશ')).toBe(false);
  });
});

describe('searching', () => {
  const ravi = contact('Ravi Shah', {
    role: 'other',
    roleTitle: 'Auditor',
    phone1: '98250 12345',
    phone2: '+91 79-2658-0001',
    email: 'ravi@example.in',
  });
  it.each([
    ['', true],
    ['  RAVI ', true],
    ['auditor', true],
    ['EXAMPLE.IN', true],
    // The first five digits find a number stored with a space after them.
    ['98250', true],
    ['9825012', true],
    ['98250-123', true],
    ['2658 0001', true],
    ['+9179', true],
    ['98251', false],
    ['treasurer', false],
    [' - ', false],
  ])('%j matches: %s', (query, found) => {
    expect(contactMatches(t, ravi, query)).toBe(found);
  });

  it('leaves inactive contacts out unless they are shown', () => {
    const list = [contact('Active'), contact('Away', { active: false })];
    expect(listedContacts(t, list, { query: 'a', showInactive: false }, 'en').map((c) => c.name)).toEqual([
      'Active',
    ]);
    expect(listedContacts(t, list, { query: '', showInactive: true }, 'en').map((c) => c.name)).toEqual([
      'Active',
      'Away',
    ]);
  });
});

describe('the administrators’ list', () => {
  const organisations = [
    { id: 2, name: 'Bhavnagar Trust' },
    { id: 1, name: 'Anand Trust' },
  ];
  const list = [
    contact('Loose', { fileId: null, role: 'president' }),
    contact('Anil', { fileId: 1 }),
    contact('Bela', { fileId: 2, role: 'staff' }),
    contact('Stray', { fileId: 7 }),
    contact('Amit', { fileId: 1, role: 'president' }),
  ];
  const names = (filter: 'all' | 'others' | number, query = '') =>
    homeContactList(t, list, organisations, filter, { query, showInactive: false }, 'en').map((c) => c.name);

  it('follows the user’s list of organisations, then unknown ones, then people in no organisation', () => {
    expect(names('all')).toEqual(['Bela', 'Amit', 'Anil', 'Stray', 'Loose']);
  });

  it('filters by organisation or by no organisation, and finds contacts by their organisation’s name', () => {
    expect(names(1)).toEqual(['Amit', 'Anil']);
    expect(names('others')).toEqual(['Loose']);
    expect(names('all', 'anand')).toEqual(['Amit', 'Anil']);
    expect(names('all', 'no organisation')).toEqual(['Loose']);
    expect(names(2, 'anand')).toEqual([]);
  });
});
