#!/usr/bin/env bash
# Voucher entry and the Day Book on the large trust's books W2, in Chromium against a real
# nivakha-host: save to ready, the Day Book's changes of view, and save in the edit dialog.
# Generates W2 first when build/bench/w2-home has none (through bench/w2's generator).
# Needs a build of nivakha-host (cmake --build build --target nivakha-host), node with the
# client's npm packages (npm ci in client/) and Debian's chromium.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
out=${NIVAKHA_BENCH_OUT:-$root/build/bench}
host=${NIVAKHA_HOST:-$root/build/src/nivakha-host}
[ -x "$host" ] || { echo "no $host: build it first (cmake --build build --target nivakha-host)" >&2; exit 1; }
mkdir -p "$out"
home="$out/w2-home"
(cd "$root/client" && npx tsc -p "$here/tsconfig.json" && NIVAKHA_BENCH_OUT="$out" npx vite build --config "$here/vite.config.mjs")
if [ ! -f "$home/in.orvalis.vahro/vahro.db" ]; then
  (cd "$root/client" && NIVAKHA_BENCH_OUT="$out" npx vite build --config "$root/bench/w2/vite.config.mjs")
  node "$out/generate-w2.mjs" "$host" "$home"
fi
(cd "$root/client" && npx vite build --logLevel warn --mode test --outDir "$out/client-test" --emptyOutDir)
node "$out/screens-bench.mjs" "$host" "$home" "$out/client-test" "$root/client"
