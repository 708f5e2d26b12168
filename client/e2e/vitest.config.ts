import { resolve } from 'node:path';
import { defineConfig } from 'vitest/config';

// Browser tests of the controls: a harness page built with Vite, driven in Chromium by the keyboard.
export default defineConfig({
  test: {
    root: resolve(import.meta.dirname, '..'),
    include: ['e2e/**/*.e2e.ts'],
    // The tests against the real host have a configuration of their own.
    exclude: ['e2e/host/**', 'node_modules/**'],
    environment: 'node',
    globalSetup: ['e2e/globalSetup.ts'],
    testTimeout: 20_000,
    hookTimeout: 60_000,
    fileParallelism: false,
  },
});
