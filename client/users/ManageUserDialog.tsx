// The manage dialog of a user: each action a button with a line that says what it does, a refusal said
// inside the dialog, and Close. The Users tab offers the access actions too; the home does not.
import { useId } from 'react';
import { BusyButton } from '../controls/BusyButton';
import { Dialog } from '../controls/Dialog';
import type { TextKey } from '../text/catalogue';
import { useApp } from '../state/app';
import type { ManageAction } from './userLists';

const actionText: Readonly<Record<ManageAction, { label: TextKey; hint: TextKey }>> = {
  endWait: { label: 'mEndWait', hint: 'mEndWaitHint' },
  resetPin: { label: 'resetPin', hint: 'mResetPinHint' },
  removeAccess: { label: 'mRemoveAccess', hint: 'mRemoveAccessHint' },
  giveAccess: { label: 'mGiveAccess', hint: 'mGiveAccessHint' },
  makeInactive: { label: 'mMakeInactive', hint: 'mActiveHint' },
  makeActive: { label: 'mMakeActive', hint: 'mActiveHint' },
};

export function ManageUserDialog({
  name,
  actions,
  busy,
  failure,
  onAction,
  onClose,
}: {
  name: string;
  actions: readonly ManageAction[];
  busy: boolean;
  failure: string | null;
  onAction: (action: ManageAction) => void;
  onClose: () => void;
}) {
  const { t, tx } = useApp();
  const id = useId();
  const close = () => {
    if (!busy) onClose();
  };
  return (
    <Dialog labelledBy={`${id}-title`} className="manage-dialog" onEscape={close} onBackdrop={close}>
      <header className="dialog-head">
        <h2 id={`${id}-title`}>{tx('manageUserTitle', { name })}</h2>
      </header>
      <div className="dialog-body">
        <ul className="manage-actions">
          {actions.map((action) => (
            <li key={action}>
              <BusyButton
                busy={busy}
                kind={action === 'makeInactive' || action === 'removeAccess' ? 'danger-quiet' : 'plain'}
                aria-describedby={`${id}-${action}`}
                onClick={() => onAction(action)}
              >
                {t[actionText[action].label]}
              </BusyButton>
              <p id={`${id}-${action}`} className="muted">
                {tx(actionText[action].hint, { name })}
              </p>
            </li>
          ))}
        </ul>
      </div>
      {failure ? (
        <p className="dialog-failure" role="alert">
          {failure}
        </p>
      ) : null}
      <footer className="dialog-foot">
        <BusyButton busy={busy} onClick={close}>
          {t.closeDialog}
        </BusyButton>
      </footer>
    </Dialog>
  );
}
