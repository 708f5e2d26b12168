// A button that starts a write, or would start another while one runs. While `busy` it is marked
// disabled for assistive technology and ignores presses, but keeps the focus (a disabled button
// would drop it to the page), so that after a failure the user is where they were.
import type { ButtonHTMLAttributes, Ref } from 'react';

export type ButtonKind = 'primary' | 'danger' | 'plain' | 'danger-quiet';

export interface BusyButtonProps extends ButtonHTMLAttributes<HTMLButtonElement> {
  busy: boolean;
  kind?: ButtonKind;
  /** Takes the first focus of the dialog it is in. */
  autoFocus?: boolean;
  ref?: Ref<HTMLButtonElement>;
}

export function BusyButton({
  busy,
  kind = 'plain',
  autoFocus,
  className,
  onClick,
  type = 'button',
  ...rest
}: BusyButtonProps) {
  return (
    <button
      type={type}
      className={`btn${kind === 'plain' ? '' : ` ${kind}`}${busy ? ' is-busy' : ''}${className ? ` ${className}` : ''}`}
      aria-disabled={busy || undefined}
      data-autofocus={autoFocus || undefined}
      onClick={(event) => {
        if (busy) {
          event.preventDefault();
          return;
        }
        onClick?.(event);
      }}
      {...rest}
    />
  );
}
