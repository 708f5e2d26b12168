// The account dialog: a new account, or an existing one with Deactivate/Activate and Delete. Enter
// saves; every error shows at once under its field and the first takes the focus; the type
// warnings ask "Save anyway" first. Refusals and failures while it is open are said inside it.
import { useId, useRef, useState } from 'react';
import { BusyButton } from '../../controls/BusyButton';
import { ConfirmDialog } from '../../controls/ConfirmDialog';
import { Dialog } from '../../controls/Dialog';
import { Glyph } from '../../controls/icons';
import { useFocusFirstError } from '../../controls/initialFocus';
import { KeyForm } from '../../controls/KeyForm';
import type { Account } from '../../data/types';
import { fill } from '../../text/catalogue';
import { useApp } from '../../state/app';
import type { HeldBooks } from '../../state/yearBooksStore';
import type { WriteRunner } from '../../state/writeRunner';
import {
  type AccountErrors,
  accountFormOf,
  type AccountSave,
  checkAccount,
  fillGujarati,
  newAccountForm,
  type TypeWarning,
  typeWarnings,
  withCode,
  withGroup,
} from './accountForm';
import { AccountFormFields, codeOf } from './AccountFormFields';
import { linesFor, type ScheduleLine, scheduleLineOf, type ScheduleMap } from '../../data/scheduleLines';
import { lineChanges } from '../scheduleLines/lineWrites';
import { DeleteAccountDialog } from './DeleteAccountDialog';
import { TypeHelpDialog } from './TypeHelpDialog';
import { GROUP_LABEL } from './groups';
import { type AccountActions, useAccountActions } from './useAccountActions';

export interface AccountDialogProps {
  /** The account edited, or null for a new one. */
  account: Account | null;
  held: HeldBooks | null;
  /** The organisation's schedule lines, or null until they are read. */
  scheduleMap: ScheduleMap | null;
  runner: WriteRunner;
  mayManage: boolean;
  onClose: () => void;
}

function warningText(t: ReturnType<typeof useApp>['t'], w: TypeWarning): string {
  const type = t[GROUP_LABEL[w.group]];
  if (w.kind === 'bank') return fill(t.typeWarnBank, { type });
  if (w.kind === 'fd') return fill(t.typeWarnFd, { type });
  return fill(t.typeWarnCode, { code: w.code, expected: t[GROUP_LABEL[w.expected]], type });
}

const NO_CHOICES: ScheduleMap = new Map();

export function AccountDialog({
  account,
  held,
  scheduleMap,
  runner,
  mayManage,
  onClose,
}: AccountDialogProps) {
  const app = useApp();
  const { t, year, config } = app;
  const id = useId();
  const formRef = useRef<HTMLDivElement>(null);
  const focusFirstError = useFocusFirstError(formRef);
  const storedOpening = account ? (held?.books.openings.get(account.code) ?? 0) : 0;
  const [form, setForm] = useState(() =>
    account ? accountFormOf(account, storedOpening) : newAccountForm(),
  );
  const [errors, setErrors] = useState<AccountErrors>({});
  const [asking, setAsking] = useState<{ save: AccountSave; warnings: TypeWarning[] } | null>(null);
  const [helpOpen, setHelpOpen] = useState(false);
  // The line chosen in the list; until then the account's stored or usual line is shown.
  const [chosenLine, setChosenLine] = useState<ScheduleLine | null>(null);
  const actions: AccountActions = useAccountActions({ account, held, runner, mayManage, onDone: onClose });
  const busy = runner.busy;

  const changed = (next: typeof form) => {
    setForm(next);
    setErrors({});
    actions.clearNotice();
  };

  const lineAccount = { code: codeOf(form), group: form.group === '' ? null : form.group };
  const fits = (line: ScheduleLine | null, a: Pick<Account, 'code' | 'group'>): line is ScheduleLine =>
    line !== null && linesFor(a).includes(line);
  const shownLine = fits(chosenLine, lineAccount)
    ? chosenLine
    : scheduleLineOf(lineAccount, scheduleMap ?? NO_CHOICES);
  /** The line to write after the account: only one chosen here that changes what the books keep. */
  const lineToWrite = (chosen: AccountSave): ScheduleLine | null =>
    fits(chosenLine, chosen.account) &&
    (scheduleMap === null || lineChanges(scheduleMap, chosen.account, chosenLine))
      ? chosenLine
      : null;

  const save = () => {
    if (busy) return;
    const filled = config.englishOnly ? fillGujarati(form, account) : form;
    const outcome = checkAccount(filled, {
      mayManage,
      existing: account,
      accounts: held?.books.accounts ?? [],
      year: year ? { id: year.id, closed: year.status === 'closed' } : null,
      storedOpening,
    });
    setErrors(outcome.errors);
    if (!outcome.save) {
      focusFirstError();
      return;
    }
    const warnings = typeWarnings(outcome.save, account);
    if (warnings.length > 0) setAsking({ save: outcome.save, warnings });
    else void actions.save(outcome.save, lineToWrite(outcome.save));
  };

  const title = account ? `${t.editAcc} – ${account.code}` : t.newAcc;
  const helpLabel = fill(t.helpFor, { title: t.typeHelpTitle });
  const formError = errors.form ? t.errNotAllowed : null;
  const notice = formError ?? actions.notice ?? runner.failure;

  return (
    <Dialog
      labelledBy={`${id}-title`}
      className="account-dialog"
      onEscape={() => !busy && onClose()}
      onBackdrop={() => !busy && onClose()}
    >
      <header className="dialog-head dialog-head-tools">
        <h2 id={`${id}-title`}>{title}</h2>
        <button
          type="button"
          className="tool"
          aria-label={helpLabel}
          title={helpLabel}
          onClick={() => setHelpOpen(true)}
        >
          <Glyph name="help" />
        </button>
      </header>
      <KeyForm enter="save" onSave={save} className="dialog-form">
        <div className="dialog-body" ref={formRef}>
          <AccountFormFields
            t={t}
            form={form}
            errors={errors}
            isNew={account === null}
            englishOnly={config.englishOnly}
            year={year}
            disabled={false}
            onCode={(code) => changed(withCode(form, code))}
            onGroup={(group) => changed(withGroup(form, group, account !== null && storedOpening !== 0))}
            onChange={(change) => changed({ ...form, ...change })}
            line={shownLine}
            onLine={(line) => {
              setChosenLine(line);
              setErrors({});
              actions.clearNotice();
            }}
          />
        </div>
        {notice ? (
          <p className="dialog-failure" role="alert">
            {notice}
          </p>
        ) : null}
        <footer className="dialog-foot">
          {account ? (
            <>
              <BusyButton busy={busy} onClick={() => void actions.toggleActive()}>
                {account.active ? t.deactivate : t.activate}
              </BusyButton>
              <BusyButton busy={busy} kind="danger-quiet" onClick={() => void actions.askDelete()}>
                {t.accDelete}
              </BusyButton>
            </>
          ) : null}
          <span className="spacer" />
          <BusyButton busy={busy} onClick={onClose}>
            {t.cancel}
          </BusyButton>
          <BusyButton busy={busy} kind="primary" onClick={save}>
            {t.save}
          </BusyButton>
        </footer>
      </KeyForm>

      {asking ? (
        <ConfirmDialog
          title={t.typeWarnTitle}
          safeLabel={t.goBack}
          onSafe={() => setAsking(null)}
          confirmLabel={t.typeWarnSave}
          onConfirm={() => {
            const { save: chosen } = asking;
            setAsking(null);
            void actions.save(chosen, lineToWrite(chosen));
          }}
        >
          <ul className="type-warnings">
            {asking.warnings.map((w) => (
              <li key={w.kind}>{warningText(t, w)}</li>
            ))}
          </ul>
        </ConfirmDialog>
      ) : null}
      {account && actions.deleting ? (
        <DeleteAccountDialog
          t={t}
          lang={app.lang}
          account={account}
          verdict={actions.deleting}
          busy={runner.busy}
          failure={actions.notice ?? runner.failure}
          onClose={actions.closeDelete}
          onDelete={() => void actions.confirmDelete()}
          onDeactivate={() => void actions.toggleActive()}
        />
      ) : null}
      {helpOpen ? (
        <TypeHelpDialog
          t={t}
          chosen={form.group === '' ? null : form.group}
          onClose={() => setHelpOpen(false)}
        />
      ) : null}
    </Dialog>
  );
}
