#!/usr/bin/env bash
# The engine folders see the platform only through platform/ interfaces: no SDL, FluidSynth,
# FreeType, libjpeg, libpng, libsndfile or CUPS header may appear in them.
set -u
cd "$(dirname "$0")/.."
pattern='#[[:space:]]*include[[:space:]]*[<"](SDL|fluidsynth|ft2build|freetype|jpeglib|jerror|png\.h|sndfile|cups|fontconfig)'
hits=$(grep -R -n -E "$pattern" app engine script objects midi svg 2>/dev/null)
if [ -n "$hits" ]; then
    echo "platform headers inside the engine folders:"
    echo "$hits"
    exit 1
fi
echo "engine folders are free of platform headers"
