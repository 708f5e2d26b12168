// Printing a large report: the cash book of the large trust W2 (bench/w2) for one month and for the
// whole year, in the real program's window (the test build, under Xvfb) through WebKitWebDriver:
// the pages prepared in the preview (pages laid out per second, the longest wait of a 50 ms timer
// in the page meanwhile, against the budget of 250 ms), then written to a PDF by the host: the time
// until the file is complete and until the page has the host's answer, and the peak memory of the
// web process and of the program during each step (sampled every 100 ms).
//
// Baselines, measured in the same run: the longest wait of the same timer while the window sits
// idle (what the shared machine itself costs), and the month's rows on bare A4 boxes of plain
// tables with a fixed number of rows each, built at once and written to a PDF the same way. The
// ratio says what the measured page breaking, heads, carry rows and footers cost over printing
// the rows at all.
// Usage: node print-bench.mjs <nivakha-test> <W2 data home> <out folder> [month|year]

import {
  closeSync,
  cpSync,
  existsSync,
  mkdirSync,
  mkdtempSync,
  openSync,
  readdirSync,
  readFileSync,
  readSync,
  rmSync,
  statSync,
} from 'node:fs';
import { execFileSync } from 'node:child_process';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { Driver } from '../../client/e2e/host/webdriver';

const [program, w2Home, outDir, only] = process.argv.slice(2);
if (!program || !w2Home || !outDir || (only !== undefined && only !== 'month' && only !== 'year'))
  throw new Error('usage: node print-bench.mjs <nivakha-test> <W2 data home> <out folder> [month|year]');
mkdirSync(outDir, { recursive: true });
const out = path.resolve(outDir);

const sleep = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));
const seconds = (ms: number) => `${(ms / 1000).toFixed(1)} s`;
const mib = (kib: number) => `${(kib / 1024).toFixed(0)} MiB`;

const home = mkdtempSync(path.join(tmpdir(), 'nivakha-print-bench-'));
cpSync(w2Home, path.join(home, 'data'), { recursive: true });
const env = {
  ...process.env,
  HOME: home,
  XDG_DATA_HOME: path.join(home, 'data'),
};

/** Resident memory (KiB) of the program and of its web processes, found by this run's HOME. */
function resident(): { program: number; web: number } {
  const result = { program: 0, web: 0 };
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const command = readFileSync(`/proc/${entry}/cmdline`, 'utf8').split('\0')[0] ?? '';
      const ours = command.endsWith('nivakha-test') || command.includes('WebKitWebProcess');
      if (!ours || !readFileSync(`/proc/${entry}/environ`, 'utf8').split('\0').includes(`HOME=${home}`))
        continue;
      const rss = Number(/VmRSS:\s+(\d+)/.exec(readFileSync(`/proc/${entry}/status`, 'utf8'))?.[1] ?? 0);
      if (command.endsWith('nivakha-test')) result.program += rss;
      else result.web += rss;
    } catch {
      // gone meanwhile, or not ours
    }
  }
  return result;
}

/** Samples the resident memory every 100 ms; `peak()` gives the highest since the last `reset()`. */
class MemoryWatch {
  private high = { program: 0, web: 0 };
  private readonly timer = setInterval(() => this.sample(), 100);

  sample(): { program: number; web: number } {
    const now = resident();
    this.high = {
      program: Math.max(this.high.program, now.program),
      web: Math.max(this.high.web, now.web),
    };
    return now;
  }

  reset(): { program: number; web: number } {
    this.high = { program: 0, web: 0 };
    return this.sample();
  }

  peak(): { program: number; web: number } {
    this.sample();
    return this.high;
  }

  stop(): void {
    clearInterval(this.timer);
  }
}

/**
 * Waits for `script` to answer true. While the host writes a PDF the page cannot run scripts, and a
 * WebDriver call may time out meanwhile: that only means "not yet".
 */
async function until(driver: Driver, script: string, what: string, timeoutMs: number, every = 250) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const answer = await driver.execute<boolean>(script).catch(() => false);
    if (answer) return;
    if (Date.now() > end) throw new Error(`never saw ${what}`);
    await sleep(every);
  }
}

/** The longest wait of the page's 50 ms timer between two page times. */
const longestWait = (driver: Driver, from: number, to: number) =>
  driver.execute<number>(
    'return Math.max(0, ...window.__waits.filter(([at]) => at >= arguments[0] && at <= arguments[1]).map(([, w]) => w));',
    [from, to],
  );

/** The file ends with a PDF trailer: the writer has finished it (pdfinfo checks it afterwards). */
function complete(file: string): boolean {
  if (!existsSync(file)) return false;
  const size = statSync(file).size;
  if (size < 16) return false;
  const tail = Buffer.alloc(Math.min(size, 64));
  const fd = openSync(file, 'r');
  try {
    readSync(fd, tail, 0, tail.length, size - tail.length);
  } finally {
    closeSync(fd);
  }
  return tail.toString('latin1').trimEnd().endsWith('%%EOF');
}

/**
 * Saves the open preview as a PDF at `file`: the time until the file was complete, and until the
 * page had the host's answer (its toast), as the page's own clock tells.
 */
async function savePdf(driver: Driver, file: string): Promise<{ written: number; answered: number }> {
  rmSync(file, { force: true });
  await driver.execute('window.nivakhaHost.answerSaveDialog(arguments[0]);', [file]);
  const clicked = await driver.execute<number>(
    `window.__saved = 0;
     const expected = arguments[0];
     const watch = new MutationObserver(() => {
       if (document.querySelector('.toast')?.textContent === expected) {
         window.__saved = performance.now();
         watch.disconnect();
       }
     });
     watch.observe(document.body, { childList: true, subtree: true, characterData: true });
     const started = performance.now();
     [...document.querySelectorAll('.pv-actions button')].find((b) => b.textContent === 'Save PDF').click();
     return started;`,
    [`PDF saved: ${file}`],
  );
  // No WebDriver call while the PDF is written: each one runs a script in the page, and after a
  // very large print, calls every half second kept the page from ever getting to the host's answer.
  const started = Date.now();
  while (!complete(file)) {
    if (Date.now() - started > 60 * 60_000) throw new Error('the PDF was never completed');
    await sleep(100);
  }
  const written = Date.now() - started;
  await sleep(2000);
  await until(driver, 'return window.__saved > 0;', 'the saved PDF', 30 * 60_000, 5000);
  const answered = (await driver.execute<number>('return window.__saved;')) - clicked;
  return { written, answered };
}

const pdfPages = (file: string) =>
  Number(/^Pages:\s+(\d+)/m.exec(execFileSync('pdfinfo', [file]).toString())?.[1]);
const pdfSize = (file: string) => `${(statSync(file).size / 1e6).toFixed(1)} MB`;

const driver = await Driver.start(program, env);
const memory = new MemoryWatch();
try {
  await driver.waitForBridge();
  // W2's system file has no user yet: the program starts on first-run setup.
  await until(driver, "return window.nivakhaApp?.current.phase === 'setup';", 'first-run setup', 5 * 60_000);
  const opened = await driver.executeAsync<string>(`
    const done = arguments[arguments.length - 1];
    const host = window.nivakhaHost;
    const app = window.nivakhaApp;
    const run = (file, query) => host.invoke('db_execute', { file, query, values: [] });
    (async () => {
      await run('vahro.db', "INSERT INTO organisation (id, name_gu, name_en, city_en, short_name) VALUES (1, 'મોટું ટ્રસ્ટ', 'Large Trust', 'Vadodara', 'W2') ON CONFLICT (id) DO NOTHING");
      await run('system', "INSERT INTO user (id, name, login, role, pin_hash, lang, created_at) VALUES (1, 'Treasurer', 'treasurer', 'admin', '!', 'en', '2025-04-01T09:00:00')");
      await run('system', "INSERT INTO user_access (user_id, organisation_file_id, role) VALUES (1, 1, 'admin')");
      app.current.closeWelcome();
      await app.current.signedIn({ id: 1, name: 'Treasurer', login: 'treasurer', role: 'admin', active: true, mustChangePin: false, lang: 'en' });
      await app.current.chooseOrganisation(app.current.organisations[0]);
      app.current.go('ledger', { accountCode: 1999 });
    })().then(() => done('opened'), (e) => done(String(e)));`);
  if (opened !== 'opened') throw new Error(opened);
  await until(
    driver,
    'return window.nivakhaApp.books.getSnapshot().held !== null;',
    "W2's books",
    5 * 60_000,
  );
  await driver.execute(`
    window.__waits = [];
    let last = performance.now();
    setInterval(() => { const now = performance.now(); window.__waits.push([now, now - last]); last = now; }, 50);`);

  // ---- baselines: the timer while nothing happens, while the page is kept busy in slices of 20 ms
  // (the slices the print preview works in, with nothing else to do: what the shared machine
  // itself allows), and the month's rows on bare pages
  await sleep(2000);
  const idleFrom = await driver.execute<number>('return performance.now();');
  await sleep(10_000);
  const idleTo = await driver.execute<number>('return performance.now();');
  const idle = memory.reset();
  const busy = await driver.executeAsync<{ from: number; to: number }>(`
    const done = arguments[arguments.length - 1];
    const from = performance.now();
    let sink = 0;
    const slice = () => {
      const start = performance.now();
      while (performance.now() - start < 20) sink += Math.sqrt(sink + 1);
      if (performance.now() - from < 10000) setTimeout(slice, 0);
      else done({ from, to: performance.now() });
    };
    slice();`);
  console.log(
    `busy in 20 ms slices for 10 s: longest timer wait ${(await longestWait(driver, busy.from, busy.to)).toFixed(0)} ms`,
  );
  console.log(
    `idle, W2's books loaded: longest timer wait ${(await longestWait(driver, idleFrom, idleTo)).toFixed(0)} ms ` +
      `over 10 s; web process ${mib(idle.web)}, program ${mib(idle.program)}`,
  );

  let bareTotal = 0;
  if (only !== 'year') {
    const bare = await driver.executeAsync<{ pages: number; build: number }>(`
      const done = arguments[arguments.length - 1];
      const app = window.nivakhaApp;
      const held = app.books.getSnapshot().held;
      const report = window.nivakhaPrint.dayBookReport(held.books, app.current.year, { tab: 'cash', bank: 'all', month: '2025-07' }, { lang: 'en', t: app.current.t });
      const started = performance.now();
      const esc = (s) => String(s ?? '').replace(/[&<>]/g, (c) => ({ '&': '&amp;', '<': '&lt;', '>': '&gt;' })[c]);
      const pages = [];
      for (let i = 0; i < report.rows.length; i += 20) {
        const rows = report.rows.slice(i, i + 20).map((r) => '<tr>' + report.columns.map((c) => '<td>' + esc(r.cells[c.key]) + '</td>').join('') + '</tr>').join('');
        pages.push('<section style="width:210mm;height:calc(297mm - 2px);padding:12mm;box-sizing:border-box;break-after:page;font:9.5pt/1.35 \\'Hind Vadodara\\'"><table style="width:100%">' + rows + '</table></section>');
      }
      const root = document.createElement('div');
      root.className = 'bench-bare';
      root.innerHTML = pages.join('');
      const style = document.createElement('style');
      style.textContent = '@media print { body > :not(.bench-bare), #root { display: none !important } html, body { height: auto !important; overflow: visible !important } }';
      document.head.append(style);
      document.body.append(root);
      root.getBoundingClientRect();
      window.__bare = [root, style];
      done({ pages: pages.length, build: performance.now() - started });`);
    const bareFile = path.join(out, 'bare-month.pdf');
    const bareStarted = Date.now();
    const bareAnswer = await driver.executeAsync<unknown>(
      `const done = arguments[arguments.length - 1];
       window.nivakhaHost.savePdf(arguments[0]).then(() => done('ok'), (e) => done(String(e)));`,
      [bareFile],
    );
    if (bareAnswer !== 'ok') throw new Error(`baseline PDF: ${String(bareAnswer)}`);
    const bareSave = Date.now() - bareStarted;
    await driver.execute('for (const e of window.__bare) e.remove();');
    bareTotal = bare.build + bareSave;
    console.log(
      `baseline: the July cash book's rows on ${bare.pages} bare pages: built in ${seconds(bare.build)}, ` +
        `PDF in ${seconds(bareSave)} (${pdfPages(bareFile)} pages, ${pdfSize(bareFile)}); ` +
        `web process at most ${mib(memory.peak().web)}`,
    );
  }

  const phases = [
    ['one month (July 2025)', '2025-07'],
    ['the whole year', null],
  ] as const;
  for (const [name, month] of phases) {
    if ((only === 'month' && month === null) || (only === 'year' && month !== null)) continue;
    await sleep(2000);
    const before = memory.reset();
    // The report is made first, as the Day Book's Print makes it, then handed to the preview.
    const made = await driver.execute<number>(
      `const app = window.nivakhaApp;
       const held = app.books.getSnapshot().held;
       const started = performance.now();
       window.__report = window.nivakhaPrint.dayBookReport(held.books, app.current.year, { tab: 'cash', bank: 'all', month: arguments[0] }, { lang: 'en', t: app.current.t });
       return performance.now() - started;`,
      [month],
    );
    await sleep(500);
    const t0 = await driver.execute<number>(
      `const started = performance.now();
       window.nivakhaApp.current.printReport(window.__report);
       return started;`,
    );
    await until(
      driver,
      "return document.querySelector('.print-preview')?.dataset.state === 'ready';",
      'the pages',
      60 * 60_000,
      500,
    );
    const ready = await driver.execute<number>('return performance.now();');
    const pages = Number(
      await driver.execute<string>("return document.querySelector('.print-preview').dataset.pages;"),
    );
    const rows = await driver.execute<number>('return window.__report.rows.length;');
    const wait = await longestWait(driver, t0, ready);
    const prepare = ready - t0;
    const prepared = memory.peak();
    memory.reset();
    const file = path.join(out, month ? 'cashbook-month.pdf' : 'cashbook-year.pdf');
    const save = await savePdf(driver, file);
    const saved = memory.peak();
    // The page afterwards: the timer over the next 10 s, and closing the preview.
    const answeredAt = await driver.execute<number>('return window.__saved;');
    await sleep(10_000);
    const after = await longestWait(driver, answeredAt, answeredAt + 10_000);
    const total = prepare + save.answered;
    console.log(
      `${name}: ${rows} rows (the report made in ${made.toFixed(0)} ms) on ${pages} pages; laid out in ${seconds(prepare)} ` +
        `(${(pages / (prepare / 1000)).toFixed(0)} pages/s), longest timer wait ${wait.toFixed(0)} ms (budget 250 ms); ` +
        `PDF complete in ${seconds(save.written)}, answered in ${seconds(save.answered)} ` +
        `(${pdfPages(file)} pages, ${pdfSize(file)}); to PDF in ${seconds(total)}\n` +
        `  web process: ${mib(before.web)} before, at most ${mib(prepared.web)} laying out, ${mib(saved.web)} writing the PDF; ` +
        `program at most ${mib(Math.max(prepared.program, saved.program))}\n` +
        `  afterwards: longest timer wait ${after.toFixed(0)} ms in the 10 s after the answer`,
    );
    if (month && bareTotal > 0)
      console.log(
        `  ratio to the baseline: ${(total / bareTotal).toFixed(2)} (budget: a month to PDF in 15 s)`,
      );
    const closing = Date.now();
    await driver.execute(
      "[...document.querySelectorAll('.pv-actions button')].find((b) => b.textContent === 'Close').click();",
    );
    await until(
      driver,
      "return document.querySelector('.print-preview') === null;",
      'the preview closed',
      10 * 60_000,
    );
    console.log(`  the preview closed in ${seconds(Date.now() - closing)}`);
    await driver.execute('window.__report = null;');
  }
} finally {
  memory.stop();
  await driver.stop();
  if (existsSync(home)) rmSync(home, { recursive: true, force: true });
}
