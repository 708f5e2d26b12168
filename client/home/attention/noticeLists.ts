// The user's lists of notice keys kept in the system file: those seen (the bell's red dot) and the
// dismissed contacts reminders. A stored text that is not a JSON list of texts counts as empty.

/** `notices.seen.<user id>`: the keys of the notices the user has seen. */
export const seenKey = (userId: number) => `notices.seen.${userId}`;
/** `notices.dismissed.<user id>`: the dismissal keys `contactsNone:<file>`. */
export const dismissedKey = (userId: number) => `notices.dismissed.${userId}`;

export const DISMISSED_MAX_ENTRIES = 200;
export const DISMISSED_MAX_CHARS = 8_000;

export function parseKeyList(stored: string | null): string[] {
  if (stored === null) return [];
  try {
    const value: unknown = JSON.parse(stored);
    if (Array.isArray(value) && value.every((v) => typeof v === 'string')) return value as string[];
  } catch {
    // Not JSON: nothing seen, nothing dismissed.
  }
  return [];
}

/**
 * The dismissed list with `key` added as the newest entry, keeping at most the newest 200 entries and
 * 8,000 characters of JSON; the oldest go first.
 */
export function withDismissal(list: readonly string[], key: string): string[] {
  const next = [...list.filter((k) => k !== key), key];
  while (next.length > DISMISSED_MAX_ENTRIES) next.shift();
  while (next.length > 0 && JSON.stringify(next).length > DISMISSED_MAX_CHARS) next.shift();
  return next;
}

/** Whether a notice key is missing from the seen list: the bell's red dot. */
export function hasUnseen(keys: readonly string[], seen: readonly string[]): boolean {
  const known = new Set(seen);
  return keys.some((k) => !known.has(k));
}
