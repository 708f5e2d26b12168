#!/usr/bin/env bash
# Benchmark: computing the year's statements in the client vs SQLite's GROUP BY on W2.
# Needs node, the client's npm packages (npm ci in client/) and the sqlite3 command.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
out=${NIVAKHA_BENCH_OUT:-$root/build/bench}
mkdir -p "$out"
db="$out/w2-books.db"
[ -f "$db" ] || node "$here/generate-w2.mjs" "$db"
(cd "$root/client" && npx tsc -p "$here/tsconfig.json" && NIVAKHA_BENCH_OUT="$out" npx vite build --config "$here/vite.config.mjs")
node "$out/statements-bench.mjs" "$db"
