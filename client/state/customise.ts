// Customise mode of the homes' cards, started by the header's button and ended by the home itself
// (Done, Cancel, Escape, or leaving the screen). One flag for the window: only the home in view
// reads it.
import { useSyncExternalStore } from 'react';

let customising = false;
const listeners = new Set<() => void>();

function set(on: boolean) {
  if (on === customising) return;
  customising = on;
  for (const listener of [...listeners]) listener();
}

export const startCustomising = () => set(true);
export const endCustomising = () => set(false);

function subscribe(listener: () => void) {
  listeners.add(listener);
  return () => void listeners.delete(listener);
}

export function useCustomising(): boolean {
  return useSyncExternalStore(subscribe, () => customising);
}
