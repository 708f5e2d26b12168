// The keyboard conventions of the shared controls, as pure decisions a table of cases can test:
// moving between tabs, and what Enter and Ctrl/Cmd+S do in a form.

export type Orientation = 'horizontal' | 'vertical';

/**
 * The tab a key moves to from tab `index` of `count`: the arrows of the list's direction step and
 * wrap at both ends, Home and End jump to the first and last; null for any other key.
 */
export function tabMove(key: string, index: number, count: number, orientation: Orientation): number | null {
  if (count <= 0) return null;
  const [back, forward] =
    orientation === 'horizontal' ? ['ArrowLeft', 'ArrowRight'] : ['ArrowUp', 'ArrowDown'];
  switch (key) {
    case back:
      return (index - 1 + count) % count;
    case forward:
      return (index + 1) % count;
    case 'Home':
      return 0;
    case 'End':
      return count - 1;
    default:
      return null;
  }
}

/** What Enter does in a form: step to the next step field (the voucher form), save (a dialog), nothing. */
export type EnterRule = 'next' | 'save' | 'none';

export interface FormKeyRules {
  enter: EnterRule;
  /** Ctrl+S (Cmd+S) saves. */
  saveShortcut: boolean;
}

export interface KeyPress {
  key: string;
  ctrlKey: boolean;
  metaKey: boolean;
  altKey: boolean;
  /** A key that only composes text (an input method for Gujarati) does nothing here. */
  isComposing: boolean;
}

export interface KeyTarget {
  /** Tag name in upper case, as the DOM gives it. */
  tag: string;
  /** Marked as a step field of the form (data-step). */
  step: boolean;
}

/**
 * What a key pressed in a form does. Enter on a button, a link or in a text area keeps its own
 * meaning (press the button, new line); with Ctrl, Alt or Meta it does nothing here.
 */
export function formKeyAction(
  press: KeyPress,
  target: KeyTarget,
  rules: FormKeyRules,
): 'save' | 'next' | null {
  if (press.isComposing) return null;
  if (
    rules.saveShortcut &&
    (press.ctrlKey || press.metaKey) &&
    !press.altKey &&
    press.key.toLowerCase() === 's'
  ) {
    return 'save';
  }
  if (press.key !== 'Enter' || press.ctrlKey || press.altKey || press.metaKey) return null;
  if (target.tag === 'BUTTON' || target.tag === 'A' || target.tag === 'TEXTAREA') return null;
  if (rules.enter === 'save') return 'save';
  if (rules.enter === 'next' && target.step) return 'next';
  return null;
}
