// The settings page of the all-organisations home: what belongs to this PC rather than to one
// organisation. A column of tabs (a list to choose from in a narrow window), as on an
// organisation's settings screen, and the current tab's page. A tab without its page here shows the
// placeholder.
import './settings.css';
import type { ComponentType } from 'react';
import { useState } from 'react';
import { Placeholder } from '../controls/Placeholder';
import { Tabs, tabPanelProps } from '../controls/Tabs';
import { useApp } from '../state/app';
import type { TextKey } from '../text/catalogue';
import { AccessLogsTab } from './accessLog/AccessLogsTab';
import { AppearanceChoices } from './AppearanceChoices';

export const PC_SETTINGS_TABS = ['about', 'appearance', 'history'] as const;
export type PcSettingsTab = (typeof PC_SETTINGS_TABS)[number];

const LABELS: Readonly<Record<PcSettingsTab, TextKey>> = {
  about: 'aboutTab',
  appearance: 'tabAppearance',
  history: 'historyTab',
};

function AppearanceTab() {
  return (
    <section className="card">
      <AppearanceChoices />
    </section>
  );
}

const PAGES: Readonly<Partial<Record<PcSettingsTab, ComponentType>>> = {
  appearance: AppearanceTab,
  history: AccessLogsTab,
};

const ID_BASE = 'pc-settings';

export function PcSettingsPage() {
  const { t } = useApp();
  const [tab, setTab] = useState<PcSettingsTab>('about');
  const items = PC_SETTINGS_TABS.map((id) => ({ id, label: t[LABELS[id]] }));
  const Page = PAGES[tab];
  return (
    <section className="page settings-page" aria-labelledby="screen-title">
      <nav className="settings-nav" aria-labelledby="pc-settings-group">
        <h2 id="pc-settings-group" className="settings-group">
          {t.setGroupPc}
        </h2>
        <Tabs
          label={t.setGroupPc}
          idBase={ID_BASE}
          tabs={items}
          current={tab}
          onSelect={setTab}
          orientation="vertical"
          className="settings-tabs"
        />
        <label className="settings-choose">
          <span>{t.setPageChoose}</span>
          <select value={tab} onChange={(e) => setTab(e.target.value as PcSettingsTab)}>
            {items.map((item) => (
              <option key={item.id} value={item.id}>
                {item.label}
              </option>
            ))}
          </select>
        </label>
      </nav>
      <div className="settings-panel" {...tabPanelProps(ID_BASE, tab)}>
        {Page ? <Page key={tab} /> : <Placeholder title={t[LABELS[tab]]} />}
      </div>
    </section>
  );
}
