// A form with the keyboard rules its screen asks for: Enter steps to the next step field (fields
// marked data-step: the voucher form) or saves (the account dialog); Ctrl/Cmd+S saves (the voucher
// form, the contact editor). The browser's own submit is never used: saving is always `onSave`.
import type { FormEvent, KeyboardEvent, ReactNode } from 'react';
import { type EnterRule, formKeyAction } from './keys';

export interface KeyFormProps {
  enter: EnterRule;
  saveShortcut?: boolean;
  onSave: () => void;
  className?: string;
  id?: string;
  children: ReactNode;
}

/** The step fields of a form that can take the focus now, in document order. */
function stepFields(form: HTMLElement): HTMLElement[] {
  return [...form.querySelectorAll<HTMLElement>('[data-step]')].filter(
    (el) =>
      !(el as HTMLInputElement).disabled &&
      el.getAttribute('aria-hidden') !== 'true' &&
      el.getClientRects().length > 0,
  );
}

export function KeyForm({ enter, saveShortcut = false, onSave, className, id, children }: KeyFormProps) {
  const onKeyDown = (event: KeyboardEvent<HTMLFormElement>) => {
    if (event.defaultPrevented) return;
    const target = event.target as HTMLElement;
    const action = formKeyAction(
      {
        key: event.key,
        ctrlKey: event.ctrlKey,
        metaKey: event.metaKey,
        altKey: event.altKey,
        isComposing: event.nativeEvent.isComposing,
      },
      { tag: target.tagName, step: target.hasAttribute('data-step') },
      { enter, saveShortcut },
    );
    if (action === null) return;
    event.preventDefault();
    if (action === 'save') {
      onSave();
      return;
    }
    const steps = stepFields(event.currentTarget);
    steps[steps.indexOf(target) + 1]?.focus();
  };
  return (
    <form
      id={id}
      className={className}
      noValidate
      onKeyDown={onKeyDown}
      onSubmit={(event: FormEvent) => event.preventDefault()}
    >
      {children}
    </form>
  );
}
