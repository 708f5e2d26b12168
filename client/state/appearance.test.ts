import { describe, expect, it } from 'vitest';
import { parseConfig } from './config';
import { parseLang, parseLook, parseSkin, parseTheme, readLocalAppearance } from './appearance';
import { isBlockedButton, isBlockedKey } from '../frame/blockedKeys';

describe('stored appearance and language', () => {
  it.each([
    [parseTheme, ['dark', 'light', 'Dark', '', null], ['dark', 'light', 'light', 'light', 'light']],
    [parseSkin, ['maroon', 'slate', 'crimson', 'TEAL', null], ['maroon', 'slate', 'teal', 'teal', 'teal']],
    [parseLook, ['glass', 'plain', 'frosted', null], ['glass', 'plain', 'plain', 'plain']],
    [parseLang, ['gu', 'en', 'fr', null], ['gu', 'en', 'en', 'en']],
  ] as const)('%o', (parse, stored, expected) => {
    expect(stored.map((s) => (parse as (v: string | null) => string)(s))).toEqual(expected);
  });

  it('reads the local store, and a store that refuses reads as the defaults', () => {
    const values: Record<string, string> = {
      'vahro.theme': 'dark',
      'vahro.skin': 'purple',
      'vahro.look': 'x',
    };
    expect(readLocalAppearance({ getItem: (k) => values[k] ?? null, setItem: () => undefined })).toEqual({
      theme: 'dark',
      skin: 'purple',
      look: 'plain',
    });
    const refusing = {
      getItem: (): string | null => {
        throw new Error('storage is off');
      },
      setItem: () => undefined,
    };
    expect(readLocalAppearance(refusing)).toEqual({ theme: 'light', skin: 'teal', look: 'plain' });
  });
});

describe('configuration', () => {
  it.each([
    ['0', false],
    ['1', true],
    [null, false],
  ])(
    'takes 1 and 0 and leaves anything else at the default (English only stored %s)',
    (stored, englishOnly) => {
      expect(
        parseConfig([
          { key: 'config.hideDeleted', value: '0' },
          { key: 'config.hideInactive', value: 'yes' },
          { key: 'config.printBrand', value: null },
          { key: 'config.englishOnly', value: stored },
          { key: 'config.unknown', value: '1' },
        ]),
      ).toEqual({
        hideDeleted: false,
        hideInactive: true,
        hideZeroBalances: true,
        englishOnly,
        printBrand: true,
      });
    },
  );
});

describe('blocked keys and buttons', () => {
  const key = (k: string, mods: Partial<Record<'ctrlKey' | 'metaKey' | 'altKey', boolean>> = {}) => ({
    key: k,
    ctrlKey: false,
    metaKey: false,
    altKey: false,
    ...mods,
  });
  it.each([
    [key('F5'), true],
    [key('r', { ctrlKey: true }), true],
    [key('R', { metaKey: true }), true],
    [key('r', { ctrlKey: true, altKey: true }), false],
    [key('r'), false],
    [key('ArrowLeft', { altKey: true }), true],
    [key('ArrowRight', { altKey: true }), true],
    [key('ArrowLeft', { altKey: true, ctrlKey: true }), false],
    [key('ArrowLeft'), false],
    [key('BrowserBack'), true],
    [key('BrowserForward'), true],
    [key('BrowserRefresh'), true],
  ])('%o blocked: %s', (e, blocked) => {
    expect(isBlockedKey(e)).toBe(blocked);
  });

  it('blocks the back and forward mouse buttons only', () => {
    expect([0, 1, 2, 3, 4].map(isBlockedButton)).toEqual([false, false, false, true, true]);
  });
});
