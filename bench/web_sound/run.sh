#!/usr/bin/env bash
# How fast the AudioWorklet's audio side (mixer and FluidSynth) renders in headless Chromium:
# dense music rendered in an OfflineAudioContext, as fast as it goes. Needs the web build
# (scripts/build-web.sh).
set -euo pipefail
cd "$(dirname "$0")/../.."
site=build/web/site/audio
[ -f "$site/kinetra-worklet.js" ] || { echo "bench/web_sound: run scripts/build-web.sh" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/audio"
cp "$site"/* "$work/audio/"
cp /usr/share/sounds/sf2/TimGM6mb.sf2 "$work/audio/"
cp tests/web/sound/page.html "$work/index.html"
cp "$site/../kinetra-protocol.js" "$work/"
node bench/web_sound/bench.mjs "$work" "$@"
