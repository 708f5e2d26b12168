// How the program looks on this PC: colour, theme and style. Each choice applies and is stored at once.
// Shown in the first-run wizard and on the settings page of the all-organisations home.
import { useApp, type Look, type Skin, type Theme } from '../state/app';
import type { TextKey } from '../text/catalogue';

const skins: readonly [Skin, TextKey][] = [
  ['teal', 'skinTeal'],
  ['blue', 'skinBlue'],
  ['maroon', 'skinMaroon'],
  ['saffron', 'skinSaffron'],
  ['purple', 'skinPurple'],
  ['slate', 'skinSlate'],
];
const themes: readonly [Theme, TextKey][] = [
  ['light', 'themeLight'],
  ['dark', 'themeDark'],
];
const looks: readonly [Look, TextKey, TextKey][] = [
  ['plain', 'lookPlain', 'lookPlainHint'],
  ['glass', 'lookGlass', 'lookGlassHint'],
];

export function AppearanceChoices({ intro = true }: { intro?: boolean }) {
  const { t, skin, setSkin, theme, setTheme, look, setLook } = useApp();
  return (
    <div className="appearance">
      {intro ? <p>{t.appIntro}</p> : null}
      <fieldset className="choice-group">
        <legend>{t.appSkin}</legend>
        <div className="swatches">
          {skins.map(([value, key]) => (
            <label key={value} className="swatch" data-swatch={value} title={t[key]}>
              <input
                type="radio"
                name="appearance-skin"
                checked={skin === value}
                onChange={() => setSkin(value)}
              />
              <span className="swatch-dot" aria-hidden="true" />
              <span className="sr-only">{t[key]}</span>
            </label>
          ))}
        </div>
      </fieldset>
      <fieldset className="choice-group">
        <legend>{t.appTheme}</legend>
        <div className="choice-row">
          {themes.map(([value, key]) => (
            <label key={value} className="choice-card compact">
              <input
                type="radio"
                name="appearance-theme"
                checked={theme === value}
                onChange={() => setTheme(value)}
              />
              <span className="choice-title">{t[key]}</span>
            </label>
          ))}
        </div>
      </fieldset>
      <fieldset className="choice-group">
        <legend>{t.appLook}</legend>
        <div className="choice-row">
          {looks.map(([value, key, hint]) => (
            <label key={value} className="choice-card">
              <input
                type="radio"
                name="appearance-look"
                checked={look === value}
                onChange={() => setLook(value)}
              />
              <span className="choice-title">{t[key]}</span>
              <span className="choice-text">{t[hint]}</span>
            </label>
          ))}
        </div>
      </fieldset>
    </div>
  );
}
