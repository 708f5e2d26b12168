// The question before a year is closed: early (the year has not ended) or not, what becomes of the
// next year, and, when the next year exists, the openings that change there.
import { useId } from 'react';
import { BusyButton } from '../../controls/BusyButton';
import { Dialog } from '../../controls/Dialog';
import { CardHelpButton } from '../../controls/HelpDialog';
import { displayDate } from '../../domain/dates';
import { formatAmount } from '../../domain/money';
import type { Account, YearRecord } from '../../data/types';
import type { FinancialYear } from '../../domain/years';
import { useApp } from '../../state/app';
import { accountName } from '../picker/accountLabel';
import { closesEarly, type OpeningChange } from './yearRules';

export function CloseYearDialog({
  year,
  next,
  nextExists,
  changes,
  accounts,
  today,
  busy,
  onCancel,
  onConfirm,
}: {
  year: YearRecord;
  next: FinancialYear;
  nextExists: boolean;
  /** The next year's openings that change; null while they are worked out. */
  changes: readonly OpeningChange[] | null;
  accounts: readonly Account[];
  today: string;
  busy: boolean;
  onCancel: () => void;
  onConfirm: () => void;
}) {
  const { t, tx, lang, openHelp } = useApp();
  const id = useId();
  const early = closesEarly(year, today);
  const names = { year: year.label, next: next.label };
  const cancel = () => {
    if (!busy) onCancel();
  };
  const nameOf = (code: number) => {
    const account = accounts.find((a) => a.code === code);
    return account ? accountName(account, lang) : '';
  };
  return (
    <Dialog
      labelledBy={`${id}-title`}
      describedBy={`${id}-text`}
      className="close-year-dialog"
      onEscape={cancel}
      onBackdrop={cancel}
    >
      <header className="dialog-head with-help">
        <h2 id={`${id}-title`}>
          {tx(early ? 'closeEarlyTitle' : 'closeConfirmTitle', { year: year.label })}
        </h2>
        <CardHelpButton t={t} topic="closeYear" onOpen={(topic) => openHelp(topic)} />
      </header>
      <div className="dialog-body">
        <p id={`${id}-text`} className="warning-note">
          {early
            ? tx('closeEarlyText', {
                ...names,
                end: displayDate(year.end),
                today: displayDate(today),
              })
            : tx(nextExists ? 'closeIntoText' : 'closeConfirmText', names)}
        </p>
        {nextExists && changes !== null ? (
          changes.length === 0 ? (
            <p>{tx('closeNoChanges', { next: next.label })}</p>
          ) : (
            <div className="table-box changes-box">
              <table className="data-table opening-changes">
                <caption>{tx('closeChangesTitle', { next: next.label })}</caption>
                <thead>
                  <tr>
                    <th scope="col">{t.code}</th>
                    <th scope="col">{t.account}</th>
                    <th scope="col" className="num">
                      {t.colNow}
                    </th>
                    <th scope="col" className="num">
                      {t.colAfter}
                    </th>
                  </tr>
                </thead>
                <tbody>
                  {changes.map((c) => (
                    <tr key={c.code}>
                      <th scope="row">{c.code}</th>
                      <td>{nameOf(c.code)}</td>
                      <td className="num">{formatAmount(c.now)}</td>
                      <td className="num">
                        <strong>{formatAmount(c.after)}</strong>
                      </td>
                    </tr>
                  ))}
                </tbody>
              </table>
            </div>
          )
        ) : null}
      </div>
      <footer className="dialog-foot">
        <BusyButton busy={busy} autoFocus onClick={cancel}>
          {t.cancel}
        </BusyButton>
        <BusyButton busy={busy} kind={early ? 'danger' : 'primary'} onClick={onConfirm}>
          {early ? t.closeAnyway : t.closeYear}
        </BusyButton>
      </footer>
    </Dialog>
  );
}
