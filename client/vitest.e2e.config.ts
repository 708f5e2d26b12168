import { defineConfig } from 'vitest/config';

// The end-to-end tests: the real window through WebKitWebDriver (under Xvfb),
// the client in Chromium against a real nivakha-host, and the controls on a
// harness page (built once by the global setup) driven in Chromium by the
// keyboard. They need a build configured with -DNIVAKHA_TEST_BUILD=ON;
// scripts/test.sh runs them.
export default defineConfig({
  test: {
    root: '.',
    include: ['e2e/**/*.e2e.ts'],
    environment: 'node',
    globalSetup: ['e2e/globalSetup.ts'],
    testTimeout: 60_000,
    hookTimeout: 60_000,
    // Two cores are shared by everyone: one program under test at a time.
    fileParallelism: false,
  },
});
