#!/usr/bin/env bash
# Runs a program of the Windows build under Wine: wine.sh LIBS WINEPREFIX PROGRAM [ARGS...]
# (CMake's cross-compiling emulator). LIBS is the folder of the Windows libraries; the Wine
# prefix belongs to the build, so the user's own ~/.wine is never touched.
set -euo pipefail
libs=$1 prefix=$2
shift 2
# Without a display a Wine process may finish its work and then never exit, even offscreen.
[ -n "${DISPLAY:-}" ] || { echo "wine.sh: no DISPLAY (run it under xvfb-run)" >&2; exit 2; }
export WINEPREFIX=$prefix WINEDEBUG=${WINEDEBUG:--all} WINEARCH=win64
# No Mono or Gecko installer dialogs when the prefix is made.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
# The libraries' DLLs and the MinGW runtime beside the compiler.
winpath() { local p=$1; printf 'Z:%s' "${p//\//\\}"; }
path="$(winpath "$libs/bin")"
for dll in libstdc++-6.dll libwinpthread-1.dll; do
  path+=";$(winpath "$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=$dll)")")"
done
export WINEPATH=$path
exec wine "$@"
