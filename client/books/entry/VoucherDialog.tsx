// Correcting a saved voucher: the edit dialog (the voucher form with its preview; read-only when the
// user may not edit, the year is closed or the voucher is cancelled), and from it the cancel dialog
// (a reason of at least five characters) and the restore dialog. Used from the Day Book and from the
// organisation home. Every write merges the voucher read back into the shared books at once.
import { useId, useState } from 'react';
import { BusyButton } from '../../controls/BusyButton';
import { ConfirmDialog } from '../../controls/ConfirmDialog';
import { Dialog } from '../../controls/Dialog';
import { Glyph } from '../../controls/icons';
import { KeyForm } from '../../controls/KeyForm';
import type { Voucher } from '../../data/types';
import { displayDate, localTimestamp } from '../../domain/dates';
import { formatAmount } from '../../domain/money';
import { fill } from '../../text/catalogue';
import { useApp } from '../../state/app';
import { useYearBooks } from '../../state/books';
import { useMay } from '../../state/useMay';
import type { WriteRunner } from '../../state/writeRunner';
import { accountLabel } from '../picker/accountLabel';
import { EntryPreview } from './EntryPreview';
import { codeText, type VoucherCode } from './messages';
import {
  checkVoucherForm,
  editRefusal,
  errorsAfterChange,
  type FormErrors,
  formOfVoucher,
  previewOf,
  previewOfLines,
  reasonCheck,
  restoreRefusal,
  sameAsStored,
  type VoucherForm,
} from './voucherForm';
import { VoucherFormFields } from './VoucherFormFields';
import { cancelSavedVoucher, restoreSavedVoucher, saveVoucherChange, withVoucher } from './voucherWrites';

export interface VoucherDialogProps {
  /** The voucher as the books held it when the dialog opened. */
  voucher: Voucher;
  /** The write runner of the screen the dialog opens from. */
  runner: WriteRunner;
  onClose: () => void;
}

export function VoucherDialog({ voucher, runner, onClose }: VoucherDialogProps) {
  const app = useApp();
  const { t, lang, tx, year } = app;
  const id = useId();
  const { held } = useYearBooks();
  const mayEdit = useMay('voucher.editOrVoid');
  const mayCreate = useMay('voucher.create');
  const [form, setForm] = useState<VoucherForm>(() => formOfVoucher(voucher));
  const [errors, setErrors] = useState<FormErrors>({});
  const [asking, setAsking] = useState<'cancel' | 'restore' | null>(null);
  const busy = runner.busy;

  const yearClosed = year?.status === 'closed';
  const context = { mayEdit, yearClosed };
  const correctable = editRefusal(voucher, context) === null;
  // Only a voucher of two lines goes through the form (as every voucher entered here has); one
  // brought in with more is shown as it is, and can still be cancelled.
  const twoLines = voucher.lines.length === 2;
  const readOnly = !correctable || !twoLines;
  const mayRestore = restoreRefusal(voucher, context) === null;
  const accounts = held?.books.accounts ?? [];
  const text = (code: VoucherCode) => codeText(tx, code, year);

  const close = () => {
    if (busy) return;
    runner.clearFailure();
    onClose();
  };

  const change = (c: Partial<VoucherForm>) => {
    setForm((f) => ({ ...f, ...c }));
    setErrors((e) => errorsAfterChange(e, c));
    runner.clearFailure();
  };

  const save = async () => {
    if (busy || !year) return;
    const refusal = editRefusal(voucher, context);
    if (refusal) return setErrors({ form: refusal });
    const { errors: found, draft } = checkVoucherForm(form, { mayCreate, yearClosed, year, accounts });
    setErrors(found);
    if (!draft) return;
    if (sameAsStored(voucher, draft)) {
      app.toast(t.noChange);
      onClose();
      return;
    }
    const outcome = await runner.run(() => saveVoucherChange(year.id, voucher, draft), {
      show: 'inline',
      merge: (saved) => (saved ? withVoucher(saved) : null),
      reload: (saved) => saved !== null,
    });
    if (!outcome?.ok) return;
    app.toast(outcome.value ? tx('voucherUpdated', { no: voucher.no }) : t.noChange);
    onClose();
  };

  const title = readOnly ? fill(t.voucherTitle, { no: voucher.no }) : fill(t.editVoucher, { no: voucher.no });
  const helpLabel = fill(t.helpFor, { title: t.helpEditEntryTitle });
  const readOnlyLine = voucher.void
    ? fill(t.voidedInfo, {
        date: voucher.voidedAt ? displayDate(voucher.voidedAt.slice(0, 10)) : '—',
        user: voucher.voidedBy ?? '—',
        reason: voucher.voidReason ?? '—',
      })
    : yearClosed
      ? t.yearClosedReadOnly
      : null;

  return (
    <Dialog labelledBy={`${id}-title`} className="voucher-dialog" onEscape={close} onBackdrop={close}>
      <header className="dialog-head dialog-head-tools">
        <h2 id={`${id}-title`}>
          {title}
          {voucher.void ? (
            <>
              {' '}
              <span className="badge-void">{t.voidBadge}</span>
            </>
          ) : null}
        </h2>
        <button
          type="button"
          className="tool"
          aria-label={helpLabel}
          title={helpLabel}
          onClick={() => app.openHelp('editEntry')}
        >
          <Glyph name="help" />
        </button>
      </header>
      <KeyForm enter="next" saveShortcut={!readOnly} onSave={() => void save()} className="dialog-form">
        <div className="dialog-body voucher-dialog-body">
          <div className="voucher-dialog-form">
            {readOnlyLine ? <p className="read-only-line">{readOnlyLine}</p> : null}
            {year ? (
              <VoucherFormFields
                t={t}
                lang={lang}
                form={form}
                errors={errors}
                onChange={change}
                year={year}
                accounts={accounts}
                balances={held?.balances ?? new Map()}
                numberText={String(voucher.no)}
                preferredBank={null}
                disabled={readOnly}
              />
            ) : null}
            {!correctable ? null : (
              <section className="void-zone" aria-labelledby={`${id}-void`}>
                <h3 id={`${id}-void`}>{t.voidZoneTitle}</h3>
                <p>{t.voidZoneText}</p>
                <BusyButton busy={busy} kind="danger-quiet" onClick={() => setAsking('cancel')}>
                  {t.voidButton}
                </BusyButton>
              </section>
            )}
          </div>
          <EntryPreview
            t={t}
            lang={lang}
            preview={twoLines ? previewOf(form) : previewOfLines(voucher)}
            accounts={accounts}
            onHelp={(topic) => app.openHelp(topic)}
          />
        </div>
        {runner.failure && asking === null ? (
          <p className="dialog-failure" role="alert">
            {runner.failure}
          </p>
        ) : null}
        <footer className="dialog-foot">
          {readOnly ? (
            <>
              <span className="spacer" />
              {mayRestore ? (
                <BusyButton busy={busy} onClick={() => setAsking('restore')}>
                  {t.restoreEntryButton}
                </BusyButton>
              ) : null}
              <BusyButton busy={busy} autoFocus onClick={close}>
                {t.closeDialog}
              </BusyButton>
            </>
          ) : (
            <>
              <span className="keys-hint">{t.keysHint}</span>
              <span className="spacer" />
              <BusyButton busy={busy} onClick={close}>
                {t.cancel}
              </BusyButton>
              <BusyButton busy={busy} kind="primary" data-step="" onClick={() => void save()}>
                {t.save}
              </BusyButton>
            </>
          )}
        </footer>
      </KeyForm>
      {asking === 'cancel' ? (
        <CancelVoucherDialog
          voucher={voucher}
          discards={JSON.stringify(form) !== JSON.stringify(formOfVoucher(voucher))}
          runner={runner}
          refusal={editRefusal(voucher, context)}
          onBack={() => {
            runner.clearFailure();
            setAsking(null);
          }}
          onDone={onClose}
        />
      ) : null}
      {asking === 'restore' ? (
        <ConfirmDialog
          title={fill(t.restoreEntryTitle, { no: voucher.no })}
          safeLabel={t.goBack}
          onSafe={() => {
            runner.clearFailure();
            setAsking(null);
          }}
          confirmLabel={t.restoreEntryButton}
          busy={busy}
          failure={runner.failure}
          onConfirm={async () => {
            const refusal = restoreRefusal(voucher, context);
            if (refusal || !year) {
              app.toast(text(refusal ?? 'notAllowed'));
              return;
            }
            const outcome = await runner.run(() => restoreSavedVoucher(year.id, voucher), {
              show: 'inline',
              merge: (saved) => withVoucher(saved),
            });
            if (!outcome?.ok) return;
            app.toast(tx('voucherRestored', { no: voucher.no }));
            onClose();
          }}
        >
          <p>{t.restoreEntryBody}</p>
        </ConfirmDialog>
      ) : null}
    </Dialog>
  );
}

function CancelVoucherDialog({
  voucher,
  discards,
  runner,
  refusal,
  onBack,
  onDone,
}: {
  voucher: Voucher;
  discards: boolean;
  runner: WriteRunner;
  refusal: VoucherCode | null;
  onBack: () => void;
  onDone: () => void;
}) {
  const app = useApp();
  const { t, tx, lang, year } = app;
  const { held } = useYearBooks();
  const id = useId();
  const [reason, setReason] = useState('');
  const [shown, setShown] = useState<VoucherCode | null>(null);
  const check = reasonCheck(reason);
  const accounts = held?.books.accounts ?? [];
  const summary = [
    displayDate(voucher.date),
    voucher.lines
      .map((l) =>
        accountLabel(
          l.accountCode,
          accounts.find((a) => a.code === l.accountCode),
          lang,
        ),
      )
      .join(' → '),
    formatAmount(voucher.lines.reduce((sum, l) => sum + l.debit, 0)),
  ].join(' · ');

  const confirm = async () => {
    if (refusal) return setShown(refusal);
    if (check) return setShown(check);
    if (!year) return;
    const outcome = await runner.run(
      () =>
        cancelSavedVoucher(year.id, voucher, {
          reason: reason.trim(),
          userId: app.user.id,
          at: localTimestamp(),
        }),
      { show: 'inline', merge: (saved) => withVoucher(saved) },
    );
    if (!outcome?.ok) return;
    app.toast(tx('voucherVoided', { no: voucher.no }));
    onDone();
  };

  const note = shown ? codeText(tx, shown, year) : null;
  return (
    <ConfirmDialog
      title={fill(t.voidConfirmTitle, { no: voucher.no })}
      safeLabel={t.goBack}
      onSafe={onBack}
      confirmLabel={t.yesVoid}
      onConfirm={() => void confirm()}
      confirmDisabled={check !== null}
      danger
      busy={runner.busy}
      failure={runner.failure}
      className="cancel-voucher-dialog"
    >
      <p className="cancel-summary">{summary}</p>
      <p>{t.voidConfirmBody}</p>
      {discards ? <p className="cancel-discards">{t.voidDiscards}</p> : null}
      <div className={`field${note ? ' field-invalid' : ''}`}>
        <label htmlFor={`${id}-reason`}>{t.voidReason}</label>
        <input
          id={`${id}-reason`}
          value={reason}
          autoComplete="off"
          aria-invalid={note ? true : undefined}
          aria-describedby={`${id}-note`}
          onChange={(e) => {
            setReason(e.target.value);
            setShown(null);
          }}
          onKeyDown={(e) => {
            if (e.key === 'Enter') {
              e.preventDefault();
              void confirm();
            }
          }}
        />
        {note ? (
          <p className="field-error" id={`${id}-note`} role="alert">
            {note}
          </p>
        ) : (
          <p className="field-hint" id={`${id}-note`}>
            {t.voidReasonHint}
          </p>
        )}
      </div>
    </ConfirmDialog>
  );
}
