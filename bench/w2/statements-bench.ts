// Computing balances, trial balance, income and expenditure and balance sheet from a loaded year's
// books (W2), against SQLite summing the same per-account figures with GROUP BY on the same file.
// Prints both medians and their ratio; the client's computation should take at most half as long.

import { execFileSync } from 'node:child_process';
import { performance } from 'node:perf_hooks';
import { balancesOf } from '../../client/data/balances';
import { balanceSheet, incomeAndExpenditure, trialBalance } from '../../client/data/statements';
import type { Account, AccountGroup, Voucher, VoucherLine, YearBooks } from '../../client/data/types';

const ROUNDS = 15;
const file = process.argv[2];
if (!file) throw new Error('usage: node statements-bench.mjs <w2.db>');

/**
 * Debian's sqlite3 shell (3.40) cannot parse one trigger of the books schema (an aggregate with
 * ORDER BY needs 3.44); with writable_schema on it skips it, and these reads never need it.
 */
const TOLERATE_NEWER_SCHEMA = 'PRAGMA writable_schema = ON;';

function select<T>(query: string): T[] {
  const out = execFileSync(
    'sqlite3',
    ['-readonly', '-json', '-cmd', TOLERATE_NEWER_SCHEMA, file as string, query],
    {
      maxBuffer: 1 << 30,
    },
  );
  const text = out.toString().trim();
  return text === '' ? [] : (JSON.parse(text) as T[]);
}

/** Reads the year's books with the program's own read statements and joins them into records. */
function loadYearBooks(yearId: number): YearBooks {
  const accounts = select<Record<string, string | number>>(
    'SELECT code, name_gu, name_en, narration_gu, narration_en, acc_group, normal_side, active FROM account ORDER BY code',
  ).map((r): Account => ({
    code: Number(r.code),
    nameGu: String(r.name_gu),
    nameEn: String(r.name_en),
    narrationGu: String(r.narration_gu),
    narrationEn: String(r.narration_en),
    group: r.acc_group as AccountGroup,
    normalSide: r.normal_side === 'CR' ? 'CR' : 'DR',
    active: r.active === 1,
  }));
  const openings = new Map(
    select<{ account_code: number; amount_paise: number }>(
      `SELECT account_code, amount_paise FROM opening_balance WHERE year_id = ${yearId}`,
    ).map((r) => [r.account_code, r.amount_paise]),
  );
  const lines = new Map<number, VoucherLine[]>();
  for (const l of select<{
    voucher_id: number;
    account_code: number;
    debit_paise: number;
    credit_paise: number;
  }>(
    `SELECT l.voucher_id, l.account_code, l.debit_paise, l.credit_paise FROM voucher_line l JOIN voucher v ON v.id = l.voucher_id WHERE v.year_id = ${yearId} ORDER BY l.id`,
  )) {
    const line = {
      accountCode: l.account_code,
      debit: l.debit_paise,
      credit: l.credit_paise,
    };
    const list = lines.get(l.voucher_id);
    if (list) list.push(line);
    else lines.set(l.voucher_id, [line]);
  }
  const vouchers = select<Record<string, string | number | null>>(
    `SELECT v.id, v.voucher_no, v.date, v.type, v.mode, v.narration, v.void, v.void_reason, v.voided_at, u.name AS voided_by_name, v.import_flags FROM voucher v LEFT JOIN user u ON u.id = v.voided_by WHERE v.year_id = ${yearId} ORDER BY v.date, v.voucher_no`,
  ).map((r): Voucher => ({
    id: Number(r.id),
    no: Number(r.voucher_no),
    date: String(r.date),
    type: r.type as Voucher['type'],
    mode: r.mode as Voucher['mode'],
    narration: String(r.narration),
    void: r.void === 1,
    voidReason: r.void_reason as string | null,
    voidedAt: r.voided_at as string | null,
    voidedBy: r.voided_by_name as string | null,
    lines: lines.get(Number(r.id)) ?? [],
    flags: r.import_flags ? (JSON.parse(String(r.import_flags)) as string[]) : [],
  }));
  return { accounts, openings, vouchers };
}

/** The four figures of part (b): one balances pass and the three statements built from it. */
function computeStatements(books: YearBooks) {
  const balances = balancesOf(books.accounts, books.openings, books.vouchers);
  return {
    balances,
    trialBalance: trialBalance(books.accounts, balances),
    incomeAndExpenditure: incomeAndExpenditure(books.accounts, balances, true),
    balanceSheet: balanceSheet(books.accounts, balances, true),
  };
}

/** Per-account opening, debits and credits of the counted vouchers: what balancesOf sums. */
const sumsQuery = (
  lineTable: string,
) => `SELECT a.code, COALESCE(ob.amount_paise, 0) AS opening, COALESCE(s.debit, 0) AS debit, COALESCE(s.credit, 0) AS credit
FROM account a
LEFT JOIN opening_balance ob ON ob.account_code = a.code AND ob.year_id = 1
LEFT JOIN (SELECT l.account_code, sum(l.debit_paise) AS debit, sum(l.credit_paise) AS credit
           FROM ${lineTable} JOIN voucher v ON v.id = l.voucher_id
           WHERE v.year_id = 1 AND v.void = 0 GROUP BY l.account_code) s ON s.account_code = a.code
ORDER BY a.code;`;

// The planner's own choice, and a plain scan of the lines in storage order, which is often faster;
// the baseline is whichever is faster in this run.
const BASELINES = {
  'planner plan': sumsQuery('voucher_line l'),
  'lines scanned in order': sumsQuery('voucher_line l NOT INDEXED'),
};

interface Timing {
  wall: number;
  cpu: number;
}

/**
 * Runs a query ROUNDS times in one sqlite3 process with a cache that holds the whole file, and
 * returns each run's wall and CPU (user + system) time in ms, as the sqlite3 timer reports them.
 */
function sqliteRuns(query: string): Timing[] {
  const script = `${TOLERATE_NEWER_SCHEMA}\n.output /dev/null\nPRAGMA cache_size = -262144;\n.timer on\n${`${query}\n`.repeat(ROUNDS)}`;
  const out = execFileSync('sqlite3', ['-readonly', file as string], {
    input: script,
  }).toString();
  const runs = [...out.matchAll(/Run Time: real ([\d.]+) user ([\d.]+) sys ([\d.]+)/g)].map((m) => ({
    wall: Number(m[1]) * 1000,
    cpu: (Number(m[2]) + Number(m[3])) * 1000,
  }));
  if (runs.length !== ROUNDS) throw new Error(`expected ${ROUNDS} timings from sqlite3, got:\n${out}`);
  return runs;
}

const median = (values: number[]) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)] as number;
};

const books = loadYearBooks(1);
const lineCount = books.vouchers.reduce((n, v) => n + v.lines.length, 0);

// Both sides must compute the same sums, or the comparison means nothing.
const check = computeStatements(books);
for (const query of Object.values(BASELINES)) {
  for (const row of select<{
    code: number;
    opening: number;
    debit: number;
    credit: number;
  }>(query)) {
    const b = check.balances.get(row.code);
    if (!b || b.opening !== row.opening || b.debit !== row.debit || b.credit !== row.credit) {
      throw new Error(
        `account ${row.code}: client ${JSON.stringify(b)} differs from SQLite ${JSON.stringify(row)}`,
      );
    }
  }
}

const clientRuns: Timing[] = [];
for (let i = 0; i < ROUNDS; i++) {
  const cpuStart = process.cpuUsage();
  const started = performance.now();
  computeStatements(books);
  const wall = performance.now() - started;
  const cpu = process.cpuUsage(cpuStart);
  clientRuns.push({ wall, cpu: (cpu.user + cpu.system) / 1000 });
}
const client = {
  wall: median(clientRuns.map((r) => r.wall)),
  cpu: median(clientRuns.map((r) => r.cpu)),
};

const show = (t: Timing) =>
  `median wall ${t.wall.toFixed(1).padStart(6)} ms, CPU ${t.cpu.toFixed(1).padStart(6)} ms`;
console.log(
  `W2 books: ${books.accounts.length} accounts, ${books.vouchers.length} vouchers, ${lineCount} lines; ${ROUNDS} runs each`,
);
console.log(
  `trial balance difference ${check.trialBalance.difference}, balance sheet difference ${check.balanceSheet.difference}`,
);
console.log(`client  balances + trial balance + I&E + balance sheet: ${show(client)}`);
let baseline: Timing | undefined;
for (const [name, query] of Object.entries(BASELINES)) {
  const runs = sqliteRuns(query);
  const t = {
    wall: median(runs.map((r) => r.wall)),
    cpu: median(runs.map((r) => r.cpu)),
  };
  console.log(`SQLite  GROUP BY per account, ${name.padEnd(22)}: ${show(t)}`);
  if (!baseline || t.wall < baseline.wall) baseline = t;
}
const b = baseline as Timing;
console.log(
  `ratio client / fastest SQLite: wall ${(client.wall / b.wall).toFixed(3)}, CPU ${(client.cpu / b.cpu).toFixed(3)} (target at most 0.5)`,
);
