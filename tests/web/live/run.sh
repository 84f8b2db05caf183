#!/usr/bin/env bash
# The lesson live in headless chromium, clicked through with real DOM events on real time
# (live.mjs). Publishes its lessons with scripts/publish-web.sh from the page player that
# scripts/build-web.sh built, into a scratch folder that is removed at the end.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
sites=$(mktemp -d "${TMPDIR:-/tmp}/kinetra-live-sites.XXXXXX")
trap 'rm -rf "$sites"' EXIT
publish() { bash "$root/scripts/publish-web.sh" "$1" "$sites/$(basename "$1")" 2>/dev/null; }
publish "$root/tests/lessons/commands"
publish "$root/tests/lessons/no-start-ini"
publish "$root/tests/lessons/memory-game"
publish "$root/tests/lessons/picture-button"
publish "$here/lessons/visits"
# The same lesson at another address of the site.
mkdir -p "$sites/elsewhere"
bash "$root/scripts/publish-web.sh" "$here/lessons/visits" "$sites/elsewhere/visits" 2>/dev/null
publish "$here/lessons/fullsize"
# An Ogg Vorbis file, made here rather than kept as a binary in the repository.
ogg=$sites/ogg-lesson
cp -r "$here/lessons/ogg" "$ogg"
sox -n -t ogg "$ogg/Klang.ogg" synth 0.5 sine 440 vol 0.5 2>/dev/null
bash "$root/scripts/publish-web.sh" "$ogg" "$sites/ogg" 2>/dev/null
node "$here/live.mjs" "$sites"
