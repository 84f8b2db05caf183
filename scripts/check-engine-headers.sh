#!/usr/bin/env bash
# The engine folders see the platform only through platform/ interfaces: no third-party
# platform header (SDL, FluidSynth, FreeType, libjpeg, libpng, libsndfile, CUPS, fontconfig,
# emscripten, libintl), none of the platform's own implementations (the hosts and their loop,
# the real sound, mixer and synth, the printer, the font engine), and no direct use of files,
# threads, clocks or the environment.
#
# Usage: check-engine-headers.sh [ROOT]   checks the tree at ROOT (default: this repository)
#        check-engine-headers.sh --self-test   proves on scratch trees that each rule fails
set -u

engine_folders=(app engine script objects midi svg)

# One rule a line: an extended regular expression, then, each after a tab, the lines that
# break the rule (the self-test's samples, each tried in a tree of its own).
rules=$(
    cat <<'RULES'
#[[:space:]]*include[[:space:]]*[<"](SDL|fluidsynth|ft2build|freetype|jpeglib|jerror|png\.h|sndfile|cups|fontconfig|emscripten|libintl\.h)	#include <SDL.h>	#include <emscripten.h>	#include <emscripten/em_js.h>	#include <libintl.h>
#[[:space:]]*include[[:space:]]*"platform/host/(sdl_host|headless_host|web_host|host_loop)\.h"	#include "platform/host/headless_host.h"	#include "platform/host/web_host.h"	#include "platform/host/host_loop.h"
#[[:space:]]*include[[:space:]]*"platform/sound/(real_sound|mixer|synth)\.h"	#include "platform/sound/mixer.h"
#[[:space:]]*include[[:space:]]*"platform/print/	#include "platform/print/printer.h"
#[[:space:]]*include[[:space:]]*"platform/gfx/font_engine\.h"	#include "platform/gfx/font_engine.h"
#[[:space:]]*include[[:space:]]*<(cstdio|stdio\.h|fstream|thread|chrono)>	#include <fstream>
std::(i|o)?fstream|\bfopen\b	    std::ifstream in(path);
std::(jthread|thread|this_thread)\b	    std::this_thread::sleep_for(pause);
std::chrono\b	    const auto now = std::chrono::steady_clock::now();
getenv	    const char* home = std::getenv("HOME");
RULES
)

# check ROOT: prints every offending line; status 1 when there is one.
check() {
    local root=$1 found=0 pattern hits folder folders=()
    for folder in "${engine_folders[@]}"; do
        [ -d "$root/$folder" ] && folders+=("$root/$folder")
    done
    [ ${#folders[@]} -eq 0 ] && return 0
    while IFS=$'\t' read -r pattern _; do
        hits=$(grep -R -n -E --include='*.h' --include='*.cpp' -- "$pattern" "${folders[@]}")
        if [ -n "$hits" ]; then
            echo "$hits"
            found=1
        fi
    done <<<"$rules"
    return $found
}

self_test() {
    local scratch failed=0 i=0 pattern sample folder fields
    scratch=$(mktemp -d)
    trap 'rm -rf "$scratch"' RETURN
    # A clean tree passes: the platform's interfaces and the standard library are allowed.
    for folder in "${engine_folders[@]}"; do
        mkdir -p "$scratch/clean/$folder"
        printf '%s\n' '#include <string>' '#include "platform/host/host.h"' \
            '#include "platform/language/user_language.h"' >"$scratch/clean/$folder/clean.cpp"
    done
    if ! check "$scratch/clean" >/dev/null; then
        echo "self-test: a clean tree was refused"
        failed=1
    fi
    # Each rule refuses each of its samples, in each engine folder in turn.
    while IFS=$'\t' read -r -a fields; do
        pattern=${fields[0]}
        for sample in "${fields[@]:1}"; do
            folder=${engine_folders[$((i % ${#engine_folders[@]}))]}
            i=$((i + 1))
            rm -rf "$scratch/tree"
            cp -r "$scratch/clean" "$scratch/tree"
            printf '%s\n' "$sample" >>"$scratch/tree/$folder/clean.cpp"
            if check "$scratch/tree" >/dev/null; then
                echo "self-test: '$sample' in $folder/ passed the check (rule: $pattern)"
                failed=1
            fi
        done
    done <<<"$rules"
    [ $failed -eq 0 ] && echo "self-test: every rule refuses each of its samples, in $i trees"
    return $failed
}

if [ "${1:-}" = "--self-test" ]; then
    self_test
    exit $?
fi
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
if ! check "$root"; then
    echo "the engine folders use the platform beyond its interfaces (lines above)"
    exit 1
fi
echo "engine folders use the platform only through its interfaces"
