// The voucher form as pure rules: the values a user types, the two lines they make, every check
// before a save (all errors at once, one code per slot), the form of a saved voucher for its edit,
// and the choices the form makes for the user (the bank when "Bank" is pressed, the number shown).
// The user never types debits and credits: a type, a mode, one or two accounts and an amount make
// the debit line and the credit line.
import type {
  Account,
  FinancialYear,
  Voucher,
  VoucherLine,
  VoucherMode,
  VoucherType,
} from '../../data/types';
import { CASH_CODE } from '../../data/types';
import { displayDate, parseDateInYear } from '../../domain/dates';
import { amountEditText, isAmountError, parseAmount } from '../../domain/money';
import { clampIntoYear, insideYear } from '../../domain/years';

/** The bank a new form starts with. */
export const DEFAULT_BANK_CODE = 302;

/** What the user has typed and chosen; every field is user text or a code. */
export interface VoucherForm {
  type: VoucherType;
  dateText: string;
  /** Ignored for a transfer. */
  mode: VoucherMode;
  bankCode: number | null;
  account: number | null;
  /** Only for a transfer: the account the money goes to (the debit account). */
  secondAccount: number | null;
  amountText: string;
  narration: string;
}

export type Slot = 'form' | 'date' | 'account' | 'secondAccount' | 'bank' | 'mode' | 'amount';

export type FormErrorCode =
  | 'notAllowed'
  | 'yearClosed'
  | 'voucherVoid'
  | 'dateInvalid'
  | 'dateOutsideYear'
  | 'accountRequired'
  | 'cashNotPickable'
  | 'accountUnknown'
  | 'accountInactive'
  | 'modeNotForTransfer'
  | 'secondAccountRequired'
  | 'sameAccounts'
  | 'noBankAccount'
  | 'bankRequired'
  | 'bankInvalid'
  | 'amountNotPositive'
  | 'amountInvalid';

export type FormErrors = Partial<Record<Slot, FormErrorCode>>;

/** The voucher a valid form saves (a new one gets its number and year at save time). */
export interface VoucherDraft {
  date: string;
  type: VoucherType;
  mode: VoucherMode | null;
  narration: string;
  /** Debit line first, then the credit line, both for the full amount. */
  lines: VoucherLine[];
}

export function newVoucherForm(type: VoucherType, year: FinancialYear, today: string): VoucherForm {
  return {
    type,
    dateText: displayDate(clampIntoYear(today, year)),
    mode: 'cash',
    bankCode: DEFAULT_BANK_CODE,
    account: null,
    secondAccount: null,
    amountText: '',
    narration: '',
  };
}

/** After a save or Clear: the accounts, the amount and the narration go; type, date, mode and bank stay. */
export function clearedForm(form: VoucherForm): VoucherForm {
  return { ...form, account: null, secondAccount: null, amountText: '', narration: '' };
}

const SLOT_OF: Partial<Record<keyof VoucherForm, Slot>> = {
  dateText: 'date',
  account: 'account',
  secondAccount: 'secondAccount',
  amountText: 'amount',
  bankCode: 'bank',
  mode: 'bank',
};

/** The errors left after a change of some values: the changed values' slots and `form` are cleared. */
export function errorsAfterChange(errors: FormErrors, change: Partial<VoucherForm>): FormErrors {
  const left: FormErrors = { ...errors };
  delete left.form;
  for (const key of Object.keys(change) as (keyof VoucherForm)[]) {
    const slot = SLOT_OF[key];
    if (slot) delete left[slot];
  }
  return left;
}

/** Choosing a receipt or payment drops the second account; a transfer keeps both. */
export function withType(form: VoucherForm, type: VoucherType): Partial<VoucherForm> {
  return type === 'transfer' ? { type } : { type, secondAccount: null };
}

const activeBanks = (accounts: readonly Account[]) =>
  accounts.filter((a) => a.group === 'bank' && a.active).sort((a, b) => a.code - b.code);

/**
 * The active bank account used by the most lines of the year's counted vouchers, the lowest code
 * on a tie; null when no active bank account is used.
 */
export function preferredBank(accounts: readonly Account[], vouchers: readonly Voucher[]): number | null {
  const banks = new Set(activeBanks(accounts).map((a) => a.code));
  if (banks.size === 0) return null;
  const counts = new Map<number, number>();
  for (const voucher of vouchers) {
    if (voucher.void) continue;
    for (const line of voucher.lines) {
      if (banks.has(line.accountCode)) counts.set(line.accountCode, (counts.get(line.accountCode) ?? 0) + 1);
    }
  }
  let best: number | null = null;
  let most = 0;
  for (const [code, count] of counts) {
    if (count > most || (count === most && best !== null && code < best)) {
      best = code;
      most = count;
    }
  }
  return best;
}

/**
 * Pressing "Bank": mode bank, and the current bank when it is an active bank account, else the
 * preferred one, else the first active bank account by code, else the current code unchanged.
 */
export function withBankMode(
  form: VoucherForm,
  accounts: readonly Account[],
  preferred: number | null,
): Partial<VoucherForm> {
  const banks = activeBanks(accounts);
  const current = banks.some((a) => a.code === form.bankCode);
  const bankCode = current ? form.bankCode : (preferred ?? banks[0]?.code ?? form.bankCode);
  return { mode: 'bank', bankCode };
}

/** The bank list is replaced by the "no bank account yet" note. */
export function noBankYet(form: VoucherForm, accounts: readonly Account[]): boolean {
  const isBank = accounts.some((a) => a.code === form.bankCode && a.group === 'bank');
  return form.mode === 'bank' && activeBanks(accounts).length === 0 && !isBank;
}

/** The number a new entry will probably get: one above the largest loaded, cancelled ones included. */
export function numberShown(vouchers: readonly Voucher[]): number {
  let largest = 0;
  for (const voucher of vouchers) if (voucher.no > largest) largest = voucher.no;
  return largest + 1;
}

/** The account the first account is set against: the second account, the bank, or cash. */
function otherAccount(form: VoucherForm): number | null {
  if (form.type === 'transfer') return form.secondAccount;
  return form.mode === 'bank' ? form.bankCode : CASH_CODE;
}

/** The codes of the debit and the credit line (null where no account is chosen yet). */
export function postingAccounts(form: VoucherForm): { debit: number | null; credit: number | null } {
  const other = otherAccount(form);
  return form.type === 'payment'
    ? { debit: form.account, credit: other }
    : { debit: other, credit: form.account };
}

export type PostingNote = 'postNoteT' | 'postNoteBank' | 'postNoteCash';

export interface Preview {
  lines: { side: 'debit' | 'credit'; code: number | null; amount: number }[];
  balanced: boolean;
  note: PostingNote;
}

/** The entry preview of the form as it stands; null while the amount is not a positive figure. */
export function previewOf(form: VoucherForm): Preview | null {
  const parsed = parseAmount(form.amountText);
  const amount = isAmountError(parsed) ? 0 : parsed;
  if (amount === 0) return null;
  const { debit, credit } = postingAccounts(form);
  return {
    lines: [
      { side: 'debit', code: debit, amount },
      { side: 'credit', code: credit, amount },
    ],
    balanced: true,
    note: form.type === 'transfer' ? 'postNoteT' : form.mode === 'bank' ? 'postNoteBank' : 'postNoteCash',
  };
}

/** The preview of a saved voucher's own lines, however many it has. */
export function previewOfLines(voucher: Voucher): Preview {
  let debits = 0;
  let credits = 0;
  const lines = voucher.lines.map((l) => {
    debits += l.debit;
    credits += l.credit;
    return l.debit > 0
      ? { side: 'debit' as const, code: l.accountCode, amount: l.debit }
      : { side: 'credit' as const, code: l.accountCode, amount: l.credit };
  });
  return {
    lines,
    balanced: debits === credits && debits > 0,
    note:
      voucher.type === 'transfer' ? 'postNoteT' : voucher.mode === 'bank' ? 'postNoteBank' : 'postNoteCash',
  };
}

export interface CheckContext {
  /** The role may create vouchers. */
  mayCreate: boolean;
  yearClosed: boolean;
  year: FinancialYear;
  accounts: readonly Account[];
}

/** The checks of one picked account, first failure only. */
function accountCheck(
  code: number | null,
  byCode: ReadonlyMap<number, Account>,
  required: 'accountRequired' | 'secondAccountRequired',
): FormErrorCode | null {
  if (code === null) return required;
  if (code === CASH_CODE) return 'cashNotPickable';
  const account = byCode.get(code);
  if (!account) return 'accountUnknown';
  if (!account.active) return 'accountInactive';
  return null;
}

/**
 * Every check of the form at once; where two checks write one slot the later wins. The draft is
 * given only when no slot holds an error.
 */
export function checkVoucherForm(
  form: VoucherForm,
  context: CheckContext,
): { errors: FormErrors; draft: VoucherDraft | null } {
  const errors: FormErrors = {};
  const byCode = new Map(context.accounts.map((a) => [a.code, a]));

  if (!context.mayCreate) errors.form = 'notAllowed';
  else if (context.yearClosed) errors.form = 'yearClosed';

  const date = parseDateInYear(form.dateText, context.year);
  if (date === null) errors.date = 'dateInvalid';
  else if (!insideYear(date, context.year)) errors.date = 'dateOutsideYear';

  const first = accountCheck(form.account, byCode, 'accountRequired');
  if (first) errors.account = first;

  // A transfer has no mode: the form's mode toggles are not shown for it.
  const mode: VoucherMode | null = form.type === 'transfer' ? null : form.mode;
  if (form.type === 'transfer') {
    const second = accountCheck(form.secondAccount, byCode, 'secondAccountRequired');
    if (second) errors.secondAccount = second;
    else if (form.secondAccount === form.account) errors.secondAccount = 'sameAccounts';
  } else if (mode === 'bank') {
    const bank = form.bankCode === null ? undefined : byCode.get(form.bankCode);
    const anyActiveBank = context.accounts.some((a) => a.group === 'bank' && a.active);
    if (!anyActiveBank && bank?.group !== 'bank') errors.bank = 'noBankAccount';
    else if (form.bankCode === null) errors.bank = 'bankRequired';
    else if (!bank || bank.group !== 'bank' || !bank.active) errors.bank = 'bankInvalid';
    if (!errors.bank && form.bankCode === form.account) errors.account = 'sameAccounts';
  } else if (mode !== 'cash') {
    errors.mode = 'bankRequired';
  }

  const amount = parseAmount(form.amountText);
  if (amount === 'empty' || amount === 0) errors.amount = 'amountNotPositive';
  else if (isAmountError(amount)) errors.amount = 'amountInvalid';

  if (Object.keys(errors).length > 0 || date === null || isAmountError(amount))
    return { errors, draft: null };
  const { debit, credit } = postingAccounts(form);
  return {
    errors,
    draft: {
      date,
      type: form.type,
      mode,
      narration: form.narration.trim(),
      lines: [
        { accountCode: debit as number, debit: amount, credit: 0 },
        { accountCode: credit as number, debit: 0, credit: amount },
      ],
    },
  };
}

/** The form of a saved two-line voucher, for its edit dialog. */
export function formOfVoucher(voucher: Voucher): VoucherForm {
  const lines = voucher.lines;
  const debitLine = lines.find((l) => l.debit > 0) ?? lines[0];
  const creditLine = lines.find((l) => l.credit > 0) ?? lines[1];
  const base = {
    type: voucher.type,
    dateText: displayDate(voucher.date),
    narration: voucher.narration,
    amountText: amountEditText(debitLine?.debit ?? 0),
  };
  if (voucher.type === 'transfer') {
    return {
      ...base,
      mode: 'cash',
      bankCode: DEFAULT_BANK_CODE,
      account: creditLine?.accountCode ?? null,
      secondAccount: debitLine?.accountCode ?? null,
    };
  }
  const mode: VoucherMode = voucher.mode ?? 'cash';
  const mine = voucher.type === 'payment' ? debitLine : creditLine;
  const other = voucher.type === 'payment' ? creditLine : debitLine;
  return {
    ...base,
    mode,
    bankCode: mode === 'bank' ? (other?.accountCode ?? null) : DEFAULT_BANK_CODE,
    account: mine?.accountCode ?? null,
    secondAccount: null,
  };
}

/** The draft saves the voucher exactly as it is stored: same date, type, mode, narration and lines in order. */
export function sameAsStored(voucher: Voucher, draft: VoucherDraft): boolean {
  return (
    draft.date === voucher.date &&
    draft.type === voucher.type &&
    draft.mode === voucher.mode &&
    draft.narration === voucher.narration &&
    draft.lines.length === voucher.lines.length &&
    draft.lines.every((l, i) => {
      const s = voucher.lines[i];
      return (
        s !== undefined && l.accountCode === s.accountCode && l.debit === s.debit && l.credit === s.credit
      );
    })
  );
}

export interface CorrectionContext {
  /** The role may edit, cancel and restore vouchers. */
  mayEdit: boolean;
  yearClosed: boolean;
}

/** Why a saved voucher cannot be edited or cancelled, or null. */
export function editRefusal(
  voucher: Voucher,
  context: CorrectionContext,
): 'notAllowed' | 'yearClosed' | 'voucherVoid' | null {
  if (!context.mayEdit) return 'notAllowed';
  if (context.yearClosed) return 'yearClosed';
  return voucher.void ? 'voucherVoid' : null;
}

/** Why a voucher cannot be restored, or null. */
export function restoreRefusal(
  voucher: Voucher,
  context: CorrectionContext,
): 'notAllowed' | 'yearClosed' | 'notDeleted' | null {
  if (!context.mayEdit) return 'notAllowed';
  if (context.yearClosed) return 'yearClosed';
  return voucher.void ? null : 'notDeleted';
}

/** The shortest reason for cancelling, in characters (code points, not bytes). */
export const MIN_REASON = 5;

export function reasonCheck(reason: string): 'reasonRequired' | 'reasonTooShort' | null {
  const trimmed = reason.trim();
  if (trimmed === '') return 'reasonRequired';
  return [...trimmed].length < MIN_REASON ? 'reasonTooShort' : null;
}
