// The application state every screen reads: where the session stands, who is signed in, which
// organisation and year are in view, the appearance and language, and the operations that change
// them. Screens reach it through useApp(); the provider (AppProvider) holds it.
import { createContext, useContext } from 'react';
import type { Profile, YearRecord } from '../data/types';
import type { Lang, TextKey, TextTable } from '../text/catalogue';
import type { HelpTopic, OrgScreen } from '../text/help';
import type { Role } from '../auth/roles';
import type { User } from '../auth/user';
import type { NavTarget, TargetOf } from './navigation';
import type { Report } from './report';

export type { Lang } from '../text/catalogue';
export type { Role } from '../auth/roles';
export type { User } from '../auth/user';

export type Phase = 'loading' | 'setup' | 'signIn' | 'adminHome' | 'app';
export type Screen = OrgScreen;
export type HomePage = 'overview' | 'trusts' | 'users' | 'contacts' | 'backup' | 'settings';
export type Theme = 'light' | 'dark';
export type Skin = 'teal' | 'blue' | 'maroon' | 'saffron' | 'purple' | 'slate';
export type Look = 'plain' | 'glass';
export type LockReason = 'manual' | 'idle';
export type LeaveAnswer = 'stay' | 'discard' | 'save';

/** The open organisation's configuration (the books file's `config.*` settings). */
export interface Config {
  hideDeleted: boolean;
  hideInactive: boolean;
  hideZeroBalances: boolean;
  englishOnly: boolean;
  printBrand: boolean;
}
export type ConfigKey = keyof Config;

export interface Startup {
  step: 'starting' | 'updating';
  /** The failure that stopped start-up, or null. */
  error: string | null;
}

export type { NavTarget, NavTargets, SettingsTab, TargetOf } from './navigation';

/** The settings tab asked for; a new counter value rebuilds the settings screen. */
export interface SettingsRequest {
  tab: string | null;
  counter: number;
}

/** An organisation file the signed-in user may open, with the user's role there. */
export interface Organisation {
  /** The `organisation_file` id. */
  id: number;
  file: string;
  /** The English name, as the list of organisation files holds it. */
  name: string;
  /** The Gujarati name, empty while the list does not know it; see `organisationName`. */
  nameGu: string;
  role: Role;
}

/** A screen with an editable form registers this while it is shown. */
export interface LeaveGuard {
  dirty(): boolean;
  /** Resolves true when the form was saved. */
  save(): Promise<boolean>;
}

export type { Report } from './report';

/** Another organisation's profile and print settings, when printing from the all-organisations home. */
export interface PrintSource {
  org: Profile | null;
  config: Config;
}

export interface AppState {
  // ---- members
  lang: Lang;
  t: TextTable;
  theme: Theme;
  skin: Skin;
  look: Look;
  config: Config;
  phase: Phase;
  startup: Startup;
  screen: Screen;
  navTarget: NavTarget | null;
  settingsRequest: SettingsRequest;
  pendingScreen: Screen | null;
  homePage: HomePage;
  user: User;
  organisation: Organisation | null;
  organisations: Organisation[];
  org: Profile | null;
  years: YearRecord[];
  year: YearRecord | null;
  dbEmpty: boolean;
  dataVersion: number;

  // ---- operations
  /** Moves to another organisation screen, with the target that screen accepts (navigation.ts). */
  go<S extends Screen>(screen: S, target?: TargetOf<S>): void;
  setLeaveGuard(guard: LeaveGuard | null): void;
  answerLeave(answer: LeaveAnswer): void;
  toast(text: string): void;
  setLang(lang: Lang): void;
  setTheme(theme: Theme): void;
  setSkin(skin: Skin): void;
  setLook(look: Look): void;
  setConfig(key: ConfigKey, on: boolean): Promise<void>;
  /** Picks the year in view; null goes back to the default year (after a close). */
  selectYear(id: number | null): void;
  reload(): void;
  retryStartup(): void;
  signedIn(user: User): Promise<void>;
  lock(reason: LockReason): void;
  chooseOrganisation(organisation: Organisation): Promise<void>;
  switchOrganisation(): Promise<void>;
  refreshOrganisations(): Promise<void>;
  setHomePage(page: HomePage): void;
  printReport(report: Report, from?: PrintSource): void;
  showWelcome(): void;

  // ---- helpers for screens (not members of the state proper)
  /** The text of a catalogue key in the language in effect. */
  tx(key: TextKey, params?: Readonly<Record<string, string | number>>): string;
  /** Screens publish the help section the user is in (settings tab, day-book tab, page…); null clears it. */
  setHelpSection(section: string | null): void;
  /** Opens the help dialog on a topic (card and dialog help buttons). */
  openHelp(topic: HelpTopic, section?: string): void;
  /** Asks the window to close, as its close button does. */
  closeApp(): void;
}

export const AppContext = createContext<AppState | null>(null);

/** The application state; only inside AppProvider. */
export function useApp(): AppState {
  const app = useContext(AppContext);
  if (!app) throw new Error('useApp() is used outside the application');
  return app;
}
