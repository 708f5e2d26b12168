// How a screen writes: one write at a time per screen (a second start while one runs is ignored,
// and `busy` disables the buttons that would start another); every write tracked, so that closing
// the window waits for it; after success the saved record may be merged into the shared books at
// once, then the shared reload runs; a failure is shown with the screen's text (`saveFailed` with
// the failure's own text unless the screen names another), as a toast or where the screen puts it.
import { useEffect, useRef, useState } from 'react';
import { failureText } from '../data/connection';
import type { BooksChange } from './yearBooksStore';
import { useApp } from './app';
import { useBooksStore } from './books';
import { track } from './closeWork';

export type WriteOutcome<T> = { ok: true; value: T } | { ok: false; error: string };

export interface WriteOptions<T> {
  /** The text shown for a failure, from the failure's own text; `saveFailed` with it by default. */
  failureText?: (error: string) => string;
  /** `toast` (the default), or `inline`: the screen shows `failure` itself (inside a dialog). */
  show?: 'toast' | 'inline';
  /**
   * The shared books with the saved record merged in, shown at once until the reload's books
   * arrive; null merges nothing. See YearBooksStore.replace.
   */
  merge?: (value: T) => BooksChange | null;
  /** The shared reload after a successful write; on unless the write changed nothing (then false). */
  reload?: boolean | ((value: T) => boolean);
}

export interface WriteRunner {
  /** A write is running. */
  busy: boolean;
  /** The text of the last failure shown inline, until the next write or clearFailure(). */
  failure: string | null;
  /** Runs the write unless one is already running (then null). */
  run<T>(write: () => Promise<T>, options?: WriteOptions<T>): Promise<WriteOutcome<T> | null>;
  clearFailure(): void;
}

export function useWriteRunner(): WriteRunner {
  const app = useApp();
  const store = useBooksStore();
  // The write outlives the render that started it: it reloads and says its result through the
  // newest state (the language may change meanwhile).
  const latest = useRef(app);
  useEffect(() => {
    latest.current = app;
  });
  const running = useRef(false);
  const [busy, setBusy] = useState(false);
  const [failure, setFailure] = useState<string | null>(null);

  const run = async <T>(write: () => Promise<T>, options: WriteOptions<T> = {}) => {
    if (running.current) return null;
    running.current = true;
    setBusy(true);
    setFailure(null);
    try {
      const value = await track(write());
      const merged = options.merge?.(value);
      if (merged) store.replace(merged);
      const reload = typeof options.reload === 'function' ? options.reload(value) : options.reload !== false;
      if (reload) latest.current.reload();
      return { ok: true, value } as const;
    } catch (e) {
      const error = failureText(e);
      const shown = options.failureText?.(error) ?? latest.current.tx('saveFailed', { error });
      if (options.show === 'inline') setFailure(shown);
      else latest.current.toast(shown);
      return { ok: false, error } as const;
    } finally {
      running.current = false;
      setBusy(false);
    }
  };

  return { busy, failure, run, clearFailure: () => setFailure(null) };
}
