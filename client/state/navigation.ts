// Where a screen opened by go() should start: one typed target per screen that takes one. The home's
// quick actions, the ledger links, the attention list and the settings links all say where to go
// through these, so a screen reads exactly the fields it knows.
import type { VoucherType } from '../data/types';
import type { OrgScreen } from '../text/help';

/** The tabs of an organisation's settings screen, in their order. */
export const SETTINGS_TABS = ['backup', 'org', 'contacts', 'users', 'config'] as const;
export type SettingsTab = (typeof SETTINGS_TABS)[number];

/** The target each screen accepts; `undefined` for a screen that takes none. */
export interface NavTargets {
  home: undefined;
  /** The entry screen starts on this voucher type. */
  entry: { type: VoucherType };
  day: undefined;
  /** The ledger starts on this account. */
  ledger: { accountCode: number };
  stmt: undefined;
  /** The accounts screen opens the dialog for a new account at once. */
  acc: { newAccount: true };
  year: undefined;
  /** The settings screen starts on this tab; with `newContact`, the contacts tab opens a new contact. */
  set: { settingsTab: SettingsTab; newContact?: true };
}

export type TargetOf<S extends OrgScreen> = NavTargets[S];

/** The target of a screen as the application state holds it. */
export type NavTarget = {
  [S in OrgScreen]: { screen: S; target: Exclude<NavTargets[S], undefined> };
}[OrgScreen];

/** The target held for `screen`, or null when the screen was opened without one (or another screen was). */
export function targetFor<S extends OrgScreen>(
  navTarget: NavTarget | null,
  screen: S,
): Exclude<NavTargets[S], undefined> | null {
  if (navTarget === null || navTarget.screen !== screen) return null;
  return navTarget.target as Exclude<NavTargets[S], undefined>;
}
