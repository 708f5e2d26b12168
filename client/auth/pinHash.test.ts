import { pbkdf2Sync } from 'node:crypto';
import { describe, expect, it } from 'vitest';
import { hashPin, pinHashIterations, sameBytes, verifyPin } from './pinHash';

const fixedSalt = Uint8Array.from({ length: 16 }, (_, i) => i * 7 + 3);
const fixedRandom = (n: number) => fixedSalt.slice(0, n);

/** The stored form computed independently of the code under test. */
function nodeHash(pin: string, iterations: number, salt: Uint8Array = fixedSalt): string {
  const key = pbkdf2Sync(Buffer.from(pin, 'utf8'), salt, iterations, 32, 'sha256');
  return `pbkdf2-sha256$${iterations}$${Buffer.from(salt).toString('base64')}$${key.toString('base64')}`;
}

describe('hashPin and verifyPin at the real cost', () => {
  it('hashes new PINs with 600,000 iterations, in the stored form, and verifies them', async () => {
    expect(pinHashIterations).toBe(600_000);
    const stored = await hashPin('0042', undefined, fixedRandom);
    expect(stored).toBe(nodeHash('0042', 600_000));
    expect(stored).toMatch(/^pbkdf2-sha256\$600000\$[A-Za-z0-9+/]{22}==\$[A-Za-z0-9+/]{43}=$/);
    expect(await verifyPin('0042', stored)).toBe(true);
  });
});

describe('hashPin', () => {
  it('takes a fresh salt for every hash from the strong source', async () => {
    const [a, b] = await Promise.all([hashPin('1234', 1), hashPin('1234', 1)]);
    expect(a.split('$')[2]).not.toBe(b.split('$')[2]);
    expect(await verifyPin('1234', a)).toBe(true);
    expect(await verifyPin('1234', b)).toBe(true);
  });

  it.each([0, -1, 1.5, Number.NaN, 2 ** 32])('refuses the iteration count %s', async (n) => {
    await expect(hashPin('908172', n)).rejects.toThrow(RangeError);
    await expect(hashPin('908172', n)).rejects.not.toThrow(/908172/);
  });

  it('refuses a random source that gives too few bytes', async () => {
    await expect(hashPin('908172', 1, () => new Uint8Array(8))).rejects.toThrow(/random source/);
  });
});

describe('verifyPin', () => {
  const good = nodeHash('0042', 10);
  const [, , salt, hash] = good.split('$');

  it('uses the stored count, not the current default', async () => {
    expect(await verifyPin('7391', nodeHash('7391', 100_000))).toBe(true);
    expect(await verifyPin('7390', nodeHash('7391', 100_000))).toBe(false);
  });

  it.each([
    ['the right PIN', '0042', good, true],
    ['a count written with a leading zero', '0042', `pbkdf2-sha256$010$${salt}$${hash}`, true],
    ['another PIN', '0043', good, false],
    ['the PIN without its leading zeros', '42', good, false],
    ['the PIN with a space', '0042 ', good, false],
    ["the books' placeholder", '0042', '!', false],
    ['an empty text', '0042', '', false],
    ['another scheme', '0042', good.replace('pbkdf2-sha256', 'pbkdf2-sha1'), false],
    ['an upper-case scheme', '0042', good.replace('pbkdf2-sha256', 'PBKDF2-SHA256'), false],
    ['three parts', '0042', `pbkdf2-sha256$10$${salt}`, false],
    ['five parts', '0042', `${good}$`, false],
    ['count 0', '0042', `pbkdf2-sha256$0$${salt}$${hash}`, false],
    ['a negative count', '0042', `pbkdf2-sha256$-10$${salt}$${hash}`, false],
    ['a fractional count', '0042', `pbkdf2-sha256$10.0$${salt}$${hash}`, false],
    ['a count in exponent form', '0042', `pbkdf2-sha256$1e1$${salt}$${hash}`, false],
    ['a count with a space', '0042', `pbkdf2-sha256$ 10$${salt}$${hash}`, false],
    ['a count beyond 32 bits', '0042', `pbkdf2-sha256$4294967296$${salt}$${hash}`, false],
    ['a salt that is not Base64', '0042', `pbkdf2-sha256$10$${salt?.replace(/=+$/, '')}!$${hash}`, false],
    ['a hash without its padding', '0042', `pbkdf2-sha256$10$${salt}$${hash?.replace(/=+$/, '')}`, false],
    [
      'a hash one byte short',
      '0042',
      `pbkdf2-sha256$10$${salt}$${Buffer.from(hash ?? '', 'base64')
        .subarray(0, 31)
        .toString('base64')}`,
      false,
    ],
    ['another salt', '0042', `pbkdf2-sha256$10$${Buffer.alloc(16).toString('base64')}$${hash}`, false],
  ])('%s', async (_case, pin, stored, expected) => {
    expect(await verifyPin(pin, stored)).toBe(expected);
  });

  it('rejects a hash whose last byte differs', async () => {
    const bytes = Buffer.from(hash ?? '', 'base64');
    bytes[31] = (bytes[31] ?? 0) ^ 1;
    expect(await verifyPin('0042', `pbkdf2-sha256$10$${salt}$${bytes.toString('base64')}`)).toBe(false);
  });
});

describe('sameBytes', () => {
  it.each([
    [[], [], true],
    [[1, 2, 3], [1, 2, 3], true],
    [[1, 2, 3], [1, 2, 4], false],
    [[9, 2, 3], [1, 2, 3], false],
    [[1, 2, 3], [1, 2], false],
    [[0], [], false],
  ])('%j and %j → %s', (a, b, equal) => {
    expect(sameBytes(Uint8Array.from(a), Uint8Array.from(b))).toBe(equal);
  });
});
