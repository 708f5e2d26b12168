// Writes the large-trust workload W2 into a books file through the real channel: a nivakha-host
// on its own data folder, the real schema, and the data layer's own statements (the chart, the
// year, the openings, vouchers through voucher_entry in batches of 1,000, cancellations). 50
// accounts and 100,000 vouchers (about 250,000 lines) in 2025-26, from a fixed seed, so every run
// measures the same books (largeBooks.ts). Usage: node generate-w2.mjs <nivakha-host> <data home>

import { existsSync, rmSync } from "node:fs";
import path from "node:path";
import { booksConnection, closeBooks } from "../../client/data/connections";
import { startHost } from "./host";
import { LARGE_CHART, writeLargeBooks } from "./largeBooks";

const [program, home] = process.argv.slice(2);
if (!program || !home)
  throw new Error("usage: node generate-w2.mjs <nivakha-host> <data home>");
// XDG_DATA_HOME must be absolute: a relative one is ignored and the user's own data folder used.
const dataHome = path.resolve(home);

const VOUCHERS = 100_000;
const SEED = 20250401;

const dataFolder = path.join(dataHome, "in.orvalis.vahro");
if (existsSync(dataFolder)) rmSync(dataFolder, { recursive: true });
const host = startHost(program, dataHome);
const started = performance.now();
try {
  const written = await writeLargeBooks(
    await booksConnection(),
    VOUCHERS,
    SEED,
  );
  await closeBooks();
  const seconds = ((performance.now() - started) / 1000).toFixed(1);
  console.log(
    `W2 through nivakha-host: ${LARGE_CHART.length} accounts, ${written.vouchers} vouchers (${written.cancelled} cancelled), ` +
      `${written.lines} lines in ${seconds} s -> ${path.join(dataFolder, "vahro.db")}`,
  );
} finally {
  await host.stop();
}
