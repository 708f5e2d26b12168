// The small cards of figures: today (or the last day with entries), cash and banks, and the year with
// its comparison to the same period of the previous year.
import type { Position } from '../../../data/position';
import type { Account } from '../../../data/types';
import { displayDate } from '../../../domain/dates';
import { formatAmount } from '../../../domain/money';
import { useApp } from '../../../state/app';
import { fill, type TextKey, pick } from '../../../text/catalogue';
import { accountName, type Comparison, type InOut, type TodayFigures } from '../homeFigures';

export function Money({ paise, className }: { paise: number; className?: string }) {
  return (
    <span className={[paise < 0 ? 'negative' : '', className ?? ''].join(' ').trim() || undefined}>
      {formatAmount(paise)}
    </span>
  );
}

/** dd-mm of an ISO date. */
const dayMonth = (iso: string) => `${iso.slice(8, 10)}-${iso.slice(5, 7)}`;

export function todayTitle(t: Record<TextKey, string>, figures: TodayFigures, yearLabel: string): string {
  if (figures.kind === 'noEntries') return yearLabel;
  return `${figures.kind === 'today' ? t.todayTitle : t.todayLastDay} · ${displayDate(figures.day)}`;
}

export function TodayBody({
  figures,
  before,
}: {
  figures: TodayFigures;
  /** The previous month's same span, when it can be read. */
  before: ({ from: string; to: string } & InOut) | null;
}) {
  const { t } = useApp();
  if (figures.kind === 'noEntries') return <p className="muted">{t.todayNoneYear}</p>;
  const month = figures.month;
  return (
    <>
      <dl className="figure-list">
        <dt>{t.todayReceived}</dt>
        <dd>
          <Money paise={figures.received} />
        </dd>
        <dt>{t.todayPaid}</dt>
        <dd>
          <Money paise={figures.paid} />
        </dd>
        <dt>{t.todayCash}</dt>
        <dd>
          <Money paise={figures.cash} />
        </dd>
      </dl>
      {!figures.yearHasEntries ? (
        <p className="small-note">{t.todayNoneYear}</p>
      ) : !figures.hasEntries ? (
        <p className="small-note">{t.todayNone}</p>
      ) : null}
      {month ? (
        <div className="month-so-far">
          <p className="month-title">
            {fill(t.dashMonthSoFar, { month: t[`mf${month.key.slice(5, 7)}` as TextKey] })}
          </p>
          <dl className="figure-list">
            <dt>{t.dashMonthIn}</dt>
            <dd>
              <Money paise={month.received} />
            </dd>
            <dt>{t.dashMonthOut}</dt>
            <dd>
              <Money paise={month.paid} />
            </dd>
          </dl>
          {before ? (
            <p className="small-note">
              {fill(t.dashMonthBefore, {
                from: dayMonth(before.from),
                to: dayMonth(before.to),
                in: formatAmount(before.received),
                out: formatAmount(before.paid),
              })}
            </p>
          ) : null}
        </div>
      ) : null}
    </>
  );
}

const SHOWN_BANKS = 4;

export function CashBody({
  position,
  accounts,
}: {
  position: Position;
  accounts: ReadonlyMap<number, Account>;
}) {
  const { t, lang, go } = useApp();
  const shown = position.banks.slice(0, SHOWN_BANKS);
  const more = position.banks.length - shown.length;
  return (
    <>
      <p className="muted">{t.cashInHand}</p>
      <p className="big-figure">
        <Money paise={position.cash} />
      </p>
      <p className="small-note">{`${t.asOn} ${displayDate(position.asOn)}`}</p>
      {position.laterEntries > 0 ? (
        <p className="small-note">
          {fill(pick(position.laterEntries, t.cashLaterEntriesOne, t.cashLaterEntries), {
            n: position.laterEntries,
            date: displayDate(position.asOn),
          })}
        </p>
      ) : null}
      {position.banks.length === 0 ? (
        <>
          <p className="small-note">{t.noBankYet}</p>
          <button type="button" className="link-button" onClick={() => go('acc')}>
            {t.openAccounts}
          </button>
        </>
      ) : (
        <dl className="figure-list banks">
          <dt className="banks-total">{t.banksTotal}</dt>
          <dd className="banks-total">
            <Money paise={position.bankTotal} />
          </dd>
          {shown.map((bank) => {
            const account = accounts.get(bank.code);
            return [
              <dt key={`n${bank.code}`}>{account ? accountName(account, lang) : String(bank.code)}</dt>,
              <dd key={`a${bank.code}`}>
                <Money paise={bank.closing} />
              </dd>,
            ];
          })}
          {more > 0 ? (
            <dt>
              <button type="button" className="link-button" onClick={() => go('acc')}>
                {fill(t.banksMore, { n: more })}
              </button>
            </dt>
          ) : null}
        </dl>
      )}
    </>
  );
}

const comparisonKeys: Record<Comparison['kind'], [TextKey, TextKey]> = {
  new: ['dashVsNew', 'dashVsNew'],
  same: ['dashVsSame', 'dashVsSame'],
  up: ['dashVsUp', 'dashVsUpSr'],
  down: ['dashVsDown', 'dashVsDownSr'],
  upLess: ['dashVsUpLess', 'dashVsUpLessSr'],
  downLess: ['dashVsDownLess', 'dashVsDownLessSr'],
  upOver: ['dashVsUpOver', 'dashVsUpOverSr'],
};

export function ComparisonLine({ change }: { change: Comparison | null }) {
  const { t } = useApp();
  if (change === null) return null;
  const [shown, spoken] = comparisonKeys[change.kind];
  const params = { pct: 'pct' in change ? change.pct : 0 };
  return (
    <span className={`comparison ${change.kind}`}>
      <span aria-hidden="true">{fill(t[shown], params)}</span>
      <span className="sr-only">{fill(t[spoken], params)}</span>
    </span>
  );
}

export function YearBody({
  position,
  income,
  expenses,
}: {
  position: Position;
  income: Comparison | null;
  expenses: Comparison | null;
}) {
  const { t } = useApp();
  const surplus = position.surplus;
  return (
    <>
      <dl className="figure-list year-figures">
        <dt>{t.income}</dt>
        <dd>
          <Money paise={position.income} />
        </dd>
        {income ? (
          <dd className="comparison-row">
            <ComparisonLine change={income} />
          </dd>
        ) : null}
        <dt>{t.expense}</dt>
        <dd>
          <Money paise={position.expenses} />
        </dd>
        {expenses ? (
          <dd className="comparison-row">
            <ComparisonLine change={expenses} />
          </dd>
        ) : null}
        <dt>{surplus < 0 ? t.deficit : t.surplus}</dt>
        <dd className={surplus < 0 ? 'negative' : 'ok'}>{formatAmount(Math.abs(surplus))}</dd>
      </dl>
      <p className="small-note">
        {fill(pick(position.entryCount, t.entriesWordOne, t.entriesWord), { n: position.entryCount })}
      </p>
    </>
  );
}
