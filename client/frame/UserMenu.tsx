// The user menu in the header. Opening it focuses the first item; Down and Up move round, Home and
// End jump; Tab, Escape or a press outside close it, and closing by key returns to the button.
import { type KeyboardEvent, useEffect, useId, useRef, useState } from 'react';
import { fill, type TextTable } from '../text/catalogue';
import { roleTextKey } from '../auth/roles';
import { avatarInitial } from '../auth/signInScreen';
import type { User } from '../state/app';
import { Glyph, type IconName } from '../controls/icons';

export interface UserMenuItem {
  id: string;
  label: string;
  icon: IconName;
  onSelect: () => void;
  /** A separator goes before this item. */
  separated?: boolean;
}

export function UserMenu({
  t,
  user,
  showRole,
  shortName,
  items,
}: {
  t: TextTable;
  user: User;
  /** Phase `app`: the role and the organisation's short name show too. */
  showRole: boolean;
  shortName: string | null;
  items: readonly UserMenuItem[];
}) {
  const id = useId();
  const [open, setOpen] = useState(false);
  const button = useRef<HTMLButtonElement>(null);
  const menu = useRef<HTMLDivElement>(null);
  const role = t[roleTextKey(user.role)];
  const label = showRole ? fill(t.userMenuLabel, { name: user.name, role }) : user.name;
  // The button is named by what it shows, the role and "menu" added for screen readers only, so
  // that the name a user sees is the name a voice command uses.
  const [before = '', after = ''] = showRole ? fill(t.userMenuLabel, { role }).split('{name}') : [];

  const itemsNow = () => [...(menu.current?.querySelectorAll<HTMLElement>('[role="menuitem"]') ?? [])];

  useEffect(() => {
    if (!open) return;
    itemsNow()[0]?.focus();
    const onPress = (e: PointerEvent) => {
      const target = e.target as Node;
      if (!menu.current?.contains(target) && !button.current?.contains(target)) setOpen(false);
    };
    document.addEventListener('pointerdown', onPress, true);
    return () => document.removeEventListener('pointerdown', onPress, true);
  }, [open]);

  const closeByKey = () => {
    setOpen(false);
    button.current?.focus();
  };

  const onMenuKey = (e: KeyboardEvent) => {
    const list = itemsNow();
    const at = list.indexOf(document.activeElement as HTMLElement);
    const focus = (i: number) => list[(i + list.length) % list.length]?.focus();
    switch (e.key) {
      case 'ArrowDown':
        focus(at + 1);
        break;
      case 'ArrowUp':
        focus(at - 1);
        break;
      case 'Home':
        focus(0);
        break;
      case 'End':
        focus(list.length - 1);
        break;
      case 'Escape':
        closeByKey();
        break;
      case 'Tab':
        setOpen(false);
        return;
      default:
        return;
    }
    e.preventDefault();
    e.stopPropagation();
  };

  return (
    <div className="user-menu">
      <button
        ref={button}
        type="button"
        className="user-button"
        aria-haspopup="menu"
        aria-expanded={open}
        aria-controls={open ? `${id}-menu` : undefined}
        onClick={() => setOpen((o) => !o)}
        onKeyDown={(e) => {
          if (e.key === 'ArrowDown' && !open) {
            e.preventDefault();
            setOpen(true);
          }
        }}
      >
        {before ? <span className="sr-only">{before}</span> : null}
        <span className="avatar" aria-hidden="true">
          {avatarInitial(user.name) || '?'}
        </span>
        <span className="user-name">{user.name}</span>
        {after ? <span className="sr-only">{after}</span> : null}
        <Glyph name="chevron" size={14} />
      </button>
      {open && (
        <div
          ref={menu}
          id={`${id}-menu`}
          className="menu"
          role="menu"
          aria-label={label}
          onKeyDown={onMenuKey}
        >
          <div className="menu-head" role="presentation">
            <strong>{user.name}</strong>
            {showRole && (
              <span className="muted">
                {role}
                {shortName && ` · ${shortName}`}
              </span>
            )}
          </div>
          {items.map((item) => (
            <div key={item.id} role="none">
              {item.separated && <hr role="separator" />}
              <button
                type="button"
                role="menuitem"
                tabIndex={-1}
                data-item={item.id}
                onClick={() => {
                  setOpen(false);
                  item.onSelect();
                }}
              >
                <Glyph name={item.icon} size={16} />
                {item.label}
              </button>
            </div>
          ))}
        </div>
      )}
    </div>
  );
}
