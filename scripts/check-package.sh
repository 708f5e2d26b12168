#!/usr/bin/env bash
# Makes the Debian package from the build and checks it as a user's machine
# would meet it: its fields and exactly the files it should hold (nothing of
# the build or the tests), its desktop entry and AppStream file, lintian,
# its dependencies against Debian's package lists, and its programs started
# from the unpacked files: both print the version, the host answers, and
# the window opens on a fresh data folder as far as first run (a screenshot
# is kept in <build>/test-artefacts).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=$(cd "${NIVAKHA_BUILD_DIR:-$root/build}" && pwd)
export NIVAKHA_BUILD_DIR=$build_dir

fail() {
  echo "package check: $*" >&2
  exit 1
}

deb=$(bash "$root/scripts/package.sh")
echo "package: $deb"
version=$("$build_dir/src/nivakha-host" --version)
version=${version#nivakha-host }
work=$(mktemp -d)
# (A last web view process may still be writing as the folder goes: one more try.)
trap 'rm -rf "$work" 2>/dev/null || { sleep 2; rm -rf "$work"; }' EXIT

# Fields.
[ "$(dpkg-deb --field "$deb" Package)" = nivakha ] || fail "the package is not named nivakha"
[ "$(dpkg-deb --field "$deb" Version)" = "$version" ] || fail "the package's version is not $version"
[ "$(dpkg-deb --field "$deb" Architecture)" = "$(dpkg --print-architecture)" ] || fail "wrong architecture"
depends=$(dpkg-deb --field "$deb" Depends)
# The libraries the programs link, as dpkg-shlibdeps names them.
for needed in libwebkit2gtk-4.1-0 libgtk-3-0 libc6; do
  tr ',|' '\n\n' <<<"$depends" | sed 's/^ *//; s/[ (].*//' | grep -qx "$needed" || fail "Depends lacks $needed: $depends"
done
echo "Depends: $depends"
echo "Recommends: $(dpkg-deb --field "$deb" Recommends)"

# Files: exactly these (folders aside). A new file the program needs belongs in this list.
expected=(
  ./usr/bin/nivakha
  ./usr/lib/nivakha/nivakha-host
  ./usr/share/applications/in.orvalis.vahro.desktop
  ./usr/share/metainfo/in.orvalis.vahro.metainfo.xml
  ./usr/share/icons/hicolor/scalable/apps/in.orvalis.vahro.svg
  ./usr/share/man/man1/nivakha.1.gz
  ./usr/share/doc/nivakha/copyright
  ./usr/share/doc/nivakha/changelog.gz
)
for size in 16 24 32 48 64 128 256 512; do
  expected+=("./usr/share/icons/hicolor/${size}x${size}/apps/in.orvalis.vahro.png")
done
dpkg-deb --contents "$deb" >"$work/contents"
awk '$1 !~ /^d/ {print $6}' "$work/contents" | sort >"$work/files"
printf '%s\n' "${expected[@]}" | sort >"$work/expected"
if ! diff -u "$work/expected" "$work/files" >"$work/files.diff"; then
  cat "$work/files.diff" >&2
  fail "the package's files differ from the list above (+ found, - missing)"
fi
awk '$2 != "root/root" {bad = 1; print} END {exit bad}' "$work/contents" || fail "files not owned by root"

dpkg -x "$deb" "$work/root"
unpacked=$work/root/usr
for program in "$unpacked/bin/nivakha" "$unpacked/lib/nivakha/nivakha-host"; do
  file -b "$program" | grep -q ', stripped' || fail "$program is not stripped"
done
# Nothing points into the build or the source tree, and nothing of the test build is inside.
if grep -rlaF -e "$build_dir" -e "$root/" "$work/root" >"$work/paths"; then
  cat "$work/paths" >&2
  fail "files above hold a path of the build or the source tree"
fi
# The test build's marks: its option and the page's hooks for test drivers
# (looked for in the test build too, when there is one, so that the check
# cannot pass by looking for the wrong thing).
for mark in --automation nivakhaApp; do
  ! grep -qaF -- "$mark" "$unpacked/bin/nivakha" || fail "the window program holds the test build's $mark"
  [ ! -x "$build_dir/src/nivakha-test" ] || grep -qaF -- "$mark" "$build_dir/src/nivakha-test" ||
    fail "the test build holds no $mark: this check looks for the wrong thing"
done

desktop-file-validate "$unpacked/share/applications/in.orvalis.vahro.desktop"
appstreamcli validate --no-net "$unpacked/share/metainfo/in.orvalis.vahro.metainfo.xml"
grep -q "<release version=\"$version\" date=\"[0-9-]*\"/>" "$unpacked/share/metainfo/in.orvalis.vahro.metainfo.xml" ||
  fail "the AppStream file names no release $version"

echo "lintian:"
lintian_status=0
lintian --fail-on error --tag-display-limit 0 "$deb" >"$work/lintian" 2>&1 || lintian_status=$?
grep -v 'running with root privileges' "$work/lintian" || true
[ $lintian_status -eq 0 ] && ! grep -q '^E:' "$work/lintian" || fail "lintian found errors"

# Every dependency (and recommendation) is a Debian package this machine's lists
# know, at a version they offer.
flock /tmp/nivakha-apt.lock apt-get install --simulate "$deb" >"$work/apt" 2>&1 || {
  cat "$work/apt" >&2
  fail "apt cannot meet the package's dependencies"
}

# The unpacked programs.
[ "$("$unpacked/lib/nivakha/nivakha-host" --version)" = "nivakha-host $version" ] || fail "nivakha-host --version"
[ "$(env -u DISPLAY -u WAYLAND_DISPLAY "$unpacked/bin/nivakha" --version)" = "nivakha $version" ] ||
  fail "nivakha --version"
mkdir -p "$work/home/data"
reply=$(echo '{"id":1,"cmd":"db_open","args":{"file":"system"}}' |
  HOME="$work/home" XDG_DATA_HOME="$work/home/data" "$unpacked/lib/nivakha/nivakha-host")
[ "$reply" = '{"id":1,"ok":null}' ] || fail "the unpacked host answered $reply"
rm -rf "$work/home"

artefacts=$build_dir/test-artefacts
mkdir -p "$artefacts"
shot=$artefacts/package-first-run.png
rm -f "$shot"
mkdir -p "$work/home"
HOME="$work/home" XDG_DATA_HOME="$work/home/data" XDG_CONFIG_HOME="$work/home/config" \
  XDG_CACHE_HOME="$work/home/cache" PROGRAM="$unpacked/bin/nivakha" SHOT="$shot" \
  xvfb-run -a -s "-screen 0 1366x768x24" bash -c '
    set -u
    "$PROGRAM" >"$HOME/out.log" 2>&1 &
    pid=$!
    system=$XDG_DATA_HOME/in.orvalis.vahro/system.db
    status=1
    for _ in $(seq 1 120); do
      sleep 1
      kill -0 "$pid" 2>/dev/null || break
      # First run: the page has opened the system file, which has no user
      # yet, and has drawn its screen (a blank window has a colour or two).
      [ -f "$system" ] && [ "$(sqlite3 -readonly "$system" "SELECT count(*) FROM user" 2>/dev/null)" = 0 ] &&
        xdotool search --onlyvisible --classname "^in\.orvalis\.vahro$" >/dev/null &&
        xdotool search --onlyvisible --name "^Nivakha$" >/dev/null || continue
      import -window root "$SHOT"
      if [ "$(convert "$SHOT" -format %k info:)" -gt 500 ]; then
        status=0
        # The screenshot to look at, once the first drawing has settled.
        sleep 2
        import -window root "$SHOT"
        break
      fi
    done
    if [ $status -ne 0 ]; then
      echo "the window program did not reach first run; its output:" >&2
      cat "$HOME/out.log" >&2
    fi
    # The web view helper processes end when the program has gone; wait for
    # them too, or they may still be writing into the scratch home.
    helpers=$(pgrep -P "$pid" || true)
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    for _ in $(seq 1 50); do
      alive=0
      for helper in $helpers; do kill -0 "$helper" 2>/dev/null && alive=1; done
      [ $alive -eq 0 ] && break
      sleep 0.2
    done
    exit $status' || fail "the unpacked window program did not start into first run"
echo "package check passed: first run on screen in $shot"
