#!/usr/bin/env bash
# Builds the web players into build/web/ with Debian's emscripten: kinetra-play as a node
# program (build/web/tools/kinetra-play/kinetra-play.js; tests/lessons/web_play.sh runs it),
# and the page's player with the page around it in build/web/site/, which
# scripts/publish-web.sh turns into a lesson's web site.
#
# The C libraries (zlib, libpng, libjpeg-turbo, FreeType, libsndfile) are built from Debian's
# source packages, fetched with apt-get source through a source list of the build folder's
# own (build/web/apt/), derived from the system's deb lines for the Debian archive; the
# system's apt configuration is left as it is. Each library is built once and kept in
# ${XDG_CACHE_HOME:-$HOME/.cache}/kinetra-web/emscripten-VERSION/PACKAGE-VERSION/, so later
# runs only build Kinetra itself. A version found in the cache is taken while the lists still
# name it; remove the cache folder to build a newer one.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
out=$root/build/web

# The wasm memory is fixed at this maximum: a page's budget (128 MiB) and its share of the
# picture cache (64 MiB) and fonts (32 MiB) fit with room for the engine.
readonly wasm_memory_max=$((512 * 1024 * 1024))
# KINETRA_JOBS caps the build's parallel jobs on a shared machine.
jobs=${KINETRA_JOBS:-$(nproc)}

# Debian's emscripten runs its JavaScript tools with node, whose modules Debian keeps here;
# a node not built by Debian does not look there by itself.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
# The libraries are for the web: the host's pkg-config files must not be found.
export PKG_CONFIG_LIBDIR=
export PKG_CONFIG_PATH=

emscripten_version=$(cat /usr/share/emscripten/emscripten-version.txt 2>/dev/null || true)
emscripten_version=${emscripten_version//\"/}
[ -n "$emscripten_version" ] || { echo "build-web: emscripten is missing (run scripts/setup.sh)" >&2; exit 1; }
cache=${XDG_CACHE_HOME:-$HOME/.cache}/kinetra-web/emscripten-$emscripten_version

say() { echo "build-web: $*"; }

# --- Debian's source packages, through the build folder's own apt state ---------------------
apt_dir=$out/apt
apt_options=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o Dir::Etc::SourceParts=/dev/null
    -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache"
    -o "Dir::State::status=/var/lib/dpkg/status" -o APT::Sandbox::User=root)

# One deb-src line for every deb entry of the system's sources that serves the Debian archive
# (its own or a mirror's debian and debian-security paths), in one-line form.
write_source_list() {
    python3 - "$apt_dir/sources.list" <<'EOF'
import glob, re, sys

def debian_archive(uri):
    return re.search(r"/debian(-security)?/?$", uri) is not None

lines = []
def add(uris, suites, components, signed_by):
    for uri in uris:
        if not debian_archive(uri):
            continue
        option = f"[signed-by={signed_by}] " if signed_by else ""
        for suite in suites:
            lines.append(f"deb-src {option}{uri} {suite} {' '.join(components)}")

for path in ["/etc/apt/sources.list"] + sorted(glob.glob("/etc/apt/sources.list.d/*.list")):
    try:
        text = open(path).read()
    except OSError:
        continue
    for line in text.splitlines():
        line = line.split("#", 1)[0].strip()
        m = re.match(r"deb\s+(\[[^\]]*\]\s+)?(\S+)\s+(\S+)\s*(.*)", line)
        if not m:
            continue
        options = m.group(1) or ""
        signed = re.search(r"signed-by=(\S+?)(\s|\])", options)
        add([m.group(2)], [m.group(3)], m.group(4).split(), signed.group(1) if signed else "")

for path in sorted(glob.glob("/etc/apt/sources.list.d/*.sources")):
    for stanza in re.split(r"\n\s*\n", open(path).read()):
        fields = {}
        for line in stanza.splitlines():
            if line.startswith("#") or ":" not in line:
                continue
            key, value = line.split(":", 1)
            fields[key.strip().lower()] = value.split()
        if "deb" not in fields.get("types", []) or fields.get("enabled", ["yes"])[0] == "no":
            continue
        signed = fields.get("signed-by", [""])
        add(fields.get("uris", []), fields.get("suites", []), fields.get("components", []),
            signed[0] if len(signed) == 1 else "")

if not lines:
    sys.exit("build-web: the system's apt sources name no Debian archive to take sources from")
open(sys.argv[1], "w").write("\n".join(dict.fromkeys(lines)) + "\n")
EOF
}

# The lists are read once per build folder; a run that finds them reads nothing from the network
# unless a library must be built.
prepare_apt() {
    compgen -G "$apt_dir/lists/*Sources*" >/dev/null && return
    mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
    write_source_list
    say "reading the source package lists (sources: $apt_dir/sources.list)"
    apt-get "${apt_options[@]}" -qq update
}

# The versions of a source package to try, best first: the one the native build's -dev
# package came from, so that both builds run the same library code, then the others the lists
# know, newest first (a mirror may no longer hold an old one).
source_versions() {
    local package=$1 dev=$2 installed listed
    installed=$(dpkg-query -W -f='${source:Version}' "$dev" 2>/dev/null || true)
    listed=$(apt-cache "${apt_options[@]}" showsrc "$package" 2>/dev/null |
        awk '/^Version:/ { print $2 }' | sort -Vru)
    if [ -n "$installed" ] && grep -qxF "$installed" <<<"$listed"; then echo "$installed"; fi
    grep -vxF "${installed:-//}" <<<"$listed" || true
}

# Builds (or takes from the cache) one library: its source package, the -dev package of the
# native build, and the function that builds it from its unpacked source in the current folder
# into the prefix it is given. Sets the variable "prefix" to the library's folder in the cache.
library() {
    local package=$1 dev=$2 builder=$3
    local versions version
    versions=$(source_versions "$package" "$dev")
    [ -n "$versions" ] || { echo "build-web: no source package $package" >&2; exit 1; }
    for version in $versions; do
        prefix=$cache/$package-${version//:/_}
        if [ -f "$prefix/.built" ]; then
            say "$package $version: taken from the cache ($prefix)"
            return
        fi
    done
    local src=$out/src/$package fetched=""
    for version in $versions; do
        rm -rf "$src"
        mkdir -p "$src"
        if (cd "$src" && apt-get "${apt_options[@]}" -qq source "$package=$version" >/dev/null 2>&1)
        then
            fetched=$version
            break
        fi
        say "$package $version: the mirror does not give its source; trying an older version"
    done
    [ -n "$fetched" ] || { echo "build-web: no source of $package could be fetched" >&2; exit 1; }
    prefix=$cache/$package-${fetched//:/_}
    say "$package $fetched: building into the cache ($prefix)"
    rm -rf "$prefix.partial"
    local tree
    tree=$(find "$src" -mindepth 1 -maxdepth 1 -type d | head -n 1)
    (cd "$tree" && "$builder" "$prefix.partial") >"$src.log" 2>&1 ||
        { echo "build-web: building $package failed; see $src.log" >&2; exit 1; }
    touch "$prefix.partial/.built"
    rm -rf "$prefix"
    mv "$prefix.partial" "$prefix"
}

cmake_library() {
    local prefix=$1
    shift
    emcmake cmake -S . -B web-build -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF "$@"
    cmake --build web-build -j "$jobs"
    cmake --install web-build
}

build_zlib() {
    # zlib's own configure makes only the static library when asked.
    emconfigure ./configure --static --prefix="$1"
    emmake make -j "$jobs" libz.a
    emmake make install
}

build_png() {
    cmake_library "$1" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
        -DPNG_HARDWARE_OPTIMIZATIONS=OFF -DSKIP_INSTALL_PROGRAMS=ON \
        -DZLIB_INCLUDE_DIR="$zlib/include" -DZLIB_LIBRARY="$zlib/lib/libz.a"
}

build_jpeg() {
    # The compiler checks cannot run wasm programs: the word sizes of wasm32 are given.
    cmake_library "$1" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF \
        -DWITH_TURBOJPEG=OFF -DWITH_JAVA=OFF \
        -DSIZE_T=4 -DUNSIGNED_LONG=4
}

build_freetype() {
    cmake_library "$1" -DFT_REQUIRE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
        -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON \
        -DZLIB_INCLUDE_DIR="$zlib/include" -DZLIB_LIBRARY="$zlib/lib/libz.a"
}

build_sndfile() {
    # Without the external codecs: WAV, AIFF, AU and the other formats libsndfile reads itself.
    cmake_library "$1" -DENABLE_EXTERNAL_LIBS=OFF -DENABLE_MPEG=OFF -DBUILD_PROGRAMS=OFF \
        -DBUILD_EXAMPLES=OFF -DBUILD_TESTING=OFF -DBUILD_REGTEST=OFF -DENABLE_CPACK=OFF \
        -DINSTALL_MANPAGES=OFF -DCMAKE_DISABLE_FIND_PACKAGE_ALSA=ON \
        -DCMAKE_DISABLE_FIND_PACKAGE_SQLite3=ON
}

mkdir -p "$out" "$cache"
prepare_apt
library zlib zlib1g-dev build_zlib
zlib=$prefix
library libpng1.6 libpng-dev build_png
png=$prefix
library libjpeg-turbo libjpeg62-turbo-dev build_jpeg
jpeg=$prefix
library freetype libfreetype-dev build_freetype
freetype=$prefix
library libsndfile libsndfile1-dev build_sndfile
sndfile=$prefix

# --- the fonts: the build machine's fontconfig answers, kept as a map ----------------------
bash scripts/web-font-map.sh "$out/fonts/fonts.map"

# --- Kinetra ---------------------------------------------------------------------------------
emcmake cmake -S . -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKINETRA_WEB=ON \
    -DKINETRA_TESTS=OFF -DKINETRA_BENCH=OFF \
    -DKINETRA_WEB_LIBRARIES="$zlib;$png;$jpeg;$freetype;$sndfile" \
    -DKINETRA_WEB_MEMORY_MAX=$wasm_memory_max \
    -DKINETRA_WEB_FONT_MAP="$out/fonts/fonts.map" >/dev/null
cmake --build "$out" -j "$jobs" --target kinetra-play kinetra-web kinetra_catalogs \
    kinetra_page_protocol_js
say "built $out/tools/kinetra-play/kinetra-play.js (wasm memory at most $((wasm_memory_max >> 20)) MiB)"

# --- the page's player: what every published lesson's site holds ----------------------------
# scripts/publish-web.sh copies it and adds the lesson, its fonts and the SoundFont. The
# page's scripts take the numbers they share with the player from kinetra-protocol.js, which
# the build writes from the player's own definitions.
site=$out/site
rm -rf "$site.partial"
mkdir -p "$site.partial/locale"
cp "$out/tools/kinetra-web/kinetra-web.js" "$out/tools/kinetra-web/kinetra-web.wasm" \
    "$out/web/kinetra-protocol.js" web/index.html web/loader.js web/play.js \
    web/live-helpers.js web/live.js web/live.css "$site.partial/"
for catalog in "$out"/locale/*/LC_MESSAGES/kinetra.mo; do
    language=$(basename "$(dirname "$(dirname "$catalog")")")
    mkdir -p "$site.partial/locale/$language"
    cp "$catalog" "$site.partial/locale/$language/kinetra.mo"
done
rm -rf "$site"
mv "$site.partial" "$site"
say "built the page's player into $site"
# --- sound: the AudioWorklet's audio side and every file the site needs for sound -----------
# Into build/web/site/audio/: the main-thread script, the audio side's module with its
# processor script, js-synthesizer's libfluidsynth and the licence texts of what the site
# ships (the SoundFont itself is copied by publish-web.sh).
cmake --build "$out" -j "$jobs" --target kinetra-audio-worklet kinetra_web_sound
site_audio=$out/site/audio
mkdir -p "$site_audio"
synthesizer=$root/web/node_modules/js-synthesizer
[ -f "$synthesizer/externals/libfluidsynth-2.3.0.js" ] ||
    { echo "build-web: js-synthesizer is missing (run scripts/setup.sh)" >&2; exit 1; }
cp "$out/platform/sound/kinetra-audio-worklet.js" "$site_audio/kinetra-worklet.js"
cp "$out/platform/sound/kinetra-audio-worklet.wasm" "$site_audio/kinetra-audio-worklet.wasm"
cp "$synthesizer/externals/libfluidsynth-2.3.0.js" "$site_audio/"
cp "$root/web/audio/kinetra-audio.js" "$site_audio/"
cp "$synthesizer/externals/LICENSE.fluidsynth.txt" "$site_audio/LICENSE-FluidSynth.txt"
cp "$synthesizer/LICENSE" "$site_audio/LICENSE-js-synthesizer.txt"
cp /usr/share/doc/timgm6mb-soundfont/copyright "$site_audio/COPYING-TimGM6mb.txt"
say "built the sound's audio side into $site_audio"
