#!/usr/bin/env bash
# Builds the Release programs with g++ (warnings as errors; the package test packs them), then
# Kinetra with AddressSanitizer and UndefinedBehaviorSanitizer (clang, one build for the tests
# and the fuzz targets), runs every test through CTest, runs the thread tests of the sound layer
# and of the picture look-ahead under ThreadSanitizer, then plays the lesson tests with the web
# build under node and in a browser. Each configuration is built once.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

jobs=$(nproc)
# Each stage says how long it took, so that a slow one is seen.
stage_start=$SECONDS
stage_done() {
    echo "test.sh: $1 took $((SECONDS - stage_start)) s"
    stage_start=$SECONDS
}
# The sanitizer builds: line tables are all a sanitizer's report needs, and lld links their many
# large test programs in a fraction of ld's time.
clang_flags=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
    -DCMAKE_CXX_FLAGS_DEBUG="-O1 -gline-tables-only" -DCMAKE_C_FLAGS_DEBUG="-O1 -gline-tables-only"
    -DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=lld -DCMAKE_SHARED_LINKER_FLAGS=-fuse-ld=lld)

# The Release programs, built with g++ and warnings as errors: a second compiler's look at the
# whole tree, and the programs the package test packs (configured for /usr, as a Debian
# package's), so that they are not compiled a second time for it.
cmake -S . -B build/gcc -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++ -DKINETRA_WERROR=ON \
    -DCMAKE_INSTALL_PREFIX=/usr >/dev/null
cmake --build build/gcc -j "$jobs"
stage_done "the g++ Release build"

cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug "${clang_flags[@]}" \
    -DKINETRA_SANITIZE=ON -DKINETRA_FUZZ=ON -DKINETRA_WERROR=ON \
    -DKINETRA_PACKAGE_BUILD="$PWD/build/gcc" >/dev/null
cmake --build build/test -j "$jobs"
stage_done "the sanitizer build"
ctest --test-dir build/test --output-on-failure -j "$jobs"
stage_done "CTest"

# The sound layer's threads and the picture look-ahead's under ThreadSanitizer: a small build of
# its own.
cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug "${clang_flags[@]}" \
    -DKINETRA_SOUND_TSAN=ON -DKINETRA_WERROR=ON >/dev/null
cmake --build build/tsan -j "$jobs"
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
    ctest --test-dir build/tsan --output-on-failure
stage_done "the ThreadSanitizer build and its tests"

# The web build (its C libraries from the cache after the first run) plays every lesson test
# under node.
bash scripts/test-web.sh
stage_done "the web build and its tests"
echo "test.sh: all tests passed; g++ build clean; the web build plays the lesson tests"
