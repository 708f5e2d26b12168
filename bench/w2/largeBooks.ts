// The books of a large trust, written through the real channel with the data layer's own statements:
// 50 accounts, the 2025-26 year, balanced openings, vouchers through voucher_entry in batches of
// 1,000 (half of them split over three lines), then about 1% of them cancelled. Everything drawn from
// one fixed seed, so the same seed always writes the same books. W2 is one such file of 100,000
// vouchers; W4 eleven of them.

import type { Connection } from "../../client/data/connection";
import { type ChartAccount, writeChart } from "../../client/data/ops/accounts";
import { writeOpenings } from "../../client/data/ops/openings";
import { mirrorUsers } from "../../client/data/ops/userMove";
import {
  cancelVoucher,
  createVouchers,
  type NewVoucher,
} from "../../client/data/ops/vouchers";
import { createFirstYear } from "../../client/data/ops/years";
import type {
  AccountGroup,
  VoucherLine,
  VoucherType,
} from "../../client/data/types";

const BATCH = 1_000;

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

const GROUPS: [AccountGroup, number, number][] = [
  ["income", 101, 15],
  ["expense", 201, 20],
  ["bank", 301, 4],
  ["investments", 351, 2],
  ["depositsPaid", 401, 1],
  ["fixedAssets", 451, 2],
  ["capital", 505, 1],
  ["funds", 521, 2],
  ["loans", 551, 1],
  ["creditors", 571, 1],
  ["cash", 1999, 1],
];

export const LARGE_CHART: ChartAccount[] = GROUPS.flatMap(
  ([group, first, count]) =>
    Array.from({ length: count }, (_, i) => ({
      code: first + i,
      nameGu: `ખાતું ${first + i}`,
      nameEn: `Account ${first + i}`,
      narrationGu: "",
      narrationEn: "",
      group,
    })),
);

export interface Written {
  vouchers: number;
  cancelled: number;
  lines: number;
}

/** Writes the books into a fresh books file; the treasurer (user 1) is mirrored into them. */
export async function writeLargeBooks(
  books: Connection,
  vouchers: number,
  seed: number,
): Promise<Written> {
  const rand = random(seed);
  const pick = <T>(list: readonly T[]): T =>
    list[Math.floor(rand() * list.length)] as T;
  const amount = () =>
    (1 + Math.floor(rand() * 5_000)) * 100 +
    (rand() < 0.3 ? Math.floor(rand() * 100) : 0);
  const codesOf = (group: AccountGroup) =>
    LARGE_CHART.filter((a) => a.group === group).map((a) => a.code);
  const income = codesOf("income");
  const expense = codesOf("expense");
  const banks = codesOf("bank");
  const others = [
    ...codesOf("investments"),
    ...codesOf("depositsPaid"),
    ...codesOf("fixedAssets"),
    ...codesOf("funds"),
  ];

  await mirrorUsers(books, [
    {
      id: 1,
      name: "Treasurer",
      login: "treasurer",
      role: "admin",
      active: true,
      mustChangePin: false,
      lang: "en",
    },
  ]);
  const year = await createFirstYear(books, {
    label: "2025-26",
    start: "2025-04-01",
    end: "2026-03-31",
  });
  await writeChart(books, LARGE_CHART, year.id);
  // Balanced openings: cash, banks and assets on the debit side against the general fund.
  const openings = LARGE_CHART.map((a): [number, number] => [
    a.code,
    ["bank", "cash", "investments", "fixedAssets"].includes(a.group)
      ? amount() * 50
      : 0,
  ]);
  const fund = openings.reduce((sum, [, v]) => sum + v, 0);
  await writeOpenings(
    books,
    year.id,
    openings.map(([code, v]) => [code, code === 505 ? fund : v]),
  );

  const start = Date.UTC(2025, 3, 1);
  const dates = Array.from({ length: vouchers }, () =>
    new Date(start + Math.floor(rand() * 365) * 86_400_000)
      .toISOString()
      .slice(0, 10),
  ).sort();

  let lineCount = 0;
  const cancelled: number[] = [];
  for (let from = 0; from < vouchers; from += BATCH) {
    const batch: NewVoucher[] = [];
    for (let i = from; i < Math.min(from + BATCH, vouchers); i++) {
      const no = i + 1;
      const roll = rand();
      const money = rand() < 0.6 ? 1999 : pick(banks);
      const value = amount();
      let type: VoucherType;
      let lines: VoucherLine[];
      const line = (accountCode: number, debit: number, credit: number) => ({
        accountCode,
        debit,
        credit,
      });
      if (roll < 0.45) {
        type = "receipt";
        lines = [line(money, value, 0), line(pick(income), 0, value)];
      } else if (roll < 0.9) {
        type = "payment";
        lines = [line(pick(expense), value, 0), line(money, 0, value)];
      } else {
        type = "transfer";
        lines = [line(pick(others), value, 0), line(pick(banks), 0, value)];
      }
      // Half the vouchers split one side over two accounts, as imported books do.
      if (rand() < 0.5) {
        const first = lines[0] as VoucherLine;
        const part = Math.floor((first.debit || first.credit) / 2);
        const second =
          type === "receipt"
            ? money
            : type === "payment"
              ? pick(expense)
              : pick(others);
        lines[0] = line(
          first.accountCode,
          first.debit ? first.debit - part : 0,
          first.credit ? first.credit - part : 0,
        );
        lines.splice(
          1,
          0,
          line(second, first.debit ? part : 0, first.credit ? part : 0),
        );
      }
      if (rand() < 0.01) cancelled.push(no);
      const date = dates[i] as string;
      batch.push({
        yearId: year.id,
        no,
        date,
        type,
        mode: type === "transfer" ? null : money === 1999 ? "cash" : "bank",
        narration: `Entry ${no}`,
        createdBy: 1,
        createdAt: `${date}T10:00:00`,
        lines,
      });
      lineCount += lines.length;
    }
    await createVouchers(books, batch);
  }
  const ids = await books.select<{ id: number }>(
    "SELECT id FROM voucher WHERE year_id = $1 AND voucher_no IN (SELECT value FROM json_each($2)) ORDER BY voucher_no",
    [year.id, JSON.stringify(cancelled)],
  );
  for (const { id } of ids) {
    await cancelVoucher(books, {
      id,
      reason: "entered twice",
      userId: 1,
      at: "2026-03-01T10:00:00",
    });
  }
  return { vouchers, cancelled: cancelled.length, lines: lineCount };
}
