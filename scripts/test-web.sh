#!/usr/bin/env bash
# The web stage of the tests: builds the web players (the C libraries from the cache after the
# first run) and plays every lesson test under tests/lessons with them, under node and in
# headless chromium, through the same run_lesson.sh as the native lesson tests.
#
# Lessons listed in tests/lessons/web-known-differences are played and their differences
# shown, but do not fail the stage; one of them that comes out as expected is reported, so
# that it leaves the list.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build-web.sh

# Shots may differ by one colour level: FreeType flattens a glyph's curves by forward
# differences on x86-64 and by halving them elsewhere (wasm), which leaves a few pixels on
# curved glyph edges one level apart.
tolerance=1

known=()
while read -r name _; do
    [ -n "$name" ] && [ "${name:0:1}" != "#" ] && known+=("$name")
done <tests/lessons/web-known-differences

failed=() known_failed=() now_passing=()
for lesson in tests/lessons/*/; do
    name=$(basename "$lesson")
    is_known=0
    for k in "${known[@]}"; do [ "$k" = "$name" ] && is_known=1; done
    if KINETRA_SHOT_TOLERANCE=$tolerance bash tests/lessons/run_lesson.sh tests/lessons/web_play.sh \
        "$lesson"; then
        [ $is_known = 1 ] && now_passing+=("$name")
    elif [ $is_known = 1 ]; then
        known_failed+=("$name")
    else
        failed+=("$name")
    fi
done

# The same lessons in a real browser: each published as a site (scripts/publish-web.sh) and
# played in headless chromium through the page's kinetra.play, with the same tolerance. A
# browser waits on its page most of the time: four play at once, their reports in order.
browser_runs=$(mktemp -d)
lessons=(tests/lessons/*/)
for ((i = 0; i < ${#lessons[@]}; ++i)); do
    ( KINETRA_SHOT_TOLERANCE=$tolerance bash tests/lessons/run_lesson.sh \
        tests/lessons/browser_play.sh "${lessons[$i]}" >"$browser_runs/$i" 2>&1
      echo $? >"$browser_runs/$i.status" ) &
    while [ "$(jobs -rp | wc -l)" -ge 4 ]; do wait -n || true; done
done
wait
for ((i = 0; i < ${#lessons[@]}; ++i)); do
    sed 's/^/[browser] /' "$browser_runs/$i"
    [ "$(cat "$browser_runs/$i.status")" = 0 ] ||
        failed+=("$(basename "${lessons[$i]}") (in the browser)")
done
rm -rf "$browser_runs"

# The page's automation, the published site and a hostile page in the browser; the live page's
# helpers under node.
node --test tests/web/play_api_test.mjs tests/web/hostile_test.mjs tests/web/live_helpers_test.mjs ||
    failed+=("tests/web (node --test)")

# Sound in the browser: the page's sound under node, and the AudioWorklet's render against the
# desktop's (needs the native kinetra-play that scripts/test.sh built before this stage).
bash tests/web/sound/run.sh || failed+=("tests/web/sound")

# The lesson live in the page: a few lessons clicked through in headless chromium with real
# pointer and key events on real time; scores kept in IndexedDB across a reload, downloaded and
# read back; printing, messages and the browser's language.
bash tests/web/live/run.sh || failed+=("(the live page: tests/web/live)")

# The node program sees the environment of its process, as the native one does (emscripten's
# own is fixed): a German locale makes its usage messages German.
said=$(LANG=de_DE.UTF-8 tests/lessons/web_play.sh --no-such-option 2>&1 >/dev/null | head -n 1 ||
    true)
if [ "$said" != "kinetra-play: unbekannte Option --no-such-option" ]; then
    echo "test-web: the web player does not follow LANG=de_DE.UTF-8; it said: $said"
    failed+=("(the environment)")
fi

[ ${#known_failed[@]} -gt 0 ] &&
    echo "test-web: known to differ on the web (tests/lessons/web-known-differences): ${known_failed[*]}"
[ ${#now_passing[@]} -gt 0 ] &&
    echo "test-web: now as expected, take them off tests/lessons/web-known-differences: ${now_passing[*]}"
if [ ${#failed[@]} -gt 0 ]; then
    echo "test-web: lessons that differ on the web: ${failed[*]}"
    exit 1
fi
if [ ${#known_failed[@]} -gt 0 ]; then
    echo "test-web: every other lesson test played by the web build as expected"
else
    echo "test-web: every lesson test played by the web build as expected"
fi
