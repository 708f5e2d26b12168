// The Day Book's two tables (a book: money in and out with the running balance; a list: debit and
// credit accounts with the amount, and on "All entries" the cash and bank balances) and the stat
// strip over them. Cancelled rows, shown only while the organisation shows them, are drawn faint
// and struck through, with their reason in place of the narration.
import type { ReactNode } from 'react';
import { type Column, Table } from '../../controls/Table';
import type { PageSpan } from '../../domain/paging';
import { displayDate } from '../../domain/dates';
import { formatAmount } from '../../domain/money';
import type { Voucher } from '../../data/types';
import { fill, type TextTable } from '../../text/catalogue';
import { accountLabel, accountName } from '../picker/accountLabel';
import {
  amountSign,
  type BookEntry,
  creditCodes,
  debitCodes,
  type BookFigures,
  type ListEntry,
  type ListFigures,
} from './dayBookRows';
import { bookNarration, listNarration, type Names } from './dayBookSearch';

const blankIfZero = (_: unknown, paise: number) =>
  paise === 0 ? '' : formatAmount(paise, { symbol: false });

function NameAndNarration({
  t,
  voucher,
  name,
  narration,
}: {
  t: TextTable;
  voucher: Voucher;
  name: ReactNode;
  narration: string;
}) {
  const shown =
    voucher.void && voucher.voidReason ? fill(t.voidedBecause, { reason: voucher.voidReason }) : narration;
  return (
    <>
      <span className="cell-name">
        <span className="struck">{name}</span>
        {voucher.void ? (
          <>
            {' '}
            <span className="badge-void">{t.voidBadge}</span>
          </>
        ) : null}
      </span>
      {shown !== '' ? <span className="cell-narration">{shown}</span> : null}
    </>
  );
}

function editColumn<R>(
  t: TextTable,
  voucherOf: (row: R) => Voucher,
  onEdit: (v: Voucher) => void,
): Column<R> {
  return {
    id: 'edit',
    header: t.uActions,
    headerHidden: true,
    className: 'edit-cell',
    cell: (row) => {
      const voucher = voucherOf(row);
      return (
        <button
          type="button"
          className="btn small"
          aria-label={fill(t.editVoucher, { no: voucher.no })}
          onClick={(event) => {
            event.stopPropagation();
            onEdit(voucher);
          }}
        >
          {t.edit}
        </button>
      );
    },
  };
}

const common = <R extends { sr: number; voucher: Voucher }>(t: TextTable): Column<R>[] => [
  { id: 'sr', header: t.sr, cell: (r) => r.sr, className: 'sr struck' },
  { id: 'date', header: t.date, cell: (r) => displayDate(r.voucher.date), className: 'nowrap struck' },
  { id: 'vno', header: t.vno, rowHeader: true, cell: (r) => r.voucher.no, className: 'vno struck' },
];

export interface TableBase<R> {
  t: TextTable;
  names: Names;
  rows: readonly R[] | null;
  span: PageSpan;
  failure: string | null;
  onEdit: ((voucher: Voucher) => void) | null;
}

export function BookTable({ allBanks, ...p }: TableBase<BookEntry> & { allBanks: boolean }) {
  const { t, names } = p;
  const columns: Column<BookEntry>[] = [
    ...common<BookEntry>(t),
    { id: 'code', header: t.code, cell: (r) => r.counterCode ?? '', className: 'code struck' },
    {
      id: 'account',
      header: `${t.account} / ${t.narr}`,
      className: 'account-cell',
      cell: (r) => {
        const counter = r.counterCode === undefined ? undefined : names.accounts.get(r.counterCode);
        const name = counter ? accountName(counter, names.lang) : (r.counterCode ?? '');
        return <NameAndNarration t={t} voucher={r.voucher} name={name} narration={bookNarration(r, names)} />;
      },
    },
    {
      id: 'in',
      header: fill(t.inRupees, { label: t.crIn }),
      amount: (r) => r.in,
      amountText: blankIfZero,
      className: 'money-in struck',
    },
    {
      id: 'out',
      header: fill(t.inRupees, { label: t.drOut }),
      amount: (r) => r.out,
      amountText: blankIfZero,
      className: 'money-out struck',
    },
    {
      id: 'balance',
      header: fill(t.inRupees, { label: allBanks ? t.dbAllBanks : t.balance }),
      amount: (r) => r.balance,
      className: 'balance',
    },
  ];
  if (p.onEdit) columns.push(editColumn(t, (r) => r.voucher, p.onEdit));
  return <DayTable {...p} columns={columns} />;
}

export function ListTable({
  withBalances,
  withBank,
  ...p
}: TableBase<ListEntry> & { withBalances: boolean; withBank: boolean }) {
  const { t, names } = p;
  const labels = (codes: number[]) =>
    codes.map((code) => accountLabel(code, names.accounts.get(code), names.lang)).join(', ');
  const columns: Column<ListEntry>[] = [
    ...common<ListEntry>(t),
    {
      id: 'debit',
      header: t.dbDebitAcc,
      className: 'account-cell',
      cell: (r) => (
        <span className="cell-name">
          <span className="struck">{labels(debitCodes(r.voucher))}</span>
          {r.voucher.void ? (
            <>
              {' '}
              <span className="badge-void">{t.voidBadge}</span>
            </>
          ) : null}
        </span>
      ),
    },
    {
      id: 'credit',
      header: t.dbCreditAcc,
      className: 'account-cell struck',
      cell: (r) => labels(creditCodes(r.voucher)),
    },
    {
      id: 'narration',
      header: t.narr,
      className: 'narration-cell',
      cell: (r) => (
        <span className="cell-narration">
          {r.voucher.void && r.voucher.voidReason
            ? fill(t.voidedBecause, { reason: r.voucher.voidReason })
            : listNarration(r, names)}
        </span>
      ),
    },
    {
      id: 'amount',
      header: fill(t.inRupees, { label: t.amount }),
      amount: (r) => r.amount,
      className: 'struck signed',
      amountText: (r, paise) => {
        const sign = amountSign(r);
        const text = formatAmount(paise, { symbol: false });
        return sign === 'in' ? `+ ${text}` : sign === 'out' ? `− ${text}` : text;
      },
    },
  ];
  if (withBalances) {
    columns.push({
      id: 'cash',
      header: fill(t.inRupees, { label: withBank ? t.dbCashInHand : t.balance }),
      amount: (r) => r.cash,
      className: 'balance',
    });
    if (withBank) {
      columns.push({
        id: 'bank',
        header: fill(t.inRupees, { label: t.dbInBanks }),
        amount: (r) => r.bank,
        className: 'balance',
      });
    }
  }
  if (p.onEdit) columns.push(editColumn(t, (r) => r.voucher, p.onEdit));
  return (
    <DayTable
      {...p}
      columns={columns}
      rowClass={(r) => {
        const sign = amountSign(r);
        return sign === 'in' ? 'sign-in' : sign === 'out' ? 'sign-out' : undefined;
      }}
    />
  );
}

function DayTable<R extends { sr: number; voucher: Voucher }>({
  t,
  rows,
  span,
  failure,
  onEdit,
  columns,
  rowClass,
}: TableBase<R> & { columns: Column<R>[]; rowClass?: (row: R) => string | undefined }) {
  return (
    <Table
      label={t.nDay}
      columns={columns}
      rows={rows}
      rowKey={(r) => r.voucher.id}
      span={span}
      loadingText={t.loading}
      emptyText={t.noEntries}
      failureText={failure}
      onRowClick={onEdit ? (r) => onEdit(r.voucher) : undefined}
      rowClassName={(r) => [r.voucher.void ? 'void' : '', rowClass?.(r) ?? ''].join(' ').trim() || undefined}
      className="daybook-table"
    />
  );
}

interface Stat {
  label: string;
  value: string;
  negative?: boolean;
}

function Strip({ stats }: { stats: readonly Stat[] }) {
  return (
    <dl className="stat-strip">
      {stats.map((s) => (
        <div key={s.label} className={`stat${s.negative ? ' negative' : ''}`}>
          <dt>{s.label}</dt>
          <dd>{s.value}</dd>
        </div>
      ))}
    </dl>
  );
}

export function BookStats({ t, figures }: { t: TextTable; figures: BookFigures | null }) {
  if (figures === null) return <Strip stats={[{ label: t.loading, value: '…' }]} />;
  return (
    <Strip
      stats={[
        { label: t.opening, value: formatAmount(figures.opening), negative: figures.opening < 0 },
        { label: t.dbMoneyIn, value: formatAmount(figures.totalIn) },
        { label: t.dbMoneyOut, value: formatAmount(figures.totalOut) },
        { label: t.closing, value: formatAmount(figures.closing), negative: figures.closing < 0 },
      ]}
    />
  );
}

export function ListStats({ t, figures }: { t: TextTable; figures: ListFigures | null }) {
  if (figures === null) return <Strip stats={[{ label: t.loading, value: '…' }]} />;
  return (
    <Strip
      stats={[
        { label: t.dbEntries, value: String(figures.count) },
        { label: t.dbReceipts, value: formatAmount(figures.receipts) },
        { label: t.dbPayments, value: formatAmount(figures.payments) },
        ...(figures.ownMoney > 0 ? [{ label: t.dbOwnMoney, value: formatAmount(figures.ownMoney) }] : []),
        { label: t.dbTransfers, value: formatAmount(figures.transfers) },
      ]}
    />
  );
}
