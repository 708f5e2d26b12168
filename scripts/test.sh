#!/usr/bin/env bash
# Builds Nivakha with warnings as errors and runs every test.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export NIVAKHA_CMAKE_ARGS="-DNIVAKHA_WERROR=ON ${NIVAKHA_CMAKE_ARGS:-}"
bash "$root/scripts/setup.sh"
build_dir=${NIVAKHA_BUILD_DIR:-$root/build}

echo "== host tests"
ctest --test-dir "$build_dir" --output-on-failure -j"$(nproc)"

if [ -f "$root/client/vitest.config.ts" ]; then
  echo "== client checks and tests"
  (cd "$root/client" && npx tsc --noEmit && npx eslint . && npx vitest run --passWithNoTests)
fi

if [ -f "$root/client/e2e/vitest.config.ts" ]; then
  echo "== client browser tests (Chromium)"
  (cd "$root/client" && npx vitest run --config e2e/vitest.config.ts)
fi
