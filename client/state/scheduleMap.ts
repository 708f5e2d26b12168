// The open organisation's choice of schedule line per account (`schedule.map`), for the screens that
// show or change it: read again for every data version of the books in view (the choices held stay
// on show meanwhile), and replaced at once by a screen that has just written a choice. One setting,
// read by one narrow statement.
import { useEffect, useState } from 'react';
import { booksConnection } from '../data/connections';
import { readScheduleMap } from '../data/ops/scheduleMap';
import type { ScheduleMap } from '../data/scheduleLines';
import { Loader } from '../data/yearBooks';
import { useApp } from './app';

export interface ScheduleMapView {
  /** Null until the first read of this organisation's choices came back. */
  map: ScheduleMap | null;
  /** The failure of the newest read, until a later read succeeds. */
  error: string | null;
  /** The choices after a write the screen made, shown until the next read. */
  replace(map: ScheduleMap): void;
}

interface Held {
  file: string | null;
  map: ScheduleMap | null;
  error: string | null;
}

export function useScheduleMap(): ScheduleMapView {
  const { organisation, dataVersion } = useApp();
  const file = organisation?.file ?? null;
  const [held, setHeld] = useState<Held>({ file, map: null, error: null });
  useEffect(() => {
    const reading = new Loader<string | null, ScheduleMap>(
      async () => readScheduleMap(await booksConnection()),
      (state) => {
        if (state.status === 'ready') setHeld({ file, map: state.value, error: null });
        else if (state.status === 'error') setHeld((h) => ({ ...h, error: state.error }));
        // Another organisation's choices are never shown for this one.
        else setHeld((h) => (h.file === file ? h : { file, map: null, error: null }));
      },
    );
    reading.show(file, dataVersion);
    return () => reading.leave();
  }, [file, dataVersion]);
  return {
    map: held.file === file ? held.map : null,
    error: held.error,
    replace: (map) => setHeld({ file, map, error: null }),
  };
}
