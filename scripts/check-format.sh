#!/usr/bin/env bash
# Every C++ file of the project is formatted by its .clang-format.
set -u
cd "$(dirname "$0")/.."
bad=0
while IFS= read -r f; do
    if ! clang-format --dry-run --Werror "$f" >/dev/null 2>&1; then
        echo "not formatted: $f"
        bad=1
    fi
done < <(git ls-files -co --exclude-standard -- '*.cpp' '*.h')
exit $bad
