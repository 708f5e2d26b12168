#!/usr/bin/env bash
# The exports benchmark: the audit pack of the typical trust W1 and the whole-year Day Book of the
# large trust W2 as CSV, in the real window, each against a baseline of the same run. Needs a test
# build (scripts/test.sh, or cmake with -DNIVAKHA_TEST_BUILD=ON), the client's npm packages and
# xvfb-run. W1 and W2 are generated once into build/bench/w1-home and build/bench/w2-home.
# Usage: run.sh [pack|csv|w2-pack] (pack and csv when not told; w2-pack takes long).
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
[ -f "$out/w1-home/in.orvalis.vahro/vahro.db" ] || node "$out/generate-w1.mjs" "$host" "$out/w1-home"
[ -f "$out/w2-home/in.orvalis.vahro/vahro.db" ] || node "$out/generate-w2.mjs" "$host" "$out/w2-home"
xvfb-run -a -s "-screen 0 1600x1000x24" node "$out/exports-bench.mjs" "$program" "$out/w1-home" "$out/w2-home" "$out/exports" "$@"
