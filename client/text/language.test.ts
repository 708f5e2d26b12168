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
  it('offers Gujarati beside English', () => {
    expect([...offeredLanguages].sort()).toEqual(['en', 'gu']);
    expect(englishOnlyChoiceShown()).toBe(true);
    expect(englishOnlyInEffect(false)).toBe(false);
  });

  const both: Lang[] = ['gu', 'en'];
  const englishAlone: Lang[] = ['en'];

  it.each([
    // offered, chosen, englishOnly, in effect, switch shown, English only counts, title
    [both, 'gu', false, 'gu', true, false, 'Nivakha · નિવાખા'],
    [both, 'en', false, 'en', true, false, 'Nivakha · નિવાખા'],
    [both, 'gu', true, 'en', false, true, 'Nivakha'],
    [both, 'en', true, 'en', false, true, 'Nivakha'],
    [englishAlone, 'gu', false, 'en', false, true, 'Nivakha'],
    [englishAlone, 'en', true, 'en', false, true, 'Nivakha'],
  ] as const)(
    'offered %j, chosen %s, English only %s: %s',
    (offered, chosen, englishOnly, inEffect, switchShown, englishOnlyCounts, title) => {
      expect(languageInEffect(chosen, englishOnly, offered)).toBe(inEffect);
      expect(languageSwitchShown(englishOnly, offered)).toBe(switchShown);
      expect(englishOnlyInEffect(englishOnly, offered)).toBe(englishOnlyCounts);
      expect(productTitle(englishOnly, offered)).toBe(title);
      expect(englishOnlyChoiceShown(offered)).toBe(offered.length > 1);
    },
  );

  it('uses the shipped list when none is given', () => {
    expect(languageInEffect('gu', false)).toBe('gu');
    expect(languageSwitchShown(false)).toBe(true);
    expect(productTitle(false)).toBe('Nivakha · નિવાખા');
  });
});
