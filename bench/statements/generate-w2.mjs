// Writes the large-trust workload W2 into a books file: 50 accounts and 100,000 vouchers
// (about 250,000 lines) in the year 2025-26, from a fixed seed, so every run measures the same books.
//
// The tables have the columns and indexes of a books file; the rule triggers are left out because
// this file is only read. Usage: node generate-w2.mjs <file.db>

import { spawnSync } from 'node:child_process';
import { existsSync, rmSync } from 'node:fs';

const file = process.argv[2];
if (!file) throw new Error('usage: node generate-w2.mjs <file.db>');

const VOUCHERS = 100_000;
const SEED = 20250401;

/** mulberry32: small, fast and the same on every machine. */
function random(seed) {
  let a = seed >>> 0;
  return () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}
const rand = random(SEED);
const pick = (list) => list[Math.floor(rand() * list.length)];
const amount = () => (1 + Math.floor(rand() * 5_000)) * 100 + (rand() < 0.3 ? Math.floor(rand() * 100) : 0);

const groups = [
  ['income', 'CR', 'income', null, 101, 15],
  ['expense', 'DR', 'expense', null, 201, 20],
  ['bank', 'DR', 'bank', null, 301, 4],
  ['investments', 'DR', 'bank', null, 351, 2],
  ['depositsPaid', 'DR', 'asset', 'receivable', 401, 1],
  ['fixedAssets', 'DR', 'asset', 'fixedAsset', 451, 2],
  ['capital', 'CR', 'fund', 'fund', 505, 1],
  ['funds', 'CR', 'fund', 'fund', 521, 2],
  ['loans', 'CR', 'fund', 'liability', 551, 1],
  ['creditors', 'CR', 'fund', 'liability', 571, 1],
  ['cash', 'DR', 'cash', null, 1999, 1],
];
const accounts = [];
for (const [group, side, grp, placement, first, count] of groups) {
  for (let i = 0; i < count; i++) accounts.push({ code: first + i, group, side, grp, placement });
}
const codesOf = (group) => accounts.filter((a) => a.group === group).map((a) => a.code);
const income = codesOf('income');
const expense = codesOf('expense');
const banks = codesOf('bank');
const others = [
  ...codesOf('investments'),
  ...codesOf('depositsPaid'),
  ...codesOf('fixedAssets'),
  ...codesOf('funds'),
];

const sql = [];
const q = (text) => (text === null ? 'NULL' : `'${String(text).replaceAll("'", "''")}'`);
sql.push(`
PRAGMA journal_mode = WAL;
CREATE TABLE user (id INTEGER PRIMARY KEY, name TEXT NOT NULL, login TEXT NOT NULL UNIQUE, role TEXT NOT NULL,
  pin_hash TEXT NOT NULL, active INTEGER NOT NULL DEFAULT 1, must_change_pin INTEGER NOT NULL DEFAULT 0,
  lang TEXT NOT NULL DEFAULT 'gu', created_at TEXT NOT NULL);
CREATE TABLE financial_year (id INTEGER PRIMARY KEY, label TEXT NOT NULL UNIQUE, start_date TEXT NOT NULL,
  end_date TEXT NOT NULL CHECK (start_date < end_date), status TEXT NOT NULL DEFAULT 'open', closed_at TEXT,
  closed_by INTEGER REFERENCES user (id));
CREATE TABLE account (code INTEGER PRIMARY KEY CHECK (code > 0), name_gu TEXT NOT NULL, name_en TEXT NOT NULL,
  narration_gu TEXT NOT NULL DEFAULT '', narration_en TEXT NOT NULL DEFAULT '', grp TEXT NOT NULL,
  normal_side TEXT NOT NULL, active INTEGER NOT NULL DEFAULT 1, placement TEXT, acc_group TEXT);
CREATE TABLE opening_balance (year_id INTEGER NOT NULL REFERENCES financial_year (id),
  account_code INTEGER NOT NULL REFERENCES account (code),
  amount_paise INTEGER NOT NULL CHECK (typeof(amount_paise) = 'integer'), PRIMARY KEY (year_id, account_code));
CREATE TABLE voucher (id INTEGER PRIMARY KEY, year_id INTEGER NOT NULL REFERENCES financial_year (id),
  voucher_no INTEGER NOT NULL CHECK (voucher_no > 0), date TEXT NOT NULL, type TEXT NOT NULL, mode TEXT,
  narration TEXT NOT NULL DEFAULT '', void INTEGER NOT NULL DEFAULT 0, void_reason TEXT,
  voided_by INTEGER REFERENCES user (id), voided_at TEXT, created_by INTEGER REFERENCES user (id),
  created_at TEXT NOT NULL, source_ref TEXT, import_flags TEXT, UNIQUE (year_id, voucher_no));
CREATE INDEX voucher_year_date ON voucher (year_id, date, voucher_no);
CREATE TABLE voucher_line (id INTEGER PRIMARY KEY, voucher_id INTEGER NOT NULL REFERENCES voucher (id),
  account_code INTEGER NOT NULL REFERENCES account (code),
  debit_paise INTEGER NOT NULL DEFAULT 0 CHECK (typeof(debit_paise) = 'integer' AND debit_paise >= 0),
  credit_paise INTEGER NOT NULL DEFAULT 0 CHECK (typeof(credit_paise) = 'integer' AND credit_paise >= 0),
  CHECK (debit_paise = 0 OR credit_paise = 0));
CREATE INDEX voucher_line_voucher ON voucher_line (voucher_id);
CREATE INDEX voucher_line_account ON voucher_line (account_code);
BEGIN;
INSERT INTO user VALUES (1, 'Treasurer', 'treasurer', 'admin', '!', 1, 0, 'en', '2025-04-01T09:00:00');
INSERT INTO financial_year (id, label, start_date, end_date) VALUES (1, '2025-26', '2025-04-01', '2026-03-31');
`);
sql.push(
  'INSERT INTO account (code, name_gu, name_en, grp, normal_side, placement, acc_group) VALUES ' +
    accounts
      .map(
        (a) =>
          `(${a.code}, ${q(`ખાતું ${a.code}`)}, ${q(`Account ${a.code}`)}, ${q(a.grp)}, ${q(a.side)}, ${q(a.placement)}, ${q(a.group)})`,
      )
      .join(',\n') +
    ';',
);
// Balanced openings: cash, banks and assets on the debit side against the general fund.
const openings = accounts.map((a) => [
  a.code,
  ['bank', 'cash', 'investments', 'fixedAssets'].includes(a.group) ? amount() * 50 : 0,
]);
const fund = openings.reduce((s, [, v]) => s + v, 0);
sql.push(
  'INSERT INTO opening_balance (year_id, account_code, amount_paise) VALUES ' +
    openings.map(([code, v]) => `(1, ${code}, ${code === 505 ? fund : v})`).join(',') +
    ';',
);

const start = Date.UTC(2025, 3, 1);
const days = 365;
const dates = [];
for (let i = 0; i < VOUCHERS; i++)
  dates.push(new Date(start + Math.floor(rand() * days) * 86_400_000).toISOString().slice(0, 10));
dates.sort();

let lineId = 0;
let lineCount = 0;
const BATCH = 1_000;
for (let from = 0; from < VOUCHERS; from += BATCH) {
  const vouchers = [];
  const lines = [];
  for (let i = from; i < Math.min(from + BATCH, VOUCHERS); i++) {
    const id = i + 1;
    const roll = rand();
    const money = rand() < 0.6 ? 1999 : pick(banks);
    const mode = money === 1999 ? 'cash' : 'bank';
    let type;
    let entries; // [code, debit, credit]
    const value = amount();
    if (roll < 0.45) {
      type = 'receipt';
      entries = [
        [money, value, 0],
        [pick(income), 0, value],
      ];
    } else if (roll < 0.9) {
      type = 'payment';
      entries = [
        [pick(expense), value, 0],
        [money, 0, value],
      ];
    } else {
      type = 'transfer';
      entries = [
        [pick(others), value, 0],
        [pick(banks), 0, value],
      ];
    }
    // Half the vouchers split one side over two accounts, as imported books do.
    if (rand() < 0.5) {
      const [code, debit, credit] = entries[0];
      const part = Math.floor((debit || credit) / 2);
      const second = type === 'receipt' ? money : type === 'payment' ? pick(expense) : pick(others);
      entries[0] = [code, debit ? debit - part : 0, credit ? credit - part : 0];
      entries.splice(1, 0, [second, debit ? part : 0, credit ? part : 0]);
    }
    const isVoid = rand() < 0.01;
    vouchers.push(
      `(${id}, 1, ${id}, '${dates[i]}', '${type}', ${type === 'transfer' ? 'NULL' : q(mode)}, ${q(`Entry ${id}`)}, ${isVoid ? 1 : 0}, ${
        isVoid ? "'entered twice', 1, '2026-03-01T10:00:00'" : 'NULL, NULL, NULL'
      }, 1, '${dates[i]}T10:00:00')`,
    );
    for (const [code, debit, credit] of entries)
      lines.push(`(${++lineId}, ${id}, ${code}, ${debit}, ${credit})`);
    lineCount += entries.length;
  }
  sql.push(
    'INSERT INTO voucher (id, year_id, voucher_no, date, type, mode, narration, void, void_reason, voided_by, voided_at, created_by, created_at) VALUES ' +
      vouchers.join(',') +
      ';',
  );
  sql.push(
    'INSERT INTO voucher_line (id, voucher_id, account_code, debit_paise, credit_paise) VALUES ' +
      lines.join(',') +
      ';',
  );
}
sql.push('COMMIT;', 'PRAGMA wal_checkpoint(TRUNCATE);', 'ANALYZE;');

if (existsSync(file)) rmSync(file);
const result = spawnSync('sqlite3', ['-bail', file], {
  input: sql.join('\n'),
  stdio: ['pipe', 'ignore', 'inherit'],
});
if (result.status !== 0) throw new Error(`sqlite3 failed (${result.status ?? result.signal})`);
console.log(`W2: ${accounts.length} accounts, ${VOUCHERS} vouchers, ${lineCount} lines -> ${file}`);
