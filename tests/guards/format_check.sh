#!/usr/bin/env bash
# Format check: every tracked .cpp and .hpp file is as the repository's .clang-format lays it out.
# Prints the files that differ (fix with: clang-format -i FILE...) and exits 1.
#   bash tests/guards/format_check.sh CLANG_FORMAT SOURCE_DIR
set -euo pipefail
clang_format=$1
cd "$2"
mapfile -d '' files < <(git ls-files -z '*.cpp' '*.hpp')
report=$("$clang_format" --dry-run --Werror "${files[@]}" 2>&1) && exit_code=0 || exit_code=$?
differ=$(grep -o '^[^:]*:[0-9]*:[0-9]*: error:' <<<"$report" | cut -d: -f1 | sort -u || true)
if [ -n "$differ" ]; then
  sed 's/^/not formatted: /' <<<"$differ"
  echo "$(wc -l <<<"$differ") of ${#files[@]} files differ from .clang-format; run: $clang_format -i FILE..."
  exit 1
elif [ "$exit_code" != 0 ]; then
  echo "$report"
  exit 1
fi
echo "formatted: ${#files[@]} files"
