// The recovery card of the Users tab: whether a recovery code exists, and making one (replacing an old
// one asks first), for an Admin of every organisation on the PC alone. The new code is shown once, in a dialog that only Continue closes; it is kept nowhere
// but in that dialog's state, which goes when it closes.
import '../controls/gate.css';
import { useId, useState } from 'react';
import { makeRecoveryCodeInTab } from '../auth/userAdminData';
import { BusyButton } from '../controls/BusyButton';
import { ConfirmDialog } from '../controls/ConfirmDialog';
import { Dialog } from '../controls/Dialog';
import { CardHelpButton } from '../controls/HelpDialog';
import { RecoveryView } from '../controls/RecoveryView';
import { useApp } from '../state/app';
import { useWriteRunner } from '../state/writeRunner';

export function RecoveryCard({
  here,
  exists,
  mayMake,
  onMade,
}: {
  here: number;
  exists: boolean;
  /** The user is Admin of every organisation on the PC that is not archived. */
  mayMake: boolean;
  /** A code was made: the screen reads again. */
  onMade: () => void;
}) {
  const { t, user, openHelp, toast } = useApp();
  const runner = useWriteRunner();
  const [asking, setAsking] = useState(false);
  const [code, setCode] = useState<string | null>(null);
  const titleId = useId();

  const make = async () => {
    const outcome = await runner.run(() => makeRecoveryCodeInTab({ actorId: user.id, here }, new Date()), {
      reload: false,
    });
    setAsking(false);
    if (!outcome?.ok) return;
    if (outcome.value === null) toast(t.errNotAllowed);
    else setCode(outcome.value);
    onMade();
  };

  return (
    <section className="card users-card" aria-labelledby="recovery-card-title">
      <CardHelpButton t={t} topic="recoveryCard" onOpen={(topic) => openHelp(topic)} />
      <h2 id="recovery-card-title">{t.recoveryTitle}</h2>
      {exists ? <p>{t.recoveryHave}</p> : <p className="users-warning">{t.recoveryMissing}</p>}
      {mayMake ? (
        <div className="users-card-actions">
          <BusyButton
            busy={runner.busy}
            kind={exists ? 'plain' : 'primary'}
            onClick={() => (exists ? setAsking(true) : void make())}
          >
            {exists ? t.recoveryReplace : t.recoveryCreate}
          </BusyButton>
        </div>
      ) : (
        <p className="muted">{t.recoveryAdminsOnly}</p>
      )}
      {asking ? (
        <ConfirmDialog
          title={t.recoveryReplaceTitle}
          safeLabel={t.goBack}
          onSafe={() => setAsking(false)}
          confirmLabel={t.recoveryReplaceYes}
          onConfirm={() => void make()}
          busy={runner.busy}
        >
          <p>{t.recoveryReplaceBody}</p>
        </ConfirmDialog>
      ) : null}
      {code !== null ? (
        <Dialog labelledBy={titleId} className="recovery-dialog">
          <div className="dialog-body">
            <RecoveryView code={code} titleId={titleId} onContinue={() => setCode(null)} />
          </div>
        </Dialog>
      ) : null}
    </section>
  );
}
