// The answer to "Delete account": why it cannot be deleted (with Deactivate offered where that is
// the way), or the question before deleting, with the safe choice focused first.
import { ConfirmDialog } from '../../controls/ConfirmDialog';
import { BusyButton } from '../../controls/BusyButton';
import { formatAmount, formatBalance } from '../../domain/money';
import type { Account } from '../../data/types';
import { fill, type TextTable } from '../../text/catalogue';
import { accountName, type Language } from '../picker/accountLabel';
import type { DeleteVerdict } from './accountChecks';

export function verdictText(t: TextTable, account: Account, verdict: DeleteVerdict): string {
  switch (verdict.kind) {
    case 'role':
      return t.accDelRole;
    case 'system':
      return t.accDelSystem;
    case 'used':
      return fill(verdict.active ? t.accDelUsed : t.accDelUsedInactive, {
        n: verdict.entries,
        years: verdict.years.join(', '),
      });
    case 'usedBalance':
      return fill(t.accDelUsedBalance, {
        n: verdict.entries,
        years: verdict.years.join(', '),
        amount: formatBalance(account, verdict.closing, 'normalSide'),
      });
    case 'opening':
      return fill(t.accDelOpening, { amount: formatAmount(Math.abs(verdict.amount)), year: verdict.year });
    case 'deletable':
      return t.accDeleteOk;
  }
}

export function DeleteAccountDialog({
  t,
  lang,
  account,
  verdict,
  busy,
  failure,
  onClose,
  onDelete,
  onDeactivate,
}: {
  t: TextTable;
  lang: Language;
  account: Account;
  verdict: DeleteVerdict;
  busy: boolean;
  failure: string | null;
  onClose: () => void;
  onDelete: () => void;
  onDeactivate: () => void;
}) {
  const deletable = verdict.kind === 'deletable';
  const title = deletable
    ? fill(t.accDeleteTitle, { code: account.code, name: accountName(account, lang) })
    : fill(t.accCannotDelete, { code: account.code });
  return (
    <ConfirmDialog
      title={title}
      safeLabel={deletable ? t.goBack : t.closeDialog}
      onSafe={onClose}
      confirmLabel={deletable ? t.accDeleteYes : undefined}
      onConfirm={deletable ? onDelete : undefined}
      danger
      busy={busy}
      failure={failure}
      extra={
        verdict.kind === 'used' && verdict.active ? (
          <BusyButton busy={busy} onClick={onDeactivate}>
            {t.deactivate}
          </BusyButton>
        ) : null
      }
    >
      <p>{verdictText(t, account, verdict)}</p>
    </ConfirmDialog>
  );
}
