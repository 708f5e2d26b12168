#!/usr/bin/env bash
# Everything a fresh Debian 12 machine needs before Nivakha builds: Debian
# packages, the client's npm packages, SQLite's source, and the build itself.
# Safe to run again; steps already done are skipped quickly.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=${NIVAKHA_BUILD_DIR:-$root/build}

packages=(cmake g++ make pkg-config git ca-certificates libgtest-dev libgmock-dev libbenchmark-dev
  libwebkit2gtk-4.1-dev nlohmann-json3-dev libssl-dev libasio-dev libqpdf-dev libharfbuzz-dev libfreetype-dev qpdf
  xvfb xauth poppler-utils imagemagick fonts-noto-core chromium webkit2gtk-driver
  sqlite3 hyperfine time xdotool
  dpkg-dev file librsvg2-bin lintian desktop-file-utils appstream)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  # One apt at a time when several checkouts set up side by side.
  "${sudo_cmd[@]}" flock /tmp/nivakha-apt.lock env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  "${sudo_cmd[@]}" flock /tmp/nivakha-apt.lock env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

if ! command -v node >/dev/null || ! node -e 'process.exit(+process.versions.node.split(".")[0] >= 20 ? 0 : 1)'; then
  echo "setup: Node.js 20 or later is needed (found: $(node --version 2>/dev/null || echo none))" >&2
  exit 1
fi

# The client's packages, when package-lock.json changed since the last install.
if [ ! -f "$root/client/node_modules/.package-lock.json" ] ||
   [ "$root/client/package-lock.json" -nt "$root/client/node_modules/.package-lock.json" ]; then
  (cd "$root/client" && npm ci --no-audit --no-fund --loglevel=error)
fi

cmake -S "$root" -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo ${NIVAKHA_CMAKE_ARGS:-} >/dev/null
cmake --build "$build_dir" -j"$(nproc)"
