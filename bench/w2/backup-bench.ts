// Part (d) of the W2 benchmark: a backup copy of the W2 books through nivakha-host (VACUUM INTO
// through the data layer: a hidden temporary file in the target folder, flushed to the disk, then
// named), against SQLite's own VACUUM INTO of the same file run by the sqlite3 shell into the same
// folder. The rounds alternate between the two; it prints both medians and the ratio (target: at
// most 1.3). Usage: node backup-bench.mjs <nivakha-host> <data home> <output folder>

import { spawnSync } from "node:child_process";
import { mkdirSync, rmSync, statSync } from "node:fs";
import path from "node:path";
import { booksConnection, closeBooks } from "../../client/data/connections";
import { vacuumInto } from "../../client/data/ops/backups";
import { startHost } from "./host";

const ROUNDS = 7;
const [program, dataHome, outArg] = process.argv.slice(2);
const outFolder = outArg ? path.resolve(outArg) : undefined;
if (!program || !dataHome || !outFolder) {
  throw new Error(
    "usage: node backup-bench.mjs <nivakha-host> <data home> <output folder>",
  );
}
const file = path.join(dataHome, "in.orvalis.vahro", "vahro.db");
mkdirSync(outFolder, { recursive: true });

const median = (values: number[]) =>
  [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)] as number;

const host = startHost(program, dataHome);
const program_: number[] = [];
const shell: number[] = [];
let size = 0;
try {
  // The books are open, as they are in the program when a backup is made.
  const books = await booksConnection();
  for (let round = 0; round < ROUNDS; round++) {
    const ours = path.join(outFolder, `001-W2-${round}.db`);
    let started = performance.now();
    await vacuumInto(books, ours);
    program_.push(performance.now() - started);
    size = statSync(ours).size;
    rmSync(ours);

    // The shell is SQLite 3.40, which cannot parse one trigger of the books schema; with
    // writable_schema on it copies the schema without parsing it.
    const theirs = path.join(outFolder, `shell-${round}.db`);
    started = performance.now();
    const run = spawnSync("sqlite3", [
      file,
      `PRAGMA writable_schema = ON; VACUUM INTO '${theirs}';`,
    ]);
    shell.push(performance.now() - started);
    if (run.status !== 0)
      throw new Error(`sqlite3 failed: ${run.stderr.toString()}`);
    rmSync(theirs);
  }
  await closeBooks();
} finally {
  await host.stop();
}

const ours = median(program_);
const theirs = median(shell);
console.log(`W2 books file: ${(size / 1048576).toFixed(1)} MiB copied`);
console.log(
  `backup copy through nivakha-host (whole or absent, flushed): median of ${ROUNDS} ${ours.toFixed(0)} ms`,
);
console.log(
  `sqlite3 shell VACUUM INTO of the same file: median of ${ROUNDS} ${theirs.toFixed(0)} ms`,
);
console.log(
  `ratio nivakha-host / sqlite3 shell: ${(ours / theirs).toFixed(2)} (target at most 1.30)`,
);
