// The access grid a viewer sees on the users page of the all-organisations home: a column per user, a row
// per organisation of the viewer, and which of its cells the viewer may change. A row is the viewer's to
// change only where the viewer is admin; the viewer's own cells never are.
import type { OrganisationFile, User } from '../data/types';
import { type AccessFacts, organisationsOfUser, roleIn } from './accessFacts';
import type { Role } from './roles';

export interface GridCell {
  user: User;
  role: Role | null;
  editable: boolean;
}

export interface GridRow {
  organisation: OrganisationFile;
  editable: boolean;
  cells: GridCell[];
}

export interface AccessGrid {
  /** Every user, sorted by name. */
  users: User[];
  rows: GridRow[];
}

/**
 * The grid for `viewerId`. Users are sorted by name with `compareNames` (the interface's alphabetical
 * order, ignoring case and accents), then by id.
 */
export function accessGrid(
  facts: AccessFacts,
  viewerId: number,
  compareNames: (a: string, b: string) => number,
): AccessGrid {
  const users = [...facts.users].sort((a, b) => compareNames(a.name, b.name) || a.id - b.id);
  const rows = organisationsOfUser(facts, viewerId).map((organisation) => {
    const editable = roleIn(facts, viewerId, organisation.id) === 'admin';
    return {
      organisation,
      editable,
      cells: users.map((user) => ({
        user,
        role: roleIn(facts, user.id, organisation.id),
        editable: editable && user.id !== viewerId,
      })),
    };
  });
  return { users, rows };
}

/** Names compared as the interface's alphabet orders them, ignoring case and accents. */
export function nameComparer(lang: string): (a: string, b: string) => number {
  const collator = new Intl.Collator(lang, { sensitivity: 'base' });
  return (a, b) => collator.compare(a, b);
}

/** The viewer is admin in at least one organisation: the add buttons show. */
export function adminSomewhere(grid: AccessGrid): boolean {
  return grid.rows.some((row) => row.editable);
}

/** The organisations where the viewer is admin, in list order: those a new user may be given. */
export function adminOrganisations(grid: AccessGrid): OrganisationFile[] {
  return grid.rows.filter((row) => row.editable).map((row) => row.organisation);
}
