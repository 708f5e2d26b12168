// The client in Chromium, its bridge forwarded by the test server to a real
// nivakha-host: the way screens are tested against the real host.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { chromiumPerFile } from '../browser';
import { hostProgram, oldBooksTool, requireFile, testBundle } from './paths';
import { startServer, type TestServer } from './server';

const chromium = chromiumPerFile();
const cleanups = chromium.cleanups;

/**
 * A server over a host with its own data folder, and a page on it with the bridge loaded; `prepare` runs
 * before the page's own code.
 */
async function openPage(
  dataHome = mkdtempSync(path.join(tmpdir(), 'nivakha-forwarded-')),
  prepare?: (page: Page) => Promise<unknown>,
): Promise<Page> {
  const server: TestServer = await startServer({
    hostProgram: requireFile(hostProgram),
    bundleDir: requireFile(testBundle),
    dataHome,
  });
  cleanups.push(async () => {
    await server.close();
    rmSync(dataHome, { recursive: true, force: true });
  });
  const page = await chromium.browser.newPage();
  cleanups.push(() => page.close());
  const errors: string[] = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  cleanups.push(async () => expect(errors).toEqual([]));
  await prepare?.(page);
  await page.goto(server.url);
  await page.waitForFunction(() => (window as { nivakhaHost?: unknown }).nivakhaHost !== undefined);
  return page;
}

type Host = {
  invoke: (cmd: string, args?: object) => Promise<unknown>;
  listen: (event: string, handler: (payload: unknown) => void) => () => void;
};

it('runs db_open and db_select against the real host, and rejects what the host refuses', async () => {
  const page = await openPage();
  const outcome = await page.evaluate(async () => {
    const host = (window as unknown as { nivakhaHost: Host }).nivakhaHost;
    const settle = (p: Promise<unknown>) =>
      p.then(
        (ok) => ({ ok }),
        (error: unknown) => ({ error }),
      );
    const file = await host.invoke('database_file_name');
    return {
      file,
      opened: await host.invoke('db_open', { file }),
      rows: await settle(
        host.invoke('db_select', {
          file: 'vahro.db',
          query: 'SELECT ? AS text, 150.0 + 0 AS paise',
          values: ['દાન'],
        }),
      ),
      unknown: await settle(host.invoke('no_such_command')),
      badArgs: await settle(host.invoke('db_select', { query: 'SELECT 1', values: [] })),
      refused: await settle(host.invoke('save_pdf', { path: '/tmp/report.txt' })),
    };
  });
  expect(outcome).toEqual({
    file: 'vahro.db',
    opened: null,
    rows: { ok: [{ text: 'દાન', paise: 150 }] },
    unknown: { error: 'unknown command: no_such_command' },
    badArgs: { error: 'invalid arguments for command db_select: missing file' },
    refused: { error: 'not allowed' },
  });
});

it('forwards host events to the page', async (context) => {
  const dataHome = mkdtempSync(path.join(tmpdir(), 'nivakha-forwarded-'));
  try {
    execFileSync(requireFile(oldBooksTool), [path.join(dataHome, 'in.orvalis.vahro')], { stdio: 'pipe' });
  } catch (e) {
    rmSync(dataHome, { recursive: true, force: true });
    if ((e as { status?: number }).status === 3) {
      context.skip('no books upgrade scripts exist yet, so no older books file can be made');
    }
    throw e;
  }
  // The page's own start-up opens the books file as well, and may be first to: the listener is in place
  // as the bridge comes into being, before any of the page's code can ask the host anything.
  const page = await openPage(dataHome, (page) =>
    page.addInitScript(() => {
      const seen: unknown[] = [];
      let bridge: Host | undefined;
      Object.defineProperty(window, 'nivakhaHost', {
        configurable: true,
        get: () => bridge,
        set: (value: Host) => {
          bridge = value;
          value.listen('db-upgrading', (payload) => seen.push(payload));
        },
      });
      (window as unknown as { upgradesSeen: unknown[] }).upgradesSeen = seen;
    }),
  );
  await page.evaluate(() =>
    (window as unknown as { nivakhaHost: Host }).nivakhaHost.invoke('db_open', { file: 'vahro.db' }),
  );
  // The event comes over the event stream, the answer over its own request: either may arrive first.
  await expect
    .poll(() => page.evaluate(() => (window as unknown as { upgradesSeen: unknown[] }).upgradesSeen), {
      timeout: 15_000,
      interval: 50,
    })
    .toEqual(['vahro.db']);
});
