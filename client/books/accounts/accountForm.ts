// The account dialog's form: its values, the group filled in from the code, the checks before a
// save (every error at once, each under its field), the type warnings, and what is written.
import { isAmountError, parseAmount, type Side, toDebitPositive, toNormalSide } from '../../domain/money';
import type { AccountFields } from '../../data/ops/accounts';
import {
  type Account,
  type AccountGroup,
  ACCOUNT_GROUPS,
  CASH_CODE,
  GENERAL_FUND_CODE,
  normalSideOf,
} from '../../data/types';
import { groupByCode } from './groups';

export interface AccountForm {
  code: string;
  /** Empty until a group is chosen or filled in. */
  group: AccountGroup | '';
  nameGu: string;
  nameEn: string;
  narrationGu: string;
  narrationEn: string;
  opening: string;
  side: Side;
  /** The user chose the group in its list: the code no longer fills it in. */
  groupChosen: boolean;
}

export function newAccountForm(): AccountForm {
  return {
    code: '',
    group: '',
    nameGu: '',
    nameEn: '',
    narrationGu: '',
    narrationEn: '',
    opening: '',
    side: 'DR',
    groupChosen: false,
  };
}

/** Two decimals always ("1500.00"), as the accounts form writes an opening. */
export function openingEditText(paise: number): string {
  const magnitude = Math.abs(paise);
  return `${Math.floor(magnitude / 100)}.${String(magnitude % 100).padStart(2, '0')}`;
}

/**
 * An existing account's form: its values, and the year's opening (normal-side) turned
 * debit-positive: its magnitude (empty when zero) and its side (the normal side when zero).
 */
export function accountFormOf(account: Account, opening: number): AccountForm {
  const debitPositive = toDebitPositive(opening, account.normalSide);
  return {
    code: String(account.code),
    group: account.group ?? '',
    nameGu: account.nameGu,
    nameEn: account.nameEn,
    narrationGu: account.narrationGu,
    narrationEn: account.narrationEn,
    opening: opening === 0 ? '' : openingEditText(debitPositive),
    side: opening === 0 ? account.normalSide : debitPositive > 0 ? 'DR' : 'CR',
    groupChosen: true,
  };
}

/** A new code typed: until a group is chosen by hand, a code of digits fills in its group and side. */
export function withCode(form: AccountForm, code: string): AccountForm {
  const next = { ...form, code };
  if (form.groupChosen || !/^\d+$/.test(code)) return next;
  const group = groupByCode(Number(code));
  return group ? { ...next, group, side: normalSideOf(group) } : next;
}

/**
 * A group chosen in the list: the code fills it in no longer, and the opening's side follows the group,
 * unless `keepSide`: an existing account with an opening keeps the side its balance is on, since a new
 * group changes where the account is listed, never its figures.
 */
export function withGroup(form: AccountForm, group: AccountGroup | '', keepSide = false): AccountForm {
  return { ...form, group, side: group && !keepSide ? normalSideOf(group) : form.side, groupChosen: true };
}

/** The groups the type list offers: all but cash, which shows only while the form's group is cash. */
export function groupsOffered(form: Pick<AccountForm, 'group'>): AccountGroup[] {
  return ACCOUNT_GROUPS.filter((g) => g !== 'cash' || form.group === 'cash');
}

/**
 * With the Gujarati fields hidden, a Gujarati name that is blank or still the account's previous
 * English name takes the English name; the narrations likewise.
 */
export function fillGujarati(form: AccountForm, previous: Account | null): AccountForm {
  const follow = (gu: string, en: string, previousEn: string | undefined) =>
    gu.trim() === '' || (previousEn !== undefined && gu === previousEn) ? en : gu;
  return {
    ...form,
    nameGu: follow(form.nameGu, form.nameEn, previous?.nameEn),
    narrationGu: follow(form.narrationGu, form.narrationEn, previous?.narrationEn),
  };
}

export type AccountErrorCode =
  | 'notAllowed'
  | 'codeRequired'
  | 'codeInvalid'
  | 'codeTaken'
  | 'groupRequired'
  | 'cashOnly1999'
  | 'systemGroup'
  | 'nameRequired'
  | 'amountInvalid'
  | 'yearClosed';

export type AccountSlot = 'form' | 'code' | 'group' | 'nameGu' | 'nameEn' | 'opening';
export type AccountErrors = Partial<Record<AccountSlot, AccountErrorCode>>;

export interface SaveContext {
  mayManage: boolean;
  /** The account edited, or null for a new one. */
  existing: Account | null;
  accounts: readonly Account[];
  /** The selected year, or null. */
  year: { id: number; closed: boolean } | null;
  /** The account's stored opening in the selected year (normal-side). */
  storedOpening: number;
}

/** What a valid form writes: the account, and its opening for the year when the year is open. */
export interface AccountSave {
  account: AccountFields;
  isNew: boolean;
  yearId: number | null;
  /** Normal-side paise. */
  openingPaise: number;
}

/** Checks the form (after fillGujarati where the Gujarati fields are hidden); every error at once. */
export function checkAccount(
  form: AccountForm,
  ctx: SaveContext,
): { errors: AccountErrors; save: AccountSave | null } {
  const errors: AccountErrors = {};
  if (!ctx.mayManage) errors.form = 'notAllowed';

  let code: number | null = ctx.existing?.code ?? null;
  if (!ctx.existing) {
    const typed = form.code.trim();
    if (typed === '') errors.code = 'codeRequired';
    else if (!/^\d+$/.test(typed) || Number(typed) < 1 || Number(typed) > 9999) errors.code = 'codeInvalid';
    else if (ctx.accounts.some((a) => a.code === Number(typed))) errors.code = 'codeTaken';
    code = /^\d+$/.test(typed) ? Number(typed) : null;
  }

  const group = form.group === '' ? null : form.group;
  if (group === null) errors.group = 'groupRequired';
  else if ((group === 'cash') !== (code === CASH_CODE) && code !== null) errors.group = 'cashOnly1999';
  else if (code === GENERAL_FUND_CODE && group !== 'capital') errors.group = 'systemGroup';

  if (form.nameGu.trim() === '') errors.nameGu = 'nameRequired';
  if (form.nameEn.trim() === '') errors.nameEn = 'nameRequired';

  let debitPositive = 0;
  if (form.opening.trim() !== '') {
    const paise = parseAmount(form.opening);
    if (isAmountError(paise)) errors.opening = 'amountInvalid';
    else debitPositive = form.side === 'DR' ? paise : -paise;
  }
  const openingPaise = group === null ? 0 : toNormalSide(debitPositive, normalSideOf(group));
  // Compared debit-positive: in normal-side terms a new group of the other side would pass an opening
  // that changed sides, and fail one that did not.
  const storedDebitPositive = toDebitPositive(
    ctx.storedOpening,
    ctx.existing?.normalSide ?? (group === null ? 'DR' : normalSideOf(group)),
  );
  if (ctx.year?.closed && group !== null && !errors.opening && debitPositive !== storedDebitPositive) {
    errors.opening = 'yearClosed';
  }

  if (Object.keys(errors).length > 0 || group === null || code === null) return { errors, save: null };
  return {
    errors,
    save: {
      account: {
        code,
        nameGu: form.nameGu.trim(),
        nameEn: form.nameEn.trim(),
        narrationGu: form.narrationGu.trim(),
        narrationEn: form.narrationEn.trim(),
        group,
      },
      isNew: ctx.existing === null,
      yearId: ctx.year && !ctx.year.closed ? ctx.year.id : null,
      openingPaise: ctx.year && !ctx.year.closed ? openingPaise : 0,
    },
  };
}

export type TypeWarning =
  | { kind: 'bank'; group: AccountGroup }
  | { kind: 'fd'; group: AccountGroup }
  | { kind: 'code'; code: number; expected: AccountGroup; group: AccountGroup };

/** Groups where a bank account or an FD would be out of place (they would miss the Dashboard). */
const WARNED_GROUPS: ReadonlySet<AccountGroup> = new Set([
  'capital',
  'funds',
  'creditors',
  'depositsReceived',
  'fixedAssets',
  'depositsPaid',
  'debtors',
  'liquid',
]);

const BANK_WORDS = /(^|[^\p{L}\p{N}])(bank|savings)(?=$|[^\p{L}\p{N}])/iu;
const BANK_GUJARATI = ['બેંક', 'બૅંક', 'બચત ખાતું', 'ચાલુ ખાતું'];
/** FD as a word, also written F.D., F. D. or F D. */
const FD_WORDS = /(^|[^\p{L}\p{N}])f(\.\s?|\s)?d(?=$|[^\p{L}\p{N}])/iu;
const FD_GUJARATI = ['એફડી', 'એફ.ડી'];

export function looksLikeBank(name: string): boolean {
  return BANK_WORDS.test(name) || BANK_GUJARATI.some((w) => name.includes(w));
}

export function looksLikeFd(name: string): boolean {
  return FD_WORDS.test(name) || FD_GUJARATI.some((w) => name.includes(w));
}

/**
 * The questions before a save: a name that looks like a bank account or an FD in a group where it
 * would not show on the Dashboard, and a code whose usual group is another. None for cash, and none
 * when an existing account keeps its group.
 */
export function typeWarnings(save: AccountSave, existing: Account | null): TypeWarning[] {
  const { group, code, nameGu, nameEn } = save.account;
  if (group === 'cash' || (existing !== null && existing.group === group)) return [];
  const warnings: TypeWarning[] = [];
  if (WARNED_GROUPS.has(group)) {
    if (looksLikeBank(nameGu) || looksLikeBank(nameEn)) warnings.push({ kind: 'bank', group });
    if (looksLikeFd(nameGu) || looksLikeFd(nameEn)) warnings.push({ kind: 'fd', group });
  }
  const expected = groupByCode(code);
  if (expected !== null && expected !== group) warnings.push({ kind: 'code', code, expected, group });
  return warnings;
}
