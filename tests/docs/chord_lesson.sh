#!/usr/bin/env bash
# The guide's chord lesson (lessons/chords): kinetra-lint finds nothing in it, and played with
# wrong and right answers it sounds and counts as the guide says.
# Usage: chord_lesson.sh KINETRA_PLAY KINETRA_LINT LESSONS_DIR
set -u
play=$1 lint=$2 lessons=$3
here=$(dirname "$0")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failed=0

out=$("$lint" "$lessons/chords")
if [ $? -ne 0 ] || [ -n "$out" ]; then
    echo "chord_lesson: kinetra-lint reports: $out" >&2
    failed=1
fi

cp -r "$lessons/chords" "$scratch/chords"
"$play" --seed 1 --actions "$here/chord-lesson/actions" --out "$scratch/out" \
    "$scratch/chords" >"$scratch/log" || failed=1
if ! diff -u --label expected.log --label "played log" "$here/chord-lesson/expected.log" \
    "$scratch/log" >&2; then
    echo "chord_lesson: the log differs from chord-lesson/expected.log" >&2
    failed=1
fi
# Written when the lesson ends: one right answer, every wrong click counted.
for counted in 'NAME="Right" TYPE="I" VALUE="1"' 'NAME="Wrong" TYPE="I" VALUE="3"'; do
    if ! grep -qF "$counted" "$scratch/chords/Scores.txt"; then
        echo "chord_lesson: Scores.txt lacks $counted:" >&2
        cat "$scratch/chords/Scores.txt" >&2
        failed=1
    fi
done
exit $failed
