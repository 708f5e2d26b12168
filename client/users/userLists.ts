// What the user screens list, as plain records: the rows of an organisation's Users tab, the actions its
// manage dialog offers (and the home's, without the access actions), and the organisations the home's
// search leaves. Pure; the screens draw them.
import { roleIn } from '../auth/accessFacts';
import type { GridRow } from '../auth/accessGrid';
import { nameComparer } from '../auth/accessGrid';
import type { Role } from '../auth/roles';
import { avatarInitial } from '../auth/signInScreen';
import type { UsersView } from '../auth/userAdminData';
import { waitMinutes } from '../auth/waits';
import type { User } from '../data/types';
import { organisationName } from '../state/rules';
import type { Lang } from '../text/catalogue';

export interface TabUserRow {
  user: User;
  /** The signed-in user. */
  you: boolean;
  /** Minutes still to wait after wrong PINs, or null. */
  waitMinutes: number | null;
  /** The user's role in this organisation, or none. */
  roleHere: Role | null;
}

/** The listed organisations that are not archived: more than one makes roles a matter of each organisation. */
export function listedCount(view: Pick<UsersView, 'files'>): number {
  return view.files.filter((file) => !file.archived).length;
}

/** Every user of the PC, by name, with what the tab's table shows of each. */
export function tabUserRows(view: UsersView, here: number, actorId: number, lang: string): TabUserRow[] {
  const compare = nameComparer(lang);
  return [...view.users]
    .sort((a, b) => compare(a.name, b.name) || a.id - b.id)
    .map((user) => {
      const seconds = view.waits.get(user.id) ?? 0;
      return {
        user,
        you: user.id === actorId,
        waitMinutes: seconds > 0 ? waitMinutes(seconds) : null,
        roleHere: roleIn(view, user.id, here),
      };
    });
}

export type ManageAction =
  'endWait' | 'resetPin' | 'removeAccess' | 'giveAccess' | 'makeInactive' | 'makeActive';

export interface ManageFacts {
  waiting: boolean;
  you: boolean;
  active: boolean;
  /** The tab's access actions, with whether the user has a role here; null leaves them out (the home). */
  access: { roleHere: boolean } | null;
}

/** The actions of the manage dialog, in their order. */
export function manageActions(facts: ManageFacts): ManageAction[] {
  const actions: ManageAction[] = [];
  if (facts.waiting) actions.push('endWait');
  actions.push('resetPin');
  if (facts.access) actions.push(facts.access.roleHere ? 'removeAccess' : 'giveAccess');
  if (!facts.you) actions.push(facts.active ? 'makeInactive' : 'makeActive');
  return actions;
}

/** More than this many organisations, and the access table gets a search field. */
export const accessSearchFrom = 9;

/**
 * The grid's rows whose organisation name, as shown in the interface language, holds the query,
 * ignoring case; all while the query is empty.
 */
export function matchingRows(rows: readonly GridRow[], query: string, lang: Lang): GridRow[] {
  const wanted = query.trim().toLowerCase();
  if (wanted === '') return [...rows];
  return rows.filter((row) => organisationName(lang, row.organisation).toLowerCase().includes(wanted));
}

/** The upper-cased first character of a name, as the user cards show it (a whole grapheme). */
export function cardInitial(name: string): string {
  return avatarInitial(name).toUpperCase() || '?';
}
