// The shared year's books for React: the provider hands the application's one store down, and a
// screen (or the bell, or a home card) reads it with useYearBooks(), which subscribes while the
// component is shown.
import { createContext, type ReactNode, useContext, useSyncExternalStore } from 'react';
import type { YearBooksStore, YearBooksView } from './yearBooksStore';

const BooksContext = createContext<YearBooksStore | null>(null);

export function BooksProvider({ store, children }: { store: YearBooksStore; children: ReactNode }) {
  return <BooksContext.Provider value={store}>{children}</BooksContext.Provider>;
}

/** The store itself, for writes that merge a saved record into the books at once. */
export function useBooksStore(): YearBooksStore {
  const store = useContext(BooksContext);
  if (!store) throw new Error('useBooksStore() is used outside the application');
  return store;
}

/** The year's books in view, with their balances; the books held stay while a reload runs. */
export function useYearBooks(): YearBooksView {
  const store = useBooksStore();
  return useSyncExternalStore(store.subscribe, store.getSnapshot);
}
