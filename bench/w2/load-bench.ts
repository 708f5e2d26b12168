// Part (a) of the W2 benchmark: loading the year's books through nivakha-host and the data layer
// (its reads, the rows joined into records), against the sqlite3 shell running the same statements
// with JSON output on the same file. The first load (with db_open) records the statements the data
// layer sends; then each round runs the shell once and the data layer once, so both see the same
// machine. Prints the medians of wall time and of processor time (the shell's; Node's and the
// host's), the ratio of the wall times, and the peak memory of the host and of Node.
// Usage: node load-bench.mjs <nivakha-host> <data home> [rounds]

import path from 'node:path';
import { booksConnection, closeBooks } from '../../client/data/connections';
import { readYearBooks } from '../../client/data/yearBooks';
import { peakMemoryKiB, startHost } from './host';
import { median, processCpuMs, shellLoad, type Statement } from './shell';

const YEAR_ID = 1;
const [program, dataHome, roundsArg] = process.argv.slice(2);
if (!program || !dataHome) throw new Error('usage: node load-bench.mjs <nivakha-host> <data home> [rounds]');
const rounds = Number(roundsArg ?? 9);
const file = path.join(dataHome, 'in.orvalis.vahro', 'vahro.db');
const mib = (kib: number | null) => (kib === null ? 'unknown' : `${(kib / 1024).toFixed(0)} MiB`);

let recording = true;
const statements: Statement[] = [];
const host = startHost(program, dataHome, (cmd, args) => {
  if (recording && cmd === 'db_select') {
    statements.push({ query: args.query as string, values: args.values as unknown[] });
  }
});
let first: number;
const loads: number[] = [];
const nodeCpus: number[] = [];
const hostCpus: number[] = [];
const shell: number[] = [];
const shellCpu: number[] = [];
let vouchers = 0;
let lines = 0;
let hostPeak: number | null;
try {
  let started = performance.now();
  const loaded = await readYearBooks(await booksConnection(), YEAR_ID);
  first = performance.now() - started;
  recording = false;
  vouchers = loaded.vouchers.length;
  lines = loaded.vouchers.reduce((n, v) => n + v.lines.length, 0);
  for (let i = 0; i < rounds; i++) {
    const baseline = shellLoad(file, statements);
    shell.push(baseline.wall);
    shellCpu.push(baseline.cpu);
    const hostCpu = processCpuMs(host.process.pid) ?? 0;
    const nodeCpu = process.cpuUsage();
    started = performance.now();
    await readYearBooks(await booksConnection(), YEAR_ID);
    loads.push(performance.now() - started);
    const node = process.cpuUsage(nodeCpu);
    nodeCpus.push((node.user + node.system) / 1000);
    hostCpus.push((processCpuMs(host.process.pid) ?? 0) - hostCpu);
  }
  hostPeak = await peakMemoryKiB(host.process.pid);
  await closeBooks();
} finally {
  await host.stop();
}

const load = median(loads);
const base = median(shell);
console.log(`W2 year's books: ${vouchers} vouchers, ${lines} lines, ${statements.length} reads`);
console.log(
  `data layer through nivakha-host: first load (with db_open) ${first.toFixed(0)} ms, median of ${rounds} more ${load.toFixed(0)} ms`,
);
console.log(`sqlite3 shell, the same reads as JSON: median ${base.toFixed(0)} ms`);
console.log(
  `processor time: data layer (Node) ${median(nodeCpus).toFixed(0)} ms + nivakha-host ${median(hostCpus).toFixed(0)} ms, ` +
    `sqlite3 shell ${median(shellCpu).toFixed(0)} ms`,
);
console.log(`ratio data layer / sqlite3 shell: ${(load / base).toFixed(2)} (target at most 1.5)`);
console.log(
  `peak memory: nivakha-host ${mib(hostPeak)}, this Node process ${mib(process.resourceUsage().maxRSS)}`,
);
