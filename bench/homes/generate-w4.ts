// Writes the many-organisations workload W4 through the real channel, as the W2 generator does:
// eleven books files of the large trust's kind (largeBooks.ts), ten of 10,000 vouchers (vahro.db,
// org-002.db … org-010.db) and one of 100,000 (org-011.db, the very books of W2), each listed in the
// system file with its name; the treasurer (user 1) is admin in all of them, and a second user
// ("largest", user 2) only in org-011.db, for the memory of reading the largest file alone.
// Usage: node generate-w4.mjs <nivakha-host> <data home>

import { existsSync, rmSync } from "node:fs";
import path from "node:path";
import {
  closeBooks,
  openOtherBooks,
  systemConnection,
  booksConnection,
  closeSystem,
} from "../../client/data/connections";
import {
  addOrganisationFile,
  ensureOrganisationListed,
} from "../../client/data/ops/organisations";
import { saveProfile } from "../../client/data/ops/profile";
import { newProfile } from "../../client/setup/profileRules";
import { startHost } from "../w2/host";
import { writeLargeBooks } from "../w2/largeBooks";

const [program, home] = process.argv.slice(2);
if (!program || !home)
  throw new Error("usage: node generate-w4.mjs <nivakha-host> <data home>");
// XDG_DATA_HOME must be absolute: a relative one is ignored and the user's own data folder used.
const dataHome = path.resolve(home);

export const W4_FILES: { file: string; vouchers: number; seed: number }[] = [
  ...Array.from({ length: 10 }, (_, i) => ({
    file: i === 0 ? "vahro.db" : `org-${String(i + 1).padStart(3, "0")}.db`,
    vouchers: 10_000,
    seed: 20250401 + 1 + i,
  })),
  { file: "org-011.db", vouchers: 100_000, seed: 20250401 },
];

const dataFolder = path.join(dataHome, "in.orvalis.vahro");
if (existsSync(dataFolder)) rmSync(dataFolder, { recursive: true });
const host = startHost(program, dataHome);
const started = performance.now();
try {
  const system = await systemConnection();
  for (const [id, name, login] of [
    [1, "Treasurer", "treasurer"],
    [2, "Largest only", "largest"],
  ] as const) {
    await system.execute(
      "INSERT INTO user (id, name, login, role, pin_hash, lang, created_at) VALUES ($1, $2, $3, 'admin', '!', 'en', '2025-04-01T09:00:00')",
      [id, name, login],
    );
  }
  let lines = 0;
  for (const [n, { file, vouchers, seed }] of W4_FILES.entries()) {
    const name = `Trust ${n + 1}${vouchers > 10_000 ? " (large)" : ""}`;
    const books =
      file === "vahro.db"
        ? await booksConnection()
        : await openOtherBooks(file);
    const written = await writeLargeBooks(books, vouchers, seed);
    lines += written.lines;
    await saveProfile(
      books,
      { ...newProfile(), nameGu: name, nameEn: name, cityEn: "Anand" },
      "2025-04-01T09:00:00",
    );
    if (file === "vahro.db") {
      await ensureOrganisationListed(system, file, "2025-04-01T09:00:00");
      await system.execute(
        "UPDATE organisation_file SET name = $1 WHERE file = 'vahro.db'",
        [name],
      );
      await closeBooks();
    } else {
      await addOrganisationFile(system, file, name, "2025-04-01T09:00:00");
      await books.close();
    }
    const [row] = await system.select<{ id: number }>(
      "SELECT id FROM organisation_file WHERE file = $1",
      [file],
    );
    await system.execute(
      "INSERT INTO user_access (user_id, organisation_file_id, role) VALUES (1, $1, 'admin')",
      [row!.id],
    );
    if (file === "org-011.db") {
      await system.execute(
        "INSERT INTO user_access (user_id, organisation_file_id, role) VALUES (2, $1, 'admin')",
        [row!.id],
      );
    }
    console.log(
      `  ${file}: ${written.vouchers} vouchers (${written.cancelled} cancelled), ${written.lines} lines`,
    );
  }
  await closeSystem();
  const seconds = ((performance.now() - started) / 1000).toFixed(1);
  console.log(
    `W4 through nivakha-host: ${W4_FILES.length} books files, ${lines} lines in ${seconds} s -> ${dataFolder}`,
  );
} finally {
  await host.stop();
}
