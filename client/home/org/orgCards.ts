// The cards of the organisation home in their default order, and the key of the stored layout.
import type { CardSpec } from '../layout/cardLayout';

export type OrgCardId =
  | 'actions'
  | 'yearEnd'
  | 'today'
  | 'cash'
  | 'year'
  | 'chart'
  | 'topHeads'
  | 'recent'
  | 'contacts'
  | 'largest';

export const ORG_CARDS: readonly CardSpec<OrgCardId>[] = [
  { id: 'actions', name: 'dashCardActions', size: 'full', on: true },
  { id: 'yearEnd', name: 'dashCardYearEnd', size: 'small', on: true },
  { id: 'today', name: 'dashCardToday', size: 'small', on: true },
  { id: 'cash', name: 'dashCardCash', size: 'small', on: true },
  { id: 'year', name: 'dashCardYear', size: 'small', on: true },
  { id: 'chart', name: 'dashCardChart', size: 'full', on: true },
  { id: 'topHeads', name: 'dashCardTopHeads', size: 'full', on: true },
  { id: 'recent', name: 'dashCardRecent', size: 'full', on: true },
  { id: 'contacts', name: 'dashCardContacts', size: 'full', on: false },
  { id: 'largest', name: 'dashCardLargest', size: 'full', on: true },
];

/** `dashboard.layout.<user id>` in the system file. */
export const orgLayoutKey = (userId: number) => `dashboard.layout.${userId}`;
