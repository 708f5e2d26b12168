#!/usr/bin/env bash
# Builds Nivakha and starts it.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$root/scripts/setup.sh"
build_dir=${NIVAKHA_BUILD_DIR:-$root/build}
if [ -x "$build_dir/src/nivakha" ]; then
  if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display: starting Nivakha in a virtual one (Xvfb)." >&2
    exec xvfb-run -a -s "-screen 0 1920x1080x24" "$build_dir/src/nivakha"
  fi
  exec "$build_dir/src/nivakha"
fi
echo "Starting the headless host (JSON lines on stdin and stdout; end input to stop)." >&2
exec "$build_dir/src/nivakha-host"
