// The organisation home on the large trust's books W2, in Chromium, its bridge forwarded to a real
// nivakha-host (the browser tests' server, the client built in test mode). It times how long the
// home takes to show its cards once the shared year's books are loaded: on opening the organisation
// (the store's books arrive, then the cards), and on coming back to the home with the books held;
// with the longest wait of a 50 ms timer in the page meanwhile (budget 250 ms). The budget for the
// cards is 500 ms after the books are loaded. The baseline, in the same run: the data layer loading
// the same year's books in Node.
// Usage: node w2-home-bench.mjs <nivakha-host> <W2 data home> <client test bundle> <client folder>

import { cpSync, mkdtempSync, rmSync } from "node:fs";
import { createRequire } from "node:module";
import { tmpdir } from "node:os";
import path from "node:path";
import type { Browser } from "playwright-core";
import {
  booksConnection,
  closeBooks,
  closeSystem,
  systemConnection,
} from "../../client/data/connections";
import { ensureOrganisationListed } from "../../client/data/ops/organisations";
import { readYearBooks } from "../../client/data/yearBooks";
import { startServer } from "../../client/e2e/host/server";
import { startHost } from "../w2/host";
import { median } from "../w2/shell";

const ROUNDS = 7;
const [program, w2Home, bundle, clientDir] = process.argv.slice(2);
if (!program || !w2Home || !bundle || !clientDir) {
  throw new Error(
    "usage: node w2-home-bench.mjs <nivakha-host> <W2 data home> <client test bundle> <client folder>",
  );
}
const { chromium } = createRequire(path.resolve(clientDir, "package.json"))(
  "playwright-core",
) as typeof import("playwright-core");
const ms = (value: number) => `${value.toFixed(0)} ms`;

// A copy of W2 with its treasurer able to sign in and open it.
const dataHome = mkdtempSync(path.join(tmpdir(), "nivakha-w2-home-"));
cpSync(w2Home, dataHome, { recursive: true });
const baseline: number[] = [];
{
  const host = startHost(program, dataHome);
  try {
    const system = await systemConnection();
    await system.execute(
      "INSERT INTO user (id, name, login, role, pin_hash, lang, created_at) VALUES (1, 'Treasurer', 'treasurer', 'admin', '!', 'en', '2025-04-01T09:00:00')",
    );
    await ensureOrganisationListed(system, "vahro.db", "2025-04-01T09:00:00");
    await system.execute(
      "INSERT INTO user_access (user_id, organisation_file_id, role) VALUES (1, 1, 'admin')",
    );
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

type Probe = {
  max: number;
  last: number;
  loadedAt: number | null;
  cardsAt: number | null;
};
type App = {
  current: Record<string, (...args: unknown[]) => unknown> & {
    phase: string;
    organisations: unknown[];
  };
  books: {
    subscribe(l: () => void): () => void;
    getSnapshot(): { held: unknown };
  };
};

const server = await startServer({
  hostProgram: program,
  bundleDir: bundle,
  dataHome,
});
let browser: Browser | undefined;
try {
  browser = await chromium.launch({
    executablePath: process.env.NIVAKHA_CHROMIUM ?? "/usr/bin/chromium",
    args: [
      "--headless",
      "--no-sandbox",
      "--disable-gpu",
      "--no-first-run",
      "--disable-background-networking",
    ],
  });
  const page = await browser.newPage({
    viewport: { width: 1366, height: 768 },
  });
  const errors: string[] = [];
  page.on("pageerror", (e) => errors.push(String(e)));
  page.on("console", (m) => console.log("page:", m.text()));
  // A day inside the year, so that every card has figures (the year-end card included).
  await page.clock.setFixedTime(new Date(2026, 1, 10, 10, 0, 0));
  await page.goto(server.url);
  await page.waitForFunction(
    () =>
      (window as unknown as { nivakhaApp?: App }).nivakhaApp?.current.phase ===
      "signIn",
    null,
    {
      timeout: 60_000,
    },
  );

  // The probe: when the store's books arrive, when the cards are in the page (and a frame later),
  // and the longest wait of a 50 ms timer beyond its 50 ms.
  await page.evaluate(async () => {
    const w = window as unknown as { nivakhaApp: App; __probe: Probe };
    const app = w.nivakhaApp;
    w.__probe = {
      max: 0,
      last: performance.now(),
      loadedAt: null,
      cardsAt: null,
    };
    setInterval(() => {
      const now = performance.now();
      w.__probe.max = Math.max(w.__probe.max, now - w.__probe.last - 50);
      w.__probe.last = now;
    }, 50);
    app.books.subscribe(() => {
      if (w.__probe.loadedAt === null && app.books.getSnapshot().held)
        w.__probe.loadedAt = performance.now();
    });
    new MutationObserver(() => {
      if (
        w.__probe.cardsAt === null &&
        document.querySelector('[data-card="cash"]')
      ) {
        const at = performance.now();
        requestAnimationFrame(() => {
          w.__probe.cardsAt = Math.max(at, performance.now());
        });
      }
    }).observe(document.body, { childList: true, subtree: true });
    app.current.closeWelcome!();
    await app.current.signedIn!({
      id: 1,
      name: "Treasurer",
      login: "treasurer",
      role: "admin",
      active: true,
      mustChangePin: false,
      lang: "en",
    });
  });
  const opened = await page.evaluate(async () => {
    const w = window as unknown as { nivakhaApp: App; __probe: Probe };
    w.__probe.max = 0;
    w.__probe.last = performance.now();
    const started = performance.now();
    await w.nivakhaApp.current.chooseOrganisation!(
      w.nivakhaApp.current.organisations[0],
    );
    while (w.__probe.cardsAt === null)
      await new Promise((r) => setTimeout(r, 5));
    return {
      total: w.__probe.cardsAt - started,
      afterBooks: w.__probe.cardsAt - (w.__probe.loadedAt ?? started),
      stall: w.__probe.max,
    };
  });
  const cards = await page.locator("[data-card]").count();

  // Coming back to the home with the books held: the cards computed and drawn afresh.
  const returns: { time: number; stall: number }[] = [];
  for (let i = 0; i < ROUNDS; i++) {
    returns.push(
      await page.evaluate(async () => {
        const w = window as unknown as { nivakhaApp: App; __probe: Probe };
        const app = w.nivakhaApp;
        app.current.go!("ledger");
        while (document.querySelector('[data-card="cash"]'))
          await new Promise((r) => setTimeout(r, 5));
        w.__probe.cardsAt = null;
        w.__probe.max = 0;
        w.__probe.last = performance.now();
        const started = performance.now();
        app.current.go!("home");
        while (w.__probe.cardsAt === null)
          await new Promise((r) => setTimeout(r, 5));
        return { time: w.__probe.cardsAt - started, stall: w.__probe.max };
      }),
    );
  }
  if (errors.length > 0)
    throw new Error(`the page failed: ${errors.join("; ")}`);

  const base = median(baseline);
  const back = median(returns.map((r) => r.time));
  console.log(
    `data layer loading the year's books in Node (baseline): median ${ms(base)} of ${ROUNDS}`,
  );
  console.log(
    `opening the organisation: cards shown ${ms(opened.afterBooks)} after the books were loaded ` +
      `(${ms(opened.total)} from opening), ${cards} cards, longest timer wait ${ms(opened.stall)}`,
  );
  console.log(
    `back to the home with the books held: cards shown after median ${ms(back)} (${(back / base).toFixed(2)} × baseline), ` +
      `longest timer wait ${ms(Math.max(...returns.map((r) => r.stall)))}`,
  );
  console.log(
    "budgets: cards within 500 ms after the books are loaded; a 50 ms timer waits at most 250 ms",
  );
} finally {
  await browser?.close();
  await server.close();
  rmSync(dataHome, { recursive: true, force: true });
}
