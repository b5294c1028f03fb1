#!/usr/bin/env bash
# The Windows build's tests under Wine (run by build.sh inside xvfb-run):
#   test_under_wine.sh LIBS BUILD FOLDER SETUP VERSION
# The test suite through CTest's emulator, then the folder and the installed program.
set -euo pipefail
libs=$1 build=$2 folder=$3 setup=$4 version=$5
here=$(cd "$(dirname "$0")" && pwd)
jobs=${KONFIG_JOBS:-$(nproc)}
say() { printf '== %s\n' "$*" >&2; }
export WINEPREFIX=$build/wine WINEDEBUG=-all WINEARCH=win64 WINEDLLOVERRIDES=mscoree,mshtml=
# File names with "Ł" and "ó" reach Wine intact only in a UTF-8 locale; Wine's Windows locale
# stays en-US with the ANSI code page 1252, which has no "Ł".
export LANG=C.UTF-8
unset LC_ALL

main() {
  local t0=$SECONDS
  # A server left from an earlier run would keep that run's display. One persistent server for
  # every run saves each process the server's start.
  wineserver -k 2>/dev/null || true
  # A fresh build folder has no prefix yet, and the server needs its folder to start.
  mkdir -p "$WINEPREFIX"
  wineserver -p
  wineboot -i >/dev/null 2>&1
  # A new prefix follows the C locale (en-US, a 12-hour clock); a German Windows, where the
  # program is used, has the 24-hour clock the tests expect.
  wine reg add 'HKCU\Control Panel\International' /v sTimeFormat /d HH:mm:ss /f >/dev/null
  # Debian's new prefix says Windows 7; the program is made for Windows 10 and 11.
  wine reg add 'HKCU\Software\Wine' /v Version /d win10 /f >/dev/null
  say "Wine prefix ready in $((SECONDS - t0)) s"

  # The core folders and the command-line tool's end-to-end tests, without the ones that need
  # POSIX means (marked KONFIG_POSIX_ONLY, tests/support/test_marks.h); the widget tests (gui,
  # e2e) are not run under Wine.
  local rc=0
  local t_ctest=$SECONDS
  (cd "$build" && ctest --output-on-failure -j "$jobs" --timeout 600 \
    -L '^(base|model|link|config|sim|editor|dialogs|report|history|translation|live|shell|diagnostics|cli)$') || rc=$?
  # Each shard says how many of its tests passed; CTest keeps every output there.
  local tests
  tests=$(sed -n 's/.*\[  PASSED  \] \([0-9]*\) tests\?\..*/\1/p' \
    "$build/Testing/Temporary/LastTest.log" |
    awk '{ n += $1 } END { print n + 0 }')
  say "the test programs under Wine took $((SECONDS - t_ctest)) s ($tests tests passed)"
  if [ "$rc" = 0 ]; then
    local t_folder=$SECONDS
    "$here/check_folder.sh" "$folder" "$setup" "$version" "$build/generated/konfigsoftware.ico" ||
      rc=$?
    say "the folder and installer checks took $((SECONDS - t_folder)) s"
  fi
  wineserver -k || true
  return $rc
}

main "$@"; exit $?
