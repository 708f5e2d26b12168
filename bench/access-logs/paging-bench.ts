// The access-log benchmark: an organisation's history of 1,000,000 books entries and the PC's
// 100,000, read a page of 20 at a time through nivakha-host and the client data layer as the access
// logs do it: the books opened for the step and closed after it, the count read with the page. For
// every kind it times the first page, the last page, and Next and Previous from a middle page (the
// step keyed by the middle page's last or first entry), each against the budget of 200 ms. The
// baseline, measured in the same rounds, is the least such a step can cost: the same opening and
// closing of the books around one plain page of the books log alone, newest first, uncounted.
// Usage: node access-logs-bench.mjs <nivakha-host> <data home> [rounds]

import { existsSync } from "node:fs";
import path from "node:path";
import { openConnection } from "../../client/data/connection";
import {
  HISTORY_KINDS,
  type HistoryFilter,
  keyOf,
  type LogKey,
  organisationHistory,
  type PageStep,
  readLogPage,
} from "../../client/data/ops/history";
import {
  expectedHistory,
  writeLargeLogs,
} from "../../client/data/ops/largeLogs.fixture";
import { addUser, listUsers } from "../../client/data/ops/users";
import { mirrorUsers } from "../../client/data/ops/userMove";
import { startHost } from "../w2/host";

const COUNTS = { books: 1_000_000, system: 100_000 };
const SIZE = 20;
const BUDGET_MS = 200;
const BOOKS = "org-002.db";

const [program, dataHome, roundsArg] = process.argv.slice(2);
if (!program || !dataHome)
  throw new Error(
    "usage: node access-logs-bench.mjs <nivakha-host> <data home> [rounds]",
  );
const rounds = Number(roundsArg ?? 7);

const median = (values: number[]) =>
  [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)]!;
const ms = (value: number) => value.toFixed(1).padStart(7);

const host = startHost(program, dataHome);
try {
  const system = await openConnection("system");
  if (!existsSync(path.join(dataHome, "in.orvalis.vahro", BOOKS))) {
    console.log(
      `writing ${COUNTS.books} books and ${COUNTS.system} PC entries…`,
    );
    const books = await openConnection(BOOKS);
    const started = performance.now();
    // The books know the users by their copies; the PC's users are added after its log, whose
    // entries take the first ids.
    const users = [
      ["Asha Patel", "asha"],
      ["Mira Shah", "mira"],
      ["Dev Joshi", "dev"],
    ] as const;
    await mirrorUsers(
      books,
      users.map(([name, login], i) => ({
        id: i + 1,
        name,
        login,
        role: "admin",
        active: true,
        mustChangePin: false,
        lang: "en",
      })),
    );
    await writeLargeLogs(books, system, COUNTS, [1, 2, 3]);
    for (const [name, login] of users) {
      await addUser(system, {
        name,
        login,
        role: "admin",
        pinHash: "!",
        lang: "en",
        createdAt: "2025-01-01T00:00:00",
      });
    }
    // An auditor who looked in now and then: 40 entries spread over the books log.
    const auditor = await addUser(system, {
      name: "Auditor",
      login: "auditor",
      role: "admin",
      pinHash: "!",
      lang: "en",
      createdAt: "2025-01-01T00:00:00",
    });
    await mirrorUsers(books, await listUsers(system));
    await books.execute(
      "INSERT INTO audit_log (at, user_id, action, entity, entity_id) SELECT at, $1, 'update', 'account', '101' " +
        "FROM audit_log WHERE id % 25000 = 7",
      [auditor],
    );
    await books.close();
    console.log(
      `written in ${((performance.now() - started) / 1000).toFixed(1)} s`,
    );
  }

  /** One step as the access logs take it: the books opened, the page and its count read, the books closed. */
  const step = async (filter: HistoryFilter, pageStep: PageStep) => {
    const started = performance.now();
    const books = await openConnection(BOOKS);
    try {
      const page = await readLogPage(
        organisationHistory(books, system, 1),
        filter,
        pageStep,
        SIZE,
      );
      if (page.rows.length === 0)
        throw new Error(`no rows for ${filter.kind} ${pageStep.to}`);
    } finally {
      await books.close();
    }
    return performance.now() - started;
  };
  const baseline = async () => {
    const started = performance.now();
    const books = await openConnection(BOOKS);
    try {
      await books.select(
        "SELECT a.id, a.at, u.name AS user_name, a.action, a.entity, a.entity_id, a.old_json, a.new_json " +
          "FROM audit_log a LEFT JOIN user u ON u.id = a.user_id ORDER BY a.at DESC, a.id DESC LIMIT $1",
        [SIZE],
      );
    } finally {
      await books.close();
    }
    return performance.now() - started;
  };

  // The middle page of each kind and the keys around it, worked out from the fixture's formulas.
  const steps: {
    label: string;
    filter: HistoryFilter;
    name: string;
    step: PageStep;
  }[] = [];
  for (const kind of HISTORY_KINDS) {
    const keys: LogKey[] = expectedHistory(COUNTS, kind);
    const middle = Math.floor(Math.ceil(keys.length / SIZE) / 2);
    const filter = { kind };
    steps.push(
      { label: kind, filter, name: "first", step: { to: "first" } },
      { label: kind, filter, name: "last", step: { to: "last" } },
      {
        label: kind,
        filter,
        name: "next from middle",
        step: { to: "next", page: middle, after: keys[middle * SIZE - 1]! },
      },
      {
        label: kind,
        filter,
        name: "previous from middle",
        step: {
          to: "previous",
          page: middle,
          before: keys[(middle - 1) * SIZE]!,
        },
      },
    );
  }
  // Everything one rarely seen person did (40 of 1,100,000 entries), and one month of everything.
  const auditor = (await listUsers(system)).find(
    (u) => u.login === "auditor",
  )!.id;
  const month = { kind: "all", from: "2025-01-04", to: "2025-02-03" } as const;
  for (const [label, filter] of [
    ["all, auditor", { kind: "all", userId: auditor }],
    ["all, a month", month],
  ] as const) {
    const books = await openConnection(BOOKS);
    const source = organisationHistory(books, system, 1);
    const first = await readLogPage(source, filter, { to: "first" }, SIZE);
    const last = await readLogPage(source, filter, { to: "last" }, SIZE);
    await books.close();
    steps.push(
      { label, filter, name: "first", step: { to: "first" } },
      { label, filter, name: "last", step: { to: "last" } },
      {
        label,
        filter,
        name: "next from first",
        step: { to: "next", page: 1, after: keyOf(first.rows.at(-1)!) },
      },
      {
        label,
        filter,
        name: "previous from last",
        step: { to: "previous", page: last.page, before: keyOf(last.rows[0]!) },
      },
    );
  }

  // One round to warm the caches, then the timed rounds; each step alternates with the baseline.
  for (const s of steps) await step(s.filter, s.step);
  const base: number[] = [];
  const times = steps.map(() => [] as number[]);
  for (let round = 0; round < rounds; round++) {
    for (const [i, s] of steps.entries()) {
      base.push(await baseline());
      times[i]!.push(await step(s.filter, s.step));
    }
  }
  const b = median(base);
  console.log(
    `baseline (books opened, one plain page of the books log, closed): median ${ms(b)} ms`,
  );
  console.log(
    `${"kind".padEnd(15)}${"step".padEnd(22)} median     max   ratio  budget ${BUDGET_MS} ms`,
  );
  let worst = 0;
  for (const [i, s] of steps.entries()) {
    const m = median(times[i]!);
    const max = Math.max(...times[i]!);
    worst = Math.max(worst, m);
    console.log(
      `${s.label.padEnd(15)}${s.name.padEnd(22)}${ms(m)} ${ms(max)} ${(m / b).toFixed(2).padStart(7)}  ${m <= BUDGET_MS ? "met" : "MISSED"}`,
    );
  }
  console.log(
    `slowest median ${ms(worst)} ms (${(worst / b).toFixed(2)} × baseline); budget ${worst <= BUDGET_MS ? "met" : "MISSED"}`,
  );
  await system.close();
} finally {
  await host.stop();
}
