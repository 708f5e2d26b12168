// A question before something that cannot be taken back, or a warning before a save: the title,
// the body, the safe choice (focused first) and the choice that goes ahead, in the danger colour
// when it destroys something. Escape and the backdrop choose the safe answer, except while the
// answer is being carried out.
import { type ReactNode, useId } from 'react';
import { BusyButton } from './BusyButton';
import { Dialog } from './Dialog';
import './kit.css';

export interface ConfirmDialogProps {
  title: string;
  children: ReactNode;
  /** The safe choice: go back, keep things as they are. */
  safeLabel: string;
  onSafe: () => void;
  /** The choice that goes ahead; left out when there is nothing to go ahead with. */
  confirmLabel?: string;
  onConfirm?: () => void;
  /** Draws the going-ahead choice as dangerous (deleting). */
  danger?: boolean;
  /** The going-ahead choice is being carried out. */
  busy?: boolean;
  /** The going-ahead choice cannot be made yet (a reason still too short). */
  confirmDisabled?: boolean;
  /** More buttons, between the safe choice and the going-ahead one. */
  extra?: ReactNode;
  /** A failure of the going-ahead choice, shown above the buttons. */
  failure?: string | null;
  className?: string;
}

export function ConfirmDialog({
  title,
  children,
  safeLabel,
  onSafe,
  confirmLabel,
  onConfirm,
  danger = false,
  busy = false,
  confirmDisabled = false,
  extra,
  failure,
  className,
}: ConfirmDialogProps) {
  const id = useId();
  const safe = () => {
    if (!busy) onSafe();
  };
  return (
    <Dialog
      labelledBy={`${id}-title`}
      describedBy={`${id}-body`}
      className={`confirm-dialog ${className ?? ''}`}
      onEscape={safe}
      onBackdrop={safe}
    >
      <header className="dialog-head">
        <h2 id={`${id}-title`}>{title}</h2>
      </header>
      <div className="dialog-body" id={`${id}-body`}>
        {children}
      </div>
      {failure ? (
        <p className="dialog-failure" role="alert">
          {failure}
        </p>
      ) : null}
      <footer className="dialog-foot">
        <BusyButton busy={busy} autoFocus onClick={safe}>
          {safeLabel}
        </BusyButton>
        {extra}
        {confirmLabel && onConfirm ? (
          <BusyButton
            busy={busy}
            kind={danger ? 'danger' : 'primary'}
            disabled={confirmDisabled}
            onClick={onConfirm}
          >
            {confirmLabel}
          </BusyButton>
        ) : null}
      </footer>
    </Dialog>
  );
}
