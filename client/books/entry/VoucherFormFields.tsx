// The fields of the voucher form, shared by the entry screen and the edit dialog: the three type
// cards, the date with the voucher number and (for receipts and payments) cash or bank, the account
// picker (two for a transfer), the amount with its live echo and the narration. Step fields carry
// data-step, so that Enter moves from one to the next.
import { type Ref, useId, useImperativeHandle, useRef } from 'react';
import { DateField } from '../../controls/DateField';
import { TextField } from '../../controls/fields';
import type { Translate } from '../../controls/translate';
import type { Account, FinancialYear, VoucherType } from '../../data/types';
import { dateHintExample } from '../../domain/dates';
import { formatAmount, isAmountError, parseAmount } from '../../domain/money';
import { fill, isTextKey, type TextTable } from '../../text/catalogue';
import type { Balances } from '../../data/balances';
import { AccountPicker, type AccountPickerHandle } from '../picker/AccountPicker';
import { accountLabel, accountNarration, type Language } from '../picker/accountLabel';
import { codeText } from './messages';
import { type FormErrors, noBankYet, type VoucherForm, withBankMode, withType } from './voucherForm';

/** The catalogue as the shared controls take it. */
export function translator(t: TextTable): Translate {
  return (key, params) => {
    const source = isTextKey(key) ? t[key] : key;
    return params ? fill(source, params) : source;
  };
}

/** What a screen may ask of the fields. */
export interface VoucherFieldsHandle {
  /** The first account picker takes the focus (after a save, Clear, or opening). */
  focusFirst(): void;
  /** Both pickers forget the text typed into them. */
  clearTyped(): void;
}

export interface VoucherFormFieldsProps {
  t: TextTable;
  lang: Language;
  form: VoucherForm;
  errors: FormErrors;
  onChange: (change: Partial<VoucherForm>) => void;
  year: FinancialYear;
  accounts: readonly Account[];
  balances: Balances;
  /** The text of the number box: "12 (automatic)", "…" before loading, or an edited voucher's own. */
  numberText: string;
  /** The bank "Bank" chooses when the current one is no active bank. */
  preferredBank: number | null;
  /** Shortcuts in the first picker (the entry screen only). */
  frequent?: readonly number[];
  disabled: boolean;
  /** The link to the chart of accounts when there is no bank account yet. */
  onOpenAccounts?: () => void;
  ref?: Ref<VoucherFieldsHandle>;
}

const TYPES: readonly { type: VoucherType; title: 'tR' | 'tP' | 'tT'; sub: 'tRsub' | 'tPsub' | 'tTsub' }[] = [
  { type: 'receipt', title: 'tR', sub: 'tRsub' },
  { type: 'payment', title: 'tP', sub: 'tPsub' },
  { type: 'transfer', title: 'tT', sub: 'tTsub' },
];

const FIRST_LABEL = { receipt: 'acc1R', payment: 'acc1P', transfer: 'acc1T' } as const;

export function VoucherFormFields({
  t,
  lang,
  form,
  errors,
  onChange,
  year,
  accounts,
  balances,
  numberText,
  preferredBank,
  frequent,
  disabled,
  onOpenAccounts,
  ref,
}: VoucherFormFieldsProps) {
  const id = useId();
  const tr = translator(t);
  const first = useRef<AccountPickerHandle>(null);
  const second = useRef<AccountPickerHandle>(null);
  const amount = useRef<HTMLInputElement>(null);
  useImperativeHandle(
    ref,
    () => ({
      focusFirst: () => first.current?.focus(),
      clearTyped: () => {
        first.current?.clearText();
        second.current?.clearText();
      },
    }),
    [],
  );

  const tx = (key: keyof TextTable, params?: Record<string, string | number>) =>
    params ? fill(t[key], params) : t[key];
  const error = (slot: keyof FormErrors) => {
    const code = errors[slot];
    return code ? codeText(tx, code, year) : undefined;
  };
  const transfer = form.type === 'transfer';
  const banks = accounts.filter((a) => a.group === 'bank' && a.active).sort((a, b) => a.code - b.code);
  const firstAccount = form.account === null ? undefined : accounts.find((a) => a.code === form.account);
  const parsed = parseAmount(form.amountText);
  const echo = isAmountError(parsed) ? undefined : formatAmount(parsed);
  const cashNote = transfer ? t.transferCashHint : t.eCashNotPickable;

  return (
    <div className="voucher-fields">
      <div className="type-cards" role="group" aria-label={t.type}>
        {TYPES.map(({ type, title, sub }) => (
          <button
            key={type}
            type="button"
            className={`type-card type-${type}`}
            aria-pressed={form.type === type}
            disabled={disabled}
            onClick={() => form.type !== type && onChange(withType(form, type))}
          >
            <span className="type-card-title">{t[title]}</span>
            <span className="type-card-sub">{t[sub]}</span>
          </button>
        ))}
      </div>

      <div className="voucher-row">
        <DateField
          t={tr}
          label={t.date}
          value={form.dateText}
          onChange={(dateText) => onChange({ dateText })}
          year={year}
          hint={fill(t.dateHint, { example: dateHintExample(year) })}
          error={error('date')}
          disabled={disabled}
        />
        <div className="vno-box" role="group" aria-labelledby={`${id}-vno`}>
          <span className="field-label" id={`${id}-vno`}>
            {t.vno}
          </span>
          <span className="vno-value">{numberText}</span>
        </div>
        {transfer ? null : (
          <div className="mode-group" role="group" aria-labelledby={`${id}-mode`}>
            <span className="field-label" id={`${id}-mode`}>
              {form.type === 'receipt' ? t.modeReceipt : t.modePayment}
            </span>
            <div className="mode-row">
              <span className="toggle-pair">
                <button
                  type="button"
                  className="toggle"
                  aria-pressed={form.mode === 'cash'}
                  disabled={disabled}
                  onClick={() => form.mode !== 'cash' && onChange({ mode: 'cash' })}
                >
                  {t.cash}
                </button>
                <button
                  type="button"
                  className="toggle"
                  aria-pressed={form.mode === 'bank'}
                  disabled={disabled}
                  onClick={() => onChange(withBankMode(form, accounts, preferredBank))}
                >
                  {t.bank}
                </button>
              </span>
              {noBankYet(form, accounts) ? null : (
                <select
                  className="bank-list"
                  aria-label={t.bank}
                  data-step=""
                  value={form.mode === 'bank' ? String(form.bankCode ?? '') : ''}
                  disabled={disabled || form.mode !== 'bank'}
                  aria-invalid={errors.bank ? true : undefined}
                  aria-describedby={errors.bank ? `${id}-bank-error` : undefined}
                  onChange={(e) =>
                    onChange({ bankCode: e.target.value === '' ? null : Number(e.target.value) })
                  }
                >
                  {form.mode !== 'bank' ? <option value="">{t.bankNone}</option> : null}
                  {form.mode === 'bank' && !banks.some((b) => b.code === form.bankCode) ? (
                    <option value={String(form.bankCode ?? '')}>
                      {form.bankCode === null
                        ? t.bankNone
                        : accountLabel(
                            form.bankCode,
                            accounts.find((a) => a.code === form.bankCode),
                            lang,
                          )}
                    </option>
                  ) : null}
                  {form.mode === 'bank'
                    ? banks.map((b) => (
                        <option key={b.code} value={String(b.code)}>
                          {accountLabel(b.code, b, lang)}
                        </option>
                      ))
                    : null}
                </select>
              )}
            </div>
            {noBankYet(form, accounts) ? (
              <p className="no-bank-note">
                {t.noBankYet}{' '}
                {onOpenAccounts ? (
                  <button type="button" className="link-button" onClick={onOpenAccounts}>
                    {t.openAccounts}
                  </button>
                ) : null}
              </p>
            ) : null}
            {errors.bank ? (
              <p className="field-error" id={`${id}-bank-error`} role="alert">
                {error('bank')}
              </p>
            ) : null}
          </div>
        )}
      </div>

      <AccountPicker
        ref={first}
        t={tr}
        lang={lang}
        label={t[FIRST_LABEL[form.type]]}
        accounts={accounts}
        balances={balances}
        value={form.account}
        onChange={(account) => onChange({ account })}
        onPicked={() => (transfer ? second.current?.focus() : amount.current?.focus())}
        excludeCash
        cashNote={cashNote}
        frequent={frequent}
        error={error('account')}
        list
        listOnDemand
        disabled={disabled}
      />
      {transfer ? (
        <>
          <AccountPicker
            ref={second}
            t={tr}
            lang={lang}
            label={t.acc2Label}
            accounts={accounts}
            balances={balances}
            value={form.secondAccount}
            onChange={(secondAccount) => onChange({ secondAccount })}
            onPicked={() => amount.current?.focus()}
            excludeCash
            cashNote={t.transferCashHint}
            error={error('secondAccount')}
            list
            listOnDemand
            disabled={disabled}
          />
          <p className="transfer-hint">{t.transferCashHint}</p>
        </>
      ) : null}

      <div className="voucher-row amount-row">
        <TextField
          label={`${t.amount} (₹)`}
          inputRef={amount}
          fieldClassName="amount-field"
          inputMode="decimal"
          autoComplete="off"
          placeholder="0"
          data-step=""
          value={form.amountText}
          onValue={(amountText) => onChange({ amountText })}
          error={error('amount')}
          hint={errors.amount || echo === undefined ? undefined : <span className="amount-echo">{echo}</span>}
          disabled={disabled}
        />
        <TextField
          label={t.narr}
          fieldClassName="narration-field"
          autoComplete="off"
          data-step=""
          placeholder={firstAccount ? accountNarration(firstAccount, lang) : ''}
          value={form.narration}
          onValue={(narration) => onChange({ narration })}
          disabled={disabled}
        />
      </div>
      {errors.form ? (
        <p className="field-error form-error" role="alert">
          {error('form')}
        </p>
      ) : null}
    </div>
  );
}
