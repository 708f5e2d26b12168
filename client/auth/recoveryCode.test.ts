import { describe, expect, it } from 'vitest';
import {
  checkRecoveryCode,
  displayRecoveryCode,
  hashRecoveryCode,
  isRecoveryCode,
  makeRecoveryCode,
  normaliseRecoveryCode,
  recoveryAlphabet,
} from './recoveryCode';

describe('making a code', () => {
  it('takes each character as one random byte modulo 32, in four groups of four', () => {
    const bytes = Uint8Array.from([0, 41, 42, 75, 108, 141, 174, 207, 240, 17, 50, 83, 116, 149, 182, 255]);
    expect(makeRecoveryCode(() => bytes)).toBe('09AB-CDEF-GHJK-MNPZ');
  });

  it('uses the strong source by default and only letters a person cannot confuse', () => {
    const codes = Array.from({ length: 20 }, () => makeRecoveryCode());
    expect(new Set(codes).size).toBe(20);
    for (const code of codes) {
      expect(code).toMatch(/^[0-9A-HJKMNP-TV-Z]{4}(-[0-9A-HJKMNP-TV-Z]{4}){3}$/);
      expect(isRecoveryCode(code)).toBe(true);
    }
    expect(recoveryAlphabet).toHaveLength(32);
    expect(recoveryAlphabet).not.toMatch(/[ILOU]/);
  });

  it('refuses a random source that gives too few bytes', () => {
    expect(() => makeRecoveryCode(() => new Uint8Array(15))).toThrow(/random source/);
  });
});

describe('typed codes', () => {
  it.each([
    ['ABCD-EFGH-JKMN-PQRS', 'ABCDEFGHJKMNPQRS', true],
    ['abcd-efgh-jkmn-pqrs', 'ABCDEFGHJKMNPQRS', true],
    ['  abcd efgh jkmn pqrs ', 'ABCDEFGHJKMNPQRS', true],
    ['ABCD\u00a0EFGH\tJKMN\nPQRS', 'ABCDEFGHJKMNPQRS', true],
    ['oOiI-lL10-0000-1111', '00111110' + '00001111', true],
    ['ABCD--EFGH-JKMN-PQRS-', 'ABCDEFGHJKMNPQRS', true],
    ['ABCD-EFGH-JKMN-PQR', 'ABCDEFGHJKMNPQR', false],
    ['ABCD-EFGH-JKMN-PQRST', 'ABCDEFGHJKMNPQRST', false],
    ['ABCD-EFGH-JKMN-PQRU', 'ABCDEFGHJKMNPQRU', false],
    ['ABCD_EFGH_JKMN_PQRS', 'ABCD_EFGH_JKMN_PQRS', false],
    ['', '', false],
  ])('%j → %s (valid %s)', (typed, normalised, valid) => {
    expect(normaliseRecoveryCode(typed)).toBe(normalised);
    expect(isRecoveryCode(typed)).toBe(valid);
  });

  it('shows a normalised code in groups', () => {
    expect(displayRecoveryCode('ABCDEFGHJKMNPQRS')).toBe('ABCD-EFGH-JKMN-PQRS');
  });
});

describe('the stored code', () => {
  it('hashes the normalised code, so that any typed form of it verifies and nothing else does', async () => {
    const stored = await hashRecoveryCode('1OIL-ABCD-EFGH-JKMN', 5);
    const cases: [string, boolean][] = [
      ['1OIL-ABCD-EFGH-JKMN', true],
      ['1011ABCDEFGHJKMN', true],
      ['1oil abcd efgh jkmn', true],
      ['1011-ABCD-EFGH-JKMM', false],
      ['1011-ABCD-EFGH-JKM', false],
      ['1011-ABCD-EFGH-JKMNN', false],
    ];
    for (const [typed, ok] of cases)
      expect([typed, await checkRecoveryCode(typed, stored)]).toEqual([typed, ok]);
  });

  it('a code that normalises wrongly never matches, even a hash of the same text', async () => {
    const stored = await hashRecoveryCode('ABCD-EFGH-JKMN-PQR', 5);
    expect(await checkRecoveryCode('ABCD-EFGH-JKMN-PQR', stored)).toBe(false);
  });
});
