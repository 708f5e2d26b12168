// Reloading or history navigation must never happen inside the window: a reload would drop the
// session and every unsaved form. Capturing handlers cancel the keys and mouse buttons that do it.

export interface KeyLike {
  key: string;
  ctrlKey: boolean;
  metaKey: boolean;
  altKey: boolean;
}

/** F5; Ctrl+R or Meta+R without Alt; Alt+Left / Alt+Right without Ctrl or Meta; the browser keys. */
export function isBlockedKey(e: KeyLike): boolean {
  switch (e.key) {
    case 'F5':
    case 'BrowserBack':
    case 'BrowserForward':
    case 'BrowserRefresh':
      return true;
    case 'r':
    case 'R':
      return (e.ctrlKey || e.metaKey) && !e.altKey;
    case 'ArrowLeft':
    case 'ArrowRight':
      return e.altKey && !e.ctrlKey && !e.metaKey;
    default:
      return false;
  }
}

/** Mouse buttons 3 and 4: back and forward. */
export function isBlockedButton(button: number): boolean {
  return button === 3 || button === 4;
}

/** Installs the handlers on the window; returns the function that removes them. */
export function blockReloadAndHistory(target: Window = window): () => void {
  const onKey = (e: KeyboardEvent) => {
    if (isBlockedKey(e)) {
      e.preventDefault();
      e.stopPropagation();
    }
  };
  const onButton = (e: MouseEvent) => {
    if (isBlockedButton(e.button)) {
      e.preventDefault();
      e.stopPropagation();
    }
  };
  target.addEventListener('keydown', onKey, { capture: true });
  target.addEventListener('mousedown', onButton, { capture: true });
  target.addEventListener('mouseup', onButton, { capture: true });
  target.addEventListener('auxclick', onButton, { capture: true });
  return () => {
    target.removeEventListener('keydown', onKey, { capture: true });
    target.removeEventListener('mousedown', onButton, { capture: true });
    target.removeEventListener('mouseup', onButton, { capture: true });
    target.removeEventListener('auxclick', onButton, { capture: true });
  };
}
