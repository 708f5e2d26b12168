import { resolve } from 'node:path';
import { defineConfig } from 'vitest/config';

// The tests against the real host: the program's window through
// WebKitWebDriver (run under Xvfb) and the client in Chromium with its bridge
// forwarded to a real nivakha-host. They need a build configured with
// -DNIVAKHA_TEST_BUILD=ON (NIVAKHA_BUILD_DIR, default ../build); scripts/test.sh
// runs them.
export default defineConfig({
  test: {
    root: resolve(import.meta.dirname, '../..'),
    include: ['e2e/host/**/*.e2e.ts'],
    environment: 'node',
    testTimeout: 60_000,
    hookTimeout: 60_000,
    // Two cores are shared by everyone: one program under test at a time.
    fileParallelism: false,
  },
});
