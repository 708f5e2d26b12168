import { defineConfig } from 'vitest/config';

// The end-to-end tests: the real window through WebKitWebDriver (under Xvfb)
// and the client in Chromium against a real nivakha-host. They need a build
// configured with -DNIVAKHA_TEST_BUILD=ON; scripts/test.sh runs them.
export default defineConfig({
  test: {
    root: '.',
    include: ['e2e/**/*.e2e.ts'],
    environment: 'node',
    testTimeout: 60_000,
    hookTimeout: 60_000,
    // Two cores are shared by everyone: one program under test at a time.
    fileParallelism: false,
  },
});
