// "Who can open each organisation": the access grid as a table, an organisation per row (its name a fixed
// first column) and a user per column. Cells in the viewer's admin organisations are lists, except the
// viewer's own; the rest show the role's word. Each user but the viewer has a Manage link in the heading.
// With more than eight organisations a search narrows the rows.
import { useState } from 'react';
import type { AccessGrid, GridCell, GridRow } from '../auth/accessGrid';
import type { CellValue } from '../auth/userAdminHome';
import type { User } from '../data/types';
import { useApp } from '../state/app';
import { organisationName } from '../state/rules';
import { RoleSelect, RoleWord } from './RoleSelect';
import { accessSearchFrom, matchingRows } from './userLists';

const CHOICES: readonly CellValue[] = ['admin', 'manager', 'dataEntry', 'none'];

export function AccessTable({
  grid,
  viewerId,
  busy,
  onCell,
  onManage,
}: {
  grid: AccessGrid;
  viewerId: number;
  busy: boolean;
  onCell: (row: GridRow, cell: GridCell, value: CellValue) => void;
  onManage: (user: User) => void;
}) {
  const { t, tx, lang } = useApp();
  const [query, setQuery] = useState('');
  const searching = grid.rows.length >= accessSearchFrom;
  const rows = searching ? matchingRows(grid.rows, query, lang) : grid.rows;

  return (
    <div className="access-table-part">
      {searching ? (
        <div className="page-toolbar">
          <input
            type="search"
            className="page-search"
            placeholder={t.adminFindTrust}
            aria-label={t.adminFindTrust}
            value={query}
            onChange={(event) => setQuery(event.target.value)}
          />
          <span className="muted" aria-live="polite">
            {tx('adminShowing', { n: rows.length, total: grid.rows.length })}
          </span>
        </div>
      ) : null}
      <div className="table-box">
        <div className="table-scroll" data-no-fill>
          <table className="data-table access-table" aria-label={t.phCardUsers}>
            <thead>
              <tr>
                <th scope="col" className="access-org">
                  {t.adminTrustCol}
                </th>
                {grid.users.map((user) => (
                  <th key={user.id} scope="col" className={user.active ? undefined : 'inactive'}>
                    <span className="access-user">{user.name}</span>
                    {user.id === viewerId ? <span className="muted">{` ${t.adminYou}`}</span> : null}
                    {user.active ? null : <span className="badge-inactive">{t.adminInactive}</span>}
                    {user.id !== viewerId ? (
                      <button
                        type="button"
                        className="link-button"
                        aria-label={tx('manageUserLabel', { name: user.name })}
                        onClick={() => onManage(user)}
                      >
                        {t.phManage}
                      </button>
                    ) : null}
                  </th>
                ))}
              </tr>
            </thead>
            <tbody>
              {rows.length === 0 ? (
                <tr className="table-note empty">
                  <td colSpan={grid.users.length + 1}>{t.adminNoMatch}</td>
                </tr>
              ) : (
                rows.map((row) => (
                  <tr key={row.organisation.id}>
                    <th scope="row" className="access-org">
                      {organisationName(lang, row.organisation)}
                    </th>
                    {row.cells.map((cell) => (
                      <td key={cell.user.id}>
                        {cell.editable ? (
                          <RoleSelect
                            label={tx('adminCellLabel', {
                              name: cell.user.name,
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
                      </td>
                    ))}
                  </tr>
                ))
              )}
            </tbody>
          </table>
        </div>
      </div>
    </div>
  );
}
