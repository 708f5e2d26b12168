// The application state behind useApp(): one store object the provider subscribes to, with the
// operations of the state as its methods. Kept outside React so that the order of reads, writes
// and state changes is written out once, and every asynchronous result checks that it is still
// wanted before it is stored.
import { failureText } from '../data/connection';
import { systemConnection, booksConnection, ORGANISATION_CHANGED } from '../data/connections';
import { readYearBooks } from '../data/yearBooks';
import { appVersion, invoke } from '../data/host';
import { writeSetting } from '../data/session';
import type { Profile, YearRecord } from '../data/types';
import { catalogue, fill, type TextKey } from '../text/catalogue';
import type { HelpTopic } from '../text/help';
import { englishOnlyInEffect, languageInEffect } from '../text/language';
import { idleLockMinutes } from '../auth/lock';
import type {
  AppState,
  Config,
  ConfigKey,
  HomePage,
  Lang,
  LeaveAnswer,
  LeaveGuard,
  LockReason,
  Look,
  NavTarget,
  Organisation,
  Phase,
  PrintSource,
  Screen,
  SettingsRequest,
  Skin,
  Startup,
  Theme,
  User,
} from './app';
import type { TargetOf } from './navigation';
import { applyAppearance, applyLang, readLocalAppearance, writeLocalAppearance } from './appearance';
import { defaultConfig, writeConfig } from './config';
import { type Report, reportHasData } from './report';
import { track } from './closeWork';
import { homeRole, yearInView } from './rules';
import {
  endSessionWithoutAccess,
  leaveBooks,
  loadOpenBooks,
  lockWrites,
  openOrganisation,
  organisationsOf,
  storeUserLanguage,
} from './session';
import { runStartup } from './startup';
import { stopHomeReading } from './homeReadingGate';
import { type BooksKey, YearBooksStore } from './yearBooksStore';

export const TOAST_MS = 6_000;

/** A way out of the screen in view, held while the leave dialog asks about unsaved changes. */
type HeldMove =
  { kind: 'screen'; screen: Screen; target: unknown } | { kind: 'switch' } | { kind: 'signOut' };

/** The window's native parts follow the page's theme; a shell without them is no failure. */
function nativeTheme(theme: Theme) {
  void invoke('shell_set_theme', { theme }).catch(() => undefined);
}

/** Nobody signed in: the lowest role, Gujarati, inactive. */
export const noUser: User = {
  id: 0,
  name: '',
  login: '',
  role: 'dataEntry',
  active: false,
  mustChangePin: false,
  lang: 'gu',
};

/** The state's data: the members of AppState and what the frame itself shows. */
export interface FrameData {
  chosenLang: Lang;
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
  /** The books file whose profile and years are loaded; the year's books wait for them. */
  booksViewFile: string | null;
  pickedYearId: number | null;
  dbEmpty: boolean;
  dataVersion: number;
  /** The toast on show; a new id restarts its time. */
  toastMessage: { text: string; id: number } | null;
  welcomeOpen: boolean;
  /** The help dialog on show. */
  help: { topic: HelpTopic; section: string | null } | null;
  helpSection: string | null;
  /** The leave dialog is open: a move, a switch to the home or a sign-out waits for its answer. */
  leaveOpen: boolean;
  /** An answer of the leave dialog is being carried out. */
  leaveBusy: boolean;
  printing: { report: Report; from: PrintSource | null } | null;
  version: string;
  /** Raised on every way back to the sign-in screen, which then starts afresh (cards, empty PIN form). */
  signInVisit: number;
}

export type FrameState = AppState &
  Pick<
    FrameData,
    | 'toastMessage'
    | 'welcomeOpen'
    | 'help'
    | 'helpSection'
    | 'leaveOpen'
    | 'leaveBusy'
    | 'printing'
    | 'version'
    | 'signInVisit'
  > & {
    closeHelp(): void;
    closeWelcome(): void;
    closePrint(): void;
  };

function initialData(): FrameData {
  const appearance = readLocalAppearance();
  return {
    chosenLang: 'en',
    ...appearance,
    config: { ...defaultConfig, englishOnly: englishOnlyInEffect(false) },
    phase: 'loading',
    startup: { step: 'starting', error: null },
    screen: 'home',
    navTarget: null,
    settingsRequest: { tab: null, counter: 0 },
    pendingScreen: null,
    homePage: 'overview',
    user: noUser,
    organisation: null,
    organisations: [],
    org: null,
    years: [],
    booksViewFile: null,
    pickedYearId: null,
    dbEmpty: false,
    dataVersion: 0,
    toastMessage: null,
    welcomeOpen: false,
    help: null,
    helpSection: null,
    leaveOpen: false,
    leaveBusy: false,
    printing: null,
    version: '',
    signInVisit: 0,
  };
}

export class AppController {
  private data: FrameData = initialData();
  private snapshot: FrameState;
  private readonly listeners = new Set<() => void>();
  private guard: LeaveGuard | null = null;
  /** What waits for the leave dialog's answer. */
  private pendingMove: HeldMove | null = null;
  private toastTimer: ReturnType<typeof setTimeout> | null = null;
  private toastCount = 0;
  /** Raised by every start-up run and every change of session; older asynchronous results are dropped. */
  private startupRun = 0;
  private sessionRun = 0;
  private booksLoadKey = '';
  private booksLoadRun = 0;
  /** The language chosen while nobody was signed in, for the next sign-in. */
  private langBeforeSignIn: Lang | null = null;
  /** The year's books in view, shared by every screen. */
  readonly books = new YearBooksStore(
    async (file, yearId) => {
      const books = await booksConnection();
      if (books.file !== file) throw new Error(ORGANISATION_CHANGED);
      return readYearBooks(books, yearId);
    },
    (error, kept) => {
      // Without books a screen says so in place of its figures; with older ones it keeps them.
      if (kept) this.toast(this.text('loadFailed', { error }));
    },
  );

  constructor() {
    applyAppearance(this.data);
    nativeTheme(this.data.theme);
    applyLang(this.lang());
    this.snapshot = this.build();
  }

  // ---- the store
  subscribe = (listener: () => void) => {
    this.listeners.add(listener);
    return () => void this.listeners.delete(listener);
  };
  getSnapshot = () => this.snapshot;

  private set(change: Partial<FrameData>) {
    this.data = { ...this.data, ...change };
    this.snapshot = this.build();
    for (const listener of [...this.listeners]) listener();
    this.loadBooksWhenDue();
    this.books.show(this.booksKey());
  }

  /** The year's books in view: only inside an organisation, once its years are known. */
  private booksKey(): BooksKey | null {
    const d = this.data;
    const file = d.organisation?.file;
    if (d.phase !== 'app' || !file || d.booksViewFile !== file) return null;
    return { file, yearId: yearInView(d.years, d.pickedYearId)?.id ?? null, dataVersion: d.dataVersion };
  }

  private lang(): Lang {
    return languageInEffect(this.data.chosenLang, this.data.config.englishOnly);
  }

  private build(): FrameState {
    const d = this.data;
    const lang = this.lang();
    const t = catalogue[lang];
    return {
      lang,
      t,
      theme: d.theme,
      skin: d.skin,
      look: d.look,
      config: d.config,
      phase: d.phase,
      startup: d.startup,
      screen: d.screen,
      navTarget: d.navTarget,
      settingsRequest: d.settingsRequest,
      pendingScreen: d.pendingScreen,
      homePage: d.homePage,
      user: d.user,
      organisation: d.organisation,
      organisations: d.organisations,
      org: d.org,
      years: d.years,
      year: yearInView(d.years, d.pickedYearId),
      dbEmpty: d.dbEmpty,
      dataVersion: d.dataVersion,
      toastMessage: d.toastMessage,
      welcomeOpen: d.welcomeOpen,
      help: d.help,
      helpSection: d.helpSection,
      leaveOpen: d.leaveOpen,
      leaveBusy: d.leaveBusy,
      printing: d.printing,
      version: d.version,
      signInVisit: d.signInVisit,
      go: this.go,
      setLeaveGuard: this.setLeaveGuard,
      answerLeave: this.answerLeave,
      toast: this.toast,
      setLang: this.setLang,
      setTheme: this.setTheme,
      setSkin: this.setSkin,
      setLook: this.setLook,
      setConfig: this.setConfig,
      selectYear: this.selectYear,
      reload: this.reload,
      retryStartup: this.retryStartup,
      signedIn: this.signedIn,
      lock: this.lock,
      chooseOrganisation: this.chooseOrganisation,
      switchOrganisation: this.switchOrganisation,
      refreshOrganisations: this.refreshOrganisations,
      setHomePage: this.setHomePage,
      printReport: this.printReport,
      showWelcome: this.showWelcome,
      tx: (key: TextKey, params?: Readonly<Record<string, string | number>>) =>
        params ? fill(t[key], params) : t[key],
      setHelpSection: this.setHelpSection,
      openHelp: this.openHelp,
      closeApp: this.closeApp,
      closeHelp: this.closeHelp,
      closeWelcome: this.closeWelcome,
      closePrint: this.closePrint,
    };
  }

  private text(key: TextKey, params: Readonly<Record<string, string | number>> = {}): string {
    return fill(catalogue[this.lang()][key], params);
  }

  // ---- start-up
  start = () => {
    void appVersion().then(
      (version) => this.set({ version }),
      () => undefined,
    );
    void this.runStartup();
  };

  private async runStartup() {
    const run = ++this.startupRun;
    this.set({ phase: 'loading', startup: { step: 'starting', error: null } });
    const outcome = await runStartup({
      onUpdating: () => {
        if (run === this.startupRun && this.data.startup.step !== 'updating') {
          this.set({ startup: { ...this.data.startup, step: 'updating' } });
        }
      },
    });
    if (run !== this.startupRun) return;
    if (!outcome.ok) {
      this.set({ startup: { ...this.data.startup, error: outcome.error } });
      return;
    }
    const r = outcome.result;
    applyAppearance(r.appearance);
    writeLocalAppearance(r.appearance);
    nativeTheme(r.appearance.theme);
    this.set({
      ...r.appearance,
      chosenLang: r.lang,
      config: r.config,
      phase: r.phase,
      welcomeOpen: true,
    });
    applyLang(this.lang());
    if (r.restoredFrom !== null) this.toast(this.text('restoreDone', { from: r.restoredFrom }));
  }

  retryStartup = () => {
    if (this.data.phase !== 'loading') return;
    void this.runStartup();
  };

  // ---- loading the books in view
  private loadBooksWhenDue() {
    const d = this.data;
    if (d.phase === 'loading' || d.phase === 'adminHome') {
      this.booksLoadKey = '';
      return;
    }
    const key = `${d.phase}|${d.organisation?.file ?? ''}|${d.dataVersion}`;
    if (key === this.booksLoadKey) return;
    this.booksLoadKey = key;
    const run = ++this.booksLoadRun;
    void loadOpenBooks().then(
      (view) => {
        if (run !== this.booksLoadRun || this.booksLoadKey !== key) return;
        this.set({ org: view.org, years: view.years, dbEmpty: view.dbEmpty, booksViewFile: view.file });
      },
      (e: unknown) => {
        if (run !== this.booksLoadRun) return;
        this.toast(this.text('dbError', { error: failureText(e) }));
      },
    );
  }

  // ---- navigation and the leave guard
  go = <S extends Screen>(screen: S, target?: TargetOf<S>) => {
    if (screen === this.data.screen) return;
    if (this.held({ kind: 'screen', screen, target })) return;
    this.move(screen, target);
  };

  /**
   * Every way out of a form with unsaved changes (another screen, the all-organisations home,
   * signing out) asks first: true when the way out is held for the leave dialog (or another one
   * already waits there), false when it may go ahead.
   */
  private held(move: HeldMove): boolean {
    if (this.data.leaveOpen) return true;
    if (this.data.phase !== 'app' || !this.guard?.dirty()) return false;
    this.pendingMove = move;
    this.set({ leaveOpen: true, pendingScreen: move.kind === 'screen' ? move.screen : null });
    return true;
  }

  private move(screen: Screen, target: unknown) {
    const request = this.data.settingsRequest;
    let settingsRequest = request;
    if (screen === 'set') {
      const tab = (target as { settingsTab?: unknown } | undefined)?.settingsTab;
      settingsRequest =
        typeof tab === 'string'
          ? { tab, counter: request.counter + 1 }
          : { tab: null, counter: request.counter };
    }
    this.set({
      screen,
      navTarget: target ? ({ screen, target } as NavTarget) : null,
      settingsRequest,
      pendingScreen: null,
      helpSection: null,
    });
  }

  setLeaveGuard = (guard: LeaveGuard | null) => {
    this.guard = guard;
  };

  answerLeave = (answer: LeaveAnswer) => {
    const held = this.pendingMove;
    if (!held || this.data.leaveBusy) return;
    const moveOn = () => {
      this.pendingMove = null;
      this.guard = null;
      this.data = { ...this.data, leaveBusy: false, leaveOpen: false };
      if (held.kind === 'screen') this.move(held.screen, held.target);
      else if (held.kind === 'switch') void this.switchNow();
      else this.lockNow('manual');
    };
    const stay = () => {
      this.pendingMove = null;
      this.set({ pendingScreen: null, leaveOpen: false, leaveBusy: false });
    };
    if (answer === 'stay') return stay();
    if (answer === 'discard') return moveOn();
    const guard = this.guard;
    if (!guard) return moveOn();
    this.set({ leaveBusy: true });
    void guard.save().then(
      (saved) => (saved && this.pendingMove === held ? moveOn() : stay()),
      () => stay(),
    );
  };

  // ---- toasts
  toast = (text: string) => {
    if (this.toastTimer !== null) clearTimeout(this.toastTimer);
    const id = ++this.toastCount;
    this.toastTimer = setTimeout(() => {
      this.toastTimer = null;
      if (this.data.toastMessage?.id === id) this.set({ toastMessage: null });
    }, TOAST_MS);
    this.set({ toastMessage: { text, id } });
  };

  // ---- language and appearance
  setLang = (lang: Lang) => {
    this.set({ chosenLang: lang });
    applyLang(this.lang());
    const user = this.data.user;
    const signedIn = user.id !== 0;
    if (!signedIn) this.langBeforeSignIn = lang;
    const saved = (async () => {
      await writeSetting(await systemConnection(), 'ui.lang', lang);
      if (signedIn) {
        await storeUserLanguage(user.id, lang);
        if (this.data.user.id === user.id) this.set({ user: { ...this.data.user, lang } });
      }
    })();
    void track(saved).catch(() => this.toast(this.text('langSaveError')));
  };

  private setAppearance(change: { theme?: Theme; skin?: Skin; look?: Look }) {
    applyAppearance(change);
    writeLocalAppearance(change);
    this.set(change);
    if (change.theme) nativeTheme(change.theme);
    const saved = (async () => {
      const system = await systemConnection();
      for (const [name, value] of Object.entries(change)) await writeSetting(system, `ui.${name}`, value);
    })();
    void track(saved).catch(() => this.toast(this.text('themeSaveError')));
  }

  setTheme = (theme: Theme) => this.setAppearance({ theme });
  setSkin = (skin: Skin) => this.setAppearance({ skin });
  setLook = (look: Look) => this.setAppearance({ look });

  setConfig = async (key: ConfigKey, on: boolean) => {
    await writeConfig(await booksConnection(), key, on);
    const config = { ...this.data.config, [key]: on };
    // English only stays on while Gujarati is not offered.
    config.englishOnly = englishOnlyInEffect(config.englishOnly);
    this.set({ config });
    applyLang(this.lang());
  };

  // ---- years and data
  /** Picks the year in view; null lets the default year be picked again. */
  selectYear = (id: number | null) => this.set({ pickedYearId: id });
  reload = () => this.set({ dataVersion: this.data.dataVersion + 1 });

  // ---- the session
  signedIn = async (user: User) => {
    const run = ++this.sessionRun;
    try {
      const lang = this.langBeforeSignIn ?? user.lang;
      this.langBeforeSignIn = null;
      if (lang !== user.lang) {
        try {
          await storeUserLanguage(user.id, lang);
        } catch {
          this.toast(this.text('langSaveError'));
        }
      }
      this.set({ chosenLang: lang });
      applyLang(this.lang());
      await this.toHome({ ...user, lang }, run);
    } catch (e) {
      if (run === this.sessionRun) this.toast(this.text('dbError', { error: failureText(e) }));
    }
  };

  /** Steps 2 onward after sign-in: the organisations, then the all-organisations home (or back to sign-in). */
  private async toHome(user: User, run: number) {
    const organisations = await organisationsOf(user.id);
    if (run !== this.sessionRun) return;
    if (organisations.length === 0) {
      this.toast(this.text('noOrgAccess'));
      this.set(this.backToSignIn());
      await track(endSessionWithoutAccess()).catch(() => undefined);
      return;
    }
    await leaveBooks();
    if (run !== this.sessionRun) return;
    this.guard = null;
    this.pendingMove = null;
    this.set({
      // No organisation is open here, so none keeps the interface in English only.
      config: { ...this.data.config, englishOnly: englishOnlyInEffect(false) },
      user: { ...user, role: homeRole(organisations) },
      organisations,
      organisation: null,
      org: null,
      years: [],
      booksViewFile: null,
      pickedYearId: null,
      navTarget: null,
      pendingScreen: null,
      leaveOpen: false,
      screen: 'home',
      homePage: 'overview',
      helpSection: null,
      phase: 'adminHome',
    });
    applyLang(this.lang());
  }

  /**
   * Nobody signed in, on a sign-in screen that starts afresh: also when the phase already was `signIn` (a PIN
   * change or a recovery that found nothing to open), so that no form of the last try stays behind.
   */
  private backToSignIn(): Partial<FrameData> {
    return { ...this.signedOut(), phase: 'signIn', signInVisit: this.data.signInVisit + 1 };
  }

  private signedOut(): Partial<FrameData> {
    return {
      user: noUser,
      organisation: null,
      organisations: [],
      navTarget: null,
      pendingScreen: null,
      leaveOpen: false,
      leaveBusy: false,
      help: null,
      printing: null,
      screen: 'home',
      homePage: 'overview',
      helpSection: null,
    };
  }

  /**
   * Signing out asks about unsaved changes first; the idle lock never waits for an answer: it
   * locks at once, and what was not saved is lost.
   */
  lock = (reason: LockReason) => {
    if (reason === 'manual' && this.held({ kind: 'signOut' })) return;
    this.lockNow(reason);
  };

  private lockNow(reason: LockReason) {
    const { user, phase } = this.data;
    if (phase !== 'app' && phase !== 'adminHome') return;
    ++this.sessionRun;
    this.guard = null;
    this.pendingMove = null;
    this.set(this.backToSignIn());
    if (reason === 'idle') this.toast(this.text('lockedIdle', { n: idleLockMinutes }));
    void track(lockWrites(user.id, reason)).catch(() => undefined);
  }

  chooseOrganisation = async (organisation: Organisation) => {
    const run = ++this.sessionRun;
    const user = this.data.user;
    try {
      await stopHomeReading();
      if (run !== this.sessionRun) return;
      const opened = await openOrganisation(organisation, user.id);
      if (run !== this.sessionRun) return;
      this.guard = null;
      this.pendingMove = null;
      this.set({
        config: opened.config,
        user: { ...user, role: organisation.role },
        organisation: opened.organisation,
        organisations: this.data.organisations.map((o) =>
          o.id === organisation.id ? opened.organisation : o,
        ),
        screen: 'home',
        navTarget: null,
        pendingScreen: null,
        leaveOpen: false,
        booksViewFile: null,
        pickedYearId: null,
        helpSection: null,
        phase: 'app',
        dataVersion: this.data.dataVersion + 1,
      });
      applyLang(this.lang());
    } catch (e) {
      if (run === this.sessionRun) this.toast(this.text('dbError', { error: failureText(e) }));
    }
  };

  switchOrganisation = async () => {
    if (this.held({ kind: 'switch' })) return;
    await this.switchNow();
  };

  private async switchNow() {
    const run = ++this.sessionRun;
    try {
      await this.toHome(this.data.user, run);
    } catch (e) {
      if (run === this.sessionRun) this.toast(this.text('dbError', { error: failureText(e) }));
    }
  }

  refreshOrganisations = async () => {
    const { user } = this.data;
    if (user.id === 0) return;
    const run = this.sessionRun;
    try {
      const organisations = await organisationsOf(user.id);
      if (run !== this.sessionRun) return;
      if (this.data.phase === 'adminHome') {
        this.set({ organisations, user: { ...this.data.user, role: homeRole(organisations) } });
        return;
      }
      // In an open organisation the role there counts: the user may have changed their own access to it.
      const open = this.data.organisation;
      const here = open ? organisations.find((o) => o.id === open.id) : undefined;
      if (open && !here) {
        // No access to it any more: back to the organisations the user may open, asking nothing.
        await this.switchNow();
        return;
      }
      this.set({
        organisations,
        organisation: here ?? open,
        user: { ...this.data.user, role: here?.role ?? this.data.user.role },
      });
    } catch (e) {
      if (run === this.sessionRun) this.toast(this.text('dbError', { error: failureText(e) }));
    }
  };

  setHomePage = (homePage: HomePage) => this.set({ homePage, helpSection: null });

  // ---- printing, welcome, help, closing
  printReport = (report: Report, from?: PrintSource) => {
    if (!reportHasData(report)) {
      this.toast(this.text('noDataToPrint', { period: report.period }));
      return;
    }
    this.set({ printing: { report, from: from ?? null } });
  };
  closePrint = () => this.set({ printing: null });

  showWelcome = () => this.set({ welcomeOpen: true });
  closeWelcome = () => this.set({ welcomeOpen: false });

  setHelpSection = (helpSection: string | null) => {
    if (helpSection !== this.data.helpSection) this.set({ helpSection });
  };
  /** The section shown first: the one given, else the one the screen published, else the home page in view. */
  openHelp = (topic: HelpTopic, section?: string) => {
    const d = this.data;
    const published = d.helpSection ?? (d.phase === 'adminHome' ? d.homePage : null);
    this.set({ help: { topic, section: section ?? published } });
  };
  closeHelp = () => this.set({ help: null });

  closeApp = () => {
    void invoke('shell_close').catch(() => undefined);
  };

  /** The state as it stands (tests). */
  get current(): FrameState {
    return this.snapshot;
  }
}
