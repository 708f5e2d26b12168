#!/usr/bin/env bash
# The access-log benchmark: pages of the merged books and PC logs (1,000,000 and 100,000 entries,
# written once through the real channel) read through nivakha-host and the client data layer, for
# every kind: the first page, the last page, and Next and Previous from a middle page, each with
# the count. Needs a build of nivakha-host (cmake --build build --target nivakha-host) and node
# with the client's npm packages (npm ci in client/). Delete build/bench/access-logs-home to write
# the logs again.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
out=${NIVAKHA_BENCH_OUT:-$root/build/bench}
host=${NIVAKHA_HOST:-$root/build/src/nivakha-host}
[ -x "$host" ] || { echo "no $host: build it first (cmake --build build --target nivakha-host)" >&2; exit 1; }
mkdir -p "$out"
(cd "$root/client" && npx tsc -p "$here/tsconfig.json" && NIVAKHA_BENCH_OUT="$out" npx vite build --config "$here/vite.config.mjs")
node "$out/access-logs-bench.mjs" "$host" "$out/access-logs-home" "${ROUNDS:-7}"
