// Part (c) of the W2 benchmark: the chart of accounts on the large trust's books, in Chromium,
// its bridge forwarded to a real nivakha-host (the test server of the browser tests). It measures
// opening the screen (the shared store reads the year's books and computes the balances once),
// reloads (the figures must stay on screen: no loading row may appear) and saving an account (the
// saved account is merged into the shared books before the reload's books arrive), with the
// longest wait of a 50 ms timer in the page during each, against the budget of 250 ms. The
// baseline, measured in the same run, is the data layer loading the same year's books in Node.
// Usage: node screen-bench.mjs <nivakha-host> <W2 data home> <client test bundle> <client folder>

import { cpSync, mkdtempSync, rmSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import path from 'node:path';
import type { Browser, Page } from 'playwright-core';
import { booksConnection, closeBooks, closeSystem, systemConnection } from '../../client/data/connections';
import { ensureOrganisationListed } from '../../client/data/ops/organisations';
import { readYearBooks } from '../../client/data/yearBooks';
import { startServer } from '../../client/e2e/host/server';
import { startHost } from './host';

const ROUNDS = 5;
const [program, w2Home, bundle, clientDir] = process.argv.slice(2);
if (!program || !w2Home || !bundle || !clientDir) {
  throw new Error(
    'usage: node screen-bench.mjs <nivakha-host> <W2 data home> <client test bundle> <client folder>',
  );
}
const { chromium } = createRequire(path.resolve(clientDir, 'package.json'))(
  'playwright-core',
) as typeof import('playwright-core');

const median = (values: number[]) =>
  [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)] as number;
const ms = (value: number) => `${value.toFixed(0)} ms`;

// A copy of W2 with its treasurer able to sign in and open it.
const dataHome = mkdtempSync(path.join(tmpdir(), 'nivakha-w2-screen-'));
cpSync(w2Home, dataHome, { recursive: true });

let baseline: number[] = [];
{
  const host = startHost(program, dataHome);
  try {
    const system = await systemConnection();
    await system.execute(
      "INSERT INTO user (id, name, login, role, pin_hash, lang, created_at) VALUES (1, 'Treasurer', 'treasurer', 'admin', '!', 'en', '2025-04-01T09:00:00')",
    );
    await ensureOrganisationListed(system, 'vahro.db', '2025-04-01T09:00:00');
    await system.execute(
      "INSERT INTO user_access (user_id, organisation_file_id, role) VALUES (1, 1, 'admin')",
    );
    // The baseline: the data layer alone loading the year's books, as the store does.
    await readYearBooks(await booksConnection(), 1);
    for (let i = 0; i < ROUNDS; i++) {
      const started = performance.now();
      await readYearBooks(await booksConnection(), 1);
      baseline.push(performance.now() - started);
    }
    await closeBooks();
    await closeSystem();
  } finally {
    await host.stop();
  }
}

type App = {
  current: Record<string, (...args: unknown[]) => unknown> & {
    phase: string;
    organisations: unknown[];
  };
  books: {
    getSnapshot(): {
      reading: boolean;
      held: { key: { dataVersion: number } } | null;
    };
  };
};

/** Runs `action` in the page and reports its time and the longest wait of a 50 ms timer meanwhile. */
async function timed(
  page: Page,
  action: string,
  done: string,
): Promise<{ time: number; stall: number; blanks: number }> {
  return page.evaluate(
    async ({ action, done }) => {
      const w = window as unknown as {
        nivakhaApp: App;
        __probe: { max: number; last: number; blanks: number };
      };
      const app = w.nivakhaApp;
      w.__probe.max = 0;
      w.__probe.blanks = 0;
      w.__probe.last = performance.now();
      const started = performance.now();
      const finished = new Function('app', `return (${done})(app);`) as (a: App) => boolean;
      new Function('app', action)(app);
      await new Promise<void>((resolve) => {
        const check = () => (finished(app) ? resolve() : setTimeout(check, 5));
        check();
      });
      const time = performance.now() - started;
      // One more tick of the timer, so a stall that ended the wait is counted.
      await new Promise((r) => setTimeout(r, 60));
      return { time, stall: w.__probe.max, blanks: w.__probe.blanks };
    },
    { action, done },
  );
}

const server = await startServer({
  hostProgram: program,
  bundleDir: bundle,
  dataHome,
});
let browser: Browser | undefined;
try {
  browser = await chromium.launch({
    executablePath: process.env.NIVAKHA_CHROMIUM ?? '/usr/bin/chromium',
    args: [
      '--headless',
      '--no-sandbox',
      '--disable-gpu',
      '--no-first-run',
      '--disable-background-networking',
    ],
  });
  const page = await browser.newPage({
    viewport: { width: 1366, height: 768 },
  });
  const errors: string[] = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  await page.goto(server.url);
  await page.waitForFunction(
    () => (window as unknown as { nivakhaApp?: App }).nivakhaApp?.current.phase === 'signIn',
    null,
    {
      timeout: 60_000,
    },
  );
  await page.evaluate(async () => {
    const app = (window as unknown as { nivakhaApp: App }).nivakhaApp;
    app.current.closeWelcome!();
    await app.current.signedIn!({
      id: 1,
      name: 'Treasurer',
      login: 'treasurer',
      role: 'admin',
      active: true,
      mustChangePin: false,
      lang: 'en',
    });
    await app.current.chooseOrganisation!(app.current.organisations[0]);
    // The probe: the longest wait of a 50 ms timer beyond its 50 ms, and every loading row drawn.
    const w = window as unknown as {
      __probe: { max: number; last: number; blanks: number };
    };
    w.__probe = { max: 0, last: performance.now(), blanks: 0 };
    setInterval(() => {
      const now = performance.now();
      w.__probe.max = Math.max(w.__probe.max, now - w.__probe.last - 50);
      w.__probe.last = now;
    }, 50);
    new MutationObserver(() => {
      if (document.querySelector('.data-table .table-note.loading')) w.__probe.blanks++;
    }).observe(document.body, { childList: true, subtree: true });
  });
  await page.waitForFunction(
    () => (window as unknown as { nivakhaApp: App }).nivakhaApp.current.phase === 'app',
  );

  const open = await timed(
    page,
    "app.current.go('acc');",
    "() => !!document.querySelector('.accounts-table tbody th') && !app.books.getSnapshot().reading",
  );

  const reloads: { time: number; stall: number; blanks: number }[] = [];
  for (let i = 0; i < ROUNDS; i++) {
    reloads.push(
      await timed(
        page,
        'window.__want = app.books.getSnapshot().held.key.dataVersion + 1; app.current.reload();',
        '(app) => { const s = app.books.getSnapshot(); return !s.reading && s.held && s.held.key.dataVersion === window.__want; }',
      ),
    );
  }

  // Saving an account: the list shows the new name at once; the reload's books follow.
  const saves: { merged: number; reloaded: number; stall: number }[] = [];
  for (let i = 0; i < ROUNDS; i++) {
    await page.locator('.accounts-table tr', { hasText: /^101/ }).getByRole('button').click();
    const name = page.getByRole('dialog').getByLabel('Account name', { exact: true });
    await name.fill(`Donations ${i}`);
    const merged = await timed(
      page,
      "window.__want = app.books.getSnapshot().held.key.dataVersion + 1; [...document.querySelectorAll('dialog[open] button')].find((b) => b.textContent === 'Save').click();",
      `() => [...document.querySelectorAll('.accounts-table tbody td')].some((c) => c.textContent === 'Donations ${i}')`,
    );
    const reloaded = await timed(
      page,
      '',
      '(app) => { const s = app.books.getSnapshot(); return !s.reading && s.held && s.held.key.dataVersion === window.__want; }',
    );
    saves.push({
      merged: merged.time,
      reloaded: merged.time + reloaded.time,
      stall: Math.max(merged.stall, reloaded.stall),
    });
  }
  if (errors.length > 0) throw new Error(`the page failed: ${errors.join('; ')}`);

  const base = median(baseline);
  const reload = median(reloads.map((r) => r.time));
  console.log(`data layer loading the year's books in Node (baseline): median ${ms(base)} of ${ROUNDS}`);
  console.log(
    `opening the chart of accounts (read, balances, first draw): ${ms(open.time)}, longest timer wait ${ms(open.stall)}`,
  );
  console.log(
    `reload: median ${ms(reload)} (${(reload / base).toFixed(2)} × baseline), longest timer wait ${ms(Math.max(...reloads.map((r) => r.stall)))}, ` +
      `loading rows drawn: ${reloads.reduce((n, r) => n + r.blanks, 0)}`,
  );
  console.log(
    `save an account: new name listed after median ${ms(median(saves.map((s) => s.merged)))}, reloaded after ` +
      `${ms(median(saves.map((s) => s.reloaded)))}, longest timer wait ${ms(Math.max(...saves.map((s) => s.stall)))}`,
  );
  console.log('budgets: a 50 ms timer waits at most 250 ms; a reload draws no loading row');
} finally {
  await browser?.close();
  await server.close();
  rmSync(dataHome, { recursive: true, force: true });
}
