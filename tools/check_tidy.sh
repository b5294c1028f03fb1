#!/usr/bin/env bash
# Runs clang-tidy with the checked-in .clang-tidy over every source file under src/, from the
# compile commands of a clang build (the sanitizer build: its precompiled headers are clang's
# own). Fails, naming each finding, on any.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:?usage: tools/check_tidy.sh CLANG_BUILD_DIR [JOBS]}
jobs=${2:-$(nproc)}
[ -f "$build/compile_commands.json" ] || { echo "no compile_commands.json in $build" >&2; exit 1; }
log=$(mktemp)
trap 'rm -f "$log"' EXIT
status=0
run-clang-tidy -p "$build" -j "$jobs" -quiet "$PWD/src/.*\.cpp" >"$log" 2>&1 || status=$?
# The findings without the colours and the progress lines.
findings=$(sed 's/\x1b\[[0-9;]*m//g' "$log" | grep -E '^[^ ]+:[0-9]+:[0-9]+: (error|warning):' | sort -u || true)
if [ -n "$findings" ] || [ "$status" -ne 0 ]; then
  printf '%s\n' "${findings:-$(tail -20 "$log")}"
  echo "clang-tidy failed (.clang-tidy lists its checks)"
  exit 1
fi
echo "clang-tidy: no findings in $(grep -c "\"file\": \"$PWD/src/" "$build/compile_commands.json") files under src/"
