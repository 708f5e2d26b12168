// The quick actions, and the year-end card that shows from 1 February of the closing year.
import { useEffect, useState } from 'react';
import { BusyButton } from '../../../controls/BusyButton';
import type { CloseChecks } from '../../../data/statements';
import { useApp } from '../../../state/app';
import { rememberedFolder, useBackupNow } from '../../../state/useBackupNow';
import { useMay } from '../../../state/useMay';
import { fill, type TextKey } from '../../../text/catalogue';

export function QuickActions() {
  const app = useApp();
  const { t, year, go } = app;
  const mayCreate = useMay('voucher.create') && year !== null && year.status !== 'closed';
  const mayAccounts = useMay('accounts.manage');
  const mayDayBook = useMay('reports.view');
  const mayBackUp = useMay('backup.manage');
  const backup = useBackupNow();
  const [folder, setFolder] = useState<string | null | undefined>(undefined);
  useEffect(() => {
    if (!mayBackUp) return;
    let current = true;
    void rememberedFolder().then((f) => current && setFolder(f));
    return () => {
      current = false;
    };
  }, [mayBackUp, app.dataVersion]);

  const backUp = () => {
    // With no folder remembered yet, the Backup tab explains where backups go first.
    if (folder) void backup.start();
    else go('set', { settingsTab: 'backup' });
  };

  return (
    <div className="quick-actions">
      {mayCreate ? (
        <>
          <button type="button" className="btn primary" onClick={() => go('entry', { type: 'receipt' })}>
            {`+ ${t.dashQaReceipt}`}
          </button>
          <button type="button" className="btn primary" onClick={() => go('entry', { type: 'payment' })}>
            {`− ${t.dashQaPayment}`}
          </button>
        </>
      ) : null}
      {mayAccounts ? (
        <button type="button" className="btn" onClick={() => go('acc', { newAccount: true })}>
          {`+ ${t.dashQaAccount}`}
        </button>
      ) : null}
      {mayDayBook ? (
        <button type="button" className="btn" onClick={() => go('day')}>
          {t.dashQaDayBook}
        </button>
      ) : null}
      {mayBackUp ? (
        <BusyButton busy={backup.busy} onClick={backUp}>
          {backup.busy ? t.backupBusy : t.dashQaBackup}
        </BusyButton>
      ) : null}
    </div>
  );
}

function daysText(days: number): { key: TextKey; n: number } {
  if (days === 0) return { key: 'dashYeToday', n: 0 };
  if (days === 1) return { key: 'dashYeDaysOne', n: 1 };
  return { key: 'dashYeDays', n: days };
}

export function YearEndBody({ daysLeft, checks }: { daysLeft: number; checks: CloseChecks | null }) {
  const { t, go } = useApp();
  const mayClose = useMay('year.closeOrReopen');
  const days = daysText(daysLeft);
  const rows: [boolean, TextKey][] = checks
    ? [
        [checks.trialBalance.ok, 'dashYeTb'],
        [checks.dates.ok, 'dashYeDates'],
        [checks.backup.ok, 'dashYeBackup'],
      ]
    : [];
  const passed = rows.filter(([ok]) => ok).length;
  return (
    <>
      <p className="big-figure">{fill(t[days.key], { n: days.n })}</p>
      {checks ? (
        <>
          <p className="muted">{fill(t.dashYeReady, { n: passed })}</p>
          <ul className="ye-checks">
            {rows.map(([ok, key]) => (
              <li key={key} className={ok ? 'ok' : 'negative'}>
                <span aria-hidden="true">{ok ? '✓' : '✗'}</span> {t[key]}
                <span className="sr-only">{` – ${ok ? t.dashYeOk : t.dashYeNotOk}`}</span>
              </li>
            ))}
          </ul>
        </>
      ) : (
        <p className="muted">{t.loading}</p>
      )}
      {mayClose ? (
        <button type="button" className="link-button" onClick={() => go('year')}>
          {t.dashYeOpen}
        </button>
      ) : null}
    </>
  );
}
