// A tab of the settings screen with a form registers whether it has unsaved changes and how to save
// them; moving to another tab (or another screen) then asks first.
import { createContext, useContext, useEffect } from 'react';

export interface TabGuard {
  dirty(): boolean;
  /** Resolves true when the form was saved. */
  save(): Promise<boolean>;
}

export const TabGuardContext = createContext<(guard: TabGuard | null) => void>(() => undefined);

/** Registers the tab's guard while the tab is shown. */
export function useTabGuard(guard: TabGuard | null): void {
  const register = useContext(TabGuardContext);
  useEffect(() => {
    register(guard);
    return () => register(null);
  }, [guard, register]);
}
