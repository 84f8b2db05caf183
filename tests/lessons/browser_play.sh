#!/usr/bin/env bash
# kinetra-play in headless chromium (tests/web/browser_play.mjs): the player that run_lesson.sh
# is given in the browser stage of scripts/test-web.sh.
exec node "$(dirname "$0")/../web/browser_play.mjs" "$@"
