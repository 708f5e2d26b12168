// The bar above the Day Book's table: the four tabs with their counts, the bank list (in its place
// but hidden off the bank tab), the month stepper with the whole year, the search, Print and Export.
import { useId } from 'react';
import { Tabs } from '../../controls/Tabs';
import type { Account } from '../../data/types';
import { monthsOfYear, type FinancialYear } from '../../domain/years';
import { fill, pick, type TextTable } from '../../text/catalogue';
import { accountLabel, type Language } from '../picker/accountLabel';
import type { BankChoice, DayTab } from './dayBookRows';

export const DAY_BOOK_TABS = 'daybook';

const TAB_LABEL = {
  all: 'dbTabAll',
  cash: 'dbTabCash',
  bank: 'dbTabBank',
  transfer: 'dbTabTransfer',
} as const;
const TAB_ORDER: readonly DayTab[] = ['all', 'cash', 'bank', 'transfer'];

/** The month list's value for the whole year. */
export const WHOLE_YEAR = 'all';

export interface DayBookBarProps {
  t: TextTable;
  lang: Language;
  year: FinancialYear;
  tab: DayTab;
  onTab: (tab: DayTab) => void;
  /** Null while the books load. */
  counts: Record<DayTab, number> | null;
  banks: readonly Account[];
  bank: BankChoice;
  onBank: (bank: BankChoice) => void;
  /** A month key, or WHOLE_YEAR. */
  month: string;
  onMonth: (month: string) => void;
  search: string;
  onSearch: (text: string) => void;
  canPrint: boolean;
  onPrint: () => void;
  /** Saves what Print would print as CSV; disabled while an export runs. */
  onExport: () => void;
  exporting: boolean;
}

export function DayBookBar(props: DayBookBarProps) {
  const { t, lang, year, tab, counts, banks, bank, month } = props;
  const id = useId();
  const months = monthsOfYear(year);
  const index = months.findIndex((m) => m.key === month);
  const monthName = (key: string) => {
    const number = key.slice(5, 7) as `${number}`;
    return `${t[`mf${number}` as keyof TextTable]} ${key.slice(0, 4)}`;
  };
  const step = (by: number) => {
    const next = months[index + by];
    if (next) props.onMonth(next.key);
  };

  return (
    <div className="daybook-bar">
      <Tabs
        label={t.nDay}
        idBase={DAY_BOOK_TABS}
        current={tab}
        onSelect={props.onTab}
        tabs={TAB_ORDER.map((id) => {
          const label = t[TAB_LABEL[id]];
          const n = counts?.[id];
          return n === undefined
            ? { id, label }
            : {
                id,
                label: (
                  <>
                    {label}
                    {' · '}
                    <span className="tab-count">{n}</span>
                  </>
                ),
                ariaLabel: fill(pick(n, t.dbTabCountSrOne, t.dbTabCountSr), { label, n }),
              };
        })}
      />
      <div className="daybook-tools">
        {banks.length > 0 ? (
          <span className={`inline-field bank-choice${tab === 'bank' ? '' : ' off'}`}>
            <label className="sr-only" htmlFor={`${id}-bank`}>
              {t.dbTabBank}
            </label>
            <select
              id={`${id}-bank`}
              value={String(bank)}
              onChange={(e) => props.onBank(e.target.value === 'all' ? 'all' : Number(e.target.value))}
            >
              <option value="all">{t.dbAllBanks}</option>
              {banks.map((b) => (
                <option key={b.code} value={String(b.code)}>
                  {accountLabel(b.code, b, lang)}
                </option>
              ))}
            </select>
          </span>
        ) : null}
        <span className="month-stepper">
          <button
            type="button"
            className="btn small"
            aria-label={t.monthPrev}
            title={t.monthPrev}
            disabled={index <= 0}
            onClick={() => step(-1)}
          >
            ‹
          </button>
          <label className="sr-only" htmlFor={`${id}-month`}>
            {t.month}
          </label>
          <select id={`${id}-month`} value={month} onChange={(e) => props.onMonth(e.target.value)}>
            <option value={WHOLE_YEAR}>{t.all}</option>
            {months.map((m) => (
              <option key={m.key} value={m.key}>
                {monthName(m.key)}
              </option>
            ))}
          </select>
          <button
            type="button"
            className="btn small"
            aria-label={t.monthNext}
            title={t.monthNext}
            disabled={index < 0 || index >= months.length - 1}
            onClick={() => step(1)}
          >
            ›
          </button>
        </span>
        <input
          type="search"
          className="daybook-search"
          aria-label={t.search}
          placeholder={t.search}
          value={props.search}
          onChange={(e) => props.onSearch(e.target.value)}
        />
        <span className="daybook-outputs">
          <button type="button" className="btn" disabled={!props.canPrint} onClick={props.onPrint}>
            {t.print}
          </button>
          <button
            type="button"
            className="btn"
            title={t.exportCsvHint}
            disabled={!props.canPrint || props.exporting}
            onClick={props.onExport}
          >
            {t.exportCsv}
          </button>
        </span>
      </div>
    </div>
  );
}
