// The fields of the account dialog: code, type (with where it shows and its normal side), the names
// and default narrations (the Gujarati ones only while Gujarati is kept), and the opening of the
// selected year with its side. Each error shows under its field.
import { Field, SelectField, TextField } from '../../controls/fields';
import type { Side } from '../../domain/money';
import { type AccountGroup, normalSideOf, type YearRecord } from '../../data/types';
import { fill, type TextKey, type TextTable } from '../../text/catalogue';
import {
  type AccountErrorCode,
  type AccountErrors,
  type AccountForm,
  type AccountSlot,
  groupsOffered,
} from './accountForm';
import { GROUP_HELP, GROUP_LABEL } from './groups';
import { isScheduleLine, linesFor, type ScheduleLine, sideOfLine } from '../../data/scheduleLines';
import { LineOptions } from '../scheduleLines/LineOptions';
import { scheduleName } from '../scheduleLines/lineText';

/** The code typed so far as a number (0 while it is not one). */
export const codeOf = (form: AccountForm) => (/^\d+$/.test(form.code.trim()) ? Number(form.code.trim()) : 0);

export const ERROR_TEXT: Readonly<Record<AccountErrorCode, TextKey>> = {
  notAllowed: 'errNotAllowed',
  codeRequired: 'errCodeRequired',
  codeInvalid: 'errCodeInvalid',
  codeTaken: 'errCodeTaken',
  groupRequired: 'errGroupRequired',
  cashOnly1999: 'errCashOnly1999',
  systemGroup: 'errSystemGroup',
  nameRequired: 'errNameRequired',
  amountInvalid: 'errAmountInvalid',
  yearClosed: 'errYearClosed',
};

/** "DR (Debit)". */
export const sideText = (t: TextTable, side: Side) => `${side} (${side === 'DR' ? t.debit : t.credit})`;

export interface AccountFormFieldsProps {
  t: TextTable;
  form: AccountForm;
  errors: AccountErrors;
  isNew: boolean;
  englishOnly: boolean;
  year: YearRecord | null;
  disabled: boolean;
  onCode: (code: string) => void;
  onGroup: (group: AccountGroup | '') => void;
  onChange: (change: Partial<AccountForm>) => void;
  /** The schedule line the account stands on (its usual one until chosen), once it has a group. */
  line: ScheduleLine | null;
  onLine: (line: ScheduleLine) => void;
}

export function AccountFormFields({
  t,
  form,
  errors,
  isNew,
  englishOnly,
  year,
  disabled,
  onCode,
  onGroup,
  onChange,
  line,
  onLine,
}: AccountFormFieldsProps) {
  const error = (slot: AccountSlot) => {
    const code = errors[slot];
    return code ? t[ERROR_TEXT[code]] : null;
  };
  const group = form.group === '' ? null : form.group;
  const openingClosed = year === null || year.status === 'closed';
  const typeHint = (
    <>
      {group ? <span className="type-where">{t[GROUP_HELP[group].where]}</span> : null}
      <span className="type-side">{`${t.normalSide}: ${group ? sideText(t, normalSideOf(group)) : '–'}`}</span>
    </>
  );
  return (
    <div className="account-fields">
      <TextField
        label={t.code}
        value={form.code}
        onValue={onCode}
        inputMode="numeric"
        autoComplete="off"
        disabled={disabled || !isNew}
        data-autofocus={isNew || undefined}
        hint={isNew ? t.codeHint : t.codeFixed}
        error={error('code')}
        fieldClassName="field-code"
      />
      <SelectField
        label={t.accountType}
        value={form.group}
        onValue={(value) => onGroup(value as AccountGroup | '')}
        disabled={disabled}
        hint={typeHint}
        error={error('group')}
        fieldClassName="field-type"
      >
        <option value="">{t.chooseType}</option>
        {groupsOffered(form).map((g) => (
          <option key={g} value={g}>
            {t[GROUP_LABEL[g]]}
          </option>
        ))}
      </SelectField>
      {group && line ? (
        <SelectField
          label={t.schLine}
          value={line}
          onValue={(value) => {
            if (isScheduleLine(value)) onLine(value);
          }}
          disabled={disabled || linesFor({ code: codeOf(form), group }).length < 2}
          hint={scheduleName(t, sideOfLine(line))}
          fieldClassName="field-wide"
        >
          <LineOptions t={t} account={{ code: codeOf(form), group }} />
        </SelectField>
      ) : null}
      {englishOnly ? (
        <>
          <TextField
            label={t.accNamePlain}
            value={form.nameEn}
            onValue={(nameEn) => onChange({ nameEn })}
            disabled={disabled}
            data-autofocus={!isNew || undefined}
            error={error('nameEn') ?? error('nameGu')}
            fieldClassName="field-wide"
          />
          <TextField
            label={t.narrPlain}
            value={form.narrationEn}
            onValue={(narrationEn) => onChange({ narrationEn })}
            disabled={disabled}
            fieldClassName="field-wide"
          />
        </>
      ) : (
        <>
          <TextField
            label={t.accNameGu}
            lang="gu"
            value={form.nameGu}
            onValue={(nameGu) => onChange({ nameGu })}
            disabled={disabled}
            data-autofocus={!isNew || undefined}
            error={error('nameGu')}
          />
          <TextField
            label={t.accNameEn}
            value={form.nameEn}
            onValue={(nameEn) => onChange({ nameEn })}
            disabled={disabled}
            error={error('nameEn')}
          />
          <TextField
            label={t.narrGu}
            lang="gu"
            value={form.narrationGu}
            onValue={(narrationGu) => onChange({ narrationGu })}
            disabled={disabled}
          />
          <TextField
            label={t.narrEn}
            value={form.narrationEn}
            onValue={(narrationEn) => onChange({ narrationEn })}
            disabled={disabled}
          />
        </>
      )}
      <Field
        label={year ? fill(t.openingFor, { year: year.label }) : t.opening}
        hint={year ? null : t.noYearForOpening}
        error={error('opening')}
        className="field-wide"
      >
        {({ id, describedBy, invalid }) => (
          <div className="opening-row">
            <input
              id={id}
              inputMode="decimal"
              autoComplete="off"
              aria-describedby={describedBy}
              aria-invalid={invalid || undefined}
              value={form.opening}
              placeholder="0.00"
              disabled={disabled || openingClosed}
              onChange={(event) => onChange({ opening: event.target.value })}
            />
            <select
              aria-label={t.side}
              value={form.side}
              disabled={disabled || openingClosed}
              onChange={(event) => onChange({ side: event.target.value as Side })}
            >
              {(['DR', 'CR'] as const).map((side) => (
                <option key={side} value={side}>
                  {sideText(t, side)}
                </option>
              ))}
            </select>
          </div>
        )}
      </Field>
    </div>
  );
}
