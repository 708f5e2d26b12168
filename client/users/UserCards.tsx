// The cards view of the users page: a card per user (inactive users dimmed) with the avatar, the login, the
// state, whether they wait or have a temporary PIN, and their role in each of the viewer's organisations
// (a list where the viewer is admin and the card is not the viewer's own); Manage on every card but the
// viewer's. A last card adds a user, for a viewer who is admin somewhere.
import type { AccessGrid, GridCell, GridRow } from '../auth/accessGrid';
import type { CellValue } from '../auth/userAdminHome';
import type { User } from '../data/types';
import { useApp } from '../state/app';
import { organisationName } from '../state/rules';
import { RoleSelect, RoleWord } from './RoleSelect';
import { cardInitial } from './userLists';

const CHOICES: readonly CellValue[] = ['admin', 'manager', 'dataEntry', 'none'];

export function UserCards({
  grid,
  viewerId,
  waits,
  busy,
  mayAdd,
  onCell,
  onManage,
  onAdd,
}: {
  grid: AccessGrid;
  viewerId: number;
  waits: ReadonlyMap<number, number>;
  busy: boolean;
  mayAdd: boolean;
  onCell: (row: GridRow, cell: GridCell, value: CellValue) => void;
  onManage: (user: User) => void;
  onAdd: () => void;
}) {
  const { t, tx, lang } = useApp();
  return (
    <ul className="person-cards">
      {grid.users.map((user, index) => {
        const you = user.id === viewerId;
        return (
          <li key={user.id}>
            <article
              className={`card person-card${user.active ? '' : ' inactive'}`}
              aria-labelledby={`user-card-${user.id}`}
            >
              <header>
                <span className="person-avatar" aria-hidden="true">
                  {cardInitial(user.name)}
                </span>
                <div>
                  <h3 id={`user-card-${user.id}`}>
                    {user.name}
                    {you ? <span className="muted">{` ${t.adminYou}`}</span> : null}
                  </h3>
                  <p className="muted">{user.login}</p>
                </div>
              </header>
              <p className="user-state">
                {user.active ? (
                  <span className="user-tag ok">{t.phUserActive}</span>
                ) : (
                  <span className="badge-inactive">{t.adminInactive}</span>
                )}
                {(waits.get(user.id) ?? 0) > 0 ? (
                  <span className="user-tag warning">{t.phAttentionWaiting}</span>
                ) : null}
                {user.mustChangePin ? <span className="user-tag">{t.phAttentionTempPin}</span> : null}
              </p>
              <dl className="user-roles">
                {grid.rows.map((row) => {
                  const cell = row.cells[index]!;
                  return (
                    <div key={row.organisation.id}>
                      <dt>{organisationName(lang, row.organisation)}</dt>
                      <dd>
                        {cell.editable ? (
                          <RoleSelect
                            label={tx('adminCellLabel', {
                              name: user.name,
                              org: organisationName(lang, row.organisation),
                            })}
                            value={cell.role ?? 'none'}
                            options={CHOICES}
                            disabled={busy}
                            onChoose={(value) => onCell(row, cell, value)}
                          />
                        ) : (
                          <RoleWord role={cell.role} />
                        )}
                      </dd>
                    </div>
                  );
                })}
              </dl>
              {you ? null : (
                <footer>
                  <button
                    type="button"
                    className="btn small"
                    aria-label={tx('manageUserLabel', { name: user.name })}
                    onClick={() => onManage(user)}
                  >
                    {t.phManage}
                  </button>
                </footer>
              )}
            </article>
          </li>
        );
      })}
      {mayAdd ? (
        <li>
          <button type="button" className="add-card person-add-card" onClick={onAdd}>
            <span className="add-card-plus" aria-hidden="true">
              +
            </span>
            <span className="add-card-title">{t.phAddNewUser}</span>
            <span className="muted">{t.phAddNewUserHint}</span>
          </button>
        </li>
      ) : null}
    </ul>
  );
}
