// A list to choose a role from, with "No access" where access can be taken away. The list shows the role
// held; a choice is handed on and the list keeps showing the held role until the data says otherwise, so a
// refused or abandoned change puts it back by itself.
import type { Role } from '../auth/roles';
import { roleTextKey } from '../auth/roles';
import type { CellValue } from '../auth/userAdminHome';
import { useApp } from '../state/app';

export function RoleSelect({
  label,
  value,
  options,
  disabled = false,
  onChoose,
}: {
  label: string;
  value: CellValue;
  options: readonly CellValue[];
  disabled?: boolean;
  onChoose: (value: CellValue) => void;
}) {
  const { t } = useApp();
  return (
    <select
      className="role-select"
      aria-label={label}
      value={value}
      disabled={disabled}
      onChange={(event) => {
        const chosen = event.target.value as CellValue;
        if (chosen !== value) onChoose(chosen);
      }}
    >
      {options.map((option) => (
        <option key={option} value={option}>
          {option === 'none' ? t.noAccess : t[roleTextKey(option)]}
        </option>
      ))}
    </select>
  );
}

/** The role's word, or "No access". */
export function RoleWord({ role }: { role: Role | null }) {
  const { t } = useApp();
  return role ? (
    <span className={`role-word role-${role}`}>{t[roleTextKey(role)]}</span>
  ) : (
    <span className="muted">{t.noAccess}</span>
  );
}
