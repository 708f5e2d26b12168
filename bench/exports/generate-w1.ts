// Writes the typical-trust workload W1 into a books file through the real channel: a nivakha-host
// on its own data folder, the real schema and the data layer's own statements. 60 accounts and
// 3,000 vouchers a year in three years (2023-24 to 2025-26; the two earlier years added before the
// first as the year screen adds them), about 1% cancelled, narrations in Gujarati and English with
// commas and quotes, from a fixed seed. Usage: node generate-w1.mjs <nivakha-host> <data home>

import { existsSync, rmSync } from 'node:fs';
import path from 'node:path';
import { booksConnection, closeBooks } from '../../client/data/connections';
import { type ChartAccount, writeChart } from '../../client/data/ops/accounts';
import { writeOpenings } from '../../client/data/ops/openings';
import { mirrorUsers } from '../../client/data/ops/userMove';
import { cancelVoucher, createVouchers, type NewVoucher } from '../../client/data/ops/vouchers';
import { addEarlierYear, createFirstYear, listYears } from '../../client/data/ops/years';
import type { AccountGroup, VoucherLine, VoucherType } from '../../client/data/types';
import { yearFromLabel } from '../../client/domain/years';
import { startHost } from '../w2/host';

const [program, dataHome] = process.argv.slice(2);
if (!program || !dataHome) throw new Error('usage: node generate-w1.mjs <nivakha-host> <data home>');

const PER_YEAR = 3_000;
const SEED = 20230401;

/** mulberry32: small, fast and the same on every machine. */
function random(seed: number) {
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
const pick = <T>(list: readonly T[]): T => list[Math.floor(rand() * list.length)] as T;
const amount = () => (1 + Math.floor(rand() * 2_000)) * 100 + (rand() < 0.3 ? Math.floor(rand() * 100) : 0);

const GROUPS: [AccountGroup, number, number][] = [
  ['income', 101, 15],
  ['expense', 201, 25],
  ['bank', 301, 3],
  ['investments', 351, 3],
  ['depositsPaid', 401, 2],
  ['fixedAssets', 451, 4],
  ['capital', 505, 1],
  ['funds', 521, 4],
  ['loans', 551, 1],
  ['creditors', 571, 1],
  ['cash', 1999, 1],
];
const chart: ChartAccount[] = GROUPS.flatMap(([group, first, count]) =>
  Array.from({ length: count }, (_, i) => ({
    code: first + i,
    nameGu: `ખાતું ${first + i}`,
    nameEn: `Account ${first + i}`,
    narrationGu: '',
    narrationEn: '',
    group,
  })),
);
const codesOf = (group: AccountGroup) => chart.filter((a) => a.group === group).map((a) => a.code);
const income = codesOf('income');
const expense = codesOf('expense');
const banks = codesOf('bank');
const others = [...codesOf('investments'), ...codesOf('depositsPaid'), ...codesOf('fixedAssets')];
const NARRATIONS = [
  '',
  'સેવા માટે દાન',
  'Donation, in memory of "Ba"',
  'વીજળી બિલ – મે',
  'Repairs to the hall, second floor',
  'Annual seva, members',
];

const dataFolder = path.join(dataHome, 'in.orvalis.vahro');
if (existsSync(dataFolder)) rmSync(dataFolder, { recursive: true });
const host = startHost(program, dataHome);
const started = performance.now();
try {
  const books = await booksConnection();
  await mirrorUsers(books, [
    {
      id: 1,
      name: 'Treasurer',
      login: 'treasurer',
      role: 'admin',
      active: true,
      mustChangePin: false,
      lang: 'en',
    },
  ]);
  const newest = await createFirstYear(books, yearFromLabel('2025-26'));
  await writeChart(books, chart, newest.id);
  const openings = chart.map((a): [number, number] => [
    a.code,
    ['bank', 'cash', 'investments', 'fixedAssets'].includes(a.group ?? '') ? amount() * 20 : 0,
  ]);
  const fund = openings.reduce((sum, [, v]) => sum + v, 0);
  await writeOpenings(
    books,
    newest.id,
    openings.map(([code, v]) => [code, code === 505 ? fund : v]),
  );
  for (const label of ['2024-25', '2023-24']) {
    await addEarlierYear(books, {
      year: yearFromLabel(label),
      userId: 1,
      at: '2025-04-01T09:00:00',
    });
  }

  let total = 0;
  let cancelledCount = 0;
  for (const year of await listYears(books)) {
    const start = Date.parse(`${year.start}T00:00:00Z`);
    const dates = Array.from({ length: PER_YEAR }, () =>
      new Date(start + Math.floor(rand() * 365) * 86_400_000).toISOString().slice(0, 10),
    ).sort();
    const batch: NewVoucher[] = [];
    const cancelled: number[] = [];
    for (let i = 0; i < PER_YEAR; i++) {
      const roll = rand();
      const money = rand() < 0.6 ? 1999 : pick(banks);
      const value = amount();
      const line = (accountCode: number, debit: number, credit: number) => ({
        accountCode,
        debit,
        credit,
      });
      let type: VoucherType;
      let lines: VoucherLine[];
      if (roll < 0.5) {
        type = 'receipt';
        lines = [line(money, value, 0), line(pick(income), 0, value)];
      } else if (roll < 0.92) {
        type = 'payment';
        lines = [line(pick(expense), value, 0), line(money, 0, value)];
      } else {
        type = 'transfer';
        lines = [line(pick(others), value, 0), line(pick(banks), 0, value)];
      }
      if (rand() < 0.01) cancelled.push(i + 1);
      const date = dates[i] as string;
      batch.push({
        yearId: year.id,
        no: i + 1,
        date,
        type,
        mode: type === 'transfer' ? null : money === 1999 ? 'cash' : 'bank',
        narration: pick(NARRATIONS),
        createdBy: 1,
        createdAt: `${date}T10:00:00`,
        lines,
      });
    }
    await createVouchers(books, batch);
    const ids = await books.select<{ id: number }>(
      'SELECT id FROM voucher WHERE year_id = $1 AND voucher_no IN (SELECT value FROM json_each($2))',
      [year.id, JSON.stringify(cancelled)],
    );
    for (const { id } of ids) {
      await cancelVoucher(books, {
        id,
        reason: 'entered twice',
        userId: 1,
        at: `${year.end}T10:00:00`,
      });
    }
    total += PER_YEAR;
    cancelledCount += cancelled.length;
  }
  await closeBooks();
  const seconds = ((performance.now() - started) / 1000).toFixed(1);
  console.log(
    `W1 through nivakha-host: ${chart.length} accounts, ${total} vouchers in 3 years (${cancelledCount} cancelled) ` +
      `in ${seconds} s -> ${path.join(dataFolder, 'vahro.db')}`,
  );
} finally {
  await host.stop();
}
