// Debian's Chromium, driven by playwright-core: no browser is downloaded.

import { type Browser, chromium } from 'playwright-core';
import { afterAll, afterEach, beforeAll } from 'vitest';

export function launchChromium(): Promise<Browser> {
  return chromium.launch({
    executablePath: process.env.NIVAKHA_CHROMIUM ?? '/usr/bin/chromium',
    // playwright-core gives every launch a fresh temporary profile (--user-data-dir) of its own.
    args: [
      '--headless',
      '--no-sandbox',
      '--disable-gpu',
      '--disable-quic',
      '--no-first-run',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
    ],
  });
}

/**
 * One Chromium for the whole test file, started before its first test and closed after its last; `cleanups`
 * run after each test, the last added first.
 */
export function chromiumPerFile(): { readonly browser: Browser; cleanups: Array<() => Promise<void>> } {
  let browser: Browser | undefined;
  const cleanups: Array<() => Promise<void>> = [];
  beforeAll(async () => {
    browser = await launchChromium();
  });
  afterAll(async () => {
    await browser?.close();
  });
  afterEach(async () => {
    for (const cleanup of cleanups.splice(0).reverse()) await cleanup();
  });
  return {
    get browser() {
      if (!browser) throw new Error('Chromium has not started');
      return browser;
    },
    cleanups,
  };
}
