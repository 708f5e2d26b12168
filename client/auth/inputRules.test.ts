import { describe, expect, it } from 'vitest';
import {
  cleanLogin,
  cleanName,
  loginAsTyped,
  loginError,
  nameError,
  newUserErrors,
  pinError,
  pinPairError,
} from './inputRules';
import { userFromRow } from './user';

describe('PIN', () => {
  it.each([
    ['0000', null],
    ['0042', null],
    ['12345', null],
    ['987654', null],
    ['123', 'pinFormat'],
    ['1234567', 'pinFormat'],
    ['12a4', 'pinFormat'],
    ['12 34', 'pinFormat'],
    [' 1234', 'pinFormat'],
    ['1234\n', 'pinFormat'],
    ['૧૨૩૪', 'pinFormat'],
    ['１２３４', 'pinFormat'],
    ['-123', 'pinFormat'],
    ['', 'pinFormat'],
  ])('%j → %s', (pin, code) => {
    expect(pinError(pin)).toBe(code);
  });

  it.each([
    ['0042', '0042', null],
    ['0042', '042', 'pinMismatch'],
    ['0042', '', 'pinMismatch'],
    ['42', '42', 'pinFormat'],
    ['1234567', '1234568', 'pinFormat'],
  ])('pair %j / %j → %s', (pin, pin2, code) => {
    expect(pinPairError(pin, pin2)).toBe(code);
  });
});

describe('login and name', () => {
  it.each([
    ['ravi', null],
    ['  ravi.shah_2 ', null],
    ['abc', null],
    ['a'.repeat(20), null],
    ['ab', 'loginFormat'],
    [' ab ', 'loginFormat'],
    ['a'.repeat(21), 'loginFormat'],
    ['Ravi', 'loginFormat'],
    ['ravi shah', 'loginFormat'],
    ['ravi-shah', 'loginFormat'],
    ['રવિ', 'loginFormat'],
    ['', 'loginFormat'],
    ['meena', 'loginTaken'],
    [' meena ', 'loginTaken'],
  ])('%j → %s', (login, code) => {
    // "meena" is the login of an inactive user: still taken.
    expect(loginError(login, ['admin', 'meena'])).toBe(code);
  });

  it('the field lower-cases what is typed; names and logins are kept trimmed', () => {
    expect(loginAsTyped('Ravi.SHAH')).toBe('ravi.shah');
    expect(loginError(loginAsTyped('Ravi'), [])).toBeNull();
    expect(cleanLogin('  ravi ')).toBe('ravi');
    expect(cleanName('  Ravi Shah  ')).toBe('Ravi Shah');
  });

  it.each([
    ['Ravi', null],
    ['  રવિ  ', null],
    ['', 'nameRequired'],
    [' \t\u00a0 ', 'nameRequired'],
  ])('name %j → %s', (name, code) => {
    expect(nameError(name)).toBe(code);
  });
});

describe('new user form', () => {
  it('reports every broken field at once', () => {
    expect(newUserErrors({ name: ' ', login: 'Ab', pin: '12', pin2: '12' }, [])).toEqual({
      name: 'nameRequired',
      login: 'loginFormat',
      pin: 'pinFormat',
    });
  });

  it.each([
    [{ name: 'Ravi', login: 'ravi', pin: '0042', pin2: '0042' }, {}],
    [{ name: 'Ravi', login: 'ravi', pin: '0042' }, {}],
    [{ name: 'Ravi', login: 'ravi', pin: '0042', pin2: '0043' }, { pin2: 'pinMismatch' }],
    [{ name: 'Ravi', login: 'admin', pin: '0042', pin2: '0042' }, { login: 'loginTaken' }],
  ])('%j → %j', (input, errors) => {
    expect(newUserErrors(input, ['admin'])).toEqual(errors);
  });
});

describe('user rows', () => {
  it('maps the list columns to the record, flags to booleans', () => {
    expect(
      userFromRow({
        id: 3,
        name: 'Ravi',
        login: 'ravi',
        role: 'manager',
        active: 1,
        must_change_pin: 1,
        lang: 'en',
      }),
    ).toEqual({
      id: 3,
      name: 'Ravi',
      login: 'ravi',
      role: 'manager',
      active: true,
      mustChangePin: true,
      lang: 'en',
    });
  });

  it('reads an unknown role as the lowest and an unknown language as the default', () => {
    const user = userFromRow({
      id: 1,
      name: 'x',
      login: 'xyz',
      role: 'root',
      active: 0,
      must_change_pin: 0,
      lang: 'fr',
    });
    expect([user.role, user.lang, user.active, user.mustChangePin]).toEqual([
      'dataEntry',
      'gu',
      false,
      false,
    ]);
  });
});
