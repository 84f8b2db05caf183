#!/usr/bin/env bash
# Makes the pictures of docs/authoring.md: kinetra-play plays the demo's tour in a scratch
# copy of the lesson and a few of its shots are kept under docs/images/.
# Usage: make-guide-images.sh [KINETRA_PLAY]   (default: the release build's kinetra-play)
set -euo pipefail
cd "$(dirname "$0")/.."
play=${1:-build/release/tools/kinetra-play/kinetra-play}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cp -r lessons/demo "$scratch/lesson"
"$play" --seed 1 --actions lessons/demo/tour.actions --out "$scratch/shots" "$scratch/lesson" \
    >/dev/null
mkdir -p docs/images
for shot in 1-start 4-exercise 6-pictures 8-notes 11-memory; do
    cp "$scratch/shots/$shot.png" "docs/images/demo-$shot.png"
done
