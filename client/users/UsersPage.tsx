// The users page of the all-organisations home: the users as cards or as the table "Who can open each
// organisation", changing a role or access in the viewer's admin organisations (asking first), the manage
// dialog without the access actions, adding a user for several organisations, and the permission table.
// After every change, refused or not, the page reads again; after a successful one the home also reads
// again the organisations the viewer may open.
import './users.css';
import { useState } from 'react';
import {
  accessGrid,
  adminOrganisations,
  adminSomewhere,
  type GridCell,
  type GridRow,
  nameComparer,
} from '../auth/accessGrid';
import { adminRefusalText } from '../auth/adminMessages';
import { roleTextKey } from '../auth/roles';
import type { AdminResult } from '../auth/userAdmin';
import { changeGridCell, manageUserFromHome } from '../auth/userAdminData';
import type { CellValue, HomeAction } from '../auth/userAdminHome';
import { ConfirmDialog } from '../controls/ConfirmDialog';
import type { User } from '../data/types';
import { useApp } from '../state/app';
import { organisationName } from '../state/rules';
import { useWriteRunner } from '../state/writeRunner';
import { AccessTable } from './AccessTable';
import { AddUserDialog } from './AddUserDialog';
import { ManageUserDialog } from './ManageUserDialog';
import { PermissionTable } from './PermissionTable';
import { ResetPinDialog } from './ResetPinDialog';
import { UserCards } from './UserCards';
import { type ManageAction, manageActions } from './userLists';
import { useUsersView } from './useUsersView';

type View = 'grid' | 'list';
type CellChange = { row: GridRow; cell: GridCell; value: CellValue };

const homeAction: Readonly<Record<ManageAction, HomeAction | null>> = {
  endWait: 'endWait',
  resetPin: 'resetPin',
  makeActive: 'activate',
  makeInactive: 'deactivate',
  giveAccess: null,
  removeAccess: null,
};

export function UsersPage() {
  const { t, tx, lang, user, toast, refreshOrganisations } = useApp();
  const { view, error, reload } = useUsersView();
  const runner = useWriteRunner();
  const [shown, setShown] = useState<View>('grid');
  const [managing, setManaging] = useState<User | null>(null);
  const [resetting, setResetting] = useState<User | null>(null);
  const [asking, setAsking] = useState<CellChange | null>(null);
  const [adding, setAdding] = useState(false);
  const [failure, setFailure] = useState<string | null>(null);
  const [pinError, setPinError] = useState<string | null>(null);

  const grid = view ? accessGrid(view, user.id, nameComparer(lang)) : null;
  const mayAdd = grid !== null && adminSomewhere(grid);

  /** After a change: the page reads again, and after a successful one the viewer's organisations too. */
  const after = async (ok: boolean) => {
    await reload();
    if (ok) await refreshOrganisations();
  };

  /** Runs a home action; a refusal is said where `say` puts it. Resolves the result, or null on a failure. */
  const run = async (write: () => Promise<AdminResult>, inDialog: boolean): Promise<AdminResult | null> => {
    setFailure(null);
    const outcome = await runner.run(write, { reload: false, show: inDialog ? 'inline' : 'toast' });
    return outcome?.ok ? outcome.value : null;
  };

  const manage = async (target: User, action: ManageAction) => {
    const chosen = homeAction[action];
    if (chosen === null) return;
    if (chosen === 'resetPin') {
      setManaging(null);
      setFailure(null);
      setPinError(null);
      setResetting(target);
      return;
    }
    const result = await run(() => manageUserFromHome(user.id, target.id, chosen, new Date()), true);
    if (result?.kind === 'ok') {
      const name = target.name;
      toast(
        chosen === 'endWait'
          ? tx('waitCleared', { name })
          : tx(chosen === 'activate' ? 'userActivated' : 'userDeactivated', { name }),
      );
      setManaging(null);
    } else if (result) setFailure(t[adminRefusalText(result.kind, 'home')]);
    await after(result?.kind === 'ok');
  };

  const reset = async (pin: string) => {
    if (!resetting) return;
    setPinError(null);
    const target = resetting;
    const result = await run(() => manageUserFromHome(user.id, target.id, 'resetPin', new Date(), pin), true);
    if (result?.kind === 'pinFormat') return setPinError(t.ePinFormat);
    if (result?.kind === 'ok') {
      toast(tx('pinReset', { name: target.name }));
      setResetting(null);
    } else if (result) setFailure(t[adminRefusalText(result.kind, 'home')]);
    await after(result?.kind === 'ok');
  };

  const changeCell = async () => {
    if (!asking) return;
    const { row, cell, value } = asking;
    const names = { name: cell.user.name, org: organisationName(lang, row.organisation) };
    const result = await run(() => changeGridCell(user.id, cell.user.id, row.organisation.id, value), false);
    setAsking(null);
    if (result?.kind === 'ok') {
      if (value === 'none') toast(tx('accessRemovedIn', names));
      else {
        const role = t[roleTextKey(value)];
        toast(tx(cell.role === null ? 'accessGivenIn' : 'roleChangedIn', { ...names, role }));
      }
    } else if (result) toast(t[adminRefusalText(result.kind, 'cell')]);
    await after(result?.kind === 'ok');
  };

  const openManage = (target: User) => {
    setFailure(null);
    setManaging(target);
  };
  const ask = (row: GridRow, cell: GridCell, value: CellValue) => setAsking({ row, cell, value });
  const managed = managing ? (view?.users.find((u) => u.id === managing.id) ?? managing) : null;

  return (
    <section className="users-page" aria-labelledby="users-page-title">
      <div className="page-toolbar">
        <h2 id="users-page-title" className="sr-only">
          {t.phCardUsers}
        </h2>
        <div className="segmented" role="group" aria-label={t.phView}>
          {(['grid', 'list'] as const).map((value) => (
            <button key={value} type="button" aria-pressed={shown === value} onClick={() => setShown(value)}>
              {value === 'grid' ? t.phViewGrid : t.phViewList}
            </button>
          ))}
        </div>
        <span className="toolbar-gap" />
        {mayAdd && shown === 'list' ? (
          <button type="button" className="btn primary" onClick={() => setAdding(true)}>
            {`+ ${t.phAddUser}`}
          </button>
        ) : null}
      </div>
      <p className="muted">{t.phUsersIntro}</p>

      {error && !grid ? (
        <p className="users-failure" role="alert">
          {tx('loadFailed', { error })}
        </p>
      ) : !grid || !view ? (
        <p className="muted" role="status">
          {t.loading}
        </p>
      ) : shown === 'grid' ? (
        <UserCards
          grid={grid}
          viewerId={user.id}
          waits={view.waits}
          busy={runner.busy}
          mayAdd={mayAdd}
          onCell={ask}
          onManage={openManage}
          onAdd={() => setAdding(true)}
        />
      ) : (
        <AccessTable grid={grid} viewerId={user.id} busy={runner.busy} onCell={ask} onManage={openManage} />
      )}
      <PermissionTable />

      {managed ? (
        <ManageUserDialog
          name={managed.name}
          actions={manageActions({
            waiting: (view?.waits.get(managed.id) ?? 0) > 0,
            you: managed.id === user.id,
            active: managed.active,
            access: null,
          })}
          busy={runner.busy}
          failure={failure ?? runner.failure}
          onAction={(action) => void manage(managed, action)}
          onClose={() => setManaging(null)}
        />
      ) : null}
      {resetting ? (
        <ResetPinDialog
          name={resetting.name}
          busy={runner.busy}
          pinError={pinError}
          failure={failure ?? runner.failure}
          onReset={(pin) => void reset(pin)}
          onCancel={() => setResetting(null)}
        />
      ) : null}
      {asking ? (
        <ConfirmDialog
          title={
            asking.value === 'none'
              ? tx('accessRemoveTitle', {
                  name: asking.cell.user.name,
                  org: organisationName(lang, asking.row.organisation),
                })
              : tx('roleChangeTitle', { name: asking.cell.user.name, role: t[roleTextKey(asking.value)] })
          }
          safeLabel={t.goBack}
          onSafe={() => setAsking(null)}
          confirmLabel={asking.value === 'none' ? t.removeAccess : t.roleChangeYes}
          danger={asking.value === 'none'}
          onConfirm={() => void changeCell()}
          busy={runner.busy}
        >
          <p>
            {tx(asking.value === 'none' ? 'accessRemoveBody' : 'roleChangeBodyIn', {
              org: organisationName(lang, asking.row.organisation),
            })}
          </p>
        </ConfirmDialog>
      ) : null}
      {adding && grid ? (
        <AddUserDialog
          organisations={adminOrganisations(grid)}
          onClose={() => setAdding(false)}
          onAdded={() => {
            setAdding(false);
            void after(true);
          }}
        />
      ) : null}
    </section>
  );
}
