// Opening an organisation first stops the all-organisations home's reading of the others and waits
// for its connection to close, whichever page the organisation is opened from. The home registers
// how to stop its reading while it reads.
let stopReading: (() => Promise<void>) | null = null;

/** The home's reading registers its stop while it runs; null when it is gone. */
export function setHomeReadingStop(stop: (() => Promise<void>) | null): void {
  stopReading = stop;
}

/** Stops the home's reading, if one runs, and waits for it. */
export async function stopHomeReading(): Promise<void> {
  const stop = stopReading;
  stopReading = null;
  if (stop) await stop().catch(() => undefined);
}
