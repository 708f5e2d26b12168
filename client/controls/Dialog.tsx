// A modal dialog on the platform's <dialog>: the page behind it is inert, focus starts on the
// element marked data-autofocus (else the first control), Escape and a press on the backdrop call
// the handlers given (nothing happens without one), and focus returns to where it was on close. A
// body that scrolls can take the focus, so the keyboard scrolls it.
import { type ReactNode, useEffect, useRef } from 'react';

export interface DialogProps {
  /** The id of the element that names the dialog. */
  labelledBy: string;
  describedBy?: string;
  className?: string;
  onEscape?: () => void;
  onBackdrop?: () => void;
  children: ReactNode;
}

export function Dialog({ labelledBy, describedBy, className, onEscape, onBackdrop, children }: DialogProps) {
  const ref = useRef<HTMLDialogElement>(null);
  const escape = useRef(onEscape);
  const backdrop = useRef(onBackdrop);
  useEffect(() => {
    escape.current = onEscape;
    backdrop.current = onBackdrop;
  });

  useEffect(() => {
    const dialog = ref.current;
    if (!dialog) return;
    const before = document.activeElement instanceof HTMLElement ? document.activeElement : null;
    if (!dialog.open) dialog.showModal();
    const first =
      dialog.querySelector<HTMLElement>('[data-autofocus]') ??
      dialog.querySelector<HTMLElement>('button:not(:disabled), input, select, textarea, [tabindex="0"]');
    first?.focus();
    const onCancel = (e: Event) => {
      e.preventDefault();
      escape.current?.();
    };
    // Escape is taken here too: some web views close the dialog on a second Escape regardless.
    const onKey = (e: KeyboardEvent) => {
      if (e.key !== 'Escape') return;
      e.preventDefault();
      e.stopPropagation();
      escape.current?.();
    };
    dialog.addEventListener('cancel', onCancel);
    dialog.addEventListener('keydown', onKey);
    // A body that scrolls takes the focus too, so that the keyboard can scroll it.
    const scrollable = new ResizeObserver(() => {
      for (const body of dialog.querySelectorAll<HTMLElement>('.dialog-body')) {
        if (body.scrollHeight > body.clientHeight) body.tabIndex = 0;
        else body.removeAttribute('tabindex');
      }
    });
    for (const body of dialog.querySelectorAll('.dialog-body')) {
      scrollable.observe(body);
      for (const child of body.children) scrollable.observe(child);
    }
    return () => {
      scrollable.disconnect();
      dialog.removeEventListener('cancel', onCancel);
      dialog.removeEventListener('keydown', onKey);
      if (dialog.open) dialog.close();
      if (before?.isConnected) before.focus();
    };
  }, []);

  return (
    <dialog
      ref={ref}
      className={`dialog ${className ?? ''}`}
      aria-labelledby={labelledBy}
      aria-describedby={describedBy}
      onClick={(e) => {
        if (e.target === ref.current) backdrop.current?.();
      }}
    >
      <div className="dialog-box">{children}</div>
    </dialog>
  );
}
