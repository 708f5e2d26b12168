// The overview page of the all-organisations home: small cards over the PC part and the organisation
// rows, in the user's own layout, customised from the header like the organisation home. Counts show
// "…" until every organisation is read.
import './layout/cards.css';
import './organisations.css';
import { type ReactNode, useEffect, useState } from 'react';
import { Glyph, type IconName } from '../controls/icons';
import { systemConnection } from '../data/connections';
import { readSetting } from '../data/session';
import { todayIso } from '../domain/dates';
import { formatAmount } from '../domain/money';
import { useApp, type Organisation } from '../state/app';
import { organisationName } from '../state/rules';
import { endCustomising, useCustomising } from '../state/customise';
import { fill, type TextKey } from '../text/catalogue';
import { noticeLevelKey, noticeTexts } from '../text/notices';
import { AllNoticesDialog, noticeFormats } from './attention/NoticeList';
import { useHomeReading } from './HomeReading';
import { CardBoard, type CardContent } from './layout/CardBoard';
import { useCardLayout } from './layout/useCardLayout';
import { OrganisationCard } from './OrganisationsPage';
import {
  allNotices,
  CARD_ROWS,
  OVERVIEW_CARDS,
  type OverviewCardId,
  overviewLayoutKey,
  quiet,
  unbalanced,
  yearEndWaiting,
} from './overview';
import { attentionCount } from './pcPart';
import { useBackupOne } from './useBackupOne';

const icons: Record<OverviewCardId, IconName> = {
  recent: 'later',
  unbalanced: 'alert',
  activeUsers: 'users',
  notices: 'bell',
  yearEnd: 'year',
  quiet: 'day',
  attention: 'users',
};

function Count({ n, alarm }: { n: number | null; alarm?: boolean }) {
  return (
    <p className={`big-figure${alarm && n !== null && n > 0 ? ' negative' : ''}`}>{n === null ? '…' : n}</p>
  );
}

/** At most four rows, then "+ n more", which leads to the organisations page when `more` is given. */
function ShortList({ items, more }: { items: readonly ReactNode[]; more?: () => void }) {
  const { t } = useApp();
  if (items.length === 0) return null;
  const rest = items.length - CARD_ROWS;
  return (
    <ul className="card-list">
      {items.slice(0, CARD_ROWS).map((item, i) => (
        <li key={i}>{item}</li>
      ))}
      {rest > 0 ? (
        <li>
          {more ? (
            <button type="button" className="link-button" onClick={more}>
              {fill(t.banksMore, { n: rest })}
            </button>
          ) : (
            <span className="muted">{fill(t.banksMore, { n: rest })}</span>
          )}
        </li>
      ) : null}
    </ul>
  );
}

function useLastOpened(userId: number): string | null | undefined {
  const [last, setLast] = useState<{ user: number; file: string | null } | null>(null);
  useEffect(() => {
    let current = true;
    void systemConnection()
      .then((system) => readSetting(system, `org.last.${userId}`))
      .then(
        (file) => current && setLast({ user: userId, file }),
        () => current && setLast({ user: userId, file: null }),
      );
    return () => {
      current = false;
    };
  }, [userId]);
  return last?.user === userId ? last.file : undefined;
}

export function OverviewPage() {
  const app = useApp();
  const { t, lang, user, organisations, setHomePage } = app;
  const reading = useHomeReading();
  const customising = useCustomising();
  const { layout, save } = useCardLayout(OVERVIEW_CARDS, overviewLayoutKey(user.id));
  const backup = useBackupOne();
  const lastFile = useLastOpened(user.id);
  const [showAll, setShowAll] = useState(false);
  const [opening, setOpening] = useState(false);
  useEffect(() => () => endCustomising(), []);

  const { rows, done, pc } = reading;
  const today = todayIso();
  const now = new Date();
  const open = async (organisation: Organisation) => {
    if (opening) return;
    setOpening(true);
    try {
      await reading.open(organisation);
    } finally {
      setOpening(false);
    }
  };
  const openLink = (organisation: Organisation, extra?: ReactNode) => (
    <>
      <button type="button" className="link-button" onClick={() => void open(organisation)}>
        {organisationName(lang, organisation)}
      </button>
      {extra}
    </>
  );
  const toTrusts = () => setHomePage('trusts');
  const title = (id: OverviewCardId, key: TextKey) => (
    <>
      <Glyph name={icons[id]} size={18} /> {t[key]}
    </>
  );

  const notices = allNotices(pc?.notices ?? [], rows);
  const whereOf = (i: number) => {
    const placed = notices[i];
    return placed?.organisation ? organisationName(lang, placed.organisation) : t.phPc;
  };

  const content = (id: OverviewCardId): CardContent | null => {
    const base = { help: 'pageAdminHome' as const };
    switch (id) {
      case 'recent': {
        const recent = organisations.find((o) => o.file === lastFile);
        const row = recent ? rows.find((r) => r.organisation.file === recent.file) : undefined;
        return {
          ...base,
          title: title(id, 'phCardRecent'),
          body:
            row !== undefined ? (
              <OrganisationCard
                row={row}
                lang={lang}
                t={t}
                now={now}
                opening={opening}
                onOpen={open}
                backup={backup}
              />
            ) : lastFile === undefined ? (
              <p className="muted">{t.phLoading}</p>
            ) : (
              <p className="muted">{t.phRecentNone}</p>
            ),
        };
      }
      case 'unbalanced': {
        const list = unbalanced(rows);
        return {
          ...base,
          title: title(id, 'phCardUnbalanced'),
          body: (
            <>
              <Count n={done ? list.length : null} alarm />
              {done && list.length === 0 ? <p className="muted">{t.phAllBalanced}</p> : null}
              <ShortList
                items={list.map((u) =>
                  openLink(
                    u.organisation,
                    <span className="negative">{` ${formatAmount(u.difference)}`}</span>,
                  ),
                )}
                more={toTrusts}
              />
            </>
          ),
        };
      }
      case 'activeUsers':
        return {
          ...base,
          title: title(id, 'phCardActiveUsers'),
          body: (
            <>
              <Count n={pc ? pc.users.active : null} />
              <button type="button" className="link-button" onClick={() => setHomePage('users')}>
                {t.phManageUsers}
              </button>
            </>
          ),
        };
      case 'notices':
        return {
          ...base,
          title: title(id, 'phCardNotices'),
          body: !done ? (
            <p className="muted">{t.phLoading}</p>
          ) : notices.length === 0 ? (
            <p className="muted">{t.phNoNotices}</p>
          ) : (
            <>
              <ul className="card-list notice-lines">
                {notices.slice(0, 3).map((placed, i) => (
                  <li key={i} className={`level-${placed.notice.level}`}>
                    <span className="notice-level">{t[noticeLevelKey[placed.notice.level]]}</span>{' '}
                    <span className="notice-title">
                      {noticeTexts(lang, placed.notice, noticeFormats).title}
                    </span>
                    <span className="muted">{` · ${whereOf(i)}`}</span>
                  </li>
                ))}
              </ul>
              <button type="button" className="link-button" onClick={() => setShowAll(true)}>
                {fill(t.phShowAll, { n: notices.length })}
              </button>
            </>
          ),
        };
      case 'yearEnd': {
        const list = yearEndWaiting(rows);
        return {
          ...base,
          title: title(id, 'phCardYearEnd'),
          body: (
            <>
              <Count n={done ? list.length : null} />
              {done && list.length === 0 ? <p className="muted">{t.phYearEndNone}</p> : null}
              <ShortList
                items={list.map(({ organisation, figures }) =>
                  openLink(
                    organisation,
                    <span className="muted">
                      {` ${[
                        ...figures.yearEnd.stillOpen.map((year) => fill(t.phYearEndOpen, { year })),
                        ...(figures.yearEnd.window
                          ? [
                              fill(t.phYearEndWindow, {
                                year: figures.yearEnd.window.year,
                                n: figures.yearEnd.window.days,
                              }),
                            ]
                          : []),
                      ].join(' · ')}`}
                    </span>,
                  ),
                )}
                more={toTrusts}
              />
            </>
          ),
        };
      }
      case 'quiet': {
        const list = quiet(rows, today);
        return {
          ...base,
          title: title(id, 'phCardQuiet'),
          body: (
            <>
              <Count n={done ? list.length : null} />
              {done && list.length === 0 ? <p className="muted">{t.phQuietNone}</p> : null}
              <ShortList
                items={list.map((q) =>
                  openLink(
                    q.organisation,
                    <span className="muted">{` ${q.days === null ? t.phQuietNever : fill(t.phQuietDays, { n: q.days })}`}</span>,
                  ),
                )}
                more={toTrusts}
              />
            </>
          ),
        };
      }
      case 'attention': {
        const summary = pc?.users ?? null;
        const n = summary ? attentionCount(summary) : null;
        const lines: [TextKey, string[]][] = summary
          ? [
              ['phAttentionWaiting', summary.waiting],
              ['phAttentionTempPin', summary.temporaryPin],
              ['phAttentionNoAccess', summary.noAccess],
            ]
          : [];
        return {
          ...base,
          title: title(id, 'phCardAttention'),
          body: (
            <>
              <Count n={n} alarm />
              {n === 0 ? <p className="muted">{t.phAttentionNone}</p> : null}
              <dl className="attention-lines">
                {lines
                  .filter(([, names]) => names.length > 0)
                  .map(([key, names]) => (
                    <div key={key}>
                      <dt>{t[key]}</dt>
                      <dd>{names.join(', ')}</dd>
                    </div>
                  ))}
              </dl>
              {n !== null && n > 0 ? (
                <button type="button" className="link-button" onClick={() => setHomePage('users')}>
                  {t.phManageUsers}
                </button>
              ) : null}
            </>
          ),
        };
      }
    }
  };

  return (
    <>
      <CardBoard
        spec={OVERVIEW_CARDS}
        layout={layout}
        content={content}
        customising={customising}
        onSave={save}
        onLeave={endCustomising}
        label={t.phPageOverview}
      />
      {showAll ? (
        <AllNoticesDialog
          notices={notices.map((p) => p.notice)}
          whereOf={(_, i) => whereOf(i)}
          onClose={() => setShowAll(false)}
        />
      ) : null}
    </>
  );
}
