// Which cards a home shows and in which order: a list of {id, on} stored per user as JSON in the
// system file, so it is the same in every organisation. A stored text is read forgivingly: anything
// that cannot be used falls back to the default without a message.
import type { TextKey } from '../../text/catalogue';

export interface CardSpec<Id extends string = string> {
  id: Id;
  name: TextKey;
  /** Small cards share a row, up to three side by side; full cards take a row of their own. */
  size: 'full' | 'small';
  /** Shown in the default layout. */
  on: boolean;
}

export interface LayoutEntry<Id extends string = string> {
  id: Id;
  on: boolean;
}

export type Layout<Id extends string = string> = readonly LayoutEntry<Id>[];

/** A stored layout longer than this is not read. */
export const LAYOUT_MAX_CHARS = 4_000;

export function defaultLayout<Id extends string>(spec: readonly CardSpec<Id>[]): LayoutEntry<Id>[] {
  return spec.map((card) => ({ id: card.id, on: card.on }));
}

function readEntries<Id extends string>(
  spec: readonly CardSpec<Id>[],
  stored: string,
): LayoutEntry<Id>[] | null {
  if (stored === '' || stored.length > LAYOUT_MAX_CHARS) return null;
  let value: unknown;
  try {
    value = JSON.parse(stored);
  } catch {
    return null;
  }
  if (!Array.isArray(value)) return null;
  const known = new Set<string>(spec.map((card) => card.id));
  const seen = new Set<string>();
  const entries: LayoutEntry<Id>[] = [];
  for (const item of value) {
    if (typeof item !== 'object' || item === null || Array.isArray(item)) continue;
    const { id, on } = item as { id?: unknown; on?: unknown };
    if (typeof id !== 'string' || !known.has(id) || seen.has(id)) continue;
    seen.add(id);
    entries.push({ id: id as Id, on: on !== false });
  }
  return entries;
}

/**
 * The layout to show: the stored one with unknown and repeated entries skipped and every missing card
 * put back right after the nearest card before it in the default order (or at the front), with its
 * default; the default when nothing usable is stored or no card of those `available` is on.
 */
export function loadLayout<Id extends string>(
  spec: readonly CardSpec<Id>[],
  stored: string | null,
  available: readonly Id[],
): LayoutEntry<Id>[] {
  const fallback = defaultLayout(spec);
  const entries = stored === null ? null : readEntries(spec, stored);
  if (entries === null || entries.length === 0) return fallback;
  const layout = [...entries];
  spec.forEach((card, index) => {
    if (layout.some((entry) => entry.id === card.id)) return;
    let at = 0;
    for (let before = index - 1; before >= 0; before--) {
      const present = layout.findIndex((entry) => entry.id === (spec[before] as CardSpec<Id>).id);
      if (present >= 0) {
        at = present + 1;
        break;
      }
    }
    layout.splice(at, 0, { id: card.id, on: card.on });
  });
  if (!layout.some((entry) => entry.on && available.includes(entry.id))) return fallback;
  return layout;
}

/** The text stored for a layout: `[{"id": …, "on": …}, …]`. */
export function saveLayout(layout: Layout): string {
  return JSON.stringify(layout.map(({ id, on }) => ({ id, on })));
}

/** Cards in rows as a home draws them: consecutive small cards up to three a row, a full card alone. */
export function layoutRows<T>(cards: readonly T[], sizeOf: (card: T) => 'full' | 'small'): T[][] {
  const rows: T[][] = [];
  let small: T[] = [];
  const flush = () => {
    if (small.length > 0) rows.push(small);
    small = [];
  };
  for (const card of cards) {
    if (sizeOf(card) === 'full') {
      flush();
      rows.push([card]);
    } else {
      small.push(card);
      if (small.length === 3) flush();
    }
  }
  flush();
  return rows;
}

/** The layout with the card at `from` moved to `to` (an index in the list before the move). */
export function moveCard<T>(layout: readonly T[], from: number, to: number): T[] {
  const next = [...layout];
  const [card] = next.splice(from, 1);
  if (card === undefined) return next;
  next.splice(Math.max(0, Math.min(to, next.length)), 0, card);
  return next;
}

/**
 * The layout with card `id` ticked or unticked; unticking the last ticked card changes nothing (the
 * same list is returned).
 */
export function tickCard<Id extends string>(layout: Layout<Id>, id: Id, on: boolean): Layout<Id> {
  if (!on && layout.filter((entry) => entry.on).every((entry) => entry.id === id)) return layout;
  return layout.map((entry) => (entry.id === id ? { ...entry, on } : entry));
}
