// PIN hashes: PBKDF2 with HMAC-SHA-256 through the platform's cryptography service. The stored form is
//   pbkdf2-sha256$<iterations>$<salt>$<hash>
// with a 16-byte salt and a 32-byte derived key, both in standard Base64 with padding. The same form holds
// the hash of the recovery code. Neither the PIN nor anything derived from it appears in an error.
import { strongRandomBytes, takeRandom, type RandomBytes } from './random';

/** Options of the hashing, fixed by tests; the defaults are the program's. */
export interface HashOptions {
  iterations?: number;
  random?: RandomBytes;
}

/** The iteration count of every new hash. Verification uses the count stored with the hash. */
export const pinHashIterations = 600_000;

const scheme = 'pbkdf2-sha256';
const saltBytes = 16;
const keyBits = 256;
/** The platform takes the count as an unsigned 32-bit number. */
const maxIterations = 0xffff_ffff;

const base64Pattern = /^(?:[A-Za-z0-9+/]{4})*(?:[A-Za-z0-9+/]{2}==|[A-Za-z0-9+/]{3}=)?$/;

function toBase64(bytes: Uint8Array): string {
  let binary = '';
  for (const byte of bytes) binary += String.fromCharCode(byte);
  return btoa(binary);
}

/** Standard Base64 with padding; anything else is not read. */
function fromBase64(text: string): Uint8Array | null {
  if (!base64Pattern.test(text)) return null;
  return Uint8Array.from(atob(text), (c) => c.charCodeAt(0));
}

function validIterations(n: number): boolean {
  return Number.isInteger(n) && n >= 1 && n <= maxIterations;
}

async function derive(secret: string, salt: Uint8Array, iterations: number): Promise<Uint8Array> {
  const key = await crypto.subtle.importKey('raw', new TextEncoder().encode(secret), 'PBKDF2', false, [
    'deriveBits',
  ]);
  const bits = await crypto.subtle.deriveBits(
    { name: 'PBKDF2', hash: 'SHA-256', salt: salt as BufferSource, iterations },
    key,
    keyBits,
  );
  return new Uint8Array(bits);
}

/** Equal lengths and equal bytes, looking at every byte whatever the first difference. */
export function sameBytes(a: Uint8Array, b: Uint8Array): boolean {
  if (a.length !== b.length) return false;
  let difference = 0;
  for (let i = 0; i < a.length; i++) difference |= (a[i] as number) ^ (b[i] as number);
  return difference === 0;
}

/** The stored form of `pin`'s hash, with a fresh salt each time. */
export async function hashPin(
  pin: string,
  iterations: number = pinHashIterations,
  random: RandomBytes = strongRandomBytes,
): Promise<string> {
  if (!validIterations(iterations)) throw new RangeError('the iteration count must be a whole number from 1');
  const salt = takeRandom(random, saltBytes);
  const hash = await derive(pin, salt, iterations);
  return `${scheme}$${iterations}$${toBase64(salt)}$${toBase64(hash)}`;
}

/**
 * Whether `pin` matches the stored hash. A stored text that is not in the form above (the books' "!", an
 * unknown scheme, a count that is not a whole number from 1, text that is not Base64) never matches.
 */
export async function verifyPin(pin: string, stored: string): Promise<boolean> {
  const parts = stored.split('$');
  if (parts.length !== 4 || parts[0] !== scheme) return false;
  const [, count = '', saltText = '', hashText = ''] = parts;
  if (!/^[0-9]+$/.test(count)) return false;
  const iterations = Number(count);
  if (!validIterations(iterations)) return false;
  const salt = fromBase64(saltText);
  const expected = fromBase64(hashText);
  if (salt === null || expected === null) return false;
  const actual = await derive(pin, salt, iterations);
  return sameBytes(actual, expected);
}
