// The side menu: the organisation's screens in phase `app` (settings are reached from the user
// menu), the six pages of the all-organisations home in phase `adminHome`, the version at the foot.
import { fill, type TextKey, type TextTable } from '../text/catalogue';
import type { HomePage, Screen } from '../state/app';
import { Glyph, type IconName } from '../controls/icons';
import { Logo } from '../controls/Logo';

export const menuScreens: readonly { id: Exclude<Screen, 'set'>; label: TextKey }[] = [
  { id: 'home', label: 'nHome' },
  { id: 'entry', label: 'nEntry' },
  { id: 'day', label: 'nDay' },
  { id: 'ledger', label: 'nLedger' },
  { id: 'stmt', label: 'nStmt' },
  { id: 'acc', label: 'nAcc' },
  { id: 'year', label: 'nYear' },
];

export const homePages: readonly { id: HomePage; label: TextKey; icon: IconName }[] = [
  { id: 'overview', label: 'phPageOverview', icon: 'overview' },
  { id: 'trusts', label: 'phCardTrusts', icon: 'trusts' },
  { id: 'users', label: 'phCardUsers', icon: 'users' },
  { id: 'contacts', label: 'phCardContacts', icon: 'contacts' },
  { id: 'backup', label: 'phCardBackup', icon: 'backup' },
  { id: 'settings', label: 'phPageSettings', icon: 'settings' },
];

interface Item {
  id: string;
  label: string;
  icon: IconName;
  current: boolean;
  onSelect: () => void;
}

export function SideMenu({
  t,
  product,
  version,
  items,
}: {
  t: TextTable;
  product: string;
  version: string;
  items: readonly Item[];
}) {
  return (
    <nav className="side-menu" aria-label={t.mainMenu}>
      <div className="side-brand">
        <Logo size={34} />
        <span>{product}</span>
      </div>
      <ul>
        {items.map((item) => (
          <li key={item.id}>
            <button
              type="button"
              className={item.current ? 'side-item current' : 'side-item'}
              aria-current={item.current ? 'page' : undefined}
              data-menu={item.id}
              onClick={item.onSelect}
            >
              <Glyph name={item.icon} />
              <span>{item.label}</span>
            </button>
          </li>
        ))}
      </ul>
      <p className="side-version">{version && fill(t.versionLabel, { v: version })}</p>
    </nav>
  );
}
