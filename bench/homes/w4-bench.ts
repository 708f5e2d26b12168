// The all-organisations home on W4 (ten books files of 10,000 vouchers and one of 100,000), in the
// program's window: the test build (nivakha-test) through WebKitWebDriver on a copy of W4, the
// treasurer signed in, and the home's reading timed by the page's own clock, from its start of
// reading to every row filled (the marks the reading leaves). Each round first runs the baseline:
// the sqlite3 shell running the fixed set of queries kept in queries.sql, file after file, with
// JSON output. Then the web process's peak memory over W4 against its peak when the user who may
// open only the largest file reads it alone (a second run of the program).
// Usage: node w4-bench.mjs <nivakha-test> <W4 data home> <queries.sql> [rounds]

import { execFileSync } from "node:child_process";
import {
  cpSync,
  mkdtempSync,
  readdirSync,
  readFileSync,
  rmSync,
} from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { Driver } from "../../client/e2e/host/webdriver";
import { peakMemoryKiB } from "../w2/host";
import { median, withLiterals } from "../w2/shell";

const [program, w4Home, queriesFile, roundsArg] = process.argv.slice(2);
if (!program || !w4Home || !queriesFile) {
  throw new Error(
    "usage: node w4-bench.mjs <nivakha-test> <W4 data home> <queries.sql> [rounds]",
  );
}
const rounds = Number(roundsArg ?? 7);
const mib = (kib: number | null) =>
  kib === null ? "unknown" : `${(kib / 1024).toFixed(0)} MiB`;

/** queries.sql: the system file's statements under "-- system", then those of every books file. */
function keptQueries(): { system: string[]; books: string[] } {
  const text = readFileSync(queriesFile!, "utf8");
  const part = (name: string) =>
    (text.split(/^-- (?=system|books)/m).find((p) => p.startsWith(name)) ?? "")
      .split("\n")
      .slice(1)
      .filter((l) => l.trim() !== "" && !l.startsWith("--"));
  return { system: part("system"), books: part("books") };
}

/** The baseline: one sqlite3 shell opening each file read-only in turn and running the kept statements. */
function shellRun(
  folder: string,
  files: readonly string[],
  kept: { system: string[]; books: string[] },
): number {
  // Debian's sqlite3 (3.40) cannot parse one trigger of the books schema; writable_schema skips it.
  const open = (file: string) =>
    `.open --readonly '${path.join(folder, file)}'\nPRAGMA writable_schema = ON;\n`;
  const script =
    ".mode json\n.output /dev/null\n" +
    open("system.db") +
    kept.system.join("\n") +
    "\n" +
    files.map((f) => open(f) + kept.books.join("\n") + "\n").join("");
  const started = performance.now();
  execFileSync("sqlite3", [], { input: script });
  return performance.now() - started;
}

/** Process ids of the program on this data home and of its web processes. */
function webProcessesOf(home: string): number[] {
  const read = (pid: string, what: string) => {
    try {
      return readFileSync(`/proc/${pid}/${what}`, "utf8");
    } catch {
      return "";
    }
  };
  const pids = readdirSync("/proc").filter((e) => /^\d+$/.test(e));
  const owner = pids.find(
    (p) =>
      read(p, "cmdline").split("\0")[0]?.endsWith("nivakha-test") &&
      read(p, "environ").split("\0").includes(`HOME=${home}`),
  );
  if (!owner) return [];
  return pids
    .filter(
      (p) =>
        read(p, "cmdline").includes("WebKitWebProcess") &&
        read(p, "stat").split(" ")[3] === owner,
    )
    .map(Number);
}

// In the page: signs the user in (or, with `again`, reads the organisations again) and answers the
// time between the reading's marks, the rows' states, and the statements sent while `record` holds.
const READ_IN_PAGE = `
  const [user, again, record] = arguments;
  const done = arguments[arguments.length - 1];
  const app = window.nivakhaApp;
  const channel = window.webkit.messageHandlers.nivakha;
  const sent = [];
  const post = channel.postMessage;
  if (record) channel.postMessage = function (message) {
    if (message.cmd === 'db_select') sent.push({ file: message.args.file, query: message.args.query, values: message.args.values });
    return post.call(this, message);
  };
  performance.clearMarks();
  (async () => {
    if (again) await app.current.refreshOrganisations();
    else await app.current.signedIn(user);
    const wait = () => new Promise((r) => setTimeout(r, 5));
    for (let i = 0; performance.getEntriesByName('nivakha:home-reading-done').length === 0; i++) {
      if (i > 40000) throw new Error('the reading never finished');
      await wait();
    }
    const [start] = performance.getEntriesByName('nivakha:home-reading-start');
    const [end] = performance.getEntriesByName('nivakha:home-reading-done');
    if (record) delete channel.postMessage;
    done({ ms: end.startTime - start.startTime, sent });
  })().catch((e) => done({ error: String(e) }));`;

interface Reading {
  ms: number;
  sent: { file: string; query: string; values: unknown[] }[];
}

async function runProgram(
  login: { id: number; name: string; login: string },
  times: number,
  shell: (() => number) | null,
): Promise<{
  first: Reading;
  readings: number[];
  shells: number[];
  webPeak: number | null;
  rows: string[];
}> {
  const home = mkdtempSync(path.join(tmpdir(), "nivakha-w4-bench-"));
  cpSync(w4Home!, path.join(home, "data"), { recursive: true });
  const env = {
    ...process.env,
    HOME: home,
    XDG_DATA_HOME: path.join(home, "data"),
  };
  const driver = await Driver.start(program!, env);
  try {
    await driver.waitForBridge();
    for (let i = 0; ; i++) {
      const phase = await driver.execute<string | null>(
        "return window.nivakhaApp?.current?.phase ?? null;",
      );
      if (phase === "signIn") break;
      if (i > 300)
        throw new Error(
          `the page never reached the sign-in screen (phase ${phase})`,
        );
      await new Promise((r) => setTimeout(r, 100));
    }
    await driver.execute("window.nivakhaApp.current.closeWelcome();");
    const user = {
      ...login,
      role: "admin",
      active: true,
      mustChangePin: false,
      lang: "en",
    };
    const read = async (again: boolean, record: boolean): Promise<Reading> => {
      const result = await driver.executeAsync<Reading | { error: string }>(
        READ_IN_PAGE,
        [user, again, record],
      );
      if ("error" in result)
        throw new Error(`the reading in the page failed: ${result.error}`);
      return result;
    };
    const first = await read(false, true);
    const readings: number[] = [];
    const shells: number[] = [];
    for (let i = 0; i < times; i++) {
      if (shell) shells.push(shell());
      readings.push((await read(true, false)).ms);
    }
    // Every row filled: the organisations page shows each one read.
    await driver.execute("window.nivakhaApp.current.setHomePage('trusts');");
    await new Promise((r) => setTimeout(r, 300));
    const rows = await driver.execute<string[]>(
      "return [...document.querySelectorAll('.organisations-table tbody tr')].map((r) => r.textContent);",
    );
    const peaks = await Promise.all(
      webProcessesOf(home).map((p) => peakMemoryKiB(p)),
    );
    const webPeak = peaks.reduce<number | null>(
      (max, k) => (k === null ? max : Math.max(max ?? 0, k)),
      null,
    );
    return { first, readings, shells, webPeak, rows };
  } finally {
    await driver.stop();
    rmSync(home, { recursive: true, force: true });
  }
}

const folder = path.join(w4Home, "in.orvalis.vahro");
const files = readdirSync(folder)
  .filter((f) => f === "vahro.db" || /^org-\d{3}\.db$/.test(f))
  .sort((a, b) =>
    a === "vahro.db" ? -1 : b === "vahro.db" ? 1 : a < b ? -1 : 1,
  );
const kept = keptQueries();

const all = await runProgram(
  { id: 1, name: "Treasurer", login: "treasurer" },
  rounds,
  () => shellRun(folder, files, kept),
);
const failed = all.rows.filter((r) => /Reading…|Could not be read/.test(r));
if (all.rows.length !== files.length || failed.length > 0) {
  throw new Error(
    `not every row was read: ${all.rows.length} rows, ${failed.length} not read`,
  );
}

// The statements the page sent must be the kept ones, or the baseline measures other work.
const booksFile = files[0]!;
const sentBooks = all.first.sent
  .filter((s) => s.file === booksFile)
  .map((s) => withLiterals(s) + ";");
const sentSystem = all.first.sent
  .filter((s) => s.file === "system")
  .map((s) => withLiterals(s) + ";");
const differs = (a: string[], b: string[]) =>
  [...a].sort().join("\n") !== [...b].sort().join("\n");
if (differs(sentBooks, kept.books) || differs(sentSystem, kept.system)) {
  console.log(
    "warning: the home sent other statements than queries.sql holds; the statements it sent:",
  );
  console.log(
    ["-- system", ...sentSystem, "-- books", ...sentBooks].join("\n"),
  );
}

const alone = await runProgram(
  { id: 2, name: "Largest only", login: "largest" },
  2,
  null,
);

const reading = median(all.readings);
const base = median(all.shells);
console.log(
  `W4: ${files.length} books files; the home's reading in the window (${rounds} rounds)`,
);
console.log(
  `first reading after sign-in (every file opened for the first time): ${all.first.ms.toFixed(0)} ms`,
);
console.log(`reading again: median ${reading.toFixed(0)} ms`);
console.log(
  `sqlite3 shell, the kept queries file after file: median ${base.toFixed(0)} ms`,
);
console.log(
  `ratio home / sqlite3 shell: ${(reading / base).toFixed(2)} (target at most 2.0)`,
);
console.log(
  `largest file alone: reading ${median(alone.readings).toFixed(0)} ms`,
);
console.log(
  `web process peak memory: over W4 ${mib(all.webPeak)}, the largest file alone ${mib(alone.webPeak)}, ratio ` +
    `${all.webPeak && alone.webPeak ? (all.webPeak / alone.webPeak).toFixed(2) : "unknown"} (target at most 1.2)`,
);
