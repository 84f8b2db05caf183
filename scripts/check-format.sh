#!/usr/bin/env bash
# Every C++ file of the project is formatted by its .clang-format. One clang-format run looks
# at all of them and names each file that is not.
set -u
cd "$(dirname "$0")/.."
mapfile -d '' files < <(git ls-files -co --exclude-standard -z -- '*.cpp' '*.h')
[ ${#files[@]} -eq 0 ] && exit 0
report=$(clang-format --dry-run --Werror "${files[@]}" 2>&1)
status=$?
if [ $status -ne 0 ]; then
    # Each finding starts with FILE:LINE:COLUMN; other lines are clang-format's own failures.
    grep -oE '^[^:[:space:]]+\.(cpp|h):[0-9]+:[0-9]+: ' <<<"$report" | cut -d: -f1 | sort -u |
        sed 's/^/not formatted: /'
    grep -qE '^[^:[:space:]]+\.(cpp|h):[0-9]+:[0-9]+: ' <<<"$report" || echo "$report"
fi
exit $status
