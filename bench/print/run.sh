#!/usr/bin/env bash
# The print benchmark: the cash book of the large trust W2 for a month and for the whole year,
# prepared in the real window and written to a PDF, against bare pages of the same rows. Needs a
# test build (scripts/test.sh, or cmake with -DNIVAKHA_TEST_BUILD=ON), the client's npm packages,
# poppler-utils and xvfb-run. W2 is generated once, by bench/w2's generator, into build/bench/w2-home.
# Usage: run.sh [month|year] (both when not told).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
out=${NIVAKHA_BENCH_OUT:-$root/build/bench}
build=${NIVAKHA_BUILD_DIR:-$root/build}
host="$build/src/nivakha-host"
program="$build/src/nivakha-test"
for p in "$host" "$program"; do
  [ -x "$p" ] || { echo "no $p: make a test build first (bash scripts/test.sh)" >&2; exit 1; }
done
mkdir -p "$out"
(cd "$root/client" && npx tsc -p "$here/tsconfig.json" --noEmit &&
  NIVAKHA_BENCH_OUT="$out" npx vite build --config "$here/vite.config.mjs" &&
  NIVAKHA_BENCH_OUT="$out" npx vite build --config "$root/bench/w2/vite.config.mjs")
home="$out/w2-home"
[ -f "$home/in.orvalis.vahro/vahro.db" ] || node "$out/generate-w2.mjs" "$host" "$home"
xvfb-run -a -s "-screen 0 1600x1000x24" node "$out/print-bench.mjs" "$program" "$home" "$out/print" "$@"
