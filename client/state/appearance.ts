// Theme, colour skin and look: read from stored text, applied as attributes of the document root
// (the style sheet keys every colour on data-theme, data-skin and data-look), and kept in the web
// view's local store so that the first screen is drawn in the right colours before any database
// is open. The system file's values win once start-up has read them.
import type { Lang, Look, Skin, Theme } from './app';

export const skins: readonly Skin[] = ['teal', 'blue', 'maroon', 'saffron', 'purple', 'slate'];

export interface Appearance {
  theme: Theme;
  skin: Skin;
  look: Look;
}

/** `dark` only when stored so; anything else is light. */
export function parseTheme(stored: string | null | undefined): Theme {
  return stored === 'dark' ? 'dark' : 'light';
}

/** One of the six skins, else teal. */
export function parseSkin(stored: string | null | undefined): Skin {
  return (skins as readonly (string | null | undefined)[]).includes(stored) ? (stored as Skin) : 'teal';
}

/** `glass` only when stored so; anything else is plain. */
export function parseLook(stored: string | null | undefined): Look {
  return stored === 'glass' ? 'glass' : 'plain';
}

/** `gu` or `en` as stored, anything else English. */
export function parseLang(stored: string | null | undefined): Lang {
  return stored === 'gu' ? 'gu' : 'en';
}

/** Keys of the web view's local store. */
export const localKeys = { theme: 'vahro.theme', skin: 'vahro.skin', look: 'vahro.look' } as const;

interface KeyValueStore {
  getItem(key: string): string | null;
  setItem(key: string, value: string): void;
}

function localStore(): KeyValueStore | null {
  try {
    return globalThis.localStorage ?? null;
  } catch {
    // A web view with storage switched off: the appearance is then not remembered before start-up.
    return null;
  }
}

export function readLocalAppearance(store: KeyValueStore | null = localStore()): Appearance {
  const read = (key: string) => {
    try {
      return store?.getItem(key) ?? null;
    } catch {
      return null;
    }
  };
  return {
    theme: parseTheme(read(localKeys.theme)),
    skin: parseSkin(read(localKeys.skin)),
    look: parseLook(read(localKeys.look)),
  };
}

export function writeLocalAppearance(
  appearance: Partial<Appearance>,
  store: KeyValueStore | null = localStore(),
): void {
  for (const [name, value] of Object.entries(appearance)) {
    try {
      store?.setItem(localKeys[name as keyof Appearance], value);
    } catch {
      // Storage full or refused: the system file still keeps the choice.
    }
  }
}

/** Sets data-theme, data-skin and data-look on the document root. */
export function applyAppearance(
  appearance: Partial<Appearance>,
  root: HTMLElement = document.documentElement,
) {
  if (appearance.theme) root.dataset.theme = appearance.theme;
  if (appearance.skin) root.dataset.skin = appearance.skin;
  if (appearance.look) root.dataset.look = appearance.look;
}

export function applyLang(lang: Lang, root: HTMLElement = document.documentElement) {
  root.lang = lang;
}
