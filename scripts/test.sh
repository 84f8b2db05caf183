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

# The Release programs, built with g++ and warnings as errors: a second compiler's look at the
# whole tree, and the programs the package test packs (configured for /usr, as a Debian
# package's), so that they are not compiled a second time for it.
cmake -S . -B build/gcc -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++ -DKINETRA_WERROR=ON \
    -DCMAKE_INSTALL_PREFIX=/usr >/dev/null
cmake --build build/gcc -j "$jobs"

cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" \
    -DKINETRA_SANITIZE=ON -DKINETRA_FUZZ=ON -DKINETRA_WERROR=ON \
    -DKINETRA_PACKAGE_BUILD="$PWD/build/gcc" >/dev/null
cmake --build build/test -j "$jobs"
ctest --test-dir build/test --output-on-failure -j "$jobs"

# The sound layer's threads and the picture look-ahead's under ThreadSanitizer: a small build of
# its own.
cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" \
    -DKINETRA_SOUND_TSAN=ON -DKINETRA_WERROR=ON >/dev/null
cmake --build build/tsan -j "$jobs"
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
    ctest --test-dir build/tsan --output-on-failure

# The web build (its C libraries from the cache after the first run) plays every lesson test
# under node.
bash scripts/test-web.sh
echo "test.sh: all tests passed; g++ build clean; the web build plays the lesson tests"
