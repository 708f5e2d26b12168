#!/usr/bin/env bash
# Makes the Debian package of Nivakha from the build (set up and built first,
# as by start.sh) and prints its path: <build>/package/nivakha_<version>_<arch>.deb,
# or in $NIVAKHA_PACKAGE_DIR when set.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$root/scripts/setup.sh" >&2
build_dir=${NIVAKHA_BUILD_DIR:-$root/build}
out=${NIVAKHA_PACKAGE_DIR:-$build_dir/package}

mkdir -p "$out"
rm -rf "$out"/nivakha_*.deb "$out/_CPack_Packages"
if ! (cd "$build_dir" && cpack -G DEB -B "$out" --config CPackConfig.cmake) >"$out/cpack.log" 2>&1; then
  cat "$out/cpack.log" >&2
  echo "package: cpack failed" >&2
  exit 1
fi
rm -rf "$out/_CPack_Packages"
version=$("$build_dir/src/nivakha-host" --version)
deb="$out/nivakha_${version#nivakha-host }_$(dpkg --print-architecture).deb"
if [ ! -f "$deb" ]; then
  echo "package: cpack made no $deb" >&2
  exit 1
fi
echo "$deb"
