// Year-End Closing: for an open year the checks before it can be closed (the next year not closed,
// the trial balance, the dates of the entries, a backup today), what closing does, and the close
// itself; for a closed year what it means and reopening it with a reason; below either, adding the
// year before the earliest. Only users who may close or reopen years act; others see the checks.
import './year.css';
import { type ReactNode, useEffect, useState } from 'react';
import { BusyButton } from '../../controls/BusyButton';
import { CardHelpButton } from '../../controls/HelpDialog';
import { failureText } from '../../data/connection';
import { closeChecks, type CloseChecks, nextYearOpenings } from '../../data/statements';
import type { YearRecord } from '../../data/types';
import { displayDate, todayIso } from '../../domain/dates';
import { formatAmount } from '../../domain/money';
import { useApp } from '../../state/app';
import { useYearBooks } from '../../state/books';
import { useBackupNow } from '../../state/useBackupNow';
import { useMay } from '../../state/useMay';
import { useWriteRunner } from '../../state/writeRunner';
import type { HeldBooks } from '../../state/yearBooksStore';
import { AuditPackCard } from '../auditpack/AuditPackCard';
import { CloseYearDialog } from './CloseYearDialog';
import { EarlierYearCard } from './EarlierYearCard';
import { ReopenDialog } from './ReopenDialog';
import {
  addRefusal,
  closeRefusal,
  earlierYear,
  earliestYear,
  EARLIEST_YEAR_LABEL,
  nextYearOf,
  type OpeningChange,
  openingChanges,
  refusalText,
  reopenRefusal,
  type YearRefusal,
} from './yearRules';
import {
  readLastBackupAt,
  readNextOpenings,
  readYearsNow,
  writeAdd,
  writeClose,
  writeReopen,
} from './yearWrites';

/** The date of the last backup, read again after every reload; undefined until it is read. */
function useLastBackupAt(file: string | undefined, dataVersion: number, onFailure: (error: string) => void) {
  const [lastAt, setLastAt] = useState<{ key: string; value: string | null } | null>(null);
  const key = `${file ?? ''}|${dataVersion}`;
  useEffect(() => {
    let current = true;
    readLastBackupAt().then(
      (value) => current && setLastAt({ key, value }),
      (e: unknown) => current && onFailure(failureText(e)),
    );
    return () => {
      current = false;
    };
    // eslint-disable-next-line react-hooks/exhaustive-deps -- read again only for another file or data version
  }, [key]);
  // The date of an older reading stays on show while a reload reads it again.
  return lastAt === null ? undefined : lastAt.value;
}

function Check({
  ok,
  title,
  text,
  action,
}: {
  ok: boolean;
  title: string;
  text: string;
  action?: ReactNode;
}) {
  return (
    <li className={`check ${ok ? 'check-ok' : 'check-bad'}`}>
      <span className="check-mark" aria-hidden="true">
        {ok ? '✓' : '!'}
      </span>
      <div className="check-body">
        <h3>{title}</h3>
        <p>{text}</p>
        {action ? <div className="check-action">{action}</div> : null}
      </div>
    </li>
  );
}

export function YearScreen() {
  const app = useApp();
  const { t, tx, year, years, user, organisation, dataVersion, openHelp, toast } = app;
  const view = useYearBooks();
  const mayAct = useMay('year.closeOrReopen');
  const mayBackUp = useMay('backup.manage');
  const runner = useWriteRunner();
  const backup = useBackupNow();
  const lastAt = useLastBackupAt(organisation?.file, dataVersion, (error) =>
    toast(tx('loadFailed', { error })),
  );
  const [dialog, setDialog] = useState<'close' | 'reopen' | null>(null);
  const [changes, setChanges] = useState<OpeningChange[] | null>(null);
  const [notice, setNotice] = useState<string | null>(null);
  const busy = runner.busy || backup.busy;
  const today = todayIso();

  if (!year) return <p className="card">{t.entryNoYear}</p>;
  const held: HeldBooks | null = view.held?.key.yearId === year.id ? view.held : null;
  const next = nextYearOf(year, years);
  let checks: CloseChecks | null = null;
  if (held && lastAt !== undefined) {
    checks = closeChecks(held.books.accounts, held.balances, held.books.vouchers, year, lastAt, today);
  }
  const nextClosed = next.stored?.status === 'closed';
  const refusalMessage = (code: YearRefusal) => tx(refusalText[code], { earliest: EARLIEST_YEAR_LABEL });
  const closeDialog = () => {
    setDialog(null);
    setNotice(null);
    runner.clearFailure();
  };

  const openClose = async () => {
    if (!held || busy) return;
    setNotice(null);
    setChanges(null);
    setDialog('close');
    if (!next.stored) return;
    try {
      const stored = await readNextOpenings(next.stored.id);
      setChanges(openingChanges(stored, nextYearOpenings(held.books.accounts, held.balances)));
    } catch (e) {
      toast(tx('loadFailed', { error: failureText(e) }));
    }
  };

  const confirmClose = async () => {
    if (!held) return;
    setNotice(null);
    const { accounts, vouchers } = held.books;
    const outcome = await runner.run(
      async () => {
        // The years and the backup date as they stand now.
        const [yearsNow, lastAtNow] = await Promise.all([readYearsNow(), readLastBackupAt()]);
        const yearNow = yearsNow.find((y) => y.id === year.id) ?? year;
        const nextNow = nextYearOf(yearNow, yearsNow);
        const checksNow = closeChecks(accounts, held.balances, vouchers, yearNow, lastAtNow, todayIso());
        const refusal = closeRefusal({ mayAct, year: yearNow, next: nextNow.stored, checks: checksNow });
        if (refusal) return { refusal, next: null };
        const openings = nextYearOpenings(accounts, held.balances);
        return {
          refusal: null,
          next: await writeClose({ yearId: year.id, next: nextNow.year, openings, userId: user.id }),
        };
      },
      // A refusal or a failure is a toast; the dialog goes, and the checks show why.
      { reload: true },
    );
    if (outcome === null) return;
    closeDialog();
    if (!outcome.ok) return;
    if (outcome.value.refusal !== null) return toast(refusalMessage(outcome.value.refusal));
    toast(tx('yearClosedDone', { year: year.label, next: outcome.value.next ?? '' }));
    // The year in view becomes the default one again.
    app.selectYear(null);
  };

  const reopen = async (reason: string) => {
    setNotice(null);
    const refusal = reopenRefusal({ mayAct, year, years, reason });
    if (refusal) return setNotice(refusalMessage(refusal));
    const outcome = await runner.run(() => writeReopen({ yearId: year.id, reason, userId: user.id }), {
      show: 'inline',
    });
    if (!outcome?.ok) return;
    toast(tx('yearReopened', { year: year.label }));
    closeDialog();
  };

  const earlier = earlierYear(years);
  const first = earliestYear(years);
  const addYear = async (): Promise<boolean> => {
    setNotice(null);
    const refusal = addRefusal({ mayAct, years }) ?? (earlier ? null : 'tooEarly');
    if (refusal || !earlier) {
      setNotice(refusalMessage(refusal ?? 'tooEarly'));
      return false;
    }
    const outcome = await runner.run(() => writeAdd({ year: earlier, userId: user.id }), { show: 'inline' });
    if (!outcome?.ok) return false;
    toast(tx('yearAdded', { year: earlier.label }));
    app.selectYear(outcome.value.id);
    return true;
  };

  const earlierCard =
    mayAct && earlier && first ? (
      <EarlierYearCard
        earlier={earlier}
        first={first}
        busy={busy}
        failure={notice ?? runner.failure}
        onAdd={addYear}
        onDismissFailure={() => {
          setNotice(null);
          runner.clearFailure();
        }}
      />
    ) : null;

  if (year.status === 'closed') {
    return (
      <section className="page year-page" aria-labelledby="screen-title">
        <section className="card year-card" aria-labelledby="year-closed-title">
          <CardHelpButton t={t} topic="yearClosed" onOpen={(topic) => openHelp(topic)} />
          <h2 id="year-closed-title">{tx('yeClosedTitle', { year: year.label })}</h2>
          <p>{tx('yeClosedText', { date: year.closedAt ? displayDate(year.closedAt.slice(0, 10)) : '–' })}</p>
          {mayAct ? (
            <div className="card-actions">
              <BusyButton busy={busy} onClick={() => setDialog('reopen')}>
                {t.reopenYear}
              </BusyButton>
            </div>
          ) : null}
        </section>
        <AuditPackCard year={year} held={held} />
        {earlierCard}
        {dialog === 'reopen' ? (
          <ReopenDialog
            nextLabel={next.year.label}
            busy={busy}
            error={notice ?? runner.failure}
            onCancel={closeDialog}
            onReopen={(reason) => void reopen(reason)}
          />
        ) : null}
      </section>
    );
  }

  return (
    <section className="page year-page" aria-labelledby="screen-title">
      <div className="year-columns">
        <section className="card year-card" aria-labelledby="year-checks-title">
          <CardHelpButton t={t} topic="yearChecks" onOpen={(topic) => openHelp(topic)} />
          <h2 id="year-checks-title">{tx('yeChecks', { year: year.label })}</h2>
          <p className="muted">{t.yeIntro}</p>
          {checks === null ? (
            <p className="muted" aria-busy="true">
              {t.loading}
            </p>
          ) : (
            <ChecksList
              checks={checks}
              year={year}
              nextLabel={next.year.label}
              nextClosed={nextClosed}
              entries={held?.books.vouchers.filter((v) => !v.void).length ?? 0}
              busy={busy}
              mayBackUp={mayBackUp}
              onBackUp={() => void backup.start()}
              backingUp={backup.busy}
            />
          )}
          <div className="close-foot">
            <p className="muted">{checks?.allPass && !nextClosed ? t.closeHintReady : t.closeHintWait}</p>
            <BusyButton
              busy={busy}
              kind="primary"
              disabled={!checks?.allPass || nextClosed || !mayAct}
              onClick={() => void openClose()}
            >
              {t.closeYear}
            </BusyButton>
          </div>
        </section>
        <section className="card year-card" aria-labelledby="year-what-title">
          <h2 id="year-what-title">{t.yeWhat}</h2>
          <ol className="year-what">
            <li>{tx('ye1', { year: year.label })}</li>
            <li>{tx('ye2', { next: next.year.label })}</li>
            <li>{t.ye3}</li>
            <li>{t.ye4}</li>
            <li>{t.ye5}</li>
          </ol>
        </section>
      </div>
      <AuditPackCard year={year} held={held} />
      {earlierCard}
      {dialog === 'close' && held ? (
        <CloseYearDialog
          year={year}
          next={next.year}
          nextExists={next.stored !== null}
          changes={changes}
          accounts={held.books.accounts}
          today={today}
          busy={busy}
          onCancel={closeDialog}
          onConfirm={() => void confirmClose()}
        />
      ) : null}
    </section>
  );
}

function ChecksList({
  checks,
  year,
  nextLabel,
  nextClosed,
  entries,
  busy,
  mayBackUp,
  onBackUp,
  backingUp,
}: {
  checks: CloseChecks;
  year: YearRecord;
  nextLabel: string;
  nextClosed: boolean;
  entries: number;
  busy: boolean;
  mayBackUp: boolean;
  onBackUp: () => void;
  backingUp: boolean;
}) {
  const { t, tx, go } = useApp();
  const names = { year: year.label, next: nextLabel };
  return (
    <ul className="checks">
      {nextClosed ? (
        <Check ok={false} title={tx('yeNextClosedTitle', names)} text={tx('yeNextClosedText', names)} />
      ) : null}
      {checks.trialBalance.ok ? (
        <Check ok title={t.tbOkTitle} text={t.yeTbOk} />
      ) : (
        <Check
          ok={false}
          title={t.tbBadTitle}
          text={tx('yeTbBad', { amount: formatAmount(Math.abs(checks.trialBalance.difference)) })}
          action={
            <BusyButton busy={busy} className="small" onClick={() => go('stmt')}>
              {t.yeTbAct}
            </BusyButton>
          }
        />
      )}
      {checks.dates.ok ? (
        <Check
          ok
          title={t.yeDatesTitle}
          text={tx('yeDatesOk', { n: entries, start: displayDate(year.start), end: displayDate(year.end) })}
        />
      ) : (
        <Check
          ok={false}
          title={t.datesBadTitle}
          text={tx('yeDatesBad', { n: checks.dates.outside })}
          action={
            <BusyButton busy={busy} className="small" onClick={() => go('day')}>
              {t.viewAll}
            </BusyButton>
          }
        />
      )}
      <Check
        ok={checks.backup.ok}
        title={t.yeBackupTitle}
        text={
          checks.backup.ok && checks.backup.at
            ? tx('yeBackupOk', { time: checks.backup.at.slice(11, 16) })
            : t.yeBackupBad
        }
        action={
          !checks.backup.ok && mayBackUp ? (
            <BusyButton busy={busy} className="small" onClick={onBackUp}>
              {backingUp ? t.backupBusy : t.yeBackupAct}
            </BusyButton>
          ) : undefined
        }
      />
    </ul>
  );
}
