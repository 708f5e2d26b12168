import { describe, expect, it } from 'vitest';
import { catalogue, fill, isTextKey, pick, placeholdersOf, text, type Lang, type TextKey } from './catalogue';
import { catalogueKeys, placeholderNames } from './keys.fixture';

const langs: Lang[] = ['gu', 'en'];

describe('catalogue shape', () => {
  it.each(langs)('the %s half holds exactly the reference keys, in catalogue order', (lang) => {
    expect(catalogueKeys).toHaveLength(1409);
    expect(Object.keys(catalogue[lang])).toEqual(catalogueKeys);
  });

  it('both halves of every key carry the same placeholders, all of known names', () => {
    const known = new Set<string>(placeholderNames);
    const mismatched: string[] = [];
    const unknown: string[] = [];
    for (const key of catalogueKeys) {
      const gu = placeholdersOf(catalogue.gu[key]).sort();
      const en = placeholdersOf(catalogue.en[key]).sort();
      if (gu.join() !== en.join()) mismatched.push(`${key}: gu {${gu}} en {${en}}`);
      unknown.push(...en.filter((name) => !known.has(name)).map((name) => `${key}: {${name}}`));
    }
    expect(mismatched).toEqual([]);
    expect(unknown).toEqual([]);
  });

  it('no text is empty or padded, and braces only ever form placeholders', () => {
    const faults: string[] = [];
    for (const lang of langs) {
      for (const key of catalogueKeys) {
        const value = catalogue[lang][key];
        if (value.trim() === '' || value !== value.trim()) faults.push(`${lang}.${key}: empty or padded`);
        if (/[{}]/.test(value.replace(/\{[A-Za-z0-9_]+\}/g, ''))) faults.push(`${lang}.${key}: stray brace`);
      }
    }
    expect(faults).toEqual([]);
  });

  it('the Gujarati half is written in Gujarati, not copied from the English half', () => {
    // The one text that is the product name in Latin letters on purpose.
    const latinOnPurpose = new Set(['welcomeNameB']);
    const untranslated = catalogueKeys.filter((key) => {
      const words = catalogue.gu[key].replace(/\{[A-Za-z0-9_]+\}/g, '');
      return /[A-Za-z]/.test(words) && !/[\u0A80-\u0AFF]/.test(words) && !latinOnPurpose.has(key);
    });
    expect(untranslated).toEqual([]);
  });

  it('the Gujarati half writes no English word but names of file kinds, keys and the product, and digits as 0–9', () => {
    const names = new Set([
      ...['PDF', 'CSV', 'PNG', 'JPG', 'MB', 'SHA', 'sha256sum', 'MANIFEST', 'txt', 'c'],
      ...['Ctrl', 'Enter', 'S', 'ABC', 'Nivakha', 'www', 'orvalis', 'in'],
      // The sections of the Income Tax Act a trust is registered under.
      ...['12A', '80G'],
    ]);
    const faults: string[] = [];
    for (const key of catalogueKeys) {
      const gu = catalogue.gu[key].replace(/\{[A-Za-z0-9_]+\}/g, '');
      for (const word of gu.match(/[A-Za-z0-9]*[A-Za-z][A-Za-z0-9]*/g) ?? []) {
        if (!names.has(word)) faults.push(`${key}: ${word}`);
      }
      if (/[\u0AE6-\u0AEF]/.test(gu)) faults.push(`${key}: Gujarati digits`);
    }
    expect(faults).toEqual([]);
  });

  it('every Gujarati text keeps its placeholders and differs from the English, unless it is placeholders and symbols only', () => {
    // Letters of either script make a text translatable; placeholders, digits, spaces and marks do not.
    const wordsOf = (s: string) => s.replace(/\{[A-Za-z0-9_]+\}/g, '').replace(/[^\p{L}]/gu, '');
    const faults: string[] = [];
    for (const key of catalogueKeys) {
      const gu = catalogue.gu[key];
      const en = catalogue.en[key];
      const lost = placeholdersOf(en).filter((name) => !gu.includes(`{${name}}`));
      if (lost.length > 0) faults.push(`${key}: lost {${lost.join('}, {')}}`);
      if (gu === en && wordsOf(en) !== '') faults.push(`${key}: same as English`);
    }
    expect(faults).toEqual([]);
    // The texts of placeholders and symbols only are the same in both halves.
    const symbolsOnly = catalogueKeys.filter((key) => wordsOf(catalogue.en[key]) === '');
    expect(symbolsOnly.filter((key) => catalogue.gu[key] !== catalogue.en[key])).toEqual([]);
    expect(symbolsOnly).toEqual(expect.arrayContaining(['dbTabCount', 'inRupees']));
  });

  it('long texts keep the same paragraph and list layout in both halves', () => {
    const layout = (s: string) =>
      s
        .split('\n')
        .map((line) => (line === '' ? 'blank' : line.startsWith('• ') ? 'item' : 'line'))
        .join(' ');
    const differing = catalogueKeys.filter((key) => layout(catalogue.gu[key]) !== layout(catalogue.en[key]));
    expect(differing).toEqual([]);
  });

  it('keeps the product name and the quoted English texts the screens rely on', () => {
    expect(text('en', 'appName')).toBe('Nivakha');
    expect(text('gu', 'appName')).toBe('નિવાખા');
    expect(text('en', 'voucherSaved')).toBe('Voucher {no} saved – {amount}');
    expect(text('en', 'inRupees')).toBe('{label} (₹)');
  });
});

describe('text', () => {
  it('gives no text for a key the table does not hold', () => {
    expect(isTextKey('noSuchKey')).toBe(false);
    expect(isTextKey('toString')).toBe(false);
    expect(text('en', 'toString' as never)).toBe('');
  });
});

describe('fill', () => {
  it.each([
    ['a name followed by the rest of the text', '{name} activated.', { name: 'Asha' }, 'Asha activated.'],
    ['a missing second parameter stays as written', 'Showing {from}–{to}', { from: 1 }, 'Showing 1–{to}'],
    ['numbers become text', '{n} of {total} rows match', { n: 0, total: 42 }, '0 of 42 rows match'],
    ['a placeholder used twice is filled twice', '{year}: {year}', { year: '2025-26' }, '2025-26: 2025-26'],
    [
      'a value that looks like a placeholder is not filled again',
      '{name}',
      { name: '{org}', org: 'x' },
      '{org}',
    ],
    ['dollar patterns in values are kept literally', 'Paid {amount}', { amount: '$& $1' }, 'Paid $& $1'],
    [
      'names of the object prototype are not parameters',
      '{constructor} {toString}',
      {},
      '{constructor} {toString}',
    ],
    ['text without placeholders is unchanged', 'Nothing changed.', { n: 1 }, 'Nothing changed.'],
  ])('%s', (_case, source, params, expected) => {
    expect(fill(source, params)).toBe(expected);
  });

  it('fills userActivated with the name', () => {
    expect(fill(text('en', 'userActivated'), { name: 'Ramesh Patel' })).toBe('Ramesh Patel activated.');
  });
});

describe('pick', () => {
  it.each([
    [1, 'one'],
    [0, 'many'],
    [2, 'many'],
    [-1, 'many'],
    [1.5, 'many'],
  ])('count %s picks %s', (count, expected) => {
    expect(pick(count, 'one', 'many')).toBe(expected);
  });

  it('chooses the singular key of a pair', () => {
    const entries = (n: number) => fill(text('en', pick<TextKey>(n, 'entriesWordOne', 'entriesWord')), { n });
    expect(entries(1)).toBe('1 entry this year');
    expect(entries(3)).toBe('3 entries this year');
  });
});
