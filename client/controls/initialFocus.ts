// The first focus of a gate screen. A screen that finishes loading while a modal dialog is open (the welcome
// card shows once after start-up) cannot take focus then, and the dialog gives focus back to where it was
// when it opened; so the screen's focus waits until no dialog is open.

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
