// The backup page of the all-organisations home: which organisations are due for a backup, backing
// up all of them or the ticked ones (or one) to a USB stick or folder, where restoring happens (inside
// each organisation), the cloud backup to come, and the automatic copies of every organisation where
// the user is an admin.
import './backup.css';
import { useEffect, useMemo, useState } from 'react';
import { BusyButton } from '../controls/BusyButton';
import { CardHelpButton } from '../controls/HelpDialog';
import { type Column, Table } from '../controls/Table';
import type { OwnCopy } from '../data/backupNames';
import { failureText } from '../data/connection';
import { systemConnection } from '../data/connections';
import { writeSetting } from '../data/session';
import { displayDate, todayIso } from '../domain/dates';
import { formatSize } from '../text/notices';
import { fill, pick } from '../text/catalogue';
import { type Organisation, useApp } from '../state/app';
import {
  type AllBackupFacts,
  allBackupFacts,
  BACKUP_FOLDER_LIMIT,
  backupAgo,
  backupDue,
  kibibytes,
  modifiedText,
  type OrganisationBackup,
  readOrganisationBackups,
} from '../state/backupFacts';
import { useBackupRuns } from '../state/backupRuns';
import { BACKUP_FOLDER_KEY, backupSeveral } from '../state/backups';
import { organisationName } from '../state/rules';
import { chooseBackupFolder } from '../state/useBackupNow';
import { CloudCard } from './CloudCard';
import { writeFailureText } from '../text/failures';

/** The page's facts, read again on `version`; each organisation's row as it is read. */
function usePageFacts(organisations: readonly Organisation[], version: number) {
  const [facts, setFacts] = useState<{ all: AllBackupFacts | null; error: string | null }>({
    all: null,
    error: null,
  });
  // The rows of the reading for these organisations and this version; older ones are not shown.
  const [read, setRead] = useState<{ key: unknown; rows: ReadonlyMap<string, OrganisationBackup> }>({
    key: null,
    rows: new Map(),
  });
  const key = useMemo(() => ({ organisations, version }), [organisations, version]);
  useEffect(() => {
    let stopped = false;
    void (async () => {
      let all: AllBackupFacts;
      try {
        all = await allBackupFacts();
      } catch (e) {
        if (!stopped) setFacts({ all: null, error: failureText(e) });
        return;
      }
      if (stopped) return;
      setFacts({ all, error: null });
      await readOrganisationBackups(
        key.organisations,
        all.listing,
        (row) =>
          setRead((before) => ({
            key,
            rows: new Map(before.key === key ? before.rows : []).set(row.organisation.file, row),
          })),
        () => stopped,
      );
    })();
    return () => {
      stopped = true;
    };
  }, [key]);
  return { ...facts, rows: read.key === key ? read.rows : new Map<string, OrganisationBackup>() };
}

interface CopyRow extends OwnCopy {
  organisation: Organisation;
}

export function BackupPage() {
  const app = useApp();
  const { t, tx, lang, organisations, user, openHelp } = app;
  const nameOf = (o: Organisation) => organisationName(lang, o);
  const runs = useBackupRuns();
  const [version, setVersion] = useState(0);
  const facts = usePageFacts(organisations, version);
  const [ticked, setTicked] = useState<ReadonlySet<string>>(new Set());
  const [opening, setOpening] = useState(false);
  const admin = organisations.filter((o) => o.role === 'admin');
  const busy = runs.running !== null || opening;
  const today = todayIso();

  const rowOf = (o: Organisation): OrganisationBackup =>
    facts.rows.get(o.file) ?? { organisation: o, state: 'loading' };
  const allRead = organisations.every((o) => rowOf(o).state !== 'loading');
  const due = organisations.filter((o) => {
    const row = rowOf(o);
    return row.state === 'read' && backupDue(row.lastAt, today);
  }).length;

  const copies = useMemo(() => {
    const list: CopyRow[] = [];
    for (const o of organisations) {
      const row = facts.rows.get(o.file);
      if (o.role === 'admin' && row?.state === 'read')
        for (const c of row.copies) list.push({ ...c, organisation: o });
    }
    return list.sort((a, b) => b.modified - a.modified || (a.name < b.name ? 1 : a.name > b.name ? -1 : 0));
  }, [organisations, facts.rows]);

  const backUp = async (chosen: readonly Organisation[], title: string) => {
    if (busy || chosen.length === 0) return;
    let folder: string | null;
    try {
      folder = await chooseBackupFolder(title);
    } catch (e) {
      app.toast(tx('backupFailed', { error: writeFailureText(t, failureText(e)) }));
      return;
    }
    if (folder === null) return;
    const outcome = await backupSeveral({
      actor: user,
      chosen: chosen.map((o) => ({ file: o.file, name: nameOf(o) })),
      folder,
    });
    if (outcome === null) return;
    if (outcome.kind === 'ok') {
      await systemConnection()
        .then((system) => writeSetting(system, BACKUP_FOLDER_KEY, outcome.folder))
        .catch(() => undefined);
      app.toast(tx('backupAllDone', { n: outcome.paths.length, folder: outcome.folder }));
      setTicked(new Set());
      setVersion((v) => v + 1);
      void app.refreshOrganisations();
    } else if (outcome.kind === 'notAllowed') {
      app.toast(tx('errNotAllowed'));
    } else if (outcome.kind === 'failed') {
      app.toast(tx('backupFailed', { error: writeFailureText(t, outcome.error) }));
      setVersion((v) => v + 1);
    } else if (outcome.kind === 'notRecorded') {
      app.toast(
        tx('backupNotRecorded', { org: outcome.names.join(', '), error: writeFailureText(t, outcome.error) }),
      );
      setVersion((v) => v + 1);
      void app.refreshOrganisations();
    }
  };

  const openBackupTab = async (organisation: Organisation) => {
    if (busy) return;
    setOpening(true);
    try {
      await app.chooseOrganisation(organisation);
      app.go('set', { settingsTab: 'backup' });
    } finally {
      setOpening(false);
    }
  };

  const toggle = (file: string, on: boolean) =>
    setTicked((before) => {
      const next = new Set(before);
      if (on) next.add(file);
      else next.delete(file);
      return next;
    });
  const allTicked = admin.length > 0 && admin.every((o) => ticked.has(o.file));

  const lastBackupCell = (o: Organisation) => {
    const row = rowOf(o);
    if (row.state === 'loading') return <span className="muted">{t.dashTrustsLoading}</span>;
    if (row.state === 'failed')
      return (
        <span className="negative" title={row.error}>
          {t.dashTrustsFailed}
        </span>
      );
    if (row.lastAt === null) return <span className="due">{t.phNever}</span>;
    const ago = backupAgo(row.lastAt, today);
    return (
      <span className={backupDue(row.lastAt, today) ? 'due' : undefined}>
        {`${displayDate(row.lastAt.slice(0, 10))} · ${tx(ago.key, ago.params)}`}
      </span>
    );
  };
  const stateCell = (o: Organisation) => {
    const row = rowOf(o);
    if (row.state !== 'read') return '–';
    if (row.lastAt === null) return <span className="due">{t.phNever}</span>;
    return backupDue(row.lastAt, today) ? (
      <span className="due">{t.phBackupDue}</span>
    ) : (
      <span className="fresh">{t.phBackupFresh}</span>
    );
  };

  const trustColumns: Column<Organisation>[] = [
    {
      id: 'tick',
      header: (
        <input
          type="checkbox"
          aria-label={t.phTickAll}
          title={t.phTickAll}
          checked={allTicked}
          disabled={admin.length === 0 || busy}
          onChange={(e) => setTicked(e.target.checked ? new Set(admin.map((o) => o.file)) : new Set())}
        />
      ),
      cell: (o) =>
        o.role === 'admin' ? (
          <input
            type="checkbox"
            aria-label={fill(t.phBackupTrust, { name: nameOf(o) })}
            checked={ticked.has(o.file)}
            disabled={busy}
            onChange={(e) => toggle(o.file, e.target.checked)}
          />
        ) : null,
    },
    { id: 'name', header: t.phTrust, rowHeader: true, cell: (o) => nameOf(o) },
    { id: 'last', header: t.phLastBackup, cell: lastBackupCell, className: 'nowrap' },
    { id: 'state', header: t.phBackupState, cell: stateCell },
    {
      id: 'copies',
      header: t.phAutoCopies,
      cell: (o) => {
        const row = rowOf(o);
        return row.state === 'read' && o.role === 'admin' ? row.copies.length : '–';
      },
      className: 'num',
    },
    {
      id: 'one',
      header: t.phBackupOne,
      headerHidden: true,
      cell: (o) =>
        o.role === 'admin' ? (
          <BusyButton
            busy={busy}
            className="small"
            aria-label={fill(t.phBackupTrust, { name: nameOf(o) })}
            onClick={() => void backUp([o], fill(t.phBackupTrust, { name: nameOf(o) }))}
          >
            {t.phBackupOne}
          </BusyButton>
        ) : null,
    },
  ];

  const copyColumns: Column<CopyRow>[] = [
    { id: 'when', header: t.colWhen, cell: (c) => modifiedText(c.modified), className: 'nowrap' },
    { id: 'trust', header: t.phTrust, cell: (c) => nameOf(c.organisation) },
    {
      id: 'file',
      header: t.colFile,
      rowHeader: true,
      cell: (c) => <span className="file-name">{c.name}</span>,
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
          aria-label={`${t.restoreThis} – ${nameOf(c.organisation)} – ${c.name}`}
          title={t.restoreThis}
          onClick={() => void openBackupTab(c.organisation)}
        >
          …
        </BusyButton>
      ),
    },
  ];

  const dueLine =
    due > 0 ? (
      <p className="warning-note">{tx(pick(due, 'phBackupDueOne', 'phBackupDueMany'), { n: due })}</p>
    ) : (
      <p className="muted">{t.phBackupAllFresh}</p>
    );

  return (
    <section className="page backup-page" aria-labelledby="screen-title">
      <section className="card backup-card" aria-labelledby="page-usb-title">
        <CardHelpButton t={t} topic="backupUsb" onOpen={(topic) => openHelp(topic)} />
        <h2 id="page-usb-title">{t.backupUsbTitle}</h2>
        <p>{t.phBackupUsbText}</p>
        {allRead && facts.all ? dueLine : null}
        {facts.all?.folder ? (
          <p className="muted">{tx('backupGoesTo', { folder: facts.all.folder })}</p>
        ) : null}
        {admin.length === 0 ? (
          <p className="muted">{t.phBackupNotAdmin}</p>
        ) : (
          <div className="card-actions">
            <BusyButton busy={busy} kind="primary" onClick={() => void backUp(admin, t.phBackupAll)}>
              {runs.running === 'several' ? t.backupBusy : t.phBackupAll}
            </BusyButton>
            <button
              type="button"
              className="btn"
              disabled={ticked.size === 0}
              aria-disabled={busy || undefined}
              onClick={() =>
                void backUp(
                  admin.filter((o) => ticked.has(o.file)),
                  tx('phBackupTicked', { n: ticked.size }),
                )
              }
            >
              {tx('phBackupTicked', { n: ticked.size })}
            </button>
          </div>
        )}
      </section>

      <section className="card backup-card" aria-labelledby="page-restore-title">
        <CardHelpButton t={t} topic="restoreCard" onOpen={(topic) => openHelp(topic)} />
        <h2 id="page-restore-title">{t.restoreTitle}</h2>
        <p>{t.phRestoreText}</p>
        {admin.length > 0 ? (
          <ul className="restore-list">
            {admin.map((o) => (
              <li key={o.file}>
                <span>{nameOf(o)}</span>
                <BusyButton
                  busy={busy}
                  className="small"
                  aria-label={`${t.phRestoreOpen} – ${nameOf(o)}`}
                  onClick={() => void openBackupTab(o)}
                >
                  {t.phRestoreOpen}
                </BusyButton>
              </li>
            ))}
          </ul>
        ) : null}
      </section>

      <CloudCard />

      <section className="card backup-card" aria-labelledby="page-trusts-title">
        <h2 id="page-trusts-title">{t.phCardTrusts}</h2>
        <div className="table-box">
          <div className="table-scroll" data-no-fill>
            <Table
              label={t.phCardTrusts}
              columns={trustColumns}
              rows={organisations}
              rowKey={(o) => o.file}
              loadingText={t.loading}
              emptyText={t.phNoTrustYet}
              className="backup-table"
            />
          </div>
        </div>
      </section>

      <section className="card backup-card" aria-labelledby="page-auto-title">
        <CardHelpButton t={t} topic="autoBackups" onOpen={(topic) => openHelp(topic)} />
        <h2 id="page-auto-title">{t.autoTitle}</h2>
        <p>{t.autoText}</p>
        {facts.all ? (
          <p className="muted">
            {tx('backupFolderUse', { size: formatSize(facts.all.folderBytes), limit: BACKUP_FOLDER_LIMIT })}
          </p>
        ) : null}
        {admin.length === 0 ? (
          <p className="muted">{t.phAutoNotAdmin}</p>
        ) : (
          <div className="table-box">
            <div className="table-scroll" data-no-fill>
              <Table
                label={t.autoTitle}
                columns={copyColumns}
                rows={facts.all && allRead ? copies : null}
                rowKey={(c) => c.path}
                loadingText={t.loading}
                emptyText={t.autoNone}
                failureText={facts.error ? tx('loadFailed', { error: facts.error }) : null}
                className="backup-table"
              />
            </div>
          </div>
        )}
      </section>
    </section>
  );
}
