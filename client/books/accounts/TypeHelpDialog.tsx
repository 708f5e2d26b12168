// The help on account types: the note about banks and FDs, one row per group (its codes, what goes
// in it, where it shows), the group chosen in the form highlighted, then the code guide.
import { useId } from 'react';
import type { AccountGroup } from '../../data/types';
import { Dialog } from '../../controls/Dialog';
import type { TextTable } from '../../text/catalogue';
import { CODE_RANGES, GROUP_HELP, GROUP_LABEL, HELP_ORDER, rangesOf, rangeText } from './groups';

export function TypeHelpDialog({
  t,
  chosen,
  onClose,
}: {
  t: TextTable;
  chosen: AccountGroup | null;
  onClose: () => void;
}) {
  const id = useId();
  return (
    <Dialog labelledBy={`${id}-title`} className="type-help-dialog" onEscape={onClose} onBackdrop={onClose}>
      <header className="dialog-head">
        <h2 id={`${id}-title`}>{t.typeHelpTitle}</h2>
      </header>
      <div className="dialog-body">
        <p className="type-help-note">{t.typeHelpNote}</p>
        <table className="data-table type-help-table">
          <thead>
            <tr>
              <th scope="col">{t.accountType}</th>
              <th scope="col">{t.code}</th>
              <th scope="col">{t.typeHelpWhat}</th>
              <th scope="col">{t.typeHelpWhere}</th>
            </tr>
          </thead>
          <tbody>
            {HELP_ORDER.map((group) => (
              <tr
                key={group}
                className={group === chosen ? 'chosen' : undefined}
                aria-current={group === chosen || undefined}
              >
                <th scope="row">{t[GROUP_LABEL[group]]}</th>
                <td className="codes">{rangesOf(group)}</td>
                <td>{t[GROUP_HELP[group].what]}</td>
                <td>{t[GROUP_HELP[group].where]}</td>
              </tr>
            ))}
          </tbody>
        </table>
        <h3>{t.typeHelpCodes}</h3>
        <p>{t.typeHelpCodesText}</p>
        <ul className="code-guide">
          {CODE_RANGES.map((r) => (
            <li key={r.from}>
              <span className="codes">{rangeText(r)}</span> {t[GROUP_LABEL[r.group]]}
            </li>
          ))}
        </ul>
      </div>
      <footer className="dialog-foot">
        <button type="button" className="btn primary" data-autofocus onClick={onClose}>
          {t.closeDialog}
        </button>
      </footer>
    </Dialog>
  );
}
