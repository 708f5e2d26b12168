// The earlier-years card: adding the year before the earliest one, so that older books can be
// entered, back to 2021-22; its dialog says what the new year starts with.
import { useId, useState } from 'react';
import { BusyButton } from '../../controls/BusyButton';
import { Dialog } from '../../controls/Dialog';
import { CardHelpButton } from '../../controls/HelpDialog';
import { displayDate } from '../../domain/dates';
import type { FinancialYear } from '../../domain/years';
import type { YearRecord } from '../../data/types';
import { useApp } from '../../state/app';
import { EARLIEST_YEAR_LABEL } from './yearRules';

export function EarlierYearCard({
  earlier,
  first,
  busy,
  failure,
  onAdd,
  onDismissFailure,
}: {
  earlier: FinancialYear;
  /** The earliest year the books hold. */
  first: YearRecord;
  busy: boolean;
  failure: string | null;
  /** Resolves true when the year was added. */
  onAdd: () => Promise<boolean>;
  onDismissFailure: () => void;
}) {
  const { t, tx, openHelp } = useApp();
  const id = useId();
  const [asking, setAsking] = useState(false);
  const params = { year: earlier.label, first: first.label, earliest: EARLIEST_YEAR_LABEL };
  const cancel = () => {
    if (busy) return;
    setAsking(false);
    onDismissFailure();
  };
  return (
    <section className="card year-card" aria-labelledby={`${id}-card`}>
      <CardHelpButton t={t} topic="addYear" onOpen={(topic) => openHelp(topic)} />
      <h2 id={`${id}-card`}>{t.yeEarlierTitle}</h2>
      <p>{tx('yeEarlierText', params)}</p>
      <div className="card-actions">
        <BusyButton busy={busy} onClick={() => setAsking(true)}>
          {tx('yeAddBtn', params)}
        </BusyButton>
      </div>
      {asking ? (
        <Dialog
          labelledBy={`${id}-title`}
          describedBy={`${id}-text`}
          className="confirm-dialog"
          onEscape={cancel}
          onBackdrop={cancel}
        >
          <header className="dialog-head">
            <h2 id={`${id}-title`}>{tx('yeAddTitle', params)}</h2>
          </header>
          <div className="dialog-body">
            <p id={`${id}-text`}>
              {tx('yeAddText', {
                ...params,
                start: displayDate(earlier.start),
                end: displayDate(earlier.end),
              })}
            </p>
            {first.status === 'closed' ? (
              <p className="warning-note">{tx('yeAddClosedWarn', params)}</p>
            ) : null}
          </div>
          {failure ? (
            <p className="dialog-failure" role="alert">
              {failure}
            </p>
          ) : null}
          <footer className="dialog-foot">
            <BusyButton busy={busy} autoFocus onClick={cancel}>
              {t.cancel}
            </BusyButton>
            <BusyButton
              busy={busy}
              kind="primary"
              onClick={() => void onAdd().then((added) => added && setAsking(false))}
            >
              {tx('yeAddBtn', params)}
            </BusyButton>
          </footer>
        </Dialog>
      ) : null}
    </section>
  );
}
