// The frame of phases `app` and `adminHome`: side menu, header and the content area with the
// screen or page in view. Screens that later versions bring show a calm placeholder meanwhile.
import { useEffect, useRef } from 'react';
import { AccountsScreen } from '../books/accounts/AccountsScreen';
import { LedgerScreen } from '../books/ledger/LedgerScreen';
import { StatementsScreen } from '../books/statements/StatementsScreen';
import { DayBookScreen } from '../books/daybook/DayBookScreen';
import { EntryScreen } from '../books/entry/EntryScreen';
import { YearScreen } from '../books/year/YearScreen';
import { BackupPage } from '../backup/BackupPage';
import { OrganisationsPage } from '../home/OrganisationsPage';
import { HomeScreen } from '../home/org/HomeScreen';
import { HomeReadingProvider } from '../home/HomeReading';
import { HomeSettingsPage } from '../home/HomeSettingsPage';
import { OverviewPage } from '../home/OverviewPage';
import { UsersPage } from '../users/UsersPage';
import { ContactsPage } from '../contacts/ContactsPage';
import { SettingsScreen } from '../settings/SettingsScreen';
import { useFrame } from '../state/AppProvider';
import { BackupProgressLine } from './BackupProgress';
import { Header } from './Header';
import { Placeholder } from '../controls/Placeholder';
import { usePageFill } from './pageFill';
import { homePages, menuScreens, SideMenu } from './SideMenu';
import type { IconName } from '../controls/icons';

function Content() {
  const app = useFrame();
  const { t } = app;
  if (app.phase === 'adminHome') {
    if (app.homePage === 'overview') return <OverviewPage />;
    if (app.homePage === 'trusts') return <OrganisationsPage />;
    if (app.homePage === 'users') return <UsersPage />;
    if (app.homePage === 'contacts') return <ContactsPage />;
    if (app.homePage === 'backup') return <BackupPage />;
    if (app.homePage === 'settings') return <HomeSettingsPage />;
    const page = homePages.find((p) => p.id === app.homePage) ?? homePages[0];
    return <Placeholder title={t[page?.label ?? 'phPageOverview']} />;
  }
  if (app.screen === 'home') return <HomeScreen />;
  if (app.screen === 'acc') return <AccountsScreen />;
  if (app.screen === 'ledger') return <LedgerScreen />;
  if (app.screen === 'stmt') return <StatementsScreen />;
  if (app.screen === 'entry') return <EntryScreen />;
  if (app.screen === 'day') return <DayBookScreen />;
  if (app.screen === 'year') return <YearScreen />;
  // A new request for a settings tab builds the screen afresh.
  if (app.screen === 'set') return <SettingsScreen key={app.settingsRequest.counter} />;
  return <Placeholder title={t[menuScreens.find((s) => s.id === app.screen)?.label ?? 'nHome']} />;
}

export function Frame({ product }: { product: string }) {
  const app = useFrame();
  const { t } = app;
  const content = useRef<HTMLElement>(null);
  usePageFill(content);

  useEffect(() => {
    content.current?.scrollTo({ top: 0 });
  }, [app.screen, app.homePage, app.phase]);

  const items =
    app.phase === 'app'
      ? menuScreens.map((s) => ({
          id: s.id,
          label: t[s.label],
          icon: s.id as IconName,
          current: app.screen === s.id,
          onSelect: () => app.go(s.id),
        }))
      : homePages.map((p) => ({
          id: p.id,
          label: t[p.label],
          icon: p.icon,
          current: app.homePage === p.id,
          onSelect: () => app.setHomePage(p.id),
        }));

  return (
    <div className="frame">
      <SideMenu t={t} product={product} version={app.version} items={items} />
      <div className="frame-main">
        <Header />
        <main ref={content} className="content" id="content" aria-labelledby="screen-title" tabIndex={-1}>
          {app.phase === 'adminHome' ? (
            <HomeReadingProvider key={app.user.id}>
              <Content />
            </HomeReadingProvider>
          ) : (
            <Content />
          )}
        </main>
        <BackupProgressLine />
      </div>
    </div>
  );
}
