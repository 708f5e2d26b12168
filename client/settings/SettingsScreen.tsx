// The settings screen of the open organisation: a column of tabs, each shown to the roles that may
// use it (a list to choose from in a narrow window), and the current tab's page (tabPages.tsx). The
// tab asked for by go('set', {settingsTab}) is shown first when allowed. Leaving a tab whose form
// has unsaved changes (registered with useTabGuard) asks first: discard, go back, or save and then
// move; moving to another screen asks the same through the frame's leave guard.
import './settings.css';
import { useCallback, useEffect, useRef, useState } from 'react';
import { LeaveDialog } from '../controls/LeaveDialog';
import { Placeholder } from '../controls/Placeholder';
import { Tabs, tabPanelProps } from '../controls/Tabs';
import { type LeaveAnswer, useApp } from '../state/app';
import type { SettingsTab } from '../state/navigation';
import { firstTab, tabLabel, visibleTabs } from './settingsTabs';
import { type SettingsPages, tabPages } from './tabPages';
import { type TabGuard, TabGuardContext } from './tabGuard';

const ID_BASE = 'settings';

function TabPage({ tab, pages }: { tab: SettingsTab; pages: SettingsPages }) {
  const { t } = useApp();
  const Page = pages[tab];
  return Page ? <Page /> : <Placeholder title={t[tabLabel(tab)]} />;
}

/** `pages` stands in for the tabs' pages in the browser test of the screen's frame. */
export function SettingsScreen({ pages = tabPages }: { pages?: SettingsPages }) {
  const app = useApp();
  const { t, user, settingsRequest, setHelpSection, setLeaveGuard } = app;
  const visible = visibleTabs(user.role, user.active);
  const [chosen, setTab] = useState<SettingsTab | null>(() => firstTab(settingsRequest.tab, visible));
  // A tab the role no longer allows (the user changed their own role here) gives way to the first one.
  const tab = chosen !== null && visible.includes(chosen) ? chosen : firstTab(null, visible);
  const guard = useRef<TabGuard | null>(null);
  const [pending, setPending] = useState<SettingsTab | null>(null);
  const [leaveBusy, setLeaveBusy] = useState(false);

  useEffect(() => setHelpSection(tab), [tab, setHelpSection]);
  // Moving to another screen asks the same question as moving to another tab.
  useEffect(() => {
    setLeaveGuard({
      dirty: () => guard.current?.dirty() ?? false,
      save: () => guard.current?.save() ?? Promise.resolve(true),
    });
    return () => setLeaveGuard(null);
  }, [setLeaveGuard]);
  const register = useCallback((next: TabGuard | null) => {
    guard.current = next;
  }, []);

  const select = (next: SettingsTab) => {
    if (next === tab || pending !== null) return;
    if (guard.current?.dirty()) setPending(next);
    else setTab(next);
  };
  const answer = async (choice: LeaveAnswer) => {
    const next = pending;
    if (next === null || leaveBusy) return;
    if (choice === 'stay') return setPending(null);
    if (choice === 'save' && guard.current) {
      setLeaveBusy(true);
      const saved = await guard.current.save().catch(() => false);
      setLeaveBusy(false);
      if (!saved) return setPending(null);
    }
    // Discarding: the tab's page goes, and with it what was typed.
    guard.current = null;
    setPending(null);
    setTab(next);
  };

  if (tab === null) return <Placeholder title={t.menuOrgSettings} />;
  const items = visible.map((id) => ({ id, label: t[tabLabel(id)] }));
  return (
    <section className="page settings-page" aria-labelledby="screen-title">
      <nav className="settings-nav" aria-labelledby="settings-group">
        <h2 id="settings-group" className="settings-group">
          {t.setGroupTrust}
        </h2>
        <Tabs
          label={t.setGroupTrust}
          idBase={ID_BASE}
          tabs={items}
          current={tab}
          onSelect={select}
          orientation="vertical"
          className="settings-tabs"
        />
        <label className="settings-choose">
          <span>{t.setPageChoose}</span>
          <select value={tab} onChange={(e) => select(e.target.value as SettingsTab)}>
            {items.map((item) => (
              <option key={item.id} value={item.id}>
                {item.label}
              </option>
            ))}
          </select>
        </label>
      </nav>
      <div className="settings-panel" {...tabPanelProps(ID_BASE, tab)}>
        <TabGuardContext.Provider value={register}>
          <TabPage key={tab} tab={tab} pages={pages} />
        </TabGuardContext.Provider>
      </div>
      {pending !== null ? <LeaveDialog t={t} busy={leaveBusy} onAnswer={(a) => void answer(a)} /> : null}
    </section>
  );
}
