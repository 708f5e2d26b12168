// The Configuration tab: one tick box per switch of the organisation, its label in bold and the
// hint below. A change is stored in the books at once and applies to every screen straight away;
// every box waits while one change is written. The three "hide" switches show ticked when they are
// off (the box says "show …"); English only is listed only while more than one language is offered.
// While a change is written the boxes are marked disabled and ignore presses, but keep the focus.
import { useState } from 'react';
import { failureText } from '../data/connection';
import { useApp, type Config, type ConfigKey } from '../state/app';
import { track } from '../state/closeWork';
import type { TextKey } from '../text/catalogue';
import { englishOnlyChoiceShown } from '../text/language';

interface ConfigItem {
  key: ConfigKey;
  label: TextKey;
  hint: TextKey;
  /** The box is ticked when the switch is off. */
  tickedWhenOff: boolean;
}

const ITEMS: readonly ConfigItem[] = [
  { key: 'hideDeleted', label: 'cfgHideDeleted', hint: 'cfgHideDeletedHint', tickedWhenOff: true },
  { key: 'hideInactive', label: 'cfgHideInactive', hint: 'cfgHideInactiveHint', tickedWhenOff: true },
  { key: 'hideZeroBalances', label: 'cfgHideZero', hint: 'cfgHideZeroHint', tickedWhenOff: true },
  { key: 'englishOnly', label: 'cfgEnglishOnly', hint: 'cfgEnglishOnlyHint', tickedWhenOff: false },
  { key: 'printBrand', label: 'cfgPrintBrand', hint: 'cfgPrintBrandHint', tickedWhenOff: false },
];

/** The items listed, in their order: English only only while there is a language to choose. */
export function configItems(languageChoice = englishOnlyChoiceShown()): readonly ConfigItem[] {
  return ITEMS.filter((item) => item.key !== 'englishOnly' || languageChoice);
}

/** Whether an item's box is ticked for the configuration in effect. */
export function ticked(item: ConfigItem, config: Config): boolean {
  return item.tickedWhenOff ? !config[item.key] : config[item.key];
}

export function ConfigTab() {
  const { t, tx, config, setConfig, toast } = useApp();
  // The change being written: its box shows the new state meanwhile, and goes back on a failure.
  const [writing, setWriting] = useState<{ key: ConfigKey; tick: boolean } | null>(null);

  const change = async (item: ConfigItem, tick: boolean) => {
    if (writing) return;
    setWriting({ key: item.key, tick });
    try {
      await track(setConfig(item.key, item.tickedWhenOff ? !tick : tick));
      toast(t.cfgSaved);
    } catch (e) {
      toast(tx('saveFailed', { error: failureText(e) }));
    } finally {
      setWriting(null);
    }
  };

  return (
    <section className="config-tab card" aria-labelledby="config-title">
      <h2 id="config-title" className="sr-only">
        {t.tabConfig}
      </h2>
      <p className="config-intro">{t.cfgIntro}</p>
      <ul className="config-list">
        {configItems().map((item) => {
          const id = `config-${item.key}`;
          return (
            <li key={item.key} className="config-item">
              <input
                id={id}
                type="checkbox"
                checked={writing?.key === item.key ? writing.tick : ticked(item, config)}
                aria-disabled={writing !== null || undefined}
                aria-describedby={`${id}-hint`}
                onChange={(event) => void change(item, event.target.checked)}
              />
              <div>
                <label htmlFor={id} className="config-label">
                  {t[item.label]}
                </label>
                <p id={`${id}-hint`} className="config-hint">
                  {t[item.hint]}
                </p>
              </div>
            </li>
          );
        })}
      </ul>
    </section>
  );
}
