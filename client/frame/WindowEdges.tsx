// The window has no frame of the desktop's: thin edges and corners the page draws let the user
// resize it with the pointer. None while the window is maximised.
import { invoke } from '../data/host';

const edges = ['n', 's', 'e', 'w', 'ne', 'nw', 'se', 'sw'] as const;

export function WindowEdges({ maximised }: { maximised: boolean }) {
  if (maximised) return null;
  return (
    <div className="window-edges" aria-hidden="true">
      {edges.map((edge) => (
        <div
          key={edge}
          className={`window-edge edge-${edge}`}
          onMouseDown={(e) => {
            if (e.button !== 0) return;
            e.preventDefault();
            void invoke('shell_start_resize', { edge }).catch(() => undefined);
          }}
        />
      ))}
    </div>
  );
}
