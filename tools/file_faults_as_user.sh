#!/usr/bin/env bash
# Runs the file-fault tests of a build once more as an ordinary user, when the test run is root.
# Root meets a read-only folder as an immutable one (chattr +i fails with EPERM) while a user meets
# one without write permission (EACCES), and the code under test takes other paths for the two;
# as root alone those paths stay untested. The tests run in a copy of what they need (test
# programs, the programs they start, the shipped data) that the account can read, with a home
# and a temporary folder of its own, so that the build and the source tree may lie where the
# account cannot reach (/root) and nothing is written into them. Which tests make a file-system
# fault is marked beside each test (tests/support/test_marks.h); every test program runs with
# KONFIG_FILE_FAULTS_ONLY=1 and so runs only those.
#   tools/file_faults_as_user.sh BUILD_DIR      (KONFIG_TEST_USER: the account, default nobody)
set -euo pipefail
build=$(readlink -f "${1:?usage: tools/file_faults_as_user.sh BUILD_DIR}")
source=$(readlink -f "$(dirname "$0")/..")
say() { printf '== %s\n' "$*" >&2; }

if [ "$(id -u)" -ne 0 ]; then
  say "SKIPPED the file-fault tests as an ordinary user: this test run is not root, its own run met the faults as user $(id -un)"
  exit 0
fi
shopt -s nullglob
programs=()
for program in "$build"/tests/test_*; do
  [ -f "$program" ] && [ -x "$program" ] && programs+=("$(basename "$program")")
done
[ ${#programs[@]} -gt 0 ] || { say "no test programs in $build/tests: build $build first"; exit 1; }
account=${KONFIG_TEST_USER:-nobody}
uid=$(id -u "$account")
gid=$(id -g "$account")

# /tmp, not $TMPDIR: the account must be able to reach it.
work=$(mktemp -d /tmp/konfig-as-user.XXXXXX)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
# A hard link costs nothing where the file system allows one; the copy's owner stays root, so the
# account can run the programs but not change them.
place() {
  ln -f "$1" "$2" 2>/dev/null || cp "$1" "$2"
}
mkdir -p "$work/build/tests" "$work/source/tests/support"
for program in konfig-cli konfig-cli-widgets konfigsoftware; do
  place "$build/$program" "$work/build/$program"
done
cp -r "$build/languages" "$build/reports" "$work/build/"
cp -r "$source/languages" "$source/reports" "$work/source/"
cp "$source/tests/support/offscreen_screens.json" "$work/source/tests/support/"
chmod -R a+rX "$work/build/languages" "$work/build/reports" "$work/source"
# The account's own folders: home (settings, caches), temporary files, the runtime folder.
for own in home tmp runtime; do
  mkdir -m 700 "$work/$own"
  chown "$uid:$gid" "$work/$own"
done

failed=()
for program in "${programs[@]}"; do
  place "$build/tests/$program" "$work/build/tests/$program"
  log=$work/$program.log
  if (cd "$work/tmp" && setpriv --reuid="$uid" --regid="$gid" --clear-groups --inh-caps=-all \
    env -i PATH=/usr/local/bin:/usr/bin:/bin LANG=C.UTF-8 \
    HOME="$work/home" TMPDIR="$work/tmp" XDG_RUNTIME_DIR="$work/runtime" \
    XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share" \
    XDG_CACHE_HOME="$work/home/.cache" \
    QT_QPA_PLATFORM="offscreen:configfile=$work/source/tests/support/offscreen_screens.json" \
    KONFIG_SOURCE_DIR="$work/source" KONFIG_BUILD_DIR="$work/build" KONFIG_FILE_FAULTS_ONLY=1 \
    "$work/build/tests/$program") >"$log" 2>&1; then
    # A program without file-fault tests runs none and says nothing here. A test skipped here
    # could not make its fault as this user: named, so it is seen.
    if ! grep -qE '^\[=+\] 0 tests from 0 test suites ran' "$log"; then
      say "as $account: $program"
      grep -E '^\[ +(PASSED|SKIPPED) +\]|^\[=+\] .* ran' "$log" >&2 || true
    fi
  else
    cat "$log" >&2
    failed+=("$program")
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  say "file-fault tests failed as $account in: ${failed[*]}"
  exit 1
fi
say "file-fault tests passed as $account"
