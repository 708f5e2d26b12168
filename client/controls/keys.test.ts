import { describe, expect, it } from 'vitest';
import { formKeyAction, type FormKeyRules, type KeyPress, tabMove } from './keys';

describe('moving between tabs', () => {
  it.each([
    ['ArrowRight', 0, 'horizontal', 1],
    ['ArrowRight', 3, 'horizontal', 0],
    ['ArrowLeft', 0, 'horizontal', 3],
    ['ArrowDown', 1, 'horizontal', null],
    ['ArrowDown', 3, 'vertical', 0],
    ['ArrowUp', 0, 'vertical', 3],
    ['ArrowRight', 1, 'vertical', null],
    ['Home', 2, 'vertical', 0],
    ['End', 0, 'horizontal', 3],
    ['Enter', 1, 'horizontal', null],
  ] as const)('%s from tab %i (%s) goes to %s', (key, index, orientation, to) => {
    expect(tabMove(key, index, 4, orientation)).toBe(to);
  });
});

describe('keys in a form', () => {
  const press = (key: string, extra: Partial<KeyPress> = {}): KeyPress => ({
    key,
    ctrlKey: false,
    metaKey: false,
    altKey: false,
    isComposing: false,
    ...extra,
  });
  const entry: FormKeyRules = { enter: 'next', saveShortcut: true };
  const dialog: FormKeyRules = { enter: 'save', saveShortcut: false };
  const input = { tag: 'INPUT', step: true };

  it.each([
    ['Enter in a step field of the entry form', press('Enter'), input, entry, 'next'],
    ['Enter in a field that is no step', press('Enter'), { tag: 'INPUT', step: false }, entry, null],
    ['Enter on the Save button', press('Enter'), { tag: 'BUTTON', step: true }, entry, null],
    [
      'Ctrl+S anywhere in the entry form',
      press('s', { ctrlKey: true }),
      { tag: 'DIV', step: false },
      entry,
      'save',
    ],
    ['Cmd+S with Caps Lock', press('S', { metaKey: true }), input, entry, 'save'],
    ['Ctrl+Alt+S', press('s', { ctrlKey: true, altKey: true }), input, entry, null],
    ['Ctrl+Enter', press('Enter', { ctrlKey: true }), input, entry, null],
    ['Enter while composing Gujarati', press('Enter', { isComposing: true }), input, entry, null],
    ['Enter in a dialog field', press('Enter'), { tag: 'SELECT', step: false }, dialog, 'save'],
    ['Enter in a dialog text area', press('Enter'), { tag: 'TEXTAREA', step: false }, dialog, null],
    ['Ctrl+S in a dialog without the shortcut', press('s', { ctrlKey: true }), input, dialog, null],
  ] as const)('%s', (_, key, target, rules, action) => {
    expect(formKeyAction(key, target, rules)).toBe(action);
  });
});
