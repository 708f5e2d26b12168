// The tabs of an organisation's settings screen: which a role sees, in their order, and which is
// shown first.
import { may, type Permission } from '../auth/permissions';
import type { Role } from '../auth/roles';
import { SETTINGS_TABS, type SettingsTab } from '../state/navigation';
import type { TextKey } from '../text/catalogue';

const tabRights: Readonly<Record<SettingsTab, { label: TextKey; permission: Permission }>> = {
  backup: { label: 'backupTab', permission: 'backup.manage' },
  org: { label: 'orgTab', permission: 'organisation.manage' },
  contacts: { label: 'sContacts', permission: 'contacts.view' },
  users: { label: 'usersTab', permission: 'organisation.manage' },
  config: { label: 'tabConfig', permission: 'config.manage' },
};

export function tabLabel(tab: SettingsTab): TextKey {
  return tabRights[tab].label;
}

/** The tabs the role may see, in the screen's order. */
export function visibleTabs(role: Role, active = true): SettingsTab[] {
  return SETTINGS_TABS.filter((tab) => active && may(role, tabRights[tab].permission));
}

/**
 * The tab shown first: the one asked for when the role may see it, else the first visible tab other
 * than contacts, else the first visible tab (null when none is visible).
 */
export function firstTab(requested: string | null, visible: readonly SettingsTab[]): SettingsTab | null {
  const asked = visible.find((tab) => tab === requested);
  return asked ?? visible.find((tab) => tab !== 'contacts') ?? visible[0] ?? null;
}
