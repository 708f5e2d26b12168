#!/usr/bin/env bash
# Builds Nivakha with warnings as errors and runs every test.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# The test build of the window program (nivakha-test, which allows automation)
# is built beside the shipped one.
export NIVAKHA_CMAKE_ARGS="-DNIVAKHA_WERROR=ON -DNIVAKHA_TEST_BUILD=ON ${NIVAKHA_CMAKE_ARGS:-}"
bash "$root/scripts/setup.sh"
build_dir=${NIVAKHA_BUILD_DIR:-$root/build}

echo "== host tests"
ctest --test-dir "$build_dir" --output-on-failure -j"$(nproc)"

# The Debian package made from this build, checked, and its window started
# from the unpacked files.
echo "== the Debian package"
NIVAKHA_BUILD_DIR="$build_dir" bash "$root/scripts/check-package.sh"

if [ -f "$root/client/vitest.config.ts" ]; then
  # The data layer's tests start the nivakha-host of this build.
  echo "== client checks and tests"
  (cd "$root/client" && npx tsc --noEmit && npx eslint . &&
    NIVAKHA_BUILD_DIR="$build_dir" npx vitest run --passWithNoTests)
fi

if [ -f "$root/client/e2e/vitest.config.ts" ]; then
  echo "== client browser tests (Chromium)"
  (cd "$root/client" && npx vitest run --config e2e/vitest.config.ts)
fi

echo "== window and browser tests (WebKitWebDriver under Xvfb, Chromium)"
(cd "$root/client" && NIVAKHA_BUILD_DIR="$build_dir" \
  xvfb-run -a -s "-screen 0 1600x1000x24" npx vitest run --config e2e/host/vitest.config.ts)
echo "screenshots: $build_dir/test-artefacts"
