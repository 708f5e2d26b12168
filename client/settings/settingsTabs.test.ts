import { describe, expect, it } from 'vitest';
import { firstTab, visibleTabs } from './settingsTabs';

describe('the settings tabs', () => {
  it.each([
    ['admin', ['backup', 'org', 'contacts', 'users', 'config']],
    ['manager', ['contacts', 'config']],
    ['dataEntry', ['contacts']],
  ] as const)('%s sees %j', (role, tabs) => {
    expect(visibleTabs(role)).toEqual(tabs);
  });

  it.each([
    ['an admin lands on backup', 'admin', null, 'backup'],
    ['a manager lands on config', 'manager', null, 'config'],
    ['a data-entry user lands on contacts', 'dataEntry', null, 'contacts'],
    ['the tab asked for, when allowed', 'admin', 'users', 'users'],
    ['a manager asking for users gets config', 'manager', 'users', 'config'],
    ['an unknown tab is not asked for', 'admin', 'history', 'backup'],
  ] as const)('%s', (_case, role, requested, tab) => {
    expect(firstTab(requested, visibleTabs(role))).toBe(tab);
  });

  it('shows nothing to an inactive user', () => {
    expect(firstTab(null, visibleTabs('admin', false))).toBeNull();
  });
});
