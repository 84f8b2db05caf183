#!/usr/bin/env bash
# The report page opened in a real browser shows its charts: headless Chromium takes a
# screenshot of a report made from a played record, and the screenshot must hold the bars'
# two colours (right and wrong answers).
# Usage: chart_render_test.sh KINETRA_PLAY KINETRA_REPORT
set -euo pipefail
play=$1
report=$2
here=$(cd "$(dirname "$0")" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

chromium=$(command -v chromium || true)
if [ -z "$chromium" ]; then
    echo "chromium is missing: run scripts/setup.sh"
    exit 1
fi

cp -r "$here/lesson" "$scratch/lesson"
"$play" --seed 1 --out "$scratch/out" --actions "$here/actions" --record "$scratch/practice.jsonl" \
    --record-start 2024-03-04T17:30:00+01:00 "$scratch/lesson" >/dev/null
"$report" --out "$scratch/report.html" "$scratch/practice.jsonl"
if grep -qi '<script' "$scratch/report.html"; then
    echo "FAIL: the page holds a script"
    exit 1
fi

# A fresh profile, nothing fetched from the network; root needs --no-sandbox.
"$chromium" --headless --no-sandbox --disable-gpu --disable-background-networking \
    --disable-component-update --disable-sync --no-first-run --user-data-dir="$scratch/profile" \
    --window-size=900,1200 --hide-scrollbars --screenshot="$scratch/shot.png" \
    "file://$scratch/report.html" >"$scratch/chromium.log" 2>&1 || true
if [ ! -s "$scratch/shot.png" ]; then
    echo "FAIL: no screenshot"
    cat "$scratch/chromium.log"
    exit 1
fi

# Pixels of each bar colour (the colours of svg_chart.h); a chart that did not render has none.
histogram=$(convert "$scratch/shot.png" -format %c histogram:info:-)
status=0
for colour in 2E7D32 C62828; do
    pixels=$(echo "$histogram" | grep -i "#$colour" | awk '{ sum += $1 } END { print sum + 0 }')
    if [ "$pixels" -lt 200 ]; then
        echo "FAIL: the screenshot has $pixels pixels of #$colour"
        status=1
    fi
done
[ $status = 0 ] && echo "charts render"
exit $status
