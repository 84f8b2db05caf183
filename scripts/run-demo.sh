#!/usr/bin/env bash
# Builds Kinetra and opens the bundled demo lesson in its window. Without a display it plays
# the lesson headless instead and keeps the pictures of the window in out/demo/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DKINETRA_TESTS=OFF \
    -DKINETRA_BENCH=OFF >/dev/null
cmake --build build/release -j "$(nproc)" --target kinetra kinetra-play
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    echo "run-demo: the demo lesson opens in its window; Alt+X ends it"
    exec build/release/tools/kinetra/kinetra lessons/demo
fi
echo "run-demo: no display here, so the demo lesson plays headless; its shots go to out/demo/"
mkdir -p out/demo
build/release/tools/kinetra-play/kinetra-play --actions lessons/demo/tour.actions \
    --out out/demo lessons/demo
