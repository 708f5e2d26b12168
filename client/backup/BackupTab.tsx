// The Backup tab of an organisation's settings: "Back up now" to a USB stick or folder with the date
// of the last backup, restoring from a backup file, the cloud backup to come, and this
// organisation's automatic copies, each of which can be restored. Only an admin may do any of it;
// every button waits while any backup runs.
import './backup.css';
import { useEffect, useState } from 'react';
import { BusyButton } from '../controls/BusyButton';
import { CardHelpButton } from '../controls/HelpDialog';
import { type Column, Table } from '../controls/Table';
import type { OwnCopy } from '../data/backupNames';
import { failureText } from '../data/connection';
import { openFileDialog } from '../data/host';
import { displayTimestamp, todayIso } from '../domain/dates';
import { formatSize } from '../text/notices';
import { useApp } from '../state/app';
import { profileText } from '../state/rules';
import {
  BACKUP_FOLDER_LIMIT,
  backupAgo,
  backupDue,
  kibibytes,
  modifiedText,
  ownBackupFacts,
  type OwnBackupFacts,
} from '../state/backupFacts';
import { useBackupNow } from '../state/useBackupNow';
import { useMay } from '../state/useMay';
import { useRestore } from './RestoreDialogs';
import { CloudCard } from './CloudCard';

/** The facts of the tab, read again after every reload; a failure says so in place of them. */
function useOwnFacts(dataVersion: number) {
  const [facts, setFacts] = useState<{ value: OwnBackupFacts | null; error: string | null }>({
    value: null,
    error: null,
  });
  useEffect(() => {
    let current = true;
    ownBackupFacts().then(
      (value) => current && setFacts({ value, error: null }),
      (e: unknown) => current && setFacts((before) => ({ value: before.value, error: failureText(e) })),
    );
    return () => {
      current = false;
    };
  }, [dataVersion]);
  return facts;
}

function LastBackup({ lastAt }: { lastAt: string | null }) {
  const { t, tx } = useApp();
  if (lastAt === null) return <p className="backup-state warning-note">{t.backupNever}</p>;
  const today = todayIso();
  const ago = backupAgo(lastAt, today);
  const old = backupDue(lastAt, today);
  const line = tx('backupLast', { date: displayTimestamp(lastAt), ago: tx(ago.key, ago.params) });
  return (
    <p className={`backup-state${old ? ' warning-note' : ''}`}>{old ? `${line} ${t.backupOldWarn}` : line}</p>
  );
}

export function BackupTab() {
  const { t, tx, lang, org, dataVersion, openHelp, toast } = useApp();
  const mayBackUp = useMay('backup.manage');
  const backup = useBackupNow();
  const restore = useRestore();
  const facts = useOwnFacts(dataVersion);
  const busy = backup.busy || restore.busy;

  if (!mayBackUp) return <p className="card">{t.backupManagersOnly}</p>;
  const f = facts.value;

  const chooseFile = async () => {
    if (busy) return;
    try {
      const path = await openFileDialog({
        title: t.restoreFromFile,
        filters: [{ name: 'Backup', extensions: ['db'] }],
        ...(f?.folder ? { defaultPath: f.folder } : {}),
      });
      if (path !== null) await restore.start(path);
    } catch (e) {
      toast(tx('restoreFailedText', { error: failureText(e) }));
    }
  };

  const columns: Column<OwnCopy>[] = [
    { id: 'when', header: t.colWhen, cell: (c) => modifiedText(c.modified), className: 'nowrap' },
    {
      id: 'file',
      header: t.colFile,
      rowHeader: true,
      cell: (c) => (
        <>
          <span className="file-name">{c.name}</span>
          {c.olderName ? (
            <span className="badge-older" title={t.backupOldNameTip}>
              {t.backupOldName}
              <span className="sr-only"> – {t.backupOldNameTip}</span>
            </span>
          ) : null}
        </>
      ),
    },
    { id: 'size', header: t.colSize, cell: (c) => kibibytes(c.size), className: 'num' },
    {
      id: 'restore',
      header: t.restoreThis,
      headerHidden: true,
      cell: (c) => (
        <BusyButton
          busy={busy}
          className="small link-button"
          aria-label={`${t.restoreThis} – ${c.name}`}
          onClick={() => void restore.start(c.path)}
        >
          {t.restoreThis}
        </BusyButton>
      ),
    },
  ];

  return (
    <div className="backup-tab">
      <section className="card backup-card" aria-labelledby="backup-usb-title">
        <CardHelpButton t={t} topic="backupUsb" onOpen={(topic) => openHelp(topic)} />
        <h2 id="backup-usb-title">{t.backupUsbTitle}</h2>
        <p>{t.backupUsbText}</p>
        {f ? <LastBackup lastAt={f.lastAt} /> : null}
        {f?.folder ? <p className="muted">{tx('backupGoesTo', { folder: f.folder })}</p> : null}
        {f && f.organisations > 1 ? (
          <p className="muted">
            {tx('backupOpenOnly', { org: org ? profileText(lang, org.nameGu, org.nameEn) : '' })}
          </p>
        ) : null}
        <div className="card-actions">
          <BusyButton busy={busy} kind="primary" onClick={() => void backup.start()}>
            {backup.busy ? t.backupBusy : t.yeBackupAct}
          </BusyButton>
        </div>
      </section>

      <section className="card backup-card" aria-labelledby="restore-title">
        <CardHelpButton t={t} topic="restoreCard" onOpen={(topic) => openHelp(topic)} />
        <h2 id="restore-title">{t.restoreTitle}</h2>
        <p>{t.restoreText}</p>
        <div className="card-actions">
          <BusyButton busy={busy} onClick={() => void chooseFile()}>
            {t.restoreFromFile}
          </BusyButton>
        </div>
      </section>

      <CloudCard />

      <section className="card backup-card" aria-labelledby="auto-title">
        <CardHelpButton t={t} topic="autoBackups" onOpen={(topic) => openHelp(topic)} />
        <h2 id="auto-title">{t.autoTitle}</h2>
        <p>{t.autoText}</p>
        {f ? (
          <p className="muted">
            {tx('backupFolderUse', { size: formatSize(f.folderBytes), limit: BACKUP_FOLDER_LIMIT })}
          </p>
        ) : null}
        <div className="table-box">
          <div className="table-scroll" data-no-fill>
            <Table
              label={t.autoTitle}
              columns={columns}
              rows={f ? f.copies : null}
              rowKey={(c) => c.path}
              loadingText={t.loading}
              emptyText={t.autoNone}
              failureText={facts.error ? tx('loadFailed', { error: facts.error }) : null}
              className="backup-table"
            />
          </div>
        </div>
      </section>
      {restore.dialogs}
    </div>
  );
}
