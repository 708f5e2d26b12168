// The chart of accounts: every account with its group, normal side and the selected year's opening
// and closing, a filter by group with counts, inactive accounts drawn faint; for those who manage
// accounts a row click (or its Edit button) opens the account dialog, and "+ New account" a new one.
import './accounts.css';
import { useState } from 'react';
import { type Column, Table } from '../../controls/Table';
import type { Account } from '../../data/types';
import { fill, type TextTable } from '../../text/catalogue';
import { useApp } from '../../state/app';
import { useYearBooks } from '../../state/books';
import { targetFor } from '../../state/navigation';
import { useScheduleMap } from '../../state/scheduleMap';
import { useMay } from '../../state/useMay';
import { useWriteRunner } from '../../state/writeRunner';
import { AccountDialog } from './AccountDialog';
import {
  accountRows,
  type AccountRow,
  closingText,
  type GroupFilter,
  groupCounts,
  listedAccounts,
  openingText,
} from './accountList';
import { GROUP_LABEL } from './groups';
import { ACCOUNT_GROUPS } from '../../data/types';

function NameCell({
  t,
  name,
  account,
  badge,
}: {
  t: TextTable;
  name: string;
  account: Account;
  badge: boolean;
}) {
  return (
    <>
      {name}
      {badge && !account.active ? <span className="badge-inactive">{t.inactive}</span> : null}
    </>
  );
}

export function AccountsScreen() {
  const { t, config, navTarget } = useApp();
  const view = useYearBooks();
  const mayManage = useMay('accounts.manage');
  const runner = useWriteRunner();
  const choices = useScheduleMap();
  const [filter, setFilter] = useState<GroupFilter>('all');
  const [open, setOpen] = useState<{ account: Account | null } | null>(null);
  // A navigation target asking for a new account opens its dialog once.
  const target = targetFor(navTarget, 'acc');
  const [targetSeen, setTargetSeen] = useState<object | null>(null);
  const dialog =
    open ?? (target?.newAccount && mayManage && targetSeen !== target ? { account: null } : null);
  const close = () => {
    setOpen(null);
    setTargetSeen(target);
    runner.clearFailure();
  };

  const held = view.held;
  const listed = held ? listedAccounts(held.books.accounts, config.hideInactive) : [];
  const counts = groupCounts(listed);
  const rows = held ? accountRows(listed, filter, held.balances) : null;
  const englishOnly = config.englishOnly;

  const columns: Column<AccountRow>[] = [
    { id: 'code', header: t.code, rowHeader: true, cell: (r) => r.account.code, className: 'code' },
    ...(englishOnly
      ? [
          {
            id: 'name',
            header: t.colNamePlain,
            cell: (r: AccountRow) => <NameCell t={t} name={r.account.nameEn} account={r.account} badge />,
            className: 'name',
          },
        ]
      : [
          {
            id: 'nameGu',
            header: t.colNameGu,
            cell: (r: AccountRow) => (
              <span lang="gu">
                <NameCell t={t} name={r.account.nameGu} account={r.account} badge />
              </span>
            ),
            className: 'name',
          },
          { id: 'nameEn', header: t.colNameEn, cell: (r: AccountRow) => r.account.nameEn, className: 'name' },
        ]),
    {
      id: 'group',
      header: t.group,
      cell: (r) => (r.account.group ? t[GROUP_LABEL[r.account.group]] : '–'),
    },
    { id: 'side', header: t.side, cell: (r) => r.account.normalSide, className: 'nowrap' },
    {
      id: 'opening',
      header: fill(t.inRupees, { label: t.opening }),
      amount: (r) => r.opening,
      amountText: (r) => openingText(r.account, r.opening),
    },
    {
      id: 'closing',
      header: fill(t.inRupees, { label: t.closing }),
      amount: (r) => r.closing,
      amountText: (r) => closingText(r.account, r.closing),
    },
    ...(mayManage
      ? [
          {
            id: 'edit',
            header: t.edit,
            headerHidden: true,
            cell: (r: AccountRow) => (
              <button
                type="button"
                className="btn small"
                aria-label={`${t.editAcc} – ${r.account.code}`}
                onClick={(event) => {
                  event.stopPropagation();
                  setOpen({ account: r.account });
                }}
              >
                {t.edit}
              </button>
            ),
          },
        ]
      : []),
  ];

  return (
    <section className="page accounts-page" aria-labelledby="screen-title">
      <div className="page-toolbar">
        <span className="inline-field">
          <label htmlFor="accounts-type-filter">{t.accTypeFilter}</label>
          <select
            id="accounts-type-filter"
            value={filter}
            onChange={(event) => setFilter(event.target.value as GroupFilter)}
          >
            <option value="all">{fill(t.accTypeAll, { n: counts.get('all') ?? 0 })}</option>
            {ACCOUNT_GROUPS.map((group) => (
              <option key={group} value={group}>
                {fill(t.accTypeOption, { label: t[GROUP_LABEL[group]], n: counts.get(group) ?? 0 })}
              </option>
            ))}
          </select>
        </span>
        <span className="toolbar-gap" />
        {mayManage ? (
          <button type="button" className="btn primary" onClick={() => setOpen({ account: null })}>
            {`+ ${t.newAcc}`}
          </button>
        ) : null}
      </div>
      <div className="fill-chain table-box">
        <div className="table-scroll">
          <Table
            label={t.nAcc}
            columns={columns}
            rows={rows}
            rowKey={(r) => r.account.code}
            loadingText={t.loading}
            emptyText={t.noRows}
            failureText={view.error && !held ? fill(t.loadFailed, { error: view.error }) : null}
            onRowClick={mayManage ? (r) => setOpen({ account: r.account }) : undefined}
            rowClassName={(r) => (r.account.active ? undefined : 'inactive')}
            className="accounts-table"
          />
        </div>
      </div>
      <p className="table-foot" aria-live="polite">
        {rows ? fill(t.accCount, { n: rows.length }) : null}
      </p>
      {dialog ? (
        <AccountDialog
          key={dialog.account?.code ?? 'new'}
          account={dialog.account}
          held={held}
          scheduleMap={choices.map}
          runner={runner}
          mayManage={mayManage}
          onClose={close}
        />
      ) : null}
    </section>
  );
}
