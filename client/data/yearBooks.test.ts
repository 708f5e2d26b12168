// The loader's order rules, with reads whose answers the test releases in any order.

import { describe, expect, it } from 'vitest';
import { Loader, type LoadState } from './yearBooks';

function deferredReads() {
  const pending = new Map<string, { resolve: (v: string) => void; reject: (e: unknown) => void }>();
  const read = (key: string) =>
    new Promise<string>((resolve, reject) => {
      pending.set(key, { resolve, reject });
    });
  return { read, pending };
}

const settle = () => new Promise((r) => setTimeout(r, 0));

describe('the loader', () => {
  it('reports only the newest request, whatever order the answers come in', async () => {
    const { read, pending } = deferredReads();
    const states: LoadState<string>[] = [];
    const loader = new Loader(read, (s) => states.push(s));
    loader.show('2024-25', 1);
    loader.show('2025-26', 1);
    pending.get('2025-26')?.resolve('books of 2025-26');
    pending.get('2024-25')?.resolve('books of 2024-25');
    await settle();
    expect(states).toEqual([
      { status: 'loading' },
      { status: 'loading' },
      { status: 'ready', value: 'books of 2025-26' },
    ]);
  });

  it('reads again on a new data version but not for the same year and version', async () => {
    const reads: string[] = [];
    const loader = new Loader(
      async (key: string) => {
        reads.push(key);
        return key;
      },
      () => undefined,
    );
    loader.show('2025-26', 1);
    loader.show('2025-26', 1);
    loader.show('2025-26', 2);
    expect(reads).toEqual(['2025-26', '2025-26']);
  });

  it('reports a failure as its text, and nothing once the screen was left', async () => {
    const { read, pending } = deferredReads();
    const states: LoadState<string>[] = [];
    const loader = new Loader(read, (s) => states.push(s));
    loader.show('a', 1);
    pending.get('a')?.reject('error returned from database: disk I/O error');
    await settle();
    loader.show('b', 1);
    loader.leave();
    pending.get('b')?.resolve('late');
    loader.show('c', 1);
    await settle();
    expect(states).toEqual([
      { status: 'loading' },
      { status: 'error', error: 'error returned from database: disk I/O error' },
      { status: 'loading' },
    ]);
  });
});
