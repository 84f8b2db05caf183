#!/usr/bin/env bash
# Plays one lesson test through kinetra-play and compares what came out with what the lesson
# folder expects: the log line by line, and each expected-NAME.png with the shot NAME.png,
# pixel for pixel. The format is described in README.md beside this file.
#
# Usage: run_lesson.sh KINETRA_PLAY LESSON_DIR
# With KINETRA_BLESS=1 the run's log and shots become the lesson's expected files instead.
# With KINETRA_SHOT_TOLERANCE=N a shot may differ from its expected picture by up to N colour
# levels in each channel of a pixel; the default is none. The web build needs one: its
# FreeType, built from the same source, flattens glyph curves by forward differences on x86-64
# and by halving them on wasm, which leaves a few pixels on curved glyph edges one level apart.
set -u
play=$1
lesson=${2%/}
name=$(basename "$lesson")
# The seed of every lesson test, so that random draws repeat; an `options` file may name
# another.
default_options=(--seed 1)

fail() {
    echo "lesson $name: $*"
    exit 1
}
# Start.ini is not required: a lesson test may show what happens without one.
[ -f "$lesson/actions" ] || fail "the folder has no actions file"
[ -f "$lesson/expected.log" ] || [ "${KINETRA_BLESS:-}" = 1 ] || fail "the folder has no expected.log"

work=$(mktemp -d /tmp/kinetra-lesson-XXXXXX)
trap 'rm -rf "$work"' EXIT
# The lesson writes into its folder (Start.ini, variable files): it plays from a copy.
cp -r "$lesson" "$work/lesson"
extra_options=()
if [ -f "$lesson/options" ]; then
    read -r -a extra_options <"$lesson/options"
fi

"$play" "${default_options[@]}" "${extra_options[@]}" --out "$work/out" \
    --actions "$lesson/actions" "$work/lesson" >"$work/log" 2>"$work/stderr"
status=$?
# Messages name the lesson's files by their full path: the copy's folder reads as <lesson>.
sed -i "s|$work/lesson|<lesson>|g" "$work/log"
[ -s "$work/stderr" ] && sed 's/^/kinetra-play says: /' "$work/stderr"
[ $status -eq 0 ] || fail "kinetra-play ended with status $status"

if [ "${KINETRA_BLESS:-}" = 1 ]; then
    cp "$work/log" "$lesson/expected.log"
    for expected in "$lesson"/expected-*.png; do
        [ -e "$expected" ] || continue
        shot=${expected##*/expected-}
        cp "$work/out/$shot" "$expected" || fail "no shot $shot to bless"
    done
    echo "lesson $name: expected.log and shots taken from this run"
    exit 0
fi

failed=0
if ! diff -u --label "expected.log" --label "played log" "$lesson/expected.log" "$work/log"; then
    echo "lesson $name: the log differs from expected.log (diff above)"
    failed=1
fi
shots=0
for expected in "$lesson"/expected-*.png; do
    [ -e "$expected" ] || continue
    shot=${expected##*/expected-}
    shots=$((shots + 1))
    if [ ! -f "$work/out/$shot" ]; then
        echo "lesson $name: no shot $shot was taken (actions: shot $shot)"
        failed=1
        continue
    fi
    # ImageMagick counts the differing pixels; different sizes are an error of their own.
    differing=$(compare -metric AE "$expected" "$work/out/$shot" null: 2>&1)
    if [ "$differing" != 0 ] && [ "${KINETRA_SHOT_TOLERANCE:-0}" -gt 0 ] &&
        [ "$(identify -format '%w %h' "$expected")" = "$(identify -format '%w %h' "$work/out/$shot")" ]
    then
        # The largest difference of any channel of any pixel, in colour levels.
        largest=$(convert "$expected" "$work/out/$shot" -compose difference -composite \
            -separate -evaluate-sequence max -format '%[fx:round(255*maxima)]' info:)
        if [ "$largest" -le "$KINETRA_SHOT_TOLERANCE" ]; then
            echo "lesson $name: shot $shot within $largest colour level of expected-$shot" \
                "($differing pixels differ)"
            differing=0
        else
            differing="$differing (by up to $largest colour levels)"
        fi
    fi
    if [ "$differing" != 0 ]; then
        kept=/tmp/kinetra-lesson-$name-$shot
        cp "$work/out/$shot" "$kept"
        echo "lesson $name: shot $shot differs from expected-$shot: $differing (kept as $kept)"
        failed=1
    fi
done
[ $failed -eq 0 ] && echo "lesson $name: the log ($(wc -l <"$work/log") lines) and $shots shots as expected"
exit $failed
