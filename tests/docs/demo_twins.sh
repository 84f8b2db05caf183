#!/usr/bin/env bash
# The demo course and its English twin: each plays its tour without an error, prints its
# result page, and both go through the same pages and sounds (only the texts differ).
# Usage: demo_twins.sh KINETRA_PLAY LESSONS_DIR
set -u
play=$1 lessons=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failed=0
for demo in demo demo-en; do
    cp -r "$lessons/$demo" "$scratch/$demo"
    "$play" --seed 1 --actions "$lessons/$demo/tour.actions" --out "$scratch/$demo-out" \
        "$scratch/$demo" >"$scratch/$demo.log" || failed=1
    if grep -E '^[0-9]+ (error|message) ' "$scratch/$demo.log" >&2; then
        echo "demo_twins: $demo shows the errors above" >&2
        failed=1
    fi
    if ! grep -qE '^[0-9]+ print ' "$scratch/$demo.log"; then
        echo "demo_twins: $demo printed no result page" >&2
        failed=1
    fi
    # What the twins must share: pages, sounds, prints, the end.
    grep -E '^[0-9]+ (page|midi|media|print|close)' "$scratch/$demo.log" >"$scratch/$demo.course"
done
if ! diff "$scratch/demo.course" "$scratch/demo-en.course" >&2; then
    echo "demo_twins: the English twin does not follow the German course" >&2
    failed=1
fi
exit $failed
