#!/usr/bin/env bash
# The homes' benchmarks: (a) the all-organisations home on W4 (ten books files of 10,000 vouchers
# and one of 100,000) in the program's window against the sqlite3 shell running queries.sql file
# after file, with the web process's peak memory over W4 against the largest file alone; (b) the
# organisation home's cards on W2 in Chromium after the year's books are loaded. W4 is generated
# once through the real host into build/bench/w4-home (delete it to generate again); W2 as bench/w2
# does. Needs nivakha-host, the test build of the window program (configure with
# -DNIVAKHA_TEST_BUILD=ON, cmake --build build --target nivakha-test), WebKitWebDriver, a display or
# xvfb-run, the sqlite3 command, Debian's chromium and the client's npm packages.
# Give the parts to run as arguments (default: a b).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
out=${NIVAKHA_BENCH_OUT:-$root/build/bench}
host=${NIVAKHA_HOST:-$root/build/src/nivakha-host}
window=${NIVAKHA_WINDOW:-$root/build/src/nivakha-test}
parts=${*:-a b}
[ -x "$host" ] || { echo "no $host: build it first (cmake --build build --target nivakha-host)" >&2; exit 1; }
mkdir -p "$out"
(cd "$root/client" && npx tsc -p "$here/tsconfig.json" && NIVAKHA_BENCH_OUT="$out" npx vite build --config "$here/vite.config.mjs")
if [[ " $parts " == *" a "* ]]; then
  echo "== (a) the all-organisations home on W4"
  w4="$out/w4-home"
  [ -f "$w4/in.orvalis.vahro/org-011.db" ] || node "$out/generate-w4.mjs" "$host" "$w4"
  if [ ! -x "$window" ]; then
    echo "skipped: no $window (configure with -DNIVAKHA_TEST_BUILD=ON and build nivakha-test)"
  elif [ -n "${DISPLAY:-}" ]; then
    node "$out/w4-bench.mjs" "$window" "$w4" "$here/queries.sql"
  else
    xvfb-run -a -s "-screen 0 1600x1000x24" node "$out/w4-bench.mjs" "$window" "$w4" "$here/queries.sql"
  fi
fi
if [[ " $parts " == *" b "* ]]; then
  echo "== (b) the organisation home's cards on W2"
  w2="$out/w2-home"
  if [ ! -f "$w2/in.orvalis.vahro/vahro.db" ]; then
    (cd "$root/client" && NIVAKHA_BENCH_OUT="$out" npx vite build --config "$root/bench/w2/vite.config.mjs")
    node "$out/generate-w2.mjs" "$host" "$w2"
  fi
  (cd "$root/client" && npx vite build --logLevel warn --mode test --outDir "$out/client-test" --emptyOutDir)
  node "$out/w2-home-bench.mjs" "$host" "$w2" "$out/client-test" "$root/client"
fi
