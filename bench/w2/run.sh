#!/usr/bin/env bash
# The W2 benchmark: (a) loading the year's books through nivakha-host and the data layer,
# (b) computing the year's statements in the client vs SQLite's GROUP BY, (c) the chart of
# accounts screen in Chromium (open, reload, save), and (d) loading the year's books inside the
# program's window, on books generated through the real channel. Needs a build of nivakha-host
# (cmake --build build --target nivakha-host), node with the client's npm packages (npm ci in
# client/), the sqlite3 command and Debian's chromium; (d) also needs the test build of the window
# program (configure with -DNIVAKHA_TEST_BUILD=ON, cmake --build build --target nivakha-test),
# WebKitWebDriver, and a display or xvfb-run; (e) times a backup copy against the sqlite3 shell's
# VACUUM INTO. Give the parts to run as arguments (default: a b c d e).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
out=${NIVAKHA_BENCH_OUT:-$root/build/bench}
host=${NIVAKHA_HOST:-$root/build/src/nivakha-host}
window=${NIVAKHA_WINDOW:-$root/build/src/nivakha-test}
parts=${*:-a b c d e}
[ -x "$host" ] || { echo "no $host: build it first (cmake --build build --target nivakha-host)" >&2; exit 1; }
mkdir -p "$out"
(cd "$root/client" && npx tsc -p "$here/tsconfig.json" && NIVAKHA_BENCH_OUT="$out" npx vite build --config "$here/vite.config.mjs")
home="$out/w2-home"
db="$home/in.orvalis.vahro/vahro.db"
[ -f "$db" ] || node "$out/generate-w2.mjs" "$host" "$home"
if [[ " $parts " == *" a "* ]]; then
  echo "== (a) loading the year's books through nivakha-host"
  node "$out/load-bench.mjs" "$host" "$home"
fi
if [[ " $parts " == *" b "* ]]; then
  echo "== (b) statements from the loaded books"
  node "$out/statements-bench.mjs" "$db"
fi
if [[ " $parts " == *" c "* ]]; then
  echo "== (c) the chart of accounts on W2 in Chromium"
  (cd "$root/client" && npx vite build --logLevel warn --mode test --outDir "$out/client-test" --emptyOutDir)
  node "$out/screen-bench.mjs" "$host" "$home" "$out/client-test" "$root/client"
fi
if [[ " $parts " == *" d "* ]]; then
  echo "== (d) loading the year's books in the window"
  if [ ! -x "$window" ]; then
    echo "skipped: no $window (configure with -DNIVAKHA_TEST_BUILD=ON and build nivakha-test)"
  elif [ -n "${DISPLAY:-}" ]; then
    node "$out/window-bench.mjs" "$window" "$home"
  else
    xvfb-run -a -s "-screen 0 1600x1000x24" node "$out/window-bench.mjs" "$window" "$home"
  fi
fi
if [[ " $parts " == *" e "* ]]; then
  echo "== (e) a backup copy of the books"
  node "$out/backup-bench.mjs" "$host" "$home" "$out/backup-out"
fi
