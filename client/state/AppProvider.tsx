// Holds the application state for the React tree: one controller, subscribed to as an external
// store, and its shared year's books. Start-up runs once when the provider first mounts; the close work is registered with the
// bridge for the provider's lifetime, with the automatic copies it makes.
import { type ReactNode, useContext, useEffect, useState, useSyncExternalStore } from 'react';
import { AppContext } from './app';
import { BooksProvider } from './books';
import { closeTimeCopies } from './backups';
import { installCloseWork, setCloseBackupRunner } from './closeWork';
import { AppController, type FrameState } from './controller';

export function AppProvider({ controller, children }: { controller?: AppController; children: ReactNode }) {
  const [app] = useState(() => controller ?? new AppController());
  const state = useSyncExternalStore(app.subscribe, app.getSnapshot);
  useEffect(() => {
    const uninstall = installCloseWork();
    setCloseBackupRunner((files) => closeTimeCopies(files, app.getSnapshot().lang));
    app.start();
    return () => {
      setCloseBackupRunner(null);
      uninstall();
    };
  }, [app]);
  return (
    <AppContext.Provider value={state}>
      <BooksProvider store={app.books}>{children}</BooksProvider>
    </AppContext.Provider>
  );
}

/** The state with what the frame itself shows (toast, dialogs, welcome card). */
export function useFrame(): FrameState {
  const state = useContext(AppContext);
  if (!state) throw new Error('useFrame() is used outside the application');
  return state as FrameState;
}
