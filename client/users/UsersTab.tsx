// The Users tab of an organisation's settings: every user of the PC with their role here (a list to change
// it, asking first, when the PC has several organisations), the manage dialog (end a wait, reset the PIN,
// give or remove access here, make active or inactive), the recovery card, the add-user card and the
// permission table. Every action is checked again against fresh data before it writes; the table is read
// again after each, refused or not.
import './users.css';
import { useState } from 'react';
import { adminOfEveryOrganisation } from '../auth/accessFacts';
import { adminRefusalText, type AdminPlace } from '../auth/adminMessages';
import { roleTextKey, type Role } from '../auth/roles';
import type { AdminResult } from '../auth/userAdmin';
import { changeAccessInTab, endWaitInTab, resetPinInTab, setActiveInTab } from '../auth/userAdminData';
import { CardHelpButton } from '../controls/HelpDialog';
import { ConfirmDialog } from '../controls/ConfirmDialog';
import { type Column, Table } from '../controls/Table';
import { useApp } from '../state/app';
import { organisationName } from '../state/rules';
import { useMay } from '../state/useMay';
import { useWriteRunner } from '../state/writeRunner';
import { AddUserCard } from './AddUserCard';
import { ManageUserDialog } from './ManageUserDialog';
import { PermissionTable } from './PermissionTable';
import { RecoveryCard } from './RecoveryCard';
import { ResetPinDialog } from './ResetPinDialog';
import { RoleSelect } from './RoleSelect';
import { listedCount, type ManageAction, manageActions, tabUserRows, type TabUserRow } from './userLists';
import { useUsersView } from './useUsersView';

const ROLES_LOW_FIRST: readonly Role[] = ['dataEntry', 'manager', 'admin'];

export function UsersTab() {
  const { t, tx, lang, user, organisation, toast, openHelp, refreshOrganisations } = useApp();
  const mayManage = useMay('organisation.manage');
  const { view, error, reload } = useUsersView();
  const runner = useWriteRunner();
  const [managing, setManaging] = useState<TabUserRow | null>(null);
  const [resetting, setResetting] = useState<TabUserRow | null>(null);
  const [asking, setAsking] = useState<{ row: TabUserRow; role: Role } | null>(null);
  const [failure, setFailure] = useState<string | null>(null);
  const [pinError, setPinError] = useState<string | null>(null);

  if (!mayManage || organisation === null) return <p className="card">{t.errNotAllowed}</p>;
  const here = organisation.id;
  const tab = { actorId: user.id, here };
  const several = view !== null && listedCount(view) > 1;
  const rows = view ? tabUserRows(view, here, user.id, lang) : null;

  /**
   * Runs an action; a refusal is said in the open dialog (or as a toast), success as the toast given. The
   * table is read again either way. Resolves true on success.
   */
  const act = async (
    write: () => Promise<AdminResult>,
    done: string,
    place: AdminPlace,
    { inDialog, own = false }: { inDialog: boolean; own?: boolean },
  ): Promise<boolean> => {
    setFailure(null);
    const outcome = await runner.run(write, { reload: false, show: inDialog ? 'inline' : 'toast' });
    if (outcome === null) return false;
    let ok = false;
    if (outcome.ok && outcome.value.kind === 'ok') {
      toast(done);
      ok = true;
    } else if (outcome.ok && outcome.value.kind !== 'ok') {
      const text = t[adminRefusalText(outcome.value.kind, place)];
      if (inDialog) setFailure(text);
      else toast(text);
    }
    await reload();
    // The actor's own access changed: the organisations they may open are read again.
    if (ok && own) await refreshOrganisations();
    return ok;
  };

  const manage = async (row: TabUserRow, action: ManageAction) => {
    const name = row.user.name;
    const inDialog = { inDialog: true };
    let ok = false;
    switch (action) {
      case 'resetPin':
        setManaging(null);
        setFailure(null);
        setPinError(null);
        setResetting(row);
        return;
      case 'endWait':
        ok = await act(
          () => endWaitInTab(tab, row.user.id, new Date()),
          tx('waitCleared', { name }),
          'user',
          inDialog,
        );
        break;
      case 'giveAccess':
      case 'removeAccess': {
        const give = action === 'giveAccess';
        ok = await act(
          () => changeAccessInTab(tab, row.user.id, { kind: give ? 'give' : 'remove' }),
          tx(give ? 'accessGiven' : 'accessRemoved', { name }),
          'access',
          { inDialog: true, own: row.you },
        );
        break;
      }
      case 'makeActive':
      case 'makeInactive': {
        const active = action === 'makeActive';
        ok = await act(
          () => setActiveInTab(tab, row.user.id, active),
          tx(active ? 'userActivated' : 'userDeactivated', { name }),
          'user',
          inDialog,
        );
        break;
      }
    }
    if (ok) setManaging(null);
  };

  const reset = async (pin: string) => {
    if (!resetting) return;
    setPinError(null);
    const name = resetting.user.name;
    const id = resetting.user.id;
    const outcome = await runner.run(() => resetPinInTab(tab, id, pin, new Date()), {
      reload: false,
      show: 'inline',
    });
    if (!outcome?.ok) return;
    const result = outcome.value;
    if (result.kind === 'pinFormat') return setPinError(t.ePinFormat);
    if (result.kind !== 'ok') setFailure(t[adminRefusalText(result.kind, 'user')]);
    else {
      toast(tx('pinReset', { name }));
      setResetting(null);
    }
    await reload();
  };

  const changeRole = async () => {
    if (!asking) return;
    const { row, role } = asking;
    await act(
      () => changeAccessInTab(tab, row.user.id, { kind: 'role', role }),
      tx('roleChangedIn', {
        name: row.user.name,
        role: t[roleTextKey(role)],
        org: organisationName(lang, organisation),
      }),
      'access',
      { inDialog: false, own: row.you },
    );
    setAsking(null);
  };

  const columns: Column<TabUserRow>[] = [
    {
      id: 'name',
      header: t.uName,
      rowHeader: true,
      cell: (r) => (
        <>
          {r.user.name}
          {r.you ? <span className="muted">{` ${t.you}`}</span> : null}
          {r.user.mustChangePin ? <span className="user-tag">{t.mustChangeTag}</span> : null}
          {r.waitMinutes !== null ? (
            <span className="user-tag warning">{tx('waitTag', { n: r.waitMinutes })}</span>
          ) : null}
        </>
      ),
    },
    { id: 'login', header: t.uLogin, cell: (r) => r.user.login },
    {
      id: 'role',
      header: t.uRole,
      cell: (r) =>
        !several ? (
          t[roleTextKey(r.user.role)]
        ) : r.roleHere ? (
          <RoleSelect
            label={tx('roleHereFor', { name: r.user.name })}
            value={r.roleHere}
            options={ROLES_LOW_FIRST}
            disabled={runner.busy}
            onChoose={(role) => role !== 'none' && setAsking({ row: r, role })}
          />
        ) : (
          <span className="muted">{t.noAccessHere}</span>
        ),
    },
    {
      id: 'status',
      header: t.uStatus,
      cell: (r) => (r.user.active ? t.active : <span className="badge-inactive">{t.inactive}</span>),
    },
    {
      id: 'actions',
      header: t.uActions,
      headerHidden: true,
      cell: (r) => (
        <button
          type="button"
          className="btn small"
          aria-label={tx('manageUserLabel', { name: r.user.name })}
          onClick={() => {
            setFailure(null);
            setManaging(r);
          }}
        >
          {t.manageUser}
        </button>
      ),
    },
  ];

  // The dialog shows the row as it reads now, after any reload.
  const managed = managing && rows ? (rows.find((r) => r.user.id === managing.user.id) ?? managing) : null;

  return (
    <div className="users-tab">
      <section className="card users-card" aria-labelledby="users-title">
        <CardHelpButton t={t} topic="users" onOpen={(topic) => openHelp(topic)} />
        <h2 id="users-title">{t.usersTab}</h2>
        {several ? (
          <p className="muted">{tx('usersHere', { org: organisationName(lang, organisation) })}</p>
        ) : null}
        <div className="table-box">
          <div className="table-scroll" data-no-fill>
            <Table
              label={t.usersTab}
              columns={columns}
              rows={rows}
              rowKey={(r) => r.user.id}
              loadingText={t.loading}
              emptyText={t.loading}
              failureText={error ? tx('loadFailed', { error }) : null}
              rowClassName={(r) => (r.user.active ? undefined : 'inactive')}
              className="users-table"
            />
          </div>
        </div>
      </section>

      <div className="users-cards-row">
        <AddUserCard here={here} onAdded={() => void reload()} />
        <RecoveryCard
          here={here}
          exists={view?.recoveryExists ?? false}
          mayMake={view !== null && adminOfEveryOrganisation(view, user.id)}
          onMade={() => void reload()}
        />
      </div>
      <PermissionTable />

      {managed ? (
        <ManageUserDialog
          name={managed.user.name}
          actions={manageActions({
            waiting: managed.waitMinutes !== null,
            you: managed.you,
            active: managed.user.active,
            access: several ? { roleHere: managed.roleHere !== null } : null,
          })}
          busy={runner.busy}
          failure={failure ?? runner.failure}
          onAction={(action) => void manage(managed, action)}
          onClose={() => setManaging(null)}
        />
      ) : null}
      {resetting ? (
        <ResetPinDialog
          name={resetting.user.name}
          busy={runner.busy}
          pinError={pinError}
          failure={failure ?? runner.failure}
          onReset={(pin) => void reset(pin)}
          onCancel={() => setResetting(null)}
        />
      ) : null}
      {asking ? (
        <ConfirmDialog
          title={tx('roleChangeTitle', { name: asking.row.user.name, role: t[roleTextKey(asking.role)] })}
          safeLabel={t.goBack}
          onSafe={() => setAsking(null)}
          confirmLabel={t.roleChangeYes}
          onConfirm={() => void changeRole()}
          busy={runner.busy}
        >
          <p>{tx('roleChangeBody', { org: organisationName(lang, organisation) })}</p>
        </ConfirmDialog>
      ) : null}
    </div>
  );
}
