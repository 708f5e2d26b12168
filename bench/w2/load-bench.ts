// Part (a) of the W2 benchmark: loading the year's books through nivakha-host and the data layer
// (three reads in parallel, rows joined into records), against the sqlite3 shell running the same
// four statements with JSON output on the same file. Prints the first load (with db_open), the
// median of the following loads, the ratio to the shell, and the peak memory of the host.
// Usage: node load-bench.mjs <nivakha-host> <data home>

import { execFileSync } from 'node:child_process';
import path from 'node:path';
import { booksConnection, closeBooks } from '../../client/data/connections';
import { readYearBooks } from '../../client/data/yearBooks';
import { peakMemoryKiB, startHost } from './host';

const ROUNDS = 7;
const YEAR_ID = 1;
const [program, dataHome] = process.argv.slice(2);
if (!program || !dataHome) throw new Error('usage: node load-bench.mjs <nivakha-host> <data home>');
const file = path.join(dataHome, 'in.orvalis.vahro', 'vahro.db');

const median = (values: number[]) =>
  [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)] as number;
const mib = (kib: number | null) => (kib === null ? 'unknown' : `${(kib / 1024).toFixed(0)} MiB`);

const host = startHost(program, dataHome);
let first: number;
const again: number[] = [];
let vouchers = 0;
let lines = 0;
let hostPeak: number | null;
try {
  let started = performance.now();
  const loaded = await readYearBooks(await booksConnection(), YEAR_ID);
  first = performance.now() - started;
  vouchers = loaded.vouchers.length;
  lines = loaded.vouchers.reduce((n, v) => n + v.lines.length, 0);
  for (let i = 0; i < ROUNDS; i++) {
    started = performance.now();
    await readYearBooks(await booksConnection(), YEAR_ID);
    again.push(performance.now() - started);
  }
  hostPeak = await peakMemoryKiB(host.process.pid);
  await closeBooks();
} finally {
  await host.stop();
}

// The program's read statements of the year's books, run by the shell with JSON output.
const STATEMENTS = [
  'SELECT code, name_gu, name_en, narration_gu, narration_en, acc_group, normal_side, active FROM account ORDER BY code;',
  `SELECT account_code, amount_paise FROM opening_balance WHERE year_id = ${YEAR_ID};`,
  'SELECT v.id, v.voucher_no, v.date, v.type, v.mode, v.narration, v.void, v.void_reason, v.voided_at, ' +
    'u.name AS voided_by_name, v.import_flags FROM voucher v LEFT JOIN user u ON u.id = v.voided_by ' +
    `WHERE v.year_id = ${YEAR_ID} ORDER BY v.date, v.voucher_no;`,
  'SELECT l.voucher_id, l.account_code, l.debit_paise, l.credit_paise FROM voucher_line l ' +
    `JOIN voucher v ON v.id = l.voucher_id WHERE v.year_id = ${YEAR_ID} ORDER BY l.id;`,
];
// Debian's sqlite3 shell (3.40) cannot parse one trigger of the books schema (an aggregate with
// ORDER BY needs 3.44); with writable_schema on it skips it, and these reads never need it.
const script = `PRAGMA writable_schema = ON;\n.mode json\n.output /dev/null\n.timer on\n${STATEMENTS.join('\n').concat('\n').repeat(ROUNDS)}`;
const out = execFileSync('sqlite3', ['-readonly', file], {
  input: script,
  maxBuffer: 1 << 26,
}).toString();
const times = [...out.matchAll(/Run Time: real ([\d.]+)/g)].map((m) => Number(m[1]) * 1000);
if (times.length !== ROUNDS * STATEMENTS.length) throw new Error(`unexpected sqlite3 timings:\n${out}`);
const shell = median(
  Array.from({ length: ROUNDS }, (_, r) => times.slice(r * 4, r * 4 + 4).reduce((a, b) => a + b, 0)),
);

const loads = median(again);
console.log(`W2 year's books: ${vouchers} vouchers, ${lines} lines`);
console.log(
  `data layer through nivakha-host: first load (with db_open) ${first.toFixed(0)} ms, median of ${ROUNDS} more ${loads.toFixed(0)} ms`,
);
console.log(`sqlite3 shell, same four statements as JSON: median ${shell.toFixed(0)} ms`);
console.log(`ratio data layer / sqlite3 shell: ${(loads / shell).toFixed(2)}`);
console.log(
  `peak memory: nivakha-host ${mib(hostPeak)}, this Node process ${mib(process.resourceUsage().maxRSS)}`,
);
