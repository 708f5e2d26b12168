// The labelled fields of the forms (sign-in, PIN change, recovery, first run, the organisation
// profile, the account dialog): a label, the control, an optional hint and the error under it, tied together
// for screen readers.
import { useId, type InputHTMLAttributes, type ReactNode, type Ref, type SelectHTMLAttributes } from 'react';
import { pinMaxLength } from '../auth/inputRules';

export interface FieldProps {
  label: ReactNode;
  error?: string | null;
  hint?: ReactNode;
  /** Renders the control with the ids it must carry. */
  children: (ids: { id: string; describedBy: string | undefined; invalid: boolean }) => ReactNode;
  className?: string;
}

export function Field({ label, error, hint, children, className }: FieldProps) {
  const id = useId();
  const hintId = `${id}-hint`;
  const errorId = `${id}-error`;
  const describedBy = [hint ? hintId : null, error ? errorId : null].filter(Boolean).join(' ') || undefined;
  return (
    <div className={`field${error ? ' field-invalid' : ''}${className ? ` ${className}` : ''}`}>
      <label htmlFor={id}>{label}</label>
      {children({ id, describedBy, invalid: Boolean(error) })}
      {hint ? (
        <p className="field-hint" id={hintId}>
          {hint}
        </p>
      ) : null}
      {error ? (
        <p className="field-error" id={errorId} role="alert">
          {error}
        </p>
      ) : null}
    </div>
  );
}

type InputProps = Omit<InputHTMLAttributes<HTMLInputElement>, 'onChange' | 'value'> & {
  value: string;
  onValue: (value: string) => void;
  inputRef?: Ref<HTMLInputElement>;
};

/** A text field as part of a Field. */
export function TextField({
  label,
  error,
  hint,
  value,
  onValue,
  inputRef,
  fieldClassName,
  ...rest
}: InputProps & { label: ReactNode; error?: string | null; hint?: ReactNode; fieldClassName?: string }) {
  return (
    <Field label={label} error={error} hint={hint} className={fieldClassName}>
      {({ id, describedBy, invalid }) => (
        <input
          id={id}
          ref={inputRef}
          aria-describedby={describedBy}
          aria-invalid={invalid || undefined}
          value={value}
          onChange={(event) => onValue(event.target.value)}
          {...rest}
        />
      )}
    </Field>
  );
}

/**
 * A PIN field: a password field with the numeric keyboard and at most six characters. What is typed is kept
 * as typed; the rules decide, so a letter is refused with the PIN text rather than dropped unseen.
 */
export function PinField(props: InputProps & { label: ReactNode; error?: string | null; hint?: ReactNode }) {
  return (
    <TextField
      type="password"
      inputMode="numeric"
      autoComplete="off"
      maxLength={pinMaxLength}
      spellCheck={false}
      className="pin-input"
      {...props}
    />
  );
}

type SelectProps = Omit<SelectHTMLAttributes<HTMLSelectElement>, 'onChange' | 'value'> & {
  value: string;
  onValue: (value: string) => void;
  selectRef?: Ref<HTMLSelectElement>;
  children: ReactNode;
};

/** A list to choose from as part of a Field. */
export function SelectField({
  label,
  error,
  hint,
  value,
  onValue,
  selectRef,
  children,
  fieldClassName,
  ...rest
}: SelectProps & { label: ReactNode; error?: string | null; hint?: ReactNode; fieldClassName?: string }) {
  return (
    <Field label={label} error={error} hint={hint} className={fieldClassName}>
      {({ id, describedBy, invalid }) => (
        <select
          id={id}
          ref={selectRef}
          aria-describedby={describedBy}
          aria-invalid={invalid || undefined}
          value={value}
          onChange={(event) => onValue(event.target.value)}
          {...rest}
        >
          {children}
        </select>
      )}
    </Field>
  );
}
