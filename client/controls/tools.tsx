// Header and gate tools: the theme button and the language switch.
import type { TextTable } from '../text/catalogue';
import { languageSwitchShown } from '../text/language';
import type { Lang, Theme } from '../state/app';
import { Glyph } from './icons';

/** Switches to the other theme; labelled with the theme it would switch to. */
export function ThemeButton({
  t,
  theme,
  onSet,
}: {
  t: TextTable;
  theme: Theme;
  onSet: (theme: Theme) => void;
}) {
  const other: Theme = theme === 'dark' ? 'light' : 'dark';
  const label = other === 'dark' ? t.themeDark : t.themeLight;
  return (
    <button type="button" className="tool" aria-label={label} title={label} onClick={() => onSet(other)}>
      <Glyph name={other === 'dark' ? 'moon' : 'sun'} />
    </button>
  );
}

/** Two buttons, Gujarati and English; shown only while there is a choice to make. */
export function LangSwitch({
  t,
  lang,
  englishOnly,
  onSet,
}: {
  t: TextTable;
  lang: Lang;
  englishOnly: boolean;
  onSet: (lang: Lang) => void;
}) {
  if (!languageSwitchShown(englishOnly)) return null;
  return (
    <div className="lang-switch" role="group" aria-label={t.langGroup}>
      <button type="button" lang="gu" aria-pressed={lang === 'gu'} onClick={() => onSet('gu')}>
        ગુજરાતી
      </button>
      <button type="button" lang="en" aria-pressed={lang === 'en'} onClick={() => onSet('en')}>
        English
      </button>
    </div>
  );
}
