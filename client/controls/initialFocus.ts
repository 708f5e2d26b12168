// The first focus of a gate screen. A screen that finishes loading while a modal dialog is open (the welcome
// card shows once after start-up) cannot take focus then, and the dialog gives focus back to where it was
// when it opened; so the screen's focus waits until no dialog is open. And the focus of a form's first
// field in error, taken once the errors are drawn.
import { type RefObject, useCallback, useLayoutEffect, useState } from 'react';

/** Focuses the element `target` names as soon as no modal dialog is open; returns the function that cancels. */
export function focusWhenFree(target: () => HTMLElement | null | undefined): () => void {
  let frame = 0;
  let cancelled = false;
  const attempt = () => {
    if (cancelled) return;
    if (document.querySelector('dialog[open]')) frame = requestAnimationFrame(attempt);
    else target()?.focus();
  };
  attempt();
  return () => {
    cancelled = true;
    cancelAnimationFrame(frame);
  };
}

/**
 * Returns the function to call with the errors of a check: in the same drawing of the form that shows them,
 * the first field in error within `box` takes the focus. A frame's callback is not enough: an update made
 * after an answer from the host may be drawn after the next frame, so the focus would go nowhere; and
 * focus taken later than the drawing could land in the middle of the user's next typing elsewhere.
 */
export function useFocusFirstError(box: RefObject<HTMLElement | null>): () => void {
  const [checks, setChecks] = useState(0);
  useLayoutEffect(() => {
    if (checks > 0) box.current?.querySelector<HTMLElement>('[aria-invalid="true"]')?.focus();
  }, [box, checks]);
  return useCallback(() => setChecks((n) => n + 1), []);
}
