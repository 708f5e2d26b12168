// Tabs: a row (the Day Book's views; ← and → move and wrap) or a column (the settings screen; ↑ and
// ↓ move, Home and End jump). Moving selects the tab; only the current tab is in the tab order.
// The screen draws the panel with tabPanelProps(), which ties it to its tab.
import { type ReactNode, useRef } from 'react';
import { type Orientation, tabMove } from './keys';
import './kit.css';

export interface TabItem<Id extends string> {
  id: Id;
  label: ReactNode;
  /** The name read aloud when the label alone says too little (a count in its own span). */
  ariaLabel?: string;
}

export interface TabsProps<Id extends string> {
  /** Names the tab list. */
  label: string;
  /** A prefix for the ids that tie tabs and panels together; unique on the page. */
  idBase: string;
  tabs: readonly TabItem<Id>[];
  current: Id;
  onSelect: (id: Id) => void;
  orientation?: Orientation;
  className?: string;
}

export const tabId = (idBase: string, id: string) => `${idBase}-tab-${id}`;
export const panelId = (idBase: string, id: string) => `${idBase}-panel-${id}`;

/** The attributes of the panel of the current tab. */
export function tabPanelProps(idBase: string, current: string) {
  return {
    id: panelId(idBase, current),
    role: 'tabpanel',
    'aria-labelledby': tabId(idBase, current),
    tabIndex: 0,
  } as const;
}

export function Tabs<Id extends string>({
  label,
  idBase,
  tabs,
  current,
  onSelect,
  orientation = 'horizontal',
  className,
}: TabsProps<Id>) {
  const list = useRef<HTMLDivElement>(null);
  return (
    <div
      ref={list}
      role="tablist"
      aria-label={label}
      aria-orientation={orientation}
      className={`tabs ${orientation}${className ? ` ${className}` : ''}`}
      onKeyDown={(event) => {
        const index = tabs.findIndex((tab) => tab.id === current);
        const to = tabMove(event.key, index, tabs.length, orientation);
        const next = to === null ? undefined : tabs[to];
        if (!next) return;
        event.preventDefault();
        onSelect(next.id);
        list.current?.querySelector<HTMLElement>(`#${CSS.escape(tabId(idBase, next.id))}`)?.focus();
      }}
    >
      {tabs.map((tab) => {
        const selected = tab.id === current;
        return (
          <button
            key={tab.id}
            type="button"
            role="tab"
            id={tabId(idBase, tab.id)}
            aria-selected={selected}
            aria-controls={selected ? panelId(idBase, tab.id) : undefined}
            aria-label={tab.ariaLabel}
            tabIndex={selected ? 0 : -1}
            onClick={() => onSelect(tab.id)}
          >
            {tab.label}
          </button>
        );
      })}
    </div>
  );
}
