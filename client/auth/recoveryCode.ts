// The recovery code that lets an admin who forgot the PIN choose a new one: 16 characters of the Crockford
// Base32 alphabet, shown as XXXX-XXXX-XXXX-XXXX. Only the hash of its normalised form is stored.
import { hashPin, pinHashIterations, verifyPin } from './pinHash';
import { strongRandomBytes, takeRandom, type RandomBytes } from './random';

export const recoveryAlphabet = '0123456789ABCDEFGHJKMNPQRSTVWXYZ';

const codeLength = 16;
const groupLength = 4;
const codePattern = new RegExp(`^[${recoveryAlphabet}]{${codeLength}}$`);

/** The placeholder of the field the code is typed into. */
export const recoveryCodePlaceholder = 'XXXX-XXXX-XXXX-XXXX';

/** A new code in display form. Each character is one random byte modulo 32, which favours none of them. */
export function makeRecoveryCode(random: RandomBytes = strongRandomBytes): string {
  const bytes = takeRandom(random, codeLength);
  const code = Array.from(bytes, (byte) => recoveryAlphabet[byte % 32]).join('');
  return displayRecoveryCode(code);
}

/** A normalised code in groups of four joined by `-`. */
export function displayRecoveryCode(normalised: string): string {
  const groups: string[] = [];
  for (let i = 0; i < normalised.length; i += groupLength) groups.push(normalised.slice(i, i + groupLength));
  return groups.join('-');
}

/**
 * A typed code as it is checked: upper case, without spaces (of any kind, a pasted line break included) or
 * `-`, with `O` read as zero and `I` and `L` as one.
 */
export function normaliseRecoveryCode(text: string): string {
  return text.toUpperCase().replace(/[\s-]/g, '').replace(/O/g, '0').replace(/[IL]/g, '1');
}

/** Whether `text` normalises to exactly 16 characters of the alphabet. */
export function isRecoveryCode(text: string): boolean {
  return codePattern.test(normaliseRecoveryCode(text));
}

/** The stored hash of a code (the setting `recovery.hash`), taken over its normalised form. */
export function hashRecoveryCode(
  code: string,
  iterations: number = pinHashIterations,
  random: RandomBytes = strongRandomBytes,
): Promise<string> {
  return hashPin(normaliseRecoveryCode(code), iterations, random);
}

/** Whether a typed code is a valid code and matches the stored hash. An invalid code is not hashed at all. */
export async function checkRecoveryCode(typed: string, stored: string): Promise<boolean> {
  if (!isRecoveryCode(typed)) return false;
  return verifyPin(normaliseRecoveryCode(typed), stored);
}
