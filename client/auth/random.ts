// The source of random bytes for salts and recovery codes. The default is the platform's cryptographically
// strong generator; tests hand in a fixed source.

export type RandomBytes = (length: number) => Uint8Array;

export const strongRandomBytes: RandomBytes = (length) => crypto.getRandomValues(new Uint8Array(length));

/** `length` bytes from `random`, refusing a source that answers with another length. */
export function takeRandom(random: RandomBytes, length: number): Uint8Array {
  const bytes = random(length);
  if (!(bytes instanceof Uint8Array) || bytes.length !== length) {
    throw new Error(`the random source gave ${bytes?.length ?? 0} bytes where ${length} were needed`);
  }
  return bytes;
}
