#!/usr/bin/env bash
# kinetra-play of the web build (scripts/build-web.sh), run by node: the player that
# run_lesson.sh is given in the web stage of scripts/test.sh.
exec node "${KINETRA_WEB_BUILD:-$(dirname "$0")/../../build/web}/tools/kinetra-play/kinetra-play.js" "$@"
