import { describe, expect, it } from 'vitest';
import type { Lang } from './catalogue';
import {
  englishOnlyChoiceShown,
  englishOnlyInEffect,
  languageInEffect,
  languageSwitchShown,
  offeredLanguages,
  productTitle,
} from './language';

describe('choice of language', () => {
  it('as shipped offers English alone, so every choice ends in English and nothing offers a switch', () => {
    expect(offeredLanguages).toEqual(['en']);
    expect(languageInEffect('gu', false)).toBe('en');
    expect(englishOnlyInEffect(false)).toBe(true);
    expect(languageSwitchShown(false)).toBe(false);
    expect(englishOnlyChoiceShown()).toBe(false);
    expect(productTitle(false)).toBe('Nivakha');
  });

  const both: Lang[] = ['gu', 'en'];

  it.each([
    // chosen, englishOnly, in effect, switch shown, title
    ['gu', false, 'gu', true, 'Nivakha · નિવાખા'],
    ['en', false, 'en', true, 'Nivakha · નિવાખા'],
    ['gu', true, 'en', false, 'Nivakha'],
  ] as const)(
    'with both offered, chosen %s and English only %s: %s',
    (chosen, englishOnly, inEffect, switchShown, title) => {
      expect(languageInEffect(chosen, englishOnly, both)).toBe(inEffect);
      expect(languageSwitchShown(englishOnly, both)).toBe(switchShown);
      expect(productTitle(englishOnly, both)).toBe(title);
      expect(englishOnlyChoiceShown(both)).toBe(true);
    },
  );
});
