#!/usr/bin/env bash
# Plays every `kinetra-script` example of the authors' guide with kinetra-play in a copy of
# the demo lesson (its pictures and data files) with the guide's own data files (the blocks
# marked `kinetra-file NAME`), and fails when an example shows an error or builds no page or
# names a file the lesson does not have: the guide's examples must keep working. The blocks
# marked `kinetra-lesson LESSON/FILE [FIRST-LAST]` must be that file of lessons/ (those lines
# of it), as it is.
# Usage: guide_examples.sh KINETRA_PLAY GUIDE.md DEMO_DIR
set -u
play=$1 guide=$2 demo=$3
lessons=$(dirname "$demo")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/files" "$scratch/shown"

# Each example into a file of its own: example-1.txt, example-2.txt, ...; each data file
# under its name in files/; each lesson file shown as shown/N with its name in shown/N.name.
awk -v dir="$scratch" '
    /^```kinetra-script$/ { n++; file = dir "/example-" n ".txt"; inside = 1; next }
    /^```kinetra-file / { file = dir "/files/" $2; inside = 1; next }
    /^```kinetra-lesson / {
        m++; file = dir "/shown/" m; print $2 " " $3 > (file ".name"); close(file ".name")
        inside = 1; next
    }
    /^```$/ && inside { inside = 0; close(file); next }
    inside { print > file }
' "$guide"

failed=0
for shown in "$scratch"/shown/*.name; do
    [ -e "$shown" ] || continue
    read -r name lines <"$shown"
    actual="$lessons/$name"
    if [ ! -f "$actual" ]; then
        echo "guide_examples: the guide shows $name, which is not in lessons/" >&2
        failed=1
        continue
    fi
    # The lessons' files are Windows-1252 with CR LF; the guide is UTF-8.
    iconv -f WINDOWS-1252 -t UTF-8 "$actual" | tr -d '\r' >"$scratch/actual"
    if [ -n "$lines" ]; then
        sed -n "${lines%-*},${lines#*-}p" "$scratch/actual" >"$scratch/actual-lines"
        mv "$scratch/actual-lines" "$scratch/actual"
    fi
    if ! diff -u --label "$name as the guide shows it" --label "$name" "${shown%.name}" \
        "$scratch/actual" >&2; then
        echo "guide_examples: the guide's $name differs from lessons/$name" >&2
        failed=1
    fi
done
examples=("$scratch"/example-*.txt)
minimum=4
if [ ! -e "${examples[0]}" ] || [ "${#examples[@]}" -lt "$minimum" ]; then
    echo "guide_examples: fewer than $minimum examples found in $guide" >&2
    exit 1
fi

for example in "${examples[@]}"; do
    name=$(basename "$example" .txt)
    lesson="$scratch/$name"
    mkdir -p "$lesson" "$lesson-out"
    cp -r "$demo"/. "$lesson"/
    for data in "$scratch"/files/*; do
        [ -e "$data" ] || continue
        iconv -f UTF-8 -t WINDOWS-1252 "$data" | sed 's/$/\r/' >"$lesson/$(basename "$data")"
    done
    iconv -f UTF-8 -t WINDOWS-1252 "$example" >"$lesson/Lektion.txt" || { failed=1; continue; }
    printf 'Lektion.txt\r\n' >"$lesson/Start.ini"
    # A missing picture shows nothing rather than an error, so the files are checked here.
    for used in $(grep -oE '(NAME|FILE)="[^"]+\.[A-Za-z]{3}"' "$example" | cut -d'"' -f2); do
        if [ ! -e "$lesson/$used" ]; then
            echo "guide_examples: $name names $used, which is not in the demo lesson" >&2
            failed=1
        fi
    done
    log=$(printf 'wait 2000\nclick 675 520\nwait 500\n' |
        "$play" --seed 1 --out "$lesson-out" "$lesson")
    status=$?
    if [ $status -ne 0 ] || grep -qE '^[0-9]+ error ' <<<"$log" ||
        ! grep -qE '^[0-9]+ page 1 1$' <<<"$log"; then
        echo "guide_examples: $name (status $status) does not play cleanly:" >&2
        sed 's/^/    /' "$example" >&2
        echo "  log:" >&2
        sed 's/^/    /' <<<"$log" >&2
        failed=1
    fi
done
exit $failed
