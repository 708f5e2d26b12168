import { describe, expect, it } from 'vitest';
import { text } from '../text/catalogue';
import { letterheadLines } from './letterhead';
import { firstYearChoice } from './newBooks';
import {
  logoError,
  newProfile,
  profileCodeText,
  profileErrors,
  withGujaratiFromEnglish,
  type Profile,
} from './profileRules';
import { stepBeside, stepState, wizardSteps } from './wizard';

const named = (fields: Partial<Profile> = {}): Profile => ({
  ...newProfile(),
  nameGu: 'ગ્રામ પાણી ટ્રસ્ટ',
  nameEn: 'Village Water Trust',
  ...fields,
});

describe('profile checks', () => {
  it('accepts a new profile once both names are given, and stores nothing but the signatory titles', () => {
    expect(profileErrors(newProfile())).toEqual({ nameGu: 'nameBothRequired', nameEn: 'nameBothRequired' });
    expect(profileErrors(named())).toEqual({});
    expect(newProfile()).toMatchObject({ signGu: 'મંત્રી-મેનેજર', signEn: 'SECRETARY-MANAGER', logo: '' });
  });

  it.each([
    [{ nameEn: '   ' }, { nameEn: 'nameBothRequired' }],
    [{ shortName: 'ABCDEFGHIJKLMNOP' }, { shortName: 'shortName' }],
    [{ shortName: 'ABCDEFGHIJKLMNO' }, {}],
    [{ shortName: 'VW-T' }, { shortName: 'shortName' }],
    [{ shortName: ' VWT ' }, {}],
    [{ pin: '38000' }, { pin: 'pinCode' }],
    [{ pin: '380001' }, {}],
    [{ pin: '38000a' }, { pin: 'pinCode' }],
    [{ phone1: '987654321' }, { phone1: 'mobile' }],
    [{ phone2: '98765 43210' }, { phone2: 'mobile' }],
    [{ phone1: ' 9876543210 ' }, {}],
    [{ email: 'office@trust.org' }, {}],
    [{ email: 'office@trust' }, { email: 'email' }],
    [{ email: '@trust.org' }, { email: 'email' }],
    [{ email: 'office@.org' }, { email: 'email' }],
    [{ email: 'office@trust.' }, { email: 'email' }],
    [{ email: 'of fice@trust.org' }, { email: 'email' }],
    [{ email: 'a@b@trust.org' }, { email: 'email' }],
  ] as [Partial<Profile>, object][])('%j → %j', (fields, errors) => {
    expect(profileErrors(named(fields))).toEqual(errors);
  });

  it.each([
    [{ type: 'image/png', size: 1_048_576 }, null],
    [{ type: 'image/jpeg', size: 10 }, null],
    [{ type: 'image/png', size: 1_048_577 }, 'logoTooLarge'],
    [{ type: 'image/gif', size: 10 }, 'logoType'],
    [{ type: '', size: 10 }, 'logoType'],
  ])('logo %j → %s', (file, code) => {
    expect(logoError(file)).toBe(code);
  });

  it('names a text for every code', () => {
    const codes = ['nameBothRequired', 'shortName', 'pinCode', 'mobile', 'email', 'logoType', 'logoTooLarge'];
    expect(codes.map((code) => text('en', profileCodeText(code as never)))).toEqual([
      'The name is needed in both languages.',
      'Short name: English letters and digits only, up to 15.',
      'PIN code must be 6 digits.',
      'Mobile numbers must be 10 digits.',
      'Email is not valid.',
      'The logo must be PNG or JPG.',
      'The logo must be under 1 MB.',
    ]);
  });
});

describe('English only', () => {
  it('fills blank Gujarati fields from the English ones at first run', () => {
    const profile = { ...newProfile(), nameEn: 'Village Trust', cityEn: 'Anand', signGu: '' };
    expect(withGujaratiFromEnglish(profile)).toMatchObject({
      nameGu: 'Village Trust',
      addrGu: '',
      cityGu: 'Anand',
      signGu: 'SECRETARY-MANAGER',
    });
  });

  it('when editing, also replaces a Gujarati field that still follows the English value saved before', () => {
    const before = { ...named(), nameGu: 'Old Name', nameEn: 'Old Name', cityGu: 'આણંદ', cityEn: 'Anand' };
    const edited = { ...before, nameEn: 'New Name', cityEn: 'Nadiad' };
    expect(withGujaratiFromEnglish(edited, before)).toMatchObject({
      nameGu: 'New Name',
      cityGu: 'આણંદ',
    });
  });
});

describe('letterhead', () => {
  const labels = { mobile: 'Mob.', registration: 'Trust reg.' };

  it('builds every line of a full profile', () => {
    const profile = named({
      addrEn: ' Station Road ',
      cityEn: 'Anand',
      pin: '388001',
      phone1: '9876543210',
      phone2: '9123456780',
      email: 'office@trust.org',
      regNo: 'E/123',
      pan: 'AAATV1234A',
      g80: '80G/45',
    });
    expect(letterheadLines(profile, 'en', labels)).toEqual({
      name: 'Village Water Trust',
      address: 'Station Road, Anand – 388001',
      contact: 'Mob. 9876543210, 9123456780 · office@trust.org',
      registration: 'Trust reg. E/123 · PAN AAATV1234A · 12A/80G 80G/45',
      signatory: 'SECRETARY-MANAGER',
    });
    expect(letterheadLines(profile, 'gu', labels)).toMatchObject({
      name: 'ગ્રામ પાણી ટ્રસ્ટ',
      address: ' – 388001',
    });
  });

  it.each([
    [{ email: 'office@trust.org' }, 'contact', 'office@trust.org'],
    [{}, 'contact', ''],
    [{ pin: '388001' }, 'address', ' – 388001'],
    [{ phone2: '9123456780' }, 'contact', 'Mob. 9123456780'],
    [{ pan: 'AAATV1234A' }, 'registration', 'PAN AAATV1234A'],
  ] as [Partial<Profile>, keyof ReturnType<typeof letterheadLines>, string][])(
    '%j gives the %s line %j',
    (fields, line, expected) => {
      expect(letterheadLines(named(fields), 'en', labels)[line]).toBe(expected);
    },
  );
});

describe('choice of the first year', () => {
  it.each([
    [new Date(2026, 2, 15), '2026-27', '2025-26', 6],
    [new Date(2026, 3, 1), '2027-28', '2026-27', 7],
    [new Date(2021, 5, 1), '2022-23', '2021-22', 2],
    [new Date(2019, 5, 1), '2021-22', '2021-22', 1],
  ])('on %s the list starts with %s, preselects %s and has %i years', (now, first, chosen, count) => {
    const choice = firstYearChoice(now);
    expect([choice.labels[0], choice.chosen, choice.labels.length]).toEqual([first, chosen, count]);
    expect(choice.labels.at(-1)).toBe('2021-22');
  });
});

describe('wizard steps', () => {
  it('asks about the books only while they are empty', () => {
    expect(wizardSteps(true)).toEqual(['look', 'data', 'org', 'admin']);
    expect(wizardSteps(false)).toEqual(['look', 'org', 'admin']);
  });

  it('moves between neighbours and marks the current step and those before it as done', () => {
    const steps = wizardSteps(false);
    expect([
      stepBeside(steps, 'look', 1),
      stepBeside(steps, 'org', -1),
      stepBeside(steps, 'look', -1),
    ]).toEqual(['org', 'look', 'look']);
    expect(steps.map((step) => stepState(steps, step, 'org'))).toEqual(['done', 'done', 'todo']);
  });
});
