#!/usr/bin/env bash
# Builds Kinetra and plays the bundled demo lesson headless, printing what happens.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DKINETRA_TESTS=OFF \
    -DKINETRA_BENCH=OFF >/dev/null
cmake --build build/release -j "$(nproc)" --target kinetra-play
mkdir -p out/demo
build/release/tools/kinetra-play/kinetra-play --actions lessons/demo/tour.actions \
    --out out/demo lessons/demo
echo "run-demo: the pages as the window showed them are in out/demo/"
