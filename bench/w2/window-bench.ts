// Part (c) of the W2 benchmark: the year's books loaded where users wait for them, inside the
// program's window. The test build of the program (nivakha-test) is started on a copy of the W2
// books through WebKitWebDriver; the page runs the data layer's loader (its reads through the
// page's bridge, the rows joined into records) and times it with its own clock. The first load
// records the statements the page sent; then each round runs the sqlite3 shell on those statements
// once, the loader once, and the same reads through the bridge without the join once.
// Needs a display (run.sh starts Xvfb when there is none).
// Usage: node window-bench.mjs <nivakha-test> <data home> [rounds]

import { copyFileSync, existsSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { Driver } from '../../client/e2e/host/webdriver';
import { peakMemoryKiB } from './host';
import { median, shellLoad, type Statement } from './shell';

const YEAR_ID = 1;
const [program, dataHome, roundsArg] = process.argv.slice(2);
if (!program || !dataHome) throw new Error('usage: node window-bench.mjs <nivakha-test> <data home> [rounds]');
const rounds = Number(roundsArg ?? 9);
const source = path.join(dataHome, 'in.orvalis.vahro', 'vahro.db');
const mib = (kib: number | null) => (kib === null ? 'unknown' : `${(kib / 1024).toFixed(0)} MiB`);

interface PageLoad {
  ms: number;
  vouchers: number;
  lines: number;
  statements: Statement[];
}

// Runs in the page. arguments: year id, whether to record the statements sent, whether to join
// (false: the same reads through the bridge, parsed, and nothing more), the statements to send
// when not joining.
const LOAD_IN_PAGE = `
  const [yearId, record, join, reads] = arguments;
  const done = arguments[arguments.length - 1];
  const data = window.nivakhaData;
  const channel = window.webkit.messageHandlers.nivakha;
  const statements = [];
  (async () => {
    window.__benchBooks ??= await data.openConnection('vahro.db');
    const books = window.__benchBooks;
    if (record) {
      const post = channel.postMessage;
      channel.postMessage = function (message) {
        if (message.cmd === 'db_select' && message.args.file === 'vahro.db') statements.push({ query: message.args.query, values: message.args.values });
        return post.call(this, message);
      };
    }
    try {
      const started = performance.now();
      let vouchers = 0, lines = 0;
      if (join) {
        const books$ = await data.readYearBooks(books, yearId);
        vouchers = books$.vouchers.length;
        for (const v of books$.vouchers) lines += v.lines.length;
      } else {
        await Promise.all(reads.map((s) => books.select(s.query, s.values)));
      }
      done({ ms: performance.now() - started, vouchers, lines, statements });
    } finally {
      if (record) delete channel.postMessage;
    }
  })().catch((e) => done({ error: String(e) }));`;

async function pageLoad(driver: Driver, record: boolean, join: boolean, reads: Statement[] = []) {
  const result = await driver.executeAsync<PageLoad | { error: string }>(LOAD_IN_PAGE, [
    YEAR_ID,
    record,
    join,
    reads,
  ]);
  if ('error' in result) throw new Error(`the load in the page failed: ${result.error}`);
  return result;
}

/** Process ids of the program on this data home and of its web processes. */
function processesOn(home: string): { program: number | null; web: number[] } {
  const read = (pid: string, what: string) => {
    try {
      return readFileSync(`/proc/${pid}/${what}`, 'utf8');
    } catch {
      return '';
    }
  };
  const pids = readdirSync('/proc').filter((e) => /^\d+$/.test(e));
  const program = pids.find(
    (p) =>
      read(p, 'cmdline').split('\0')[0]?.endsWith('nivakha-test') &&
      read(p, 'environ').split('\0').includes(`HOME=${home}`),
  );
  if (!program) return { program: null, web: [] };
  const web = pids.filter(
    (p) => read(p, 'cmdline').includes('WebKitWebProcess') && read(p, 'stat').split(' ')[3] === program,
  );
  return { program: Number(program), web: web.map(Number) };
}

const home = mkdtempSync(path.join(tmpdir(), 'nivakha-window-bench-'));
const folder = path.join(home, 'data', 'in.orvalis.vahro');
mkdirSync(folder, { recursive: true });
copyFileSync(source, path.join(folder, 'vahro.db'));
if (existsSync(`${source}-wal`)) copyFileSync(`${source}-wal`, path.join(folder, 'vahro.db-wal'));
const file = path.join(folder, 'vahro.db');
const env = { ...process.env, HOME: home, XDG_DATA_HOME: path.join(home, 'data') };
const driver = await Driver.start(program, env);
try {
  await driver.waitForBridge();
  // The client's own start-up is left to finish first, so that nothing else runs meanwhile.
  const ready =
    "const a = window.nivakhaApp && window.nivakhaApp.current; return !!window.nivakhaData && !!a && a.phase !== 'loading';";
  for (let i = 0; !(await driver.execute<boolean>(ready)); i++) {
    if (i > 100) throw new Error('the page never finished starting, or offers no window.nivakhaData (not the test build?)');
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  const first = await pageLoad(driver, true, true);
  const { statements } = first;
  const loads: number[] = [];
  const bridge: number[] = [];
  const shell: number[] = [];
  for (let i = 0; i < rounds; i++) {
    shell.push(shellLoad(file, statements).wall);
    loads.push((await pageLoad(driver, false, true)).ms);
    bridge.push((await pageLoad(driver, false, false, statements)).ms);
  }
  const pids = processesOn(home);
  const programPeak = await peakMemoryKiB(pids.program ?? undefined);
  const webPeaks = await Promise.all(pids.web.map((p) => peakMemoryKiB(p)));

  const load = median(loads);
  const base = median(shell);
  console.log(`W2 year's books in the window: ${first.vouchers} vouchers, ${first.lines} lines, ${statements.length} reads`);
  console.log(`loader in the page: first load ${first.ms.toFixed(0)} ms, median of ${rounds} more ${load.toFixed(0)} ms`);
  console.log(`the same reads through the bridge, without the join: median ${median(bridge).toFixed(0)} ms`);
  console.log(`sqlite3 shell, the same reads as JSON: median ${base.toFixed(0)} ms`);
  console.log(`ratio loader in the window / sqlite3 shell: ${(load / base).toFixed(2)} (target at most 1.5)`);
  console.log(
    `peak memory: program ${mib(programPeak)}, web process ${webPeaks.map((k) => mib(k)).join(', ') || 'unknown'}`,
  );
} finally {
  await driver.stop();
  rmSync(home, { recursive: true, force: true });
}
