// The open organisation's configuration: five switches kept in the books file's `setting` table
// as `1` / `0`; any other stored value (or none) counts as the switch's default.
import type { Connection } from '../data/connection';
import { writeSetting } from '../data/session';
import { englishOnlyInEffect } from '../text/language';
import type { Config, ConfigKey } from './app';

export const defaultConfig: Readonly<Config> = {
  hideDeleted: true,
  hideInactive: true,
  hideZeroBalances: true,
  englishOnly: false,
  printBrand: true,
};

export const configKeys = Object.keys(defaultConfig) as ConfigKey[];

export const settingKeyOf = (key: ConfigKey) => `config.${key}`;

/** The configuration from the stored `config.*` rows; English only is forced on while Gujarati is not offered. */
export function parseConfig(rows: readonly { key: string; value: string | null }[]): Config {
  const stored = new Map(rows.map((r) => [r.key, r.value]));
  const config = { ...defaultConfig };
  for (const key of configKeys) {
    const value = stored.get(settingKeyOf(key));
    if (value === '1') config[key] = true;
    else if (value === '0') config[key] = false;
  }
  config.englishOnly = englishOnlyInEffect(config.englishOnly);
  return config;
}

export async function readConfig(books: Connection): Promise<Config> {
  const rows = await books.select<{ key: string; value: string | null }>(
    "SELECT key, value FROM setting WHERE substr(key, 1, 7) = 'config.'",
  );
  return parseConfig(rows);
}

export async function writeConfig(books: Connection, key: ConfigKey, on: boolean): Promise<void> {
  await writeSetting(books, settingKeyOf(key), on ? '1' : '0');
}
