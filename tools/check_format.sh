#!/usr/bin/env bash
# Fails, naming the files, when a C++ file differs from what the checked-in .clang-format makes.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(find src tests bench -name '*.cpp' -o -name '*.h' | sort)
# One clang-format for all files: it names each offending file in its diagnostics.
report=$(clang-format --dry-run --Werror "${files[@]}" 2>&1 >/dev/null) && status=0 || status=$?
mapfile -t bad < <(printf '%s\n' "$report" | sed -n 's/^\([^:]*\.\(cpp\|h\)\):[0-9]*:[0-9]*: error: .*/\1/p' | sort -u)
if [ ${#bad[@]} -gt 0 ]; then
  printf 'not formatted with .clang-format: %s\n' "${bad[@]}"
  echo "run: clang-format -i ${bad[*]}"
  exit 1
fi
if [ "$status" -ne 0 ]; then
  printf '%s\n' "$report" >&2
  echo "clang-format failed (exit $status)" >&2
  exit 1
fi
echo "format: ${#files[@]} files follow .clang-format"
