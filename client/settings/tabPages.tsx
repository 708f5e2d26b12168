// The page of each tab of an organisation's settings screen. A tab without a page here shows a calm
// placeholder until its page arrives. A page is a component without props: it reads what it needs
// through useApp() and the shared books, and a page with a form registers its unsaved changes with
// useTabGuard() (tabGuard.ts), so that leaving the tab or the screen asks first. The screen mounts
// the page afresh each time its tab is chosen.
import type { ComponentType } from 'react';
import { BackupTab } from '../backup/BackupTab';
import { ContactsTab } from '../contacts/ContactsTab';
import { UsersTab } from '../users/UsersTab';
import { ConfigTab } from './ConfigTab';
import { OrgDetailsTab } from './OrgDetailsTab';
import type { SettingsTab } from '../state/navigation';

export type SettingsPages = Readonly<Partial<Record<SettingsTab, ComponentType>>>;

export const tabPages: SettingsPages = {
  backup: BackupTab,
  org: OrgDetailsTab,
  config: ConfigTab,
  contacts: ContactsTab,
  users: UsersTab,
};
