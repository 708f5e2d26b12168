// Voucher entry and the Day Book on the large trust's books (W2: 100,000 vouchers, about 250,000
// lines), in Debian's Chromium, the bridge forwarded to a real nivakha-host by the browser tests'
// server (the client built in test mode). Measured inside the page, from the user's action to the
// moment the screen shows its result:
//   (a) save to ready on the entry screen: Save pressed → the toast, the "Saved just now" row and
//       the first picker focused with the form enabled (budget: p95 ≤ 100 ms);
//   (b) the Day Book: changing tab, month, bank or search text (budget: p95 ≤ 200 ms), opening the
//       whole-year cash book (budget: ≤ 500 ms), and the rows in the document (one page at most);
//   (c) save in the Day Book's edit dialog → the changed row and stat strip shown (p95 ≤ 100 ms).
// The baseline, measured in the same page in the same run, is the full reload of the year's books
// that a save waited for before the merge (the old behaviour locked the form until it was done);
// each figure prints its ratio to it. Every 50 ms timer's longest wait is recorded meanwhile.
// Usage: node screens-bench.mjs <nivakha-host> <W2 data home> <client test bundle> <client folder>

import { cpSync, mkdtempSync, rmSync } from "node:fs";
import { createRequire } from "node:module";
import { tmpdir } from "node:os";
import path from "node:path";
import type { Browser, Page } from "playwright-core";
import {
  closeBooks,
  closeSystem,
  systemConnection,
} from "../../client/data/connections";
import { ensureOrganisationListed } from "../../client/data/ops/organisations";
import { startServer } from "../../client/e2e/host/server";
import { startHost } from "../w2/host";

/** Rounds of (a) and (c); fewer for a quick look (SAVES=10 EDITS=5 ./run.sh). */
const SAVES = Number(process.env.SAVES ?? 40);
const EDITS = Number(process.env.EDITS ?? 20);
const [program, w2Home, bundle, clientDir] = process.argv.slice(2);
if (!program || !w2Home || !bundle || !clientDir) {
  throw new Error(
    "usage: node screens-bench.mjs <nivakha-host> <W2 data home> <client test bundle> <client folder>",
  );
}
const { chromium } = createRequire(path.resolve(clientDir, "package.json"))(
  "playwright-core",
) as typeof import("playwright-core");

const sorted = (values: number[]) => [...values].sort((a, b) => a - b);
const median = (values: number[]) =>
  sorted(values)[Math.floor(values.length / 2)] as number;
const p95 = (values: number[]) =>
  sorted(values)[Math.ceil(values.length * 0.95) - 1] as number;
const ms = (value: number) => `${value.toFixed(0)} ms`;

// A copy of W2 whose treasurer may sign in and open it.
const dataHome = mkdtempSync(path.join(tmpdir(), "nivakha-w2-entry-"));
cpSync(w2Home, dataHome, { recursive: true });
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
    await closeBooks();
    await closeSystem();
  } finally {
    await host.stop();
  }
}

/** The page's side of the measurements: installed once, called by name. */
const PROBE = `
  window.__bench = {
    stall: 0,
    last: performance.now(),
    /** Runs action(), then resolves with the time until done() holds, checked after every change. */
    timed(action, done) {
      return new Promise((resolve) => {
        let finished = false;
        const started = performance.now();
        const check = () => {
          if (finished || !done()) return;
          finished = true;
          observer.disconnect();
          document.removeEventListener('focusin', check, true);
          resolve(performance.now() - started);
        };
        const observer = new MutationObserver(check);
        observer.observe(document.body, { childList: true, subtree: true, characterData: true, attributes: true });
        document.addEventListener('focusin', check, true);
        const poll = () => { if (!finished) { check(); setTimeout(poll, 1); } };
        action();
        poll();
      });
    },
    /** Sets a form control's value as typing or choosing does, so that React hears it. */
    setValue(el, value) {
      const proto = el instanceof HTMLSelectElement ? HTMLSelectElement.prototype : HTMLInputElement.prototype;
      Object.getOwnPropertyDescriptor(proto, 'value').set.call(el, value);
      el.dispatchEvent(new Event(el instanceof HTMLSelectElement ? 'change' : 'input', { bubbles: true }));
    },
  };
  setInterval(() => {
    const now = performance.now();
    window.__bench.stall = Math.max(window.__bench.stall, now - window.__bench.last - 50);
    window.__bench.last = now;
  }, 50);
`;

type Books = {
  getSnapshot(): {
    reading: boolean;
    held: { key: { dataVersion: number } } | null;
  };
};

/** Waits until the shared books are read and no read is under way. */
async function settled(page: Page) {
  await page.waitForFunction(
    () => {
      const s = (
        window as unknown as { nivakhaApp: { books: Books } }
      ).nivakhaApp.books.getSnapshot();
      return s.held !== null && !s.reading;
    },
    null,
    { timeout: 60_000, polling: 20 },
  );
}

/** Runs a timed action in the page; the longest timer wait meanwhile comes back too. */
async function timed(
  page: Page,
  action: string,
  done: string,
): Promise<{ time: number; stall: number }> {
  return page.evaluate(
    async ({ action, done }) => {
      const bench = (
        window as unknown as { __bench: { stall: number; timed: Function } }
      ).__bench;
      bench.stall = 0;
      const time = await bench.timed(
        new Function(action),
        new Function(`return (${done});`),
      );
      await new Promise((r) => setTimeout(r, 60));
      return { time, stall: bench.stall };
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
  await page.goto(server.url);
  await page.waitForFunction(
    () =>
      (window as unknown as { nivakhaApp?: { current: { phase: string } } })
        .nivakhaApp?.current.phase === "signIn",
    null,
    { timeout: 60_000 },
  );
  await page.evaluate(async () => {
    const app = (
      window as unknown as {
        nivakhaApp: {
          current: Record<string, Function> & { organisations: unknown[] };
        };
      }
    ).nivakhaApp.current;
    app.closeWelcome!();
    await app.signedIn!({
      id: 1,
      name: "Treasurer",
      login: "treasurer",
      role: "admin",
      active: true,
      mustChangePin: false,
      lang: "en",
    });
    const now = (
      window as unknown as {
        nivakhaApp: { current: { organisations: unknown[] } };
      }
    ).nivakhaApp.current;
    await app.chooseOrganisation!(now.organisations[0]);
  });
  await page.evaluate(PROBE);
  await page.evaluate(() =>
    (
      window as unknown as { nivakhaApp: { current: { go: Function } } }
    ).nivakhaApp.current.go("entry"),
  );
  await settled(page);
  const picker = page.locator(".entry-form .account-picker input").first();
  await picker.waitFor();

  // The baseline: full reloads of the year's books, as a save waited for before.
  const reloads: number[] = [];
  for (let i = 0; i < 5; i++) {
    const started = await page.evaluate(() => {
      (
        window as unknown as { nivakhaApp: { current: { reload: Function } } }
      ).nivakhaApp.current.reload();
      return performance.now();
    });
    await settled(page);
    reloads.push((await page.evaluate(() => performance.now())) - started);
  }
  const baseline = median(reloads);

  // (a) Save to ready, on the entry screen.
  const accounts = ["101", "102", "205", "210", "115"];
  const saves: { time: number; stall: number }[] = [];
  for (let i = 0; i < SAVES; i++) {
    await settled(page);
    await picker.focus();
    await page.keyboard.type(accounts[i % accounts.length]!);
    await page.locator(".picker-list [role=option]").first().waitFor();
    await page.keyboard.press("Enter");
    await page.keyboard.type(String(100 + i));
    const next = Number(
      (await page.locator(".vno-value").innerText()).split(" ")[0],
    );
    saves.push(
      await timed(
        page,
        "[...document.querySelectorAll('.entry-actions button')].find((b) => b.textContent === 'Save').click();",
        `document.querySelector('.toast')?.textContent?.startsWith('Voucher ${next} saved') &&
         document.querySelector('.saved-list li')?.textContent?.startsWith('#${next}') &&
         document.activeElement === document.querySelector('.entry-form .account-picker input') &&
         !document.activeElement.disabled`,
      ),
    );
  }
  await settled(page);
  const saveStall = Math.max(...saves.map((s) => s.stall));

  // (b) The Day Book.
  const open = await timed(
    page,
    "window.nivakhaApp.current.go('day');",
    "document.querySelectorAll('.daybook-table tbody tr th').length > 0",
  );
  const rowsDrawn: number[] = [];
  const countRows = async () =>
    rowsDrawn.push(await page.locator(".daybook-table tbody tr").count());
  const changes: Record<string, { time: number; stall: number }[]> = {
    tab: [],
    month: [],
    bank: [],
    search: [],
  };
  const tabs = [
    "Cash transactions",
    "Bank transactions",
    "Transfers",
    "All entries",
  ];
  for (let round = 0; round < 5; round++) {
    for (const tab of tabs) {
      changes.tab!.push(
        await timed(
          page,
          `[...document.querySelectorAll('[role=tab]')].find((t) => t.textContent.startsWith('${tab}')).click();`,
          `[...document.querySelectorAll('[role=tab]')].find((t) => t.textContent.startsWith('${tab}')).getAttribute('aria-selected') === 'true' && !!document.querySelector('.daybook-table tbody tr')`,
        ),
      );
      await countRows();
    }
  }
  const months = [
    "2025-04",
    "2025-05",
    "2025-06",
    "2025-07",
    "2025-08",
    "2025-09",
    "2025-10",
    "2025-11",
    "2025-12",
    "2026-01",
    "2026-02",
    "2026-03",
  ];
  for (const tab of ["All entries", "Cash transactions"]) {
    await page.locator("[role=tab]", { hasText: tab }).click();
    for (const month of months) {
      changes.month!.push(
        await timed(
          page,
          `window.__bench.setValue(document.querySelector('.month-stepper select'), '${month}');`,
          `document.querySelector('.month-stepper select').value === '${month}' && !!document.querySelector('.daybook-table tbody tr')`,
        ),
      );
      await countRows();
    }
  }
  await page.locator("[role=tab]", { hasText: "Bank transactions" }).click();
  const banks = ["301", "302", "303", "304", "all"];
  for (let round = 0; round < 4; round++) {
    for (const bank of banks) {
      changes.bank!.push(
        await timed(
          page,
          `window.__bench.setValue(document.querySelector('.bank-choice select'), '${bank}');`,
          `document.querySelector('.bank-choice select').value === '${bank}' && !!document.querySelector('.daybook-table tbody tr')`,
        ),
      );
      await countRows();
    }
  }
  // The whole year's cash book, from a month of it.
  await page.locator("[role=tab]", { hasText: "Cash transactions" }).click();
  const wholeCash = await timed(
    page,
    "window.__bench.setValue(document.querySelector('.month-stepper select'), 'all');",
    "document.querySelector('.month-stepper select').value === 'all' && !!document.querySelector('.daybook-table tbody tr th')",
  );
  await countRows();
  // Typing a search over the whole year, key by key, on the list and on the cash book.
  for (const tab of ["All entries", "Cash transactions"]) {
    await page.locator("[role=tab]", { hasText: tab }).click();
    await page.evaluate(() => {
      const bench = (window as unknown as { __bench: { setValue: Function } })
        .__bench;
      bench.setValue(document.querySelector(".month-stepper select"), "all");
    });
    for (const text of [
      "1",
      "15",
      "150",
      "1500",
      "150",
      "15",
      "1",
      "",
      "E",
      "En",
      "Ent",
      "Entr",
      "Entry",
      "Entry 9",
      "",
    ]) {
      changes.search!.push(
        await timed(
          page,
          `window.__bench.setValue(document.querySelector('.daybook-search'), ${JSON.stringify(text)});`,
          `document.querySelector('.daybook-search').value === ${JSON.stringify(text)} && !!document.querySelector('.daybook-table tbody tr')`,
        ),
      );
      await countRows();
    }
  }

  // (c) Save in the edit dialog: a voucher saved in (a), on the last page of March.
  await page.locator("[role=tab]", { hasText: "All entries" }).click();
  await page.evaluate(() => {
    const bench = (window as unknown as { __bench: { setValue: Function } })
      .__bench;
    bench.setValue(document.querySelector(".month-stepper select"), "2026-03");
  });
  const edits: { time: number; stall: number }[] = [];
  for (let i = 0; i < EDITS; i++) {
    await settled(page);
    const row = page.locator(".daybook-table tbody tr").last();
    const no = await row.locator("th").innerText();
    await row.click();
    const dialog = page.getByRole("dialog", { name: `Edit voucher ${no}` });
    await dialog.getByLabel("Amount (₹)").fill(String(5000 + i));
    const receipts = await page
      .locator(".stat-strip .stat")
      .nth(1)
      .locator("dd")
      .innerText();
    edits.push(
      await timed(
        page,
        "[...document.querySelectorAll('dialog[open] button')].find((b) => b.textContent === 'Save').click();",
        `!document.querySelector('dialog[open]') &&
         [...document.querySelectorAll('.daybook-table tbody tr')].some((r) => r.querySelector('th')?.textContent === '${no}' && r.textContent.includes('${(5000 + i).toLocaleString("en-IN")}')) &&
         document.querySelectorAll('.stat-strip .stat dd')[1].textContent !== ${JSON.stringify(receipts)}`,
      ),
    );
  }
  await settled(page);
  if (errors.length > 0)
    throw new Error(`the page failed: ${errors.join("; ")}`);

  const line = (
    label: string,
    values: { time: number; stall: number }[],
    budget: number,
  ) => {
    const times = values.map((v) => v.time);
    console.log(
      `${label}: p95 ${ms(p95(times))}, median ${ms(median(times))} of ${times.length} ` +
        `(budget ${ms(budget)}; p95 / reload ${(p95(times) / baseline).toFixed(2)}), longest timer wait ${ms(Math.max(...values.map((v) => v.stall)))}`,
    );
  };
  console.log(
    `baseline: full reload of the year's books in the page, median ${ms(baseline)} of ${reloads.length}`,
  );
  line(
    "(a) entry: Save to the toast, the saved row and the first picker ready",
    saves,
    100,
  );
  console.log(
    `    longest timer wait from Save until the next save (reloads included): ${ms(saveStall)}`,
  );
  console.log(
    `(b) Day Book opened (the newest month of all entries): ${ms(open.time)}`,
  );
  line("    changing tab", changes.tab!, 200);
  line("    changing month", changes.month!, 200);
  line("    changing bank", changes.bank!, 200);
  line("    typing a search (whole year)", changes.search!, 200);
  console.log(
    `    opening the whole-year cash book: ${ms(wholeCash.time)} (budget 500 ms; ${(wholeCash.time / baseline).toFixed(2)} × reload), longest timer wait ${ms(wholeCash.stall)}`,
  );
  console.log(
    `    rows in the document after each change: at most ${Math.max(...rowsDrawn)} (a page holds 50)`,
  );
  line("(c) edit dialog: Save to the changed row and stat strip", edits, 100);
} finally {
  await browser?.close();
  await server.close();
  rmSync(dataHome, { recursive: true, force: true });
}
