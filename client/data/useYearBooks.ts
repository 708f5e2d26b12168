// The year's books for a screen, read again when the year in view or the data version changes.

import { useEffect, useState } from 'react';
import type { YearBooks } from './types';
import { type LoadState, yearBooksLoader } from './yearBooks';

export function useYearBooks(yearId: number | null, dataVersion: number): LoadState<YearBooks> {
  const [state, setState] = useState<LoadState<YearBooks>>({ status: 'loading' });
  useEffect(() => {
    const loader = yearBooksLoader(setState);
    loader.show(yearId, dataVersion);
    return () => loader.leave();
  }, [yearId, dataVersion]);
  return state;
}
