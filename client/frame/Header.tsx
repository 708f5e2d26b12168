// The header above the content: the screen's title with the organisation line and the year chip
// (phase `app`) or the page's title with the line "Admin Dashboard" (phase `adminHome`), and the
// tools on the right.
import type { TextKey } from '../text/catalogue';
import { adminHomeHelpTopic, screenHelpTopic } from '../text/help';
import { useFrame } from '../state/AppProvider';
import { HelpToolButton } from '../controls/HelpDialog';
import { Glyph } from '../controls/icons';
import { organisationLine, shortNameOf } from '../state/rules';
import { homePages, menuScreens } from './SideMenu';
import { LangSwitch, ThemeButton } from '../controls/tools';
import { UserMenu, type UserMenuItem } from './UserMenu';
import { YearChip } from './YearChip';
import { Bell } from '../home/attention/Bell';
import { startCustomising, useCustomising } from '../state/customise';

export function Header() {
  const app = useFrame();
  const { t, phase } = app;
  const inApp = phase === 'app';
  const customising = useCustomising();
  // The homes' cards can be chosen and ordered: the organisation home and the overview page.
  const customisable = inApp ? app.screen === 'home' : app.homePage === 'overview';

  const titleKey: TextKey = inApp
    ? app.screen === 'set'
      ? 'menuOrgSettings'
      : (menuScreens.find((s) => s.id === app.screen)?.label ?? 'nHome')
    : (homePages.find((p) => p.id === app.homePage)?.label ?? 'phPageOverview');

  const items: UserMenuItem[] = [
    ...(inApp
      ? [
          { id: 'settings', label: t.menuOrgSettings, icon: 'set' as const, onSelect: () => app.go('set') },
          {
            id: 'switch',
            label: t.adminHome,
            icon: 'switch' as const,
            onSelect: () => void app.switchOrganisation(),
          },
        ]
      : []),
    {
      id: 'signOut',
      label: t.signOut,
      icon: 'signOut',
      onSelect: () => app.lock('manual'),
      separated: inApp,
    },
    { id: 'closeApp', label: t.closeApp, icon: 'power', onSelect: app.closeApp },
  ];

  return (
    <header className="header">
      <div className="header-titles">
        <h1 id="screen-title">{t[titleKey]}</h1>
        {inApp ? (
          <div className="header-line">
            <span className="org-line">{organisationLine(t, app.lang, app.org)}</span>
            <YearChip t={t} years={app.years} year={app.year} onSelect={app.selectYear} />
          </div>
        ) : (
          <div className="header-line">
            <span className="org-line">{t.adminHome}</span>
          </div>
        )}
      </div>
      <div className="header-tools">
        <LangSwitch t={t} lang={app.lang} englishOnly={app.config.englishOnly} onSet={app.setLang} />
        {inApp && (
          <button
            type="button"
            className="tool"
            aria-label={t.adminHome}
            title={t.adminHome}
            onClick={() => void app.switchOrganisation()}
          >
            <Glyph name="overview" />
          </button>
        )}
        {customisable && (
          <button
            type="button"
            className="tool"
            aria-label={t.dashCustomize}
            title={t.dashCustomize}
            aria-pressed={customising}
            onClick={startCustomising}
          >
            <Glyph name="customise" />
          </button>
        )}
        {inApp && app.organisation && <Bell key={app.organisation.file} />}
        <HelpToolButton
          t={t}
          topic={inApp ? screenHelpTopic[app.screen] : adminHomeHelpTopic}
          onOpen={(topic) => app.openHelp(topic)}
        />
        <ThemeButton t={t} theme={app.theme} onSet={app.setTheme} />
        <UserMenu
          t={t}
          user={app.user}
          showRole={inApp}
          shortName={inApp ? shortNameOf(app.org) : null}
          items={items}
        />
      </div>
    </header>
  );
}
