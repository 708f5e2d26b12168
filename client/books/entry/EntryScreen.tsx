// The entry screen: receipts, payments and transfers typed and saved one after another. A save
// reads the next number from the books, writes the voucher, and merges the voucher read back into
// the shared year's books at once: the toast, "Saved just now" and the new number show, and the
// first picker takes the focus, while the full reload runs behind without locking the form.
import './entry.css';
import { useEffect, useMemo, useRef, useState } from 'react';
import { BusyButton } from '../../controls/BusyButton';
import { useFocusFirstError } from '../../controls/initialFocus';
import { KeyForm } from '../../controls/KeyForm';
import type { YearRecord } from '../../data/types';
import { localTimestamp, todayIso } from '../../domain/dates';
import { formatAmount } from '../../domain/money';
import { fill } from '../../text/catalogue';
import { useApp } from '../../state/app';
import { useYearBooks } from '../../state/books';
import { targetFor } from '../../state/navigation';
import { useMay } from '../../state/useMay';
import { useWriteRunner } from '../../state/writeRunner';
import type { BooksKey, HeldBooks } from '../../state/yearBooksStore';
import { frequentAccounts } from '../picker/accountSearch';
import { EntryPreview, type SavedEntry, SavedNow } from './EntryPreview';
import {
  checkVoucherForm,
  clearedForm,
  errorsAfterChange,
  type FormErrors,
  newVoucherForm,
  numberShown,
  preferredBank,
  previewOf,
  type VoucherForm,
} from './voucherForm';
import { type VoucherFieldsHandle, VoucherFormFields } from './VoucherFormFields';
import { saveNewVoucher, withVoucher } from './voucherWrites';

/** "Saved just now" keeps this many, newest first. */
const SAVED_KEPT = 8;

interface Usage {
  frequent: readonly number[];
  preferred: number | null;
}
const NO_USAGE: Usage = { frequent: [], preferred: null };
const usage = new WeakMap<BooksKey, Usage>();

/**
 * The frequent accounts and the preferred bank of the books as read: once per read (a saved
 * voucher merged in keeps the read's key, so a save does not count a large year's lines again;
 * the reload behind it does).
 */
function usageOf(held: HeldBooks): Usage {
  let found = usage.get(held.key);
  if (!found) {
    const { accounts, vouchers } = held.books;
    found = { frequent: frequentAccounts(accounts, vouchers), preferred: preferredBank(accounts, vouchers) };
    usage.set(held.key, found);
  }
  return found;
}

export function EntryScreen() {
  const { t, year, years } = useApp();
  const view = useYearBooks();
  if (!year) {
    return (
      <section className="page entry-page" aria-labelledby="screen-title">
        <p className="page-note">{t.entryNoYear}</p>
      </section>
    );
  }
  if (!view.held && view.error) {
    return (
      <section className="page entry-page" aria-labelledby="screen-title">
        <p className="page-note failure" role="alert">
          {fill(t.loadFailed, { error: view.error })}
        </p>
      </section>
    );
  }
  const latestOpen = years
    .filter((y) => y.status === 'open')
    .sort((a, b) => (a.start < b.start ? -1 : 1))
    .at(-1);
  return (
    <EntryForm
      key={year.id}
      year={year}
      held={view.held}
      latestOpen={latestOpen && latestOpen.start > year.start ? latestOpen : null}
    />
  );
}

function EntryForm({
  year,
  held,
  latestOpen,
}: {
  year: YearRecord;
  held: HeldBooks | null;
  latestOpen: YearRecord | null;
}) {
  const app = useApp();
  const { t, lang, tx } = app;
  const mayCreate = useMay('voucher.create');
  const runner = useWriteRunner();
  const fields = useRef<VoucherFieldsHandle>(null);
  const formRef = useRef<HTMLDivElement>(null);
  const focusFirstError = useFocusFirstError(formRef);
  const [form, setForm] = useState<VoucherForm>(() =>
    newVoucherForm(targetFor(app.navTarget, 'entry')?.type ?? 'receipt', year, todayIso()),
  );
  const [errors, setErrors] = useState<FormErrors>({});
  const [saved, setSaved] = useState<SavedEntry[]>([]);
  // Raised to move the focus after the next draw to the first picker; errors take it in the drawing that shows them.
  const [focusFirst, setFocusFirst] = useState(0);

  const closed = year.status === 'closed';
  const disabled = held === null || closed;
  const books = held?.books ?? null;
  const accounts = useMemo(() => books?.accounts ?? [], [books]);
  const { frequent, preferred } = held ? usageOf(held) : NO_USAGE;
  const next = useMemo(() => (books ? numberShown(books.vouchers) : null), [books]);

  useEffect(() => {
    if (focusFirst > 0) fields.current?.focusFirst();
  }, [focusFirst]);
  // The first picker takes the focus once the form can be used.
  const ready = !disabled;
  useEffect(() => {
    if (ready) fields.current?.focusFirst();
  }, [ready]);

  const change = (c: Partial<VoucherForm>) => {
    setForm((f) => ({ ...f, ...c }));
    setErrors((e) => errorsAfterChange(e, c));
  };

  const save = async () => {
    if (runner.busy || disabled || !held) return;
    const { errors: found, draft } = checkVoucherForm(form, {
      mayCreate,
      yearClosed: closed,
      year,
      accounts: held.books.accounts,
    });
    setErrors(found);
    if (!draft) {
      focusFirstError();
      return;
    }
    const first = form.account as number;
    const outcome = await runner.run(
      () => saveNewVoucher(year.id, draft, { userId: app.user.id, at: localTimestamp() }),
      { merge: (voucher) => withVoucher(voucher) },
    );
    if (!outcome?.ok) return;
    const voucher = outcome.value;
    const amount = draft.lines[0]?.debit ?? 0;
    app.toast(tx('voucherSaved', { no: voucher.no, amount: formatAmount(amount) }));
    setSaved((list) =>
      [{ id: voucher.id, no: voucher.no, type: voucher.type, account: first, amount }, ...list].slice(
        0,
        SAVED_KEPT,
      ),
    );
    setForm((f) => clearedForm(f));
    setErrors({});
    setFocusFirst((n) => n + 1);
  };

  const clear = () => {
    setForm((f) => clearedForm(f));
    setErrors({});
    fields.current?.clearTyped();
    setFocusFirst((n) => n + 1);
  };

  // Ctrl/Cmd+S saves from anywhere on the screen (the form takes it first when it has the focus).
  const saveRef = useRef(save);
  useEffect(() => {
    saveRef.current = save;
  });
  useEffect(() => {
    const onKey = (e: KeyboardEvent) => {
      if (e.defaultPrevented || e.altKey || !(e.ctrlKey || e.metaKey) || e.key.toLowerCase() !== 's') return;
      if (document.querySelector('dialog[open]')) return;
      e.preventDefault();
      void saveRef.current();
    };
    document.addEventListener('keydown', onKey);
    return () => document.removeEventListener('keydown', onKey);
  }, []);

  const numberText = next === null ? '…' : `${next} (${t.auto})`;

  return (
    <section className="page entry-page" aria-labelledby="screen-title">
      {closed ? (
        <p className="page-alert" role="alert">
          {fill(t.entryYearClosed, { year: year.label })}
        </p>
      ) : latestOpen ? (
        <p className="page-warning" role="status">
          {fill(t.entryOlderYear, { year: year.label, latest: latestOpen.label })}
        </p>
      ) : null}
      <div className="entry-layout">
        <KeyForm enter="next" saveShortcut onSave={() => void save()} className="card entry-form">
          <div ref={formRef}>
            <VoucherFormFields
              ref={fields}
              t={t}
              lang={lang}
              form={form}
              errors={errors}
              onChange={change}
              year={year}
              accounts={accounts}
              balances={held?.balances ?? new Map()}
              numberText={numberText}
              preferredBank={preferred}
              frequent={frequent}
              disabled={disabled}
              onOpenAccounts={() => app.go('acc')}
            />
          </div>
          <div className="entry-actions">
            <span className="keys-hint">{t.keysHint}</span>
            <span className="spacer" />
            <button type="button" className="btn" disabled={disabled} onClick={clear}>
              {t.clear}
            </button>
            <BusyButton
              busy={runner.busy}
              kind="primary"
              data-step=""
              disabled={disabled}
              onClick={() => void save()}
            >
              {t.save}
            </BusyButton>
          </div>
        </KeyForm>
        <aside className="entry-side">
          <EntryPreview
            t={t}
            lang={lang}
            preview={previewOf(form)}
            accounts={accounts}
            onHelp={(topic) => app.openHelp(topic)}
          />
          <SavedNow t={t} lang={lang} saved={saved} accounts={accounts} />
        </aside>
      </div>
    </section>
  );
}
