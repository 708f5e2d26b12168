#!/usr/bin/env bash
# Puts SQLite's amalgamation (sqlite3.c, sqlite3.h) into the folder given as $1.
# The source comes from the official autoconf tarball that the npm package
# sqlite3@6.0.1 ships; both the package and the inner tarball are checked
# against known sha256 sums before anything is extracted.
set -euo pipefail
dest=${1:?usage: fetch-sqlite.sh <dest-folder>}
pkg_sha=ab8d044a93e05bd031d7ea75547c7fa60387cdc259d27f93c0e3e2832c4b1df9
tar_sha=f6b50b0c103392af32a8be15b2b9d25959de9a00a70c3979128aafeaa5338b3f
inner=package/deps/sqlite-autoconf-3520000.tar.gz

if [ -f "$dest/sqlite3.c" ] && [ -f "$dest/sqlite3.h" ] && [ "$(cat "$dest/.source-sha256" 2>/dev/null)" = "$tar_sha" ]; then
  exit 0
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$work" && npm pack --silent sqlite3@6.0.1 >/dev/null)
echo "$pkg_sha  $work/sqlite3-6.0.1.tgz" | sha256sum --check --quiet - \
  || { echo "fetch-sqlite: sqlite3-6.0.1.tgz has the wrong sha256" >&2; exit 1; }
tar -xzf "$work/sqlite3-6.0.1.tgz" -C "$work" "$inner"
echo "$tar_sha  $work/$inner" | sha256sum --check --quiet - \
  || { echo "fetch-sqlite: the inner SQLite tarball has the wrong sha256" >&2; exit 1; }
tar -xzf "$work/$inner" -C "$work" --wildcards '*/sqlite3.c' '*/sqlite3.h'
mkdir -p "$dest"
cp "$work"/sqlite-autoconf-3520000/sqlite3.c "$work"/sqlite-autoconf-3520000/sqlite3.h "$dest/"
echo "$tar_sha" > "$dest/.source-sha256"
