// "Who can do what": the eight rows of the permission matrix a user can see, with a column per role.
import { may, permissionTableRows } from '../auth/permissions';
import { roles, roleTextKey } from '../auth/roles';
import { useApp } from '../state/app';

export function PermissionTable() {
  const { t } = useApp();
  return (
    <section className="card permission-card" aria-labelledby="permission-title">
      <h2 id="permission-title">{t.permTitle}</h2>
      <table className="data-table permission-table" aria-labelledby="permission-title">
        <thead>
          <tr>
            <th scope="col">{t.permWhat}</th>
            {roles.map((role) => (
              <th key={role} scope="col" className="mark">
                {t[roleTextKey(role)]}
              </th>
            ))}
          </tr>
        </thead>
        <tbody>
          {permissionTableRows.map((row) => (
            <tr key={row.label}>
              <th scope="row">{t[row.label]}</th>
              {roles.map((role) => (
                <td key={role} className="mark">
                  {may(role, row.permission) ? '✓' : '–'}
                </td>
              ))}
            </tr>
          ))}
        </tbody>
      </table>
    </section>
  );
}
