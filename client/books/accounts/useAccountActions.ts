// What the account dialog does: save (the trial-balance difference before and after, the saved
// account merged into the shared books at once, then the schedule line chosen for it), deactivate or activate (the balance checks first),
// and delete (the facts gathered, the verdict shown, gathered again before the removal). Every step
// runs through the screen's write runner; refusals are said inside the dialog.
import { useState } from 'react';
import { formatAmount, formatBalance } from '../../domain/money';
import { failureText } from '../../data/connection';
import type { ScheduleLine } from '../../data/scheduleLines';
import { type Account, normalSideOf } from '../../data/types';
import { useApp } from '../../state/app';
import type { WriteRunner } from '../../state/writeRunner';
import type { HeldBooks } from '../../state/yearBooksStore';
import { accountName } from '../picker/accountLabel';
import { writeLine } from '../scheduleLines/lineWrites';
import { deactivateFirstCheck, type DeleteVerdict, deleteVerdict } from './accountChecks';
import type { AccountSave } from './accountForm';
import {
  closedYearsHoldingOpening,
  closingAcrossYears,
  deleteAccount,
  deleteFacts,
  trialBalanceDifference,
  withActive,
  withoutAccount,
  withSavedAccount,
  writeAccount,
  writeActive,
} from './accountWrites';

export interface AccountActions {
  /** A refusal to show inside the dialog. */
  notice: string | null;
  clearNotice(): void;
  /** The verdict on deleting, while its dialog is open. */
  deleting: DeleteVerdict | null;
  closeDelete(): void;
  /** Saves the account, then the schedule line chosen for it (when there is one to write). */
  save(save: AccountSave, line: ScheduleLine | null): Promise<void>;
  toggleActive(): Promise<void>;
  askDelete(): Promise<void>;
  confirmDelete(): Promise<void>;
}

const NO_USE = { entries: 0, years: [], openings: [] };

export function useAccountActions({
  account,
  held,
  runner,
  mayManage,
  onDone,
}: {
  account: Account | null;
  held: HeldBooks | null;
  runner: WriteRunner;
  mayManage: boolean;
  onDone: () => void;
}): AccountActions {
  const { tx, lang, toast } = useApp();
  const [notice, setNotice] = useState<string | null>(null);
  const [deleting, setDeleting] = useState<DeleteVerdict | null>(null);
  const hasBalance = (a: Account, closing: number) =>
    tx('errHasBalance', { amount: formatBalance(a, closing, 'normalSide') });

  const save = async (save: AccountSave, line: ScheduleLine | null) => {
    const merged = withSavedAccount(save, account);
    const before = held ? trialBalanceDifference(held.books) : 0;
    const after = held ? trialBalanceDifference(merged(held.books)) : 0;
    const sideChanges = account !== null && normalSideOf(save.account.group) !== account.normalSide;
    // The account first; a line that then fails to be written leaves the account saved and says so.
    const outcome = await runner.run(
      async (): Promise<{ closedYears: string[] } | { lineFailure: string | null }> => {
        // A new side keeps every year's figures, which a closed year's opening cannot do.
        if (sideChanges) {
          const closedYears = await closedYearsHoldingOpening(save.account.code);
          if (closedYears.length > 0) return { closedYears };
        }
        await writeAccount(save);
        if (line === null) return { lineFailure: null };
        try {
          await writeLine(save.account, line);
          return { lineFailure: null };
        } catch (e) {
          return { lineFailure: failureText(e) };
        }
      },
      {
        show: 'inline',
        merge: (written) => ('closedYears' in written ? null : merged),
        reload: (written) => !('closedYears' in written),
      },
    );
    if (!outcome?.ok) return;
    if ('closedYears' in outcome.value)
      return setNotice(tx('errSideClosedYears', { years: outcome.value.closedYears.join(', ') }));
    const params = { code: save.account.code, name: accountName(save.account, lang) };
    if (outcome.value.lineFailure !== null)
      toast(tx('schLineNotSaved', { ...params, error: outcome.value.lineFailure }));
    else {
      toast(
        after !== before && after !== 0
          ? tx('accSavedOff', { ...params, amount: formatAmount(Math.abs(after)) })
          : tx('accSaved', params),
      );
    }
    onDone();
  };

  const toggleActive = async () => {
    if (!account) return;
    const activating = !account.active;
    setNotice(null);
    if (!mayManage) return setNotice(tx('errNotAllowed'));
    if (!activating) {
      const first = deactivateFirstCheck(account, mayManage, held?.balances.get(account.code)?.closing ?? 0);
      if (first.kind === 'system') return setNotice(tx('errSystemAccount'));
      if (first.kind === 'hasBalance') return setNotice(hasBalance(account, first.closing));
    }
    const outcome = await runner.run(
      async () => {
        // The other years are read for this account alone.
        const closing = activating ? 0 : await closingAcrossYears(account);
        if (closing === 0) await writeActive(account.code, activating);
        return closing;
      },
      {
        show: 'inline',
        reload: (closing) => closing === 0,
        merge: (closing) => (closing === 0 ? withActive(account.code, activating) : null),
      },
    );
    if (!outcome?.ok) return;
    if (outcome.value !== 0) return setNotice(hasBalance(account, outcome.value));
    toast(tx(activating ? 'accActivated' : 'accDeactivated', { code: account.code }));
    onDone();
  };

  const askDelete = async () => {
    if (!account) return;
    setNotice(null);
    const early = deleteVerdict(account, mayManage, { usage: NO_USE, closing: 0 });
    if (early.kind === 'role' || early.kind === 'system') return setDeleting(early);
    const outcome = await runner.run(() => deleteFacts(account), {
      show: 'inline',
      reload: false,
      failureText: (error) => tx('loadFailed', { error }),
    });
    if (outcome?.ok) setDeleting(deleteVerdict(account, mayManage, outcome.value));
  };

  const confirmDelete = async () => {
    if (!account) return;
    const outcome = await runner.run(
      async () => {
        const verdict = deleteVerdict(account, mayManage, await deleteFacts(account));
        if (verdict.kind !== 'deletable') return verdict;
        await deleteAccount(account.code);
        return null;
      },
      {
        show: 'inline',
        reload: (changed) => changed === null,
        merge: (changed) => (changed === null ? withoutAccount(account.code) : null),
      },
    );
    if (!outcome?.ok) return;
    if (outcome.value !== null) return setDeleting(outcome.value);
    toast(tx('accDeleted', { code: account.code }));
    onDone();
  };

  return {
    notice,
    clearNotice: () => setNotice(null),
    deleting,
    closeDelete: () => {
      setDeleting(null);
      runner.clearFailure();
    },
    save,
    toggleActive,
    askDelete,
    confirmDelete,
  };
}
