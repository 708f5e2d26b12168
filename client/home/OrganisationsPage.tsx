// The organisations page of the all-organisations home: every organisation the user may open, as a table or
// as cards, with their figures as each is read; opening one, and adding one for those allowed.
import '../controls/gate.css';
import './organisations.css';
import { useState, type ReactNode } from 'react';
import { displayDate } from '../domain/dates';
import { formatAmount } from '../domain/money';
import { useApp, type Organisation } from '../state/app';
import { organisationName } from '../state/rules';
import { BusyButton } from '../controls/BusyButton';
import { Glyph } from '../controls/icons';
import { AddOrganisationDialog } from '../setup/AddOrganisation';
import { fill, type TextTable } from '../text/catalogue';
import { roleTextKey } from '../auth/roles';
import { highestLevel, type Notice } from './attention/attentionList';
import { useHomeReading } from './HomeReading';
import type { OrganisationFigures, OrganisationRow } from './organisationRows';
import { useBackupOne } from './useBackupOne';
import { noticeLevelKey } from '../text/notices';
import {
  backupIsOld,
  cityShown,
  matchingOrganisations,
  mayAddOrganisation,
  searchShown,
} from './organisationsPage';

type View = 'list' | 'grid';

function RoleWord({ t, organisation }: { t: TextTable; organisation: Organisation }) {
  return <span className={`role-word role-${organisation.role}`}>{t[roleTextKey(organisation.role)]}</span>;
}

function money(paise: number): ReactNode {
  return <span className={paise < 0 ? 'negative' : undefined}>{formatAmount(paise)}</span>;
}

/** The number of notices and the highest level's word, or 0. */
export function NoticesCell({ t, notices }: { t: TextTable; notices: readonly Notice[] }) {
  const level = highestLevel(notices);
  if (level === null) return <span className="muted">0</span>;
  return (
    <span className={`notice-count level-${level}`}>{`${notices.length} · ${t[noticeLevelKey[level]]}`}</span>
  );
}

function Balanced({ t, figures }: { t: TextTable; figures: OrganisationFigures }) {
  if (!figures.balanced) return <span title={t.dashTrustsNoYear}>–</span>;
  if (figures.balanced.ok) return <span className="ok">{`✓ ${t.phBalancedYes}`}</span>;
  return (
    <span className="negative">{`✗ ${fill(t.phBalancedNo, { amount: formatAmount(figures.balanced.difference) })}`}</span>
  );
}

function LastBackup({ t, figures, now }: { t: TextTable; figures: OrganisationFigures; now: Date }) {
  const at = figures.lastBackupAt;
  return (
    <span className={backupIsOld(at, now) ? 'attention' : undefined}>
      {at ? displayDate(at.slice(0, 10)) : t.phNever}
    </span>
  );
}

export function OrganisationsPage() {
  const { t, lang, organisations, chooseOrganisation, refreshOrganisations, setHomePage } = useApp();
  const { rows } = useHomeReading();
  const backup = useBackupOne();
  const [view, setView] = useState<View>('list');
  const [query, setQuery] = useState('');
  const [adding, setAdding] = useState(false);
  const [opening, setOpening] = useState(false);
  const now = new Date();
  const canAdd = mayAddOrganisation(organisations);
  const shown = searchShown(organisations.length) ? matchingOrganisations(rows, query, lang) : rows;

  const open = async (organisation: Organisation) => {
    if (opening) return;
    setOpening(true);
    try {
      // Opening stops the home's reading first.
      await chooseOrganisation(organisation);
    } finally {
      setOpening(false);
    }
  };

  const added = async () => {
    setAdding(false);
    // The frame reports a failed re-read itself.
    await refreshOrganisations();
    setHomePage('overview');
  };

  const openLabel = (organisation: Organisation) =>
    fill(t.phOpenTrust, { name: organisationName(lang, organisation) });
  const yearCell = (figures: OrganisationFigures) =>
    figures.summary ? (
      <>
        {figures.summary.yearLabel}{' '}
        <span className="muted as-on">
          {fill(t.dashTrustsAsOn, { date: displayDate(figures.summary.asOn) })}
        </span>
      </>
    ) : (
      <span className="muted">{t.dashTrustsNoYear}</span>
    );

  return (
    <section className="organisations-page" aria-labelledby="organisations-title">
      <div className="page-toolbar">
        {/* The header above already shows the page's title; here it names the section for screen readers. */}
        <h2 id="organisations-title" className="sr-only">
          {t.phCardTrusts}
        </h2>
        <div className="segmented" role="group" aria-label={t.phView}>
          {(['list', 'grid'] as const).map((value) => (
            <button key={value} type="button" aria-pressed={view === value} onClick={() => setView(value)}>
              {value === 'list' ? t.phViewList : t.phViewGrid}
            </button>
          ))}
        </div>
        {searchShown(organisations.length) ? (
          <input
            type="search"
            className="page-search"
            placeholder={t.phFind}
            aria-label={t.phFind}
            value={query}
            onChange={(event) => setQuery(event.target.value)}
          />
        ) : null}
        <span className="toolbar-gap" />
        {canAdd ? (
          <button type="button" className="btn primary" onClick={() => setAdding(true)}>
            {`+ ${t.addOrgBtn}`}
          </button>
        ) : null}
      </div>

      {organisations.length === 0 ? (
        <p className="empty-note">{t.phNoTrustYet}</p>
      ) : view === 'list' ? (
        <div className="table-box">
          <table className="organisations-table">
            <thead>
              <tr>
                <th scope="col">{t.phTrust}</th>
                <th scope="col">{t.phMyRole}</th>
                <th scope="col">{t.phYear}</th>
                <th scope="col" className="num">
                  {fill(t.inRupees, { label: t.dashTrustsCash })}
                </th>
                <th scope="col" className="num">
                  {fill(t.inRupees, { label: t.dashTrustsBanks })}
                </th>
                <th scope="col" className="num">
                  {fill(t.inRupees, { label: t.dashTrustsResult })}
                </th>
                <th scope="col">{t.phBalanced}</th>
                <th scope="col">{t.phLastBackup}</th>
                <th scope="col">{t.phLastEntry}</th>
                <th scope="col">{t.phNotices}</th>
                <th scope="col">
                  <span className="sr-only">{t.dashTrustsOpen}</span>
                </th>
              </tr>
            </thead>
            <tbody>
              {shown.map((row) => (
                <tr
                  key={row.organisation.file}
                  className="clickable"
                  onClick={() => {
                    // A row opens on a click, but not when its text is being selected.
                    if ((window.getSelection()?.toString() ?? '') === '') void open(row.organisation);
                  }}
                >
                  <th scope="row">{organisationName(lang, row.organisation)}</th>
                  <td>
                    <RoleWord t={t} organisation={row.organisation} />
                  </td>
                  {row.state === 'read' ? (
                    <>
                      <td
                        title={
                          row.figures.summary
                            ? fill(t.dashTrustsAsOn, { date: displayDate(row.figures.summary.asOn) })
                            : undefined
                        }
                      >
                        {yearCell(row.figures)}
                      </td>
                      <td className="num">{row.figures.summary ? money(row.figures.summary.cash) : '–'}</td>
                      <td className="num">{row.figures.summary ? money(row.figures.summary.banks) : '–'}</td>
                      <td className="num">
                        {row.figures.summary ? money(row.figures.summary.surplus) : '–'}
                      </td>
                      <td>
                        <Balanced t={t} figures={row.figures} />
                      </td>
                      <td>
                        <LastBackup t={t} figures={row.figures} now={now} />
                      </td>
                      <td>{row.figures.lastEntry ? displayDate(row.figures.lastEntry) : '–'}</td>
                      <td className="wrap">
                        <NoticesCell t={t} notices={row.figures.notices} />
                      </td>
                    </>
                  ) : (
                    <td colSpan={8} className="muted">
                      {row.state === 'failed' ? t.dashTrustsFailed : t.dashTrustsLoading}
                    </td>
                  )}
                  <td>
                    <button
                      type="button"
                      className="btn small"
                      aria-label={openLabel(row.organisation)}
                      disabled={opening}
                      onClick={(event) => {
                        event.stopPropagation();
                        void open(row.organisation);
                      }}
                    >
                      {t.dashTrustsOpen}
                    </button>
                  </td>
                </tr>
              ))}
            </tbody>
          </table>
        </div>
      ) : (
        <ul className="organisation-cards">
          {shown.map((row) => (
            <li key={row.organisation.file}>
              <OrganisationCard
                row={row}
                lang={lang}
                t={t}
                now={now}
                opening={opening}
                onOpen={open}
                backup={backup}
              />
            </li>
          ))}
          {canAdd ? (
            <li>
              <button type="button" className="add-card" onClick={() => setAdding(true)}>
                <span className="add-card-plus" aria-hidden="true">
                  +
                </span>
                {t.phAddNewTrust}
              </button>
            </li>
          ) : null}
        </ul>
      )}

      {adding ? (
        <AddOrganisationDialog onClose={() => setAdding(false)} onAdded={() => void added()} />
      ) : null}
    </section>
  );
}

export default OrganisationsPage;

export function OrganisationCard({
  row,
  lang,
  t,
  now,
  opening,
  onOpen,
  backup,
}: {
  row: OrganisationRow;
  lang: 'gu' | 'en';
  t: TextTable;
  now: Date;
  opening: boolean;
  onOpen: (organisation: Organisation) => void;
  /** The backup of this one organisation, offered where the user is admin. */
  backup: { busy: boolean; backUp: (organisation: Organisation) => Promise<void> };
}) {
  const { organisation } = row;
  const name = organisationName(lang, organisation);
  const figures = row.state === 'read' ? row.figures : null;
  const surplus = figures?.summary?.surplus ?? 0;
  return (
    <article className="organisation-card" aria-label={name}>
      <header>
        <span className="organisation-icon" aria-hidden="true">
          <Glyph name="trusts" />
        </span>
        <div>
          <h3>{name}</h3>
          <p>
            <RoleWord t={t} organisation={organisation} />
            {figures && cityShown(figures, lang) ? (
              <span className="muted">{` · ${cityShown(figures, lang)}`}</span>
            ) : null}
          </p>
        </div>
      </header>
      {figures ? (
        <dl className="figures">
          <dt>{t.phYear}</dt>
          <dd>
            {figures.summary ? (
              <>
                {figures.summary.yearLabel}{' '}
                <span className="muted as-on">
                  {fill(t.dashTrustsAsOn, { date: displayDate(figures.summary.asOn) })}
                </span>
              </>
            ) : (
              <span className="muted">{t.dashTrustsNoYear}</span>
            )}
          </dd>
          {figures.summary ? (
            <>
              <dt>{t.dashTrustsCash}</dt>
              <dd>{money(figures.summary.cash)}</dd>
              <dt>{t.dashTrustsBanks}</dt>
              <dd>{money(figures.summary.banks)}</dd>
              <dt>{surplus < 0 ? t.deficit : t.surplus}</dt>
              <dd>{formatAmount(Math.abs(surplus))}</dd>
            </>
          ) : null}
          <dt>{t.phBalanced}</dt>
          <dd>
            <Balanced t={t} figures={figures} />
          </dd>
          <dt>{t.phLastBackup}</dt>
          <dd>
            <LastBackup t={t} figures={figures} now={now} />
          </dd>
          <dt>{t.phLastEntry}</dt>
          <dd>{figures.lastEntry ? displayDate(figures.lastEntry) : '–'}</dd>
          <dt>{t.phNotices}</dt>
          <dd>
            <NoticesCell t={t} notices={figures.notices} />
          </dd>
        </dl>
      ) : (
        <p className="muted card-state">
          {row.state === 'failed' ? t.dashTrustsFailed : t.dashTrustsLoading}
        </p>
      )}
      <footer>
        {organisation.role === 'admin' ? (
          <BusyButton
            busy={backup.busy}
            aria-label={fill(t.phBackupTrust, { name })}
            onClick={() => void backup.backUp(organisation)}
          >
            {t.phBackupOne}
          </BusyButton>
        ) : null}
        <button
          type="button"
          className="btn primary"
          aria-label={fill(t.phOpenTrust, { name })}
          disabled={opening}
          onClick={() => onOpen(organisation)}
        >
          {t.dashTrustsOpen}
        </button>
      </footer>
    </article>
  );
}
