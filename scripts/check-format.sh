#!/usr/bin/env bash
# Fails when a tracked C++ file differs from what clang-format (the project's .clang-format)
# makes of it, and names each such file.
set -euo pipefail
cd "$(dirname "$0")/.."
if report=$(git ls-files -z -- '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror 2>&1); then
  echo "Every C++ file is formatted."
  exit 0
fi
echo "Not formatted by clang-format (run clang-format -i on each):" >&2
grep -o '^[^:]*:[0-9]*:[0-9]*: error' <<<"$report" | cut -d: -f1 | sort -u | sed 's/^/  /' >&2 ||
  echo "$report" >&2
exit 1
