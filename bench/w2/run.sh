#!/usr/bin/env bash
# The W2 benchmark: (a) loading the year's books through nivakha-host and the data layer,
# (b) computing the year's statements in the client vs SQLite's GROUP BY, (c) the chart of
# accounts screen in Chromium (open, reload, save), and (d) a backup copy against the sqlite3
# shell's VACUUM INTO, on books generated through the real channel.
# Needs a build of nivakha-host (cmake --build build --target nivakha-host), node with the
# client's npm packages (npm ci in client/), the sqlite3 command and Debian's chromium.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
out=${NIVAKHA_BENCH_OUT:-$root/build/bench}
host=${NIVAKHA_HOST:-$root/build/src/nivakha-host}
[ -x "$host" ] || { echo "no $host: build it first (cmake --build build --target nivakha-host)" >&2; exit 1; }
mkdir -p "$out"
(cd "$root/client" && npx tsc -p "$here/tsconfig.json" && NIVAKHA_BENCH_OUT="$out" npx vite build --config "$here/vite.config.mjs")
home="$out/w2-home"
db="$home/in.orvalis.vahro/vahro.db"
[ -f "$db" ] || node "$out/generate-w2.mjs" "$host" "$home"
echo "== (a) loading the year's books"
node "$out/load-bench.mjs" "$host" "$home"
echo "== (b) statements from the loaded books"
node "$out/statements-bench.mjs" "$db"
echo "== (d) a backup copy of the books"
node "$out/backup-bench.mjs" "$host" "$home" "$out/backup-out"
echo "== (c) the chart of accounts on W2 in Chromium"
(cd "$root/client" && npx vite build --logLevel warn --mode test --outDir "$out/client-test" --emptyOutDir)
node "$out/screen-bench.mjs" "$host" "$home" "$out/client-test" "$root/client"
