// The one control by which a user chooses an account: type part of its code or name, open the
// list, or press a frequent shortcut. Once chosen it shows a card with the account and its balance.
//
// Enter in the search field never reaches the form around it (so it does not also move to the
// next field); Escape does only when there is nothing to clear.

import {
  type KeyboardEvent,
  type Ref,
  useEffect,
  useId,
  useImperativeHandle,
  useLayoutEffect,
  useRef,
  useState,
} from 'react';
import type { Account } from '../../data/types';
import { accountLabel, accountName, accountNarration, type Language } from './accountLabel';
import { groupLabelKey } from './groupLabel';
import { looksLikeCash, offeredAccounts, searchAccounts, SEARCH_LIMIT } from './accountSearch';
import { formatAmount, formatBalance } from '../../domain/money';
import type { Translate } from '../../controls/translate';
import '../../controls/controls.css';
import './picker.css';

/** What a screen may ask of the picker. */
export interface AccountPickerHandle {
  /** Focus the search field, or the Change button while an account is chosen. */
  focus: () => void;
  /** Forget the typed text and close the list. */
  clearText: () => void;
}

export interface AccountPickerProps {
  t: Translate;
  lang: Language;
  label: string;
  /** All accounts of the books. */
  accounts: readonly Account[];
  /** Normal-side closing balance per account code. */
  balances: ReadonlyMap<number, { closing: number }>;
  value: number | null;
  /** The chosen code, or null when Change is pressed. */
  onChange: (code: number | null) => void;
  /** After a choice, so the screen can move the focus on. */
  onPicked?: () => void;
  excludeCash?: boolean;
  includeInactive?: boolean;
  /** Shown at the top of the list while the typed text looks like the cash account. */
  cashNote?: string;
  /** Codes offered as shortcuts while nothing is typed. */
  frequent?: readonly number[];
  error?: string;
  /** Whether the picker has a drop-down list of all accounts. */
  list?: boolean;
  /** With a list: open it only on an arrow key or the arrow button, and cut search results to 7. */
  listOnDemand?: boolean;
  disabled?: boolean;
  ref?: Ref<AccountPickerHandle>;
}

export { groupLabelKey };

export function AccountPicker({
  t,
  lang,
  label,
  accounts,
  balances,
  value,
  onChange,
  onPicked,
  excludeCash,
  includeInactive,
  cashNote,
  frequent,
  error,
  list = false,
  listOnDemand = false,
  disabled,
  ref,
}: AccountPickerProps) {
  const id = useId();
  const [text, setText] = useState('');
  // The list shows while the field has the focus and text is typed, or after it was opened
  // (arrow key, arrow button, or focus for a list that opens on focus).
  const [hasFocus, setHasFocus] = useState(false);
  const [open, setOpen] = useState(false);
  const [highlight, setHighlight] = useState(0);
  const input = useRef<HTMLInputElement | null>(null);
  const changeButton = useRef<HTMLButtonElement | null>(null);
  const listEl = useRef<HTMLUListElement | null>(null);
  const focusSearchAfterChange = useRef(false);

  useImperativeHandle(
    ref,
    () => ({
      focus: () => (input.current ?? changeButton.current)?.focus(),
      clearText: () => {
        setText('');
        setOpen(false);
      },
    }),
    [],
  );

  useEffect(() => {
    if (value === null && focusSearchAfterChange.current) {
      focusSearchAfterChange.current = false;
      input.current?.focus();
    }
  }, [value]);

  const typed = text.trim();
  const offered = offeredAccounts(accounts, { excludeCash, includeInactive });
  const listOnFocus = list && !listOnDemand;
  const rows: readonly Account[] =
    typed !== ''
      ? searchAccounts(offered, typed, listOnFocus ? Infinity : SEARCH_LIMIT)
      : list
        ? offered
        : [];
  const shown = hasFocus && (typed !== '' || (list && open));
  const showCashNote = shown && cashNote !== undefined && looksLikeCash(text, accounts);
  const active = Math.min(highlight, rows.length - 1);

  useLayoutEffect(() => {
    if (shown)
      listEl.current?.querySelector(`[data-index="${active}"]`)?.scrollIntoView({ block: 'nearest' });
  }, [shown, active]);

  const byCode = (code: number) => accounts.find((a) => a.code === code);
  const groupLabel = (account: Account | undefined) =>
    account?.group ? t(groupLabelKey(account.group)) : '';

  const choose = (code: number) => {
    onChange(code);
    setText('');
    setOpen(false);
    onPicked?.();
  };

  const onKeyDown = (e: KeyboardEvent<HTMLInputElement>) => {
    switch (e.key) {
      case 'ArrowDown':
      case 'ArrowUp':
        if (!shown) {
          if (list) {
            e.preventDefault();
            setOpen(true);
            setHighlight(0);
          }
        } else if (rows.length > 0) {
          e.preventDefault();
          const step = e.key === 'ArrowDown' ? 1 : -1;
          setHighlight((active + step + rows.length) % rows.length);
        }
        break;
      case 'Enter': {
        e.preventDefault();
        e.stopPropagation();
        const row = shown ? rows[active] : undefined;
        if (row) choose(row.code);
        break;
      }
      case 'Escape':
        if (text !== '' || shown) {
          e.preventDefault();
          e.stopPropagation();
          setText('');
          setOpen(false);
        }
        break;
    }
  };

  if (value !== null) {
    const account = byCode(value);
    const narration = account ? accountNarration(account, lang) : '';
    const closing = balances.get(value)?.closing ?? 0;
    return (
      <div className="account-picker">
        <div className="field-label">{label}</div>
        <div className="picker-card">
          <div className="picker-card-account">
            <div className="picker-card-label">{accountLabel(value, account, lang)}</div>
            <div className="picker-card-group">
              {groupLabel(account)}
              {narration && ` · ${narration}`}
            </div>
          </div>
          <div className="picker-card-balance">
            <div>{t('curBal')}</div>
            <div>{account ? formatBalance(account, closing, 'normalSide') : formatAmount(closing)}</div>
          </div>
          <button
            ref={changeButton}
            type="button"
            data-step=""
            disabled={disabled}
            aria-describedby={error ? `${id}-error` : undefined}
            onClick={() => {
              focusSearchAfterChange.current = true;
              onChange(null);
            }}
          >
            {t('change')}
          </button>
        </div>
        {error && (
          <div className="field-error" id={`${id}-error`} role="alert">
            {error}
          </div>
        )}
      </div>
    );
  }

  const listId = `${id}-list`;
  const optionId = (i: number) => `${id}-option-${i}`;
  return (
    <div className="account-picker">
      <label className="field-label" htmlFor={id}>
        {label}
      </label>
      <div className="picker-field">
        <input
          id={id}
          ref={input}
          type="text"
          role="combobox"
          autoComplete="off"
          data-step=""
          placeholder={t('searchAcc')}
          value={text}
          disabled={disabled}
          aria-expanded={shown}
          aria-controls={listId}
          aria-autocomplete="list"
          aria-activedescendant={shown && rows.length > 0 ? optionId(active) : undefined}
          aria-invalid={error ? true : undefined}
          aria-describedby={error ? `${id}-error` : undefined}
          onChange={(e) => {
            setText(e.target.value);
            setHighlight(0);
          }}
          onFocus={() => {
            setHasFocus(true);
            if (listOnFocus) setOpen(true);
          }}
          onClick={() => listOnFocus && setOpen(true)}
          onBlur={() => {
            setHasFocus(false);
            setOpen(false);
          }}
          onKeyDown={onKeyDown}
        />
        {list && (
          <button
            type="button"
            tabIndex={-1}
            aria-label={t('showAllAccounts')}
            title={t('showAllAccounts')}
            disabled={disabled}
            onMouseDown={(e) => e.preventDefault()}
            onClick={() => {
              if (open && hasFocus) {
                setOpen(false);
              } else {
                input.current?.focus();
                setOpen(true);
                setHighlight(0);
              }
            }}
          >
            ▾
          </button>
        )}
        {shown && (
          <ul id={listId} ref={listEl} className="picker-list" role="listbox" aria-label={label}>
            {showCashNote && (
              <li className="picker-cash-note" role="presentation">
                {cashNote}
              </li>
            )}
            {rows.map((account, i) => (
              <li
                key={account.code}
                id={optionId(i)}
                data-index={i}
                role="option"
                aria-selected={i === active}
                onMouseDown={(e) => e.preventDefault()}
                onClick={() => choose(account.code)}
              >
                <span className="picker-code">{account.code}</span>
                <span className="picker-name">{accountName(account, lang)}</span>
                <span className="picker-group">{groupLabel(account)}</span>
              </li>
            ))}
            {rows.length === 0 && !showCashNote && (
              <li className="picker-none" role="presentation">
                {t('noResults')}
              </li>
            )}
          </ul>
        )}
      </div>
      <div className="visually-hidden" aria-live="polite">
        {shown ? t('accountsFound', { n: rows.length }) : ''}
      </div>
      {typed === '' && frequent && frequent.length > 0 && (
        <div className="picker-frequent">
          <span>{t('frequent')}</span>
          {frequent.map((code) => (
            <button key={code} type="button" disabled={disabled} onClick={() => choose(code)}>
              {accountLabel(code, byCode(code), lang)}
            </button>
          ))}
        </div>
      )}
      {error && (
        <div className="field-error" id={`${id}-error`} role="alert">
          {error}
        </div>
      )}
    </div>
  );
}
