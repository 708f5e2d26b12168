// The window's title bar, drawn by the client: a drag region with the logo and the title, and the
// window buttons. The maximise button follows the window's state on every resize.
import { type MouseEvent, useEffect, useState } from 'react';
import { invoke, isMaximised, minimiseWindow, onResized, toggleMaximiseWindow } from '../data/host';
import type { TextTable } from '../text/catalogue';
import { Glyph } from '../controls/icons';
import { Logo } from '../controls/Logo';

/** Whether the window is maximised, following every resize. */
export function useMaximised(): [boolean, (maximised: boolean) => void] {
  const [maximised, setMaximised] = useState(false);
  useEffect(() => {
    let live = true;
    void isMaximised().then(
      (m) => live && setMaximised(m),
      () => undefined,
    );
    const stop = onResized((size) => setMaximised(size.maximised));
    return () => {
      live = false;
      stop();
    };
  }, []);
  return [maximised, setMaximised];
}

export function TitleBar({
  t,
  title,
  maximised,
  onMaximised,
  onClose,
}: {
  t: TextTable;
  title: string;
  maximised: boolean;
  onMaximised: (maximised: boolean) => void;
  onClose: () => void;
}) {
  const onDragStart = (e: MouseEvent) => {
    if (e.button !== 0 || (e.target as HTMLElement).closest('button')) return;
    if (e.detail >= 2) return;
    e.preventDefault();
    void invoke('shell_start_drag').catch(() => undefined);
  };
  const onDoubleClick = (e: MouseEvent) => {
    if ((e.target as HTMLElement).closest('button')) return;
    void toggleMaximiseWindow().catch(() => undefined);
  };

  const maxLabel = maximised ? t.winRestore : t.winMaximise;
  return (
    <div className="titlebar" data-drag-region onMouseDown={onDragStart} onDoubleClick={onDoubleClick}>
      <Logo size={20} />
      <span className="titlebar-title">{title}</span>
      <span className="spacer" />
      <div className="window-buttons">
        <button
          type="button"
          aria-label={t.winMinimise}
          title={t.winMinimise}
          onClick={() => void minimiseWindow().catch(() => undefined)}
        >
          <Glyph name="minimise" size={16} />
        </button>
        <button
          type="button"
          aria-label={maxLabel}
          title={maxLabel}
          onClick={() =>
            void toggleMaximiseWindow().then(
              () => isMaximised().then(onMaximised),
              () => undefined,
            )
          }
        >
          <Glyph name={maximised ? 'restore' : 'maximise'} size={16} />
        </button>
        <button
          type="button"
          className="win-close"
          aria-label={t.winClose}
          title={t.winClose}
          onClick={onClose}
        >
          <Glyph name="close" size={16} />
        </button>
      </div>
    </div>
  );
}
