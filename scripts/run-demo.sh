#!/usr/bin/env bash
# Builds Kinetra and opens the bundled demo lesson in its window (`run-demo.sh en`: its
# English twin, lessons/demo-en). Without a display it plays
# the lesson headless instead and keeps the pictures of the window in out/demo/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DKINETRA_TESTS=OFF \
    -DKINETRA_BENCH=OFF >/dev/null
cmake --build build/release -j "$(nproc)" --target kinetra kinetra-play

# The lesson runs from a working copy in out/, so the student's score (Punkte.txt) is kept
# from run to run there and the repository stays as it is.
demo=lessons/demo${1:+-$1}
lesson=out/$(basename "$demo")-lesson
mkdir -p "$lesson"
for file in "$demo"/*; do
    name=$(basename "$file")
    if [ "$name" = Punkte.txt ] && [ -e "$lesson/$name" ]; then continue; fi
    cp "$file" "$lesson/"
done
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    echo "run-demo: the demo lesson opens in its window; Alt+X ends it"
    exec build/release/tools/kinetra/kinetra "$lesson"
fi
echo "run-demo: no display here, so the demo lesson plays headless; its shots go to out/$(basename "$demo")/"
mkdir -p "out/$(basename "$demo")"
build/release/tools/kinetra-play/kinetra-play --actions "$demo/tour.actions" \
    --out "out/$(basename "$demo")" "$lesson"
