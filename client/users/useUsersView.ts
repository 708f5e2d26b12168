// The users, access rows, organisations and waits the user screens show, read on entry and again after
// every change (reload). The figures shown stay while a reload runs; a read that ends after the screen
// was left, or after a newer read began, is dropped.
import { useCallback, useEffect, useRef, useState } from 'react';
import { readUsersView, type UsersView } from '../auth/userAdminData';
import { failureText } from '../data/connection';

export interface UsersViewState {
  view: UsersView | null;
  /** The failure of the last read, or null. */
  error: string | null;
  /** Reads again; resolves when the read has ended (either way). */
  reload(): Promise<void>;
}

export function useUsersView(): UsersViewState {
  const [state, setState] = useState<{ view: UsersView | null; error: string | null }>({
    view: null,
    error: null,
  });
  const latest = useRef(0);
  const shown = useRef(true);

  const reload = useCallback(async () => {
    const run = ++latest.current;
    try {
      const view = await readUsersView(new Date());
      if (shown.current && run === latest.current) setState({ view, error: null });
    } catch (e) {
      if (shown.current && run === latest.current)
        setState((before) => ({ view: before.view, error: failureText(e) }));
    }
  }, []);

  useEffect(() => {
    shown.current = true;
    void reload();
    return () => {
      shown.current = false;
    };
  }, [reload]);

  return { ...state, reload };
}
