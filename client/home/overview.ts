// What the overview page's cards list, from the PC part and the organisation rows as far as they are
// read: pure, so that a card shows its counts only once the reading is done.
import { daysSince } from '../data/backupNames';
import type { CardSpec } from './layout/cardLayout';
import type { Organisation } from '../state/app';
import { sortNotices, type Notice } from './attention/attentionList';
import type { OrganisationFigures, OrganisationRow } from './organisationRows';

export type OverviewCardId =
  'recent' | 'unbalanced' | 'activeUsers' | 'notices' | 'yearEnd' | 'quiet' | 'attention';

export const OVERVIEW_CARDS: readonly CardSpec<OverviewCardId>[] = [
  { id: 'recent', name: 'phCardRecent', size: 'small', on: true },
  { id: 'unbalanced', name: 'phCardUnbalanced', size: 'small', on: true },
  { id: 'activeUsers', name: 'phCardActiveUsers', size: 'small', on: true },
  { id: 'notices', name: 'phCardNotices', size: 'small', on: true },
  { id: 'yearEnd', name: 'phCardYearEnd', size: 'small', on: true },
  { id: 'quiet', name: 'phCardQuiet', size: 'small', on: true },
  { id: 'attention', name: 'phCardAttention', size: 'small', on: true },
];

/** `adminhome.layout.<user id>` in the system file. */
export const overviewLayoutKey = (userId: number) => `adminhome.layout.${userId}`;

/** Lists inside the cards show this many rows, then "+ n more". */
export const CARD_ROWS = 4;

/** A quiet organisation has no entry made for more than this many days. */
export const QUIET_DAYS = 30;

type Read = { organisation: Organisation; figures: OrganisationFigures };

function readRows(rows: readonly OrganisationRow[]): Read[] {
  return rows.flatMap((row) =>
    row.state === 'read' ? [{ organisation: row.organisation, figures: row.figures }] : [],
  );
}

/** Read organisations whose books do not tally, in list order. */
export function unbalanced(
  rows: readonly OrganisationRow[],
): { organisation: Organisation; difference: number }[] {
  return readRows(rows).flatMap(({ organisation, figures }) =>
    figures.balanced && !figures.balanced.ok
      ? [{ organisation, difference: figures.balanced.difference }]
      : [],
  );
}

export interface PlacedNotice {
  notice: Notice;
  /** The organisation it belongs to; null for the PC's own. */
  organisation: Organisation | null;
}

/** Every notice: by level, then code order, then the PC's before the organisations' in list order. */
export function allNotices(pc: readonly Notice[], rows: readonly OrganisationRow[]): PlacedNotice[] {
  const placed: (PlacedNotice & { code: Notice['code']; level: Notice['level'] })[] = [
    ...pc.map((notice) => ({ notice, organisation: null, code: notice.code, level: notice.level })),
    ...readRows(rows).flatMap(({ organisation, figures }) =>
      figures.notices.map((notice) => ({ notice, organisation, code: notice.code, level: notice.level })),
    ),
  ];
  return sortNotices(placed).map(({ notice, organisation }) => ({ notice, organisation }));
}

/** Organisations with a still-open past year or a closing window. */
export function yearEndWaiting(rows: readonly OrganisationRow[]): Read[] {
  return readRows(rows).filter(
    ({ figures }) => figures.yearEnd.stillOpen.length > 0 || figures.yearEnd.window !== null,
  );
}

/**
 * Organisations with a summary whose newest voucher was made more than 30 days ago, or that have
 * none: the longest first, those with none last.
 */
export function quiet(
  rows: readonly OrganisationRow[],
  today: string,
): { organisation: Organisation; days: number | null }[] {
  const found: { organisation: Organisation; days: number | null }[] = [];
  for (const { organisation, figures } of readRows(rows)) {
    if (figures.summary === null) continue;
    const at = figures.newestCreatedAt;
    if (at === null) {
      found.push({ organisation, days: null });
      continue;
    }
    const days = daysSince(at.slice(0, 10), today);
    if (days > QUIET_DAYS) found.push({ organisation, days });
  }
  return found.sort((a, b) => {
    if (a.days === null || b.days === null) return a.days === null ? (b.days === null ? 0 : 1) : -1;
    return b.days - a.days;
  });
}
