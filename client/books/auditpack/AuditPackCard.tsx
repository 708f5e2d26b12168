// The year screen's audit pack card, for users who may print: what the pack holds, and the button
// that asks for a folder, makes the pack's own folder in it and writes the pack there with its
// progress over the window. The end is told by a toast: saved, stopped, or failed. The schedules
// need the organisation's schedule lines: the button waits while they are read, and a pack is not
// begun when the newest read of them failed, since Schedules VIII and IX would stand on wrong lines.
import { useState } from 'react';
import { createPortal } from 'react-dom';
import { BusyButton } from '../../controls/BusyButton';
import { failureText } from '../../data/connection';
import type { YearRecord } from '../../data/types';
import { localTimestamp, todayIso } from '../../domain/dates';
import { useApp } from '../../state/app';
import { useScheduleMap } from '../../state/scheduleMap';
import { shortNameOf } from '../../state/rules';
import { useMay } from '../../state/useMay';
import type { HeldBooks } from '../../state/yearBooksStore';
import { fill } from '../../text/catalogue';
import { accessLogReport } from '../../settings/accessLog/logReport';
import { readPcUsers, readYearLog } from '../../settings/accessLog/accessLogData';
import { csvWordsOf } from '../export/useExportCsv';
import { pageContextOf } from '../print/pageContext';
import { trustFactsOf } from '../print/reports/schedules';
import { makePackFolder } from './packFolder';
import { packEntries } from './packPlan';
import type { PackJob } from './packRun';
import { type PackEnd, PackOverlay } from './PackOverlay';
import { writeFailureText } from '../../text/failures';

export function AuditPackCard({ year, held }: { year: YearRecord; held: HeldBooks | null }) {
  const app = useApp();
  const { t, tx, lang, config, user, org, organisation } = app;
  const mayPrint = useMay('reports.print');
  const choices = useScheduleMap();
  const [starting, setStarting] = useState(false);
  const [job, setJob] = useState<PackJob | null>(null);
  if (!mayPrint) return null;
  // The year's access log goes into the pack only for an admin of this organisation.
  const withLog = organisation?.role === 'admin';

  const linesPending = choices.map === null && choices.error === null;
  const start = async () => {
    if (!held || starting || job || linesPending) return;
    const scheduleMap = choices.error === null ? choices.map : null;
    if (!scheduleMap) {
      app.toast(fill(t.packNoLines, { error: choices.error ?? '' }));
      return;
    }
    setStarting(true);
    try {
      const shortName = shortNameOf(org);
      const place = await makePackFolder(user.id, year, shortName, t.packChoose);
      if (!place) return;
      const words = { lang, t };
      const printedAt = localTimestamp();
      const today = todayIso();
      const accessLog =
        withLog && organisation
          ? async () => {
              const [found, users] = await Promise.all([
                readYearLog(user.id, organisation.id, year),
                readPcUsers(),
              ]);
              const names = new Map(users.map((u) => [u.id, u.name]));
              return accessLogReport(
                found.entries,
                { from: year.start, to: year.end },
                { t, englishOnly: found.englishOnly, userNames: names },
                today,
              );
            }
          : undefined;
      const printing = { org, printBrand: config.printBrand, lang, t, userName: user.name, printedAt };
      setJob({
        ...place,
        entries: packEntries({
          books: held.books,
          balances: held.balances,
          year,
          words,
          hideZero: config.hideZeroBalances,
          today,
          shortName,
          scheduleMap,
          trust: trustFactsOf(org, lang),
          ...(accessLog ? { accessLog } : {}),
        }),
        printing,
        labels: { broughtForward: t.broughtForward, carriedForward: t.carriedForward, total: t.total },
        words: csvWordsOf(t),
        manifest: {
          orgName: pageContextOf(printing, { title: '', period: '' }).orgName,
          year,
          madeAt: printedAt,
          madeBy: user.name,
          accessLog: withLog ? 'included' : 'leftOut',
        },
      });
    } catch (e) {
      app.toast(fill(t.packFailed, { error: writeFailureText(t, failureText(e)) }));
    } finally {
      setStarting(false);
    }
  };

  const end = (finished: PackJob, result: PackEnd) => {
    setJob(null);
    if ('error' in result) {
      app.toast(fill(t.packFailed, { error: writeFailureText(t, result.error) }));
    } else if (result.outcome.stopped) {
      const { written, total } = result.outcome;
      app.toast(fill(t.packStopped, { n: written, total, path: finished.folder }));
    } else {
      app.toast(fill(t.packDone, { path: finished.folder }));
    }
  };

  const windowRoot = document.querySelector('.window');
  return (
    <section className="card year-card" aria-labelledby="year-pack-title">
      <h2 id="year-pack-title">{t.packTitle}</h2>
      <p>{tx('packText', { year: year.label })}</p>
      <p className="muted">{withLog ? t.packLogIn : t.packLogOut}</p>
      <div className="card-actions">
        <BusyButton
          busy={starting || job !== null || held === null || linesPending}
          onClick={() => void start()}
        >
          {t.packMake}
        </BusyButton>
      </div>
      {job && windowRoot
        ? createPortal(<PackOverlay job={job} onEnd={(result) => end(job, result)} />, windowRoot)
        : null}
    </section>
  );
}
