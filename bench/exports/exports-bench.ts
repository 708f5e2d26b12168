// Exports in the real program's window (the test build, under Xvfb, through WebKitWebDriver):
//
// pack: the audit pack of the typical trust W1 (60 accounts, 3,000 vouchers in the year packed),
//   from the press of "Make audit pack" until its toast, by the page's clock (budget: 60 s), with
//   the longest wait of a 50 ms timer in the page meanwhile and the peak memory of the web process.
//   Baseline in the same run: as many one-page PDFs of bare pages as the pack has reports, written
//   through the same save_pdf: what the web view's printing costs a file at all.
// csv: the whole year's Day Book of the large trust W2 (100,000 vouchers) exported from its Export
//   button until its toast (budget: 3 s). Baseline in the same run: the Day Book's report made alone
//   (what Print makes too) and a text of the same size written by write_text_file.
// w2-pack: the audit pack of W2 (not part of the default run; it takes long), its time and the peak
//   memory of the web process, with the progress line sampled every 10 s.
//
// Usage: node exports-bench.mjs <nivakha-test> <W1 home> <W2 home> <out folder> [pack|csv|w2-pack]

import {
  cpSync,
  existsSync,
  mkdirSync,
  mkdtempSync,
  readdirSync,
  readFileSync,
  rmSync,
  statSync,
} from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { Driver } from '../../client/e2e/host/webdriver';

const [program, w1Home, w2Home, outDir, only] = process.argv.slice(2);
const parts = ['pack', 'csv', 'w2-pack'];
if (!program || !w1Home || !w2Home || !outDir || (only !== undefined && !parts.includes(only)))
  throw new Error(
    'usage: node exports-bench.mjs <nivakha-test> <W1 home> <W2 home> <out folder> [pack|csv|w2-pack]',
  );
mkdirSync(outDir, { recursive: true });
const out = path.resolve(outDir);

const sleep = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));
const seconds = (ms: number) => `${(ms / 1000).toFixed(1)} s`;
const mib = (kib: number) => `${(kib / 1024).toFixed(0)} MiB`;

/** Resident memory (KiB) of the web processes started under `home`. */
function webResident(home: string): number {
  let total = 0;
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const command = readFileSync(`/proc/${entry}/cmdline`, 'utf8').split('\0')[0] ?? '';
      if (!command.includes('WebKitWebProcess')) continue;
      if (!readFileSync(`/proc/${entry}/environ`, 'utf8').split('\0').includes(`HOME=${home}`)) continue;
      total += Number(/VmRSS:\s+(\d+)/.exec(readFileSync(`/proc/${entry}/status`, 'utf8'))?.[1] ?? 0);
    } catch {
      // gone meanwhile, or not ours
    }
  }
  return total;
}

/** Waits for `script`; a call that times out while the web view prints only means "not yet". */
async function until(driver: Driver, script: string, what: string, timeoutMs: number, every = 1000) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    if (await driver.execute<boolean>(script).catch(() => false)) return;
    if (Date.now() > end) throw new Error(`never saw ${what}`);
    await sleep(every);
  }
}

interface Window {
  driver: Driver;
  home: string;
  peakWeb(): number;
  stop(): Promise<void>;
}

/** The program on a copy of `dataHome`, the organisation open on 2025-26 and `screen`, a 50 ms timer recording its waits. */
async function openWindow(dataHome: string, shortName: string, screen: string): Promise<Window> {
  const home = mkdtempSync(path.join(tmpdir(), 'nivakha-exports-bench-'));
  cpSync(dataHome, path.join(home, 'data'), { recursive: true });
  const driver = await Driver.start(program!, {
    ...process.env,
    HOME: home,
    XDG_DATA_HOME: path.join(home, 'data'),
  });
  let peak = 0;
  const timer = setInterval(() => (peak = Math.max(peak, webResident(home))), 200);
  await driver.waitForBridge();
  await until(
    driver,
    "return window.nivakhaApp?.current.phase === 'setup';",
    'first-run setup',
    5 * 60_000,
    200,
  );
  const opened = await driver.executeAsync<string>(
    `const done = arguments[arguments.length - 1];
    const host = window.nivakhaHost;
    const app = window.nivakhaApp;
    const run = (file, query, values = []) => host.invoke('db_execute', { file, query, values });
    (async () => {
      await run('vahro.db', "INSERT INTO organisation (id, name_gu, name_en, city_en, short_name) VALUES (1, 'સેવા ટ્રસ્ટ', 'Seva Trust', 'Vadodara', $1) ON CONFLICT (id) DO NOTHING", [arguments[0]]);
      await run('system', "INSERT INTO user (id, name, login, role, pin_hash, lang, created_at) VALUES (1, 'Treasurer', 'treasurer', 'admin', '!', 'en', '2025-04-01T09:00:00')");
      await run('system', "INSERT INTO user_access (user_id, organisation_file_id, role) VALUES (1, 1, 'admin')");
      app.current.closeWelcome();
      await app.current.signedIn({ id: 1, name: 'Treasurer', login: 'treasurer', role: 'admin', active: true, mustChangePin: false, lang: 'en' });
      await app.current.chooseOrganisation(app.current.organisations[0]);
      for (let i = 0; i < 600 && !app.current.years.some((y) => y.label === '2025-26'); i++) await new Promise((r) => setTimeout(r, 100));
      const year = app.current.years.find((y) => y.label === '2025-26');
      if (app.current.year?.id !== year.id) app.current.selectYear(year.id);
      app.current.go(arguments[1]);
    })().then(() => done('opened'), (e) => done(String(e)));`,
    [shortName, screen],
  );
  if (opened !== 'opened') throw new Error(opened);
  await until(
    driver,
    'return window.nivakhaApp.books.getSnapshot().held?.key.yearId === window.nivakhaApp.current.year?.id;',
    'the books',
    5 * 60_000,
    500,
  );
  await driver.execute(`
    window.__waits = [];
    let last = performance.now();
    setInterval(() => { const now = performance.now(); window.__waits.push([now, now - last]); last = now; }, 50);
    window.__progress = [];
    new MutationObserver(() => {
      const text = document.querySelector('.pack-progress')?.textContent;
      if (text && window.__progress.at(-1)?.[1] !== text) window.__progress.push([performance.now(), text]);
    }).observe(document.body, { childList: true, subtree: true, characterData: true });
    window.__toasts = [];
    new MutationObserver(() => {
      const text = document.querySelector('.toast')?.textContent;
      if (text && window.__toasts.at(-1)?.[1] !== text) window.__toasts.push([performance.now(), text]);
    }).observe(document.body, { childList: true, subtree: true, characterData: true });`);
  return {
    driver,
    home,
    peakWeb: () => peak,
    async stop() {
      clearInterval(timer);
      await driver.stop();
      rmSync(home, { recursive: true, force: true });
    },
  };
}

const longestWait = (driver: Driver, from: number, to: number) =>
  driver.execute<number>(
    'return Math.max(0, ...window.__waits.filter(([at]) => at >= arguments[0] && at <= arguments[1]).map(([, w]) => w));',
    [from, to],
  );

/** Presses a button by its text and returns the page's time of the press. */
const press = (driver: Driver, text: string) =>
  driver.execute<number>(
    `const b = [...document.querySelectorAll('button')].find((b) => b.textContent.trim() === arguments[0]);
     const at = performance.now();
     b.click();
     return at;`,
    [text],
  );

/** The page's time of the first toast that starts with `start`, after `from`. */
async function toastAt(driver: Driver, start: string, from: number, timeoutMs: number, every: number) {
  const at = `(window.__toasts.find(([at, text]) => at >= ${from} && text.startsWith(${JSON.stringify(start)})) ?? [0])[0]`;
  await until(driver, `return ${at} > 0;`, `the toast "${start}"`, timeoutMs, every);
  return driver.execute<number>(`return ${at};`);
}

/** Writes the audit pack into `folder` from the year screen; the time, the files and the longest timer wait. */
async function pack(w: Window, folder: string, every: number, watchProgress = false) {
  const { driver } = w;
  await driver.execute("window.nivakhaApp.current.go('year');");
  await until(
    driver,
    "return !!document.querySelector('#year-pack-title');",
    'the audit pack card',
    60_000,
    200,
  );
  mkdirSync(folder, { recursive: true });
  await driver.execute('window.nivakhaHost.answerFolderDialog(arguments[0]);', [folder]);
  const started = await press(driver, 'Make audit pack');
  // On W2: every 10 s the web process's memory from /proc, and the progress line when no earlier
  // WebDriver call is still waiting (calls piling up while the web view prints can starve the page).
  let asking = false;
  let gone = 0;
  const progress = watchProgress
    ? setInterval(() => {
        const web = webResident(w.home);
        gone = web === 0 ? gone + 1 : 0;
        if (asking) {
          console.log(`  ${seconds(Date.now() - wall)}: web process ${mib(web)}, the page busy`);
          return;
        }
        asking = true;
        driver
          .execute<string>("return document.querySelector('.pack-progress')?.textContent ?? '';")
          .then((text) => console.log(`  ${seconds(Date.now() - wall)}: web process ${mib(web)}, ${text}`))
          .catch(() => undefined)
          .finally(() => (asking = false));
      }, 10_000)
    : null;
  const wall = Date.now();
  try {
    let check: ReturnType<typeof setInterval> | undefined;
    const ended = new Promise<never>((_, reject) => {
      check = setInterval(() => {
        if (gone >= 3) reject(new Error(`the web process ended after ${seconds(Date.now() - wall)}`));
      }, 1000);
    });
    const done = await Promise.race([
      toastAt(driver, 'Audit pack', started, 4 * 60 * 60_000, every),
      ended,
    ]).finally(() => clearInterval(check));
    const text = await driver.execute<string>("return document.querySelector('.toast').textContent;");
    if (!text.startsWith('Audit pack saved: ')) throw new Error(text);
    const packFolder = text.slice('Audit pack saved: '.length);
    const files = readdirSync(packFolder);
    const bytes = files.reduce((sum, f) => sum + statSync(path.join(packFolder, f)).size, 0);
    // The files that took longest, with the longest timer wait while each was written.
    const slowest = await driver.execute<[number, string, number][]>(
      `const done = arguments[0];
       const steps = window.__progress.map(([at, text], i, all) => [at, (all[i + 1]?.[0] ?? done) - at, text]);
       const waitIn = (from, to) => Math.max(0, ...window.__waits.filter(([at]) => at >= from && at <= to).map(([, w]) => w));
       return steps.sort((a, b) => b[1] - a[1]).slice(0, 5).map(([at, took, text]) => [took, text, waitIn(at, at + took)]);`,
      [done],
    );
    return {
      ms: done - started,
      files: files.length,
      bytes,
      wait: await longestWait(driver, started, done),
      slowest,
    };
  } finally {
    if (progress) clearInterval(progress);
  }
}

/** As many one-page PDFs of a bare page as `count`, through save_pdf; their time. */
async function barePdfs(driver: Driver, folder: string, count: number): Promise<number> {
  mkdirSync(folder, { recursive: true });
  return driver.executeAsync<number>(
    `const [folder, count] = arguments;
    const done = arguments[arguments.length - 1];
    const root = document.createElement('div');
    root.className = 'bench-bare';
    root.innerHTML = '<section style="width:210mm;height:calc(297mm - 2px);padding:12mm;box-sizing:border-box;font:9.5pt/1.35 \\'Hind Vadodara\\'"><table style="width:100%"><tr><td>1</td><td>01-04-2025</td><td>Opening balance</td><td>1,000</td></tr></table></section>';
    const style = document.createElement('style');
    style.textContent = '@media print { body > :not(.bench-bare), #root { display: none !important } html, body { height: auto !important; overflow: visible !important } }';
    document.head.append(style);
    document.body.append(root);
    (async () => {
      const started = performance.now();
      for (let i = 0; i < count; i++) await window.nivakhaHost.savePdf(folder + '/bare-' + i + '.pdf');
      const took = performance.now() - started;
      root.remove();
      style.remove();
      return took;
    })().then(done, (e) => done(String(e)));`,
    [folder, count],
  );
}

async function packBench() {
  const w = await openWindow(w1Home!, 'W1', 'year');
  try {
    const vouchers = await w.driver.execute<number>(
      'return window.nivakhaApp.books.getSnapshot().held.books.vouchers.length;',
    );
    const run = await pack(w, path.join(out, 'w1-pack'), 1000);
    const reports = (run.files - 1) / 2;
    const baseline = await barePdfs(w.driver, path.join(out, 'w1-bare'), reports);
    if (typeof baseline !== 'number') throw new Error(`baseline: ${String(baseline)}`);
    console.log(
      `W1 audit pack (${vouchers} vouchers in the year): ${reports} reports, ${run.files} files, ` +
        `${(run.bytes / 1e6).toFixed(1)} MB in ${seconds(run.ms)} (budget 60 s); longest timer wait ${run.wait.toFixed(0)} ms; ` +
        `web process at most ${mib(w.peakWeb())}`,
    );
    for (const [took, text, wait] of run.slowest)
      console.log(`  ${text}: ${seconds(took)}, longest timer wait ${wait.toFixed(0)} ms`);
    console.log(
      `  baseline: ${reports} one-page bare PDFs in ${seconds(baseline)}; ratio ${(run.ms / baseline).toFixed(2)}`,
    );
  } finally {
    await w.stop();
  }
}

async function csvBench() {
  const w = await openWindow(w2Home!, 'W2', 'day');
  const { driver } = w;
  try {
    await driver.execute("window.nivakhaApp.current.go('day');");
    await until(
      driver,
      'return !!document.querySelector(\'.daybook-bar select[id$="-month"]\');',
      'the Day Book',
      60_000,
      200,
    );
    await driver.execute(`
      const select = document.querySelector('.daybook-bar select[id$="-month"]');
      Object.getOwnPropertyDescriptor(HTMLSelectElement.prototype, 'value').set.call(select, 'all');
      select.dispatchEvent(new Event('change', { bubbles: true }));`);
    await sleep(3000);
    const rounds: {
      export: number;
      build: number;
      csv: number;
      write: number;
      wait: number;
      size: number;
    }[] = [];
    for (let round = 0; round < 3; round++) {
      const file = path.join(out, `daybook-year-${round}.csv`);
      rmSync(file, { force: true });
      await driver.execute('window.nivakhaHost.answerSaveDialog(arguments[0]);', [file]);
      const pressed = await press(driver, 'Export');
      const done = await toastAt(driver, 'CSV saved', pressed, 5 * 60_000, 200);
      const wait = await longestWait(driver, pressed, done);
      const size = statSync(file).size;
      // The baselines: the report alone, and the same number of bytes through write_text_file.
      const base = await driver.executeAsync<{ build: number; csv: number; write: number }>(
        `const [file, size] = arguments;
        const done = arguments[arguments.length - 1];
        const app = window.nivakhaApp;
        const held = app.books.getSnapshot().held;
        const started = performance.now();
        const report = window.nivakhaPrint.dayBookReport(held.books, app.current.year, { tab: 'all', bank: 'all', month: null }, { lang: 'en', t: app.current.t });
        const build = performance.now() - started;
        const words = { code: 'Code', amount: 'Amount', total: 'Total', side: 'Side' };
        const csvStarted = performance.now();
        window.nivakhaPrint.reportCsv(report, words);
        const csv = performance.now() - csvStarted;
        const text = 'x'.repeat(size - 1) + '\\n';
        const writing = performance.now();
        window.nivakhaHost.invoke('write_text_file', { path: file, text }).then(
          () => done({ build, csv, write: performance.now() - writing, rows: report.rows.length }),
          (e) => done(String(e)));`,
        [path.join(out, 'bare.txt'), size],
      );
      rounds.push({
        export: done - pressed,
        build: base.build,
        csv: base.csv,
        write: base.write,
        wait,
        size,
      });
    }
    const median = (key: keyof (typeof rounds)[number]) =>
      rounds.map((r) => r[key]).sort((a, b) => a - b)[1] as number;
    const total = median('export');
    const baseline = median('build') + median('write');
    console.log(
      `W2 whole-year Day Book as CSV (${(median('size') / 1e6).toFixed(1)} MB), median of 3: ${seconds(total)} ` +
        `from Export to its toast (budget 3 s); longest timer wait ${median('wait').toFixed(0)} ms`,
    );
    console.log(
      `  baseline: the report made alone in ${seconds(median('build'))}, the same bytes written in ${seconds(median('write'))}; ` +
        `ratio ${(total / baseline).toFixed(2)}`,
    );
    console.log(`  the CSV text made alone from the report: ${seconds(median('csv'))}`);
  } finally {
    await w.stop();
  }
}

async function w2PackBench() {
  const w = await openWindow(w2Home!, 'W2', 'year');
  try {
    const run = await pack(w, path.join(out, 'w2-pack'), 10_000, true);
    console.log(
      `W2 audit pack: ${run.files} files, ${(run.bytes / 1e6).toFixed(1)} MB in ${seconds(run.ms)}; ` +
        `longest timer wait ${run.wait.toFixed(0)} ms; web process at most ${mib(w.peakWeb())}`,
    );
  } finally {
    await w.stop();
  }
}

for (const dir of ['w1-pack', 'w1-bare', 'w2-pack']) {
  if (existsSync(path.join(out, dir))) rmSync(path.join(out, dir), { recursive: true, force: true });
}
if (only === undefined || only === 'pack') await packBench();
if (only === undefined || only === 'csv') await csvBench();
if (only === 'w2-pack') await w2PackBench();
