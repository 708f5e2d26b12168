// Which interface language is in effect. The program offers a fixed list of languages: Gujarati and
// English. Were English offered alone, English only would count as switched on everywhere.
import { catalogue, type Lang } from './catalogue';

export const offeredLanguages: readonly Lang[] = ['gu', 'en'];

function gujaratiOffered(offered: readonly Lang[]): boolean {
  return offered.includes('gu');
}

/** The organisation's "English only" switch as it counts: always on while Gujarati is not offered. */
export function englishOnlyInEffect(configEnglishOnly: boolean, offered = offeredLanguages): boolean {
  return configEnglishOnly || !gujaratiOffered(offered);
}

/** English when Gujarati is not offered or the open organisation is kept in English only, else the user's choice. */
export function languageInEffect(chosen: Lang, configEnglishOnly: boolean, offered = offeredLanguages): Lang {
  return englishOnlyInEffect(configEnglishOnly, offered) ? 'en' : chosen;
}

/** The header's language switch shows only when there is a choice to make. */
export function languageSwitchShown(configEnglishOnly: boolean, offered = offeredLanguages): boolean {
  return offered.length > 1 && !englishOnlyInEffect(configEnglishOnly, offered);
}

/** The "English only" item of the configuration and the language question of first-run setup. */
export function englishOnlyChoiceShown(offered = offeredLanguages): boolean {
  return offered.length > 1;
}

/** The product name of the title bar: the English name alone in English only, else both names. */
export function productTitle(configEnglishOnly: boolean, offered = offeredLanguages): string {
  const english = catalogue.en.appName;
  return englishOnlyInEffect(configEnglishOnly, offered) ? english : `${english} · ${catalogue.gu.appName}`;
}
