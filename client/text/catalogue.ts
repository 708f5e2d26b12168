// The text catalogue: every word the client shows, in a Gujarati and an English half under the same keys.
// A key missing from a half is a fault of the catalogue; it is never filled from the other half.
import { en, type TextKey } from './en/index';
import { gu } from './gu/index';

export type { TextKey } from './en/index';

export type Lang = 'gu' | 'en';

export type TextTable = Readonly<Record<TextKey, string>>;

export const catalogue: Readonly<Record<Lang, TextTable>> = { gu, en };

/** Placeholders are written {name}, where name is letters, digits or _. */
const placeholder = /\{([A-Za-z0-9_]+)\}/g;

/** Whether a key built at run time (help topics, notice codes) names a text of the catalogue. */
export function isTextKey(key: string): key is TextKey {
  return Object.hasOwn(en, key);
}

/** The text of `key` in `lang`; a key the table does not hold yields no text. */
export function text(lang: Lang, key: TextKey): string {
  const table = catalogue[lang];
  return Object.hasOwn(table, key) ? table[key] : '';
}

export type FillValue = string | number;

/**
 * Replaces every {name} whose name is a key of `params` by that parameter as text. A placeholder
 * without a parameter stays as written, braces included. Filling is one pass: a parameter whose
 * value itself looks like a placeholder is not filled again. Callers format numbers, money, dates
 * and sizes before filling.
 */
export function fill(source: string, params: Readonly<Record<string, FillValue>>): string {
  return source.replace(placeholder, (whole, name: string) =>
    Object.hasOwn(params, name) ? String(params[name]) : whole,
  );
}

/** `one` when `count` is exactly 1, else `many`: the caller's choice between a key and its `One` form. */
export function pick<T>(count: number, one: T, many: T): T {
  return count === 1 ? one : many;
}

/** The placeholder names a text uses, each once, in the order they first appear. */
export function placeholdersOf(source: string): string[] {
  return [...new Set(Array.from(source.matchAll(placeholder), (m) => m[1] ?? ''))];
}
