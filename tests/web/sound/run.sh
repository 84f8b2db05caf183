#!/usr/bin/env bash
# Sound in the browser. The page's main-thread side (WebSound) under node; then, in headless
# Chromium, the AudioWorklet's audio side renders the sound of small lessons (lessons/: a MIDI
# example and a bell, a MIDI file) at the stamps the desktop's headless player gave it, and
# every note onset and the bell must come out where the desktop's render (native
# kinetra-play --wav with the web's SoundFont) has them. Needs the web build
# (scripts/build-web.sh) and a native kinetra-play: KINETRA_NATIVE_PLAY, else the one in
# build/gcc or build/test.
set -euo pipefail
cd "$(dirname "$0")/../../.."
root=$PWD
site=$root/build/web/site/audio
soundfont=/usr/share/sounds/sf2/TimGM6mb.sf2
[ -f "$site/kinetra-worklet.js" ] ||
    { echo "tests/web/sound: no web build; run scripts/build-web.sh" >&2; exit 1; }
play=${KINETRA_NATIVE_PLAY:-}
if [ -z "$play" ]; then
    for build in build/gcc build/test; do
        if [ -x "$build/tools/kinetra-play/kinetra-play" ]; then
            play=$root/$build/tools/kinetra-play/kinetra-play
            break
        fi
    done
fi
[ -n "$play" ] || { echo "tests/web/sound: no native kinetra-play; set KINETRA_NATIVE_PLAY" >&2; exit 1; }

# The main-thread side under node, against a recording stand-in for the page's audio.
NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH} \
    cmake --build build/web --target web_sound_test >/dev/null
node build/web/tests/web/sound/web_sound_test.js

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The site the pages are served from: the sound's files, the SoundFont where a published site
# has it, and each lesson's files (for its media) with the desktop's render and log.
mkdir -p "$work/site/audio"
cp "$site"/* "$work/site/audio/"
cp "$soundfont" "$work/site/audio/TimGM6mb.sf2"
cp tests/web/sound/page.html "$work/site/index.html"
cp "$site/../kinetra-protocol.js" "$work/site/"
# The same page where the SoundFont is missing.
mkdir -p "$work/site/no-soundfont/audio"
cp "$site"/* "$work/site/no-soundfont/audio/"
cp tests/web/sound/page.html "$work/site/no-soundfont/index.html"
cp "$site/../kinetra-protocol.js" "$work/site/no-soundfont/"
for lesson in tests/web/sound/lessons/*/; do
    name=$(basename "$lesson")
    cp -r "$lesson" "$work/site/$name"
    cp -r "$lesson" "$work/$name"
    KINETRA_SOUNDFONT=$soundfont "$play" --seed 1 --actions "$lesson/actions" \
        --wav "$work/site/$name/desktop.wav" --out "$work/$name-out" "$work/$name" \
        >"$work/site/$name/desktop.log"
done

node tests/web/sound/onsets.mjs "$work/site" tests/web/sound/lessons/*/
