// The backups running in the client, one at a time: a backup of the organisation in view, a run over
// several organisations, or the automatic copies at close; with the progress line of the runs over
// several organisations (organisation n of N, its name) and whether the window is closing. Every
// backup button reads it, so that all of them wait while any backup runs; the frame draws the
// progress and the closing notice from it.
import { useSyncExternalStore } from 'react';

export type BackupRunKind = 'now' | 'several' | 'close';

export interface BackupProgress {
  /** 1-based: the organisation being copied now. */
  n: number;
  total: number;
  name: string;
}

export interface BackupRunsView {
  running: BackupRunKind | null;
  progress: BackupProgress | null;
  /** The window was asked to close and waits for its close-time work. */
  closing: boolean;
}

let view: BackupRunsView = { running: null, progress: null, closing: false };
const listeners = new Set<() => void>();

function set(change: Partial<BackupRunsView>): void {
  view = { ...view, ...change };
  for (const listener of [...listeners]) listener();
}

export const backupRuns = {
  subscribe(listener: () => void): () => void {
    listeners.add(listener);
    return () => void listeners.delete(listener);
  },
  current: (): BackupRunsView => view,
  /**
   * Runs `work` as the one backup of the client; while another runs the request is ignored (null).
   * `work` reports its progress through the function it is given.
   */
  async run<T>(
    kind: BackupRunKind,
    work: (progress: (p: BackupProgress) => void) => Promise<T>,
  ): Promise<T | null> {
    if (view.running !== null) return null;
    set({ running: kind, progress: null });
    try {
      return await work((progress) => set({ progress }));
    } finally {
      set({ running: null, progress: null });
    }
  },
  setClosing(closing: boolean): void {
    set({ closing });
  },
};

export function useBackupRuns(): BackupRunsView {
  return useSyncExternalStore(backupRuns.subscribe, backupRuns.current);
}
