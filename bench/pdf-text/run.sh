#!/usr/bin/env bash
# The PDF text benchmark: a cash book of about 500 pages of Gujarati rows prepared in the real
# window and written to PDF by the web view alone and with the host's marking of its words; the
# marking timed alone by pdf_text_bench. Needs a test build (scripts/test.sh, or cmake with
# -DNIVAKHA_TEST_BUILD=ON), the client's npm packages, poppler-utils and xvfb-run.
# Usage: run.sh [rows] (11500 when not told: about 500 pages).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
out=${NIVAKHA_BENCH_OUT:-$root/build/bench}
build=${NIVAKHA_BUILD_DIR:-$root/build}
program="$build/src/nivakha-test"
[ -x "$program" ] || { echo "no $program: make a test build first (bash scripts/test.sh)" >&2; exit 1; }
cmake --build "$build" --target pdf_text_bench -j2 >/dev/null
mkdir -p "$out"
(cd "$root/client" && npx tsc -p "$here/tsconfig.json" --noEmit &&
  NIVAKHA_BENCH_OUT="$out" npx vite build --config "$here/vite.config.mjs")
xvfb-run -a -s "-screen 0 1600x1000x24" node "$out/pdf-text-bench.mjs" "$program" "$build/bench/pdf_text_bench" \
  "$root/client/node_modules/@fontsource/hind-vadodara/files" "$out/pdf-text" "$@"
