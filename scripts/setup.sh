#!/usr/bin/env bash
# Installs every Debian package Kinetra needs to build, run and test.
# Idempotent: when everything is present it only asks dpkg and returns.
set -euo pipefail

packages=(
    # build
    build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev clang-format lld
    # tests and benchmarks
    googletest libgtest-dev libgmock-dev libbenchmark-dev
    # pictures and text
    libjpeg-dev libpng-dev libfreetype-dev libfontconfig-dev fonts-liberation2
    # the window and the printer
    libsdl2-dev libcups2-dev zlib1g-dev
    # the catalogs of the programs' texts (German and English)
    gettext
    # end-to-end tests of the window and the printer: a virtual X server, a pointer and
    # keyboard driver, a PDF reader
    xvfb x11-utils xdotool poppler-utils
    # test fixtures only: real encoders for picture files
    imagemagick
    # tests and benchmarks only: an independent SVG renderer as the reference drawing
    librsvg2-bin
    # sound: synth with a General MIDI SoundFont, audio device, audio files
    libfluidsynth-dev fluid-soundfont-gm libsdl2-dev libsndfile1-dev
    # test fixtures only: MIDI files made from ABC tunes, and an independent MIDI file reader
    abcmidi python3-mido
    # test fixtures only: a real encoder for the audio files of the fuzz corpus
    sox
    # the report test: a real browser renders the report's charts headless
    chromium
    # the web build: the compiler, and node to run the web player in the tests (the C libraries
    # come from Debian's source packages, fetched by scripts/build-web.sh)
    emscripten nodejs dpkg-dev
    # the web site: the General MIDI SoundFont it ships (small enough to download)
    timgm6mb-soundfont
    # the package: its dependencies (shlibdeps), its checker, the desktop entry's, the man
    # pages' and the lesson MIME type's checkers
    dpkg-dev lintian desktop-file-utils man-db librsvg2-bin shared-mime-info
    # the printer test: a private CUPS server with a queue on a file (its raw queues pass the
    # document through gziptoany, which cups-core-drivers holds)
    cups-daemon cups-client cups-core-drivers
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

# Debian's node comes without npm; a node from elsewhere may bring its own.
command -v npm >/dev/null 2>&1 || missing+=(npm)

if [ ${#missing[@]} -gt 0 ]; then
    echo "setup: installing ${missing[*]}" >&2
    sudo_cmd=()
    if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
    export DEBIAN_FRONTEND=noninteractive
    "${sudo_cmd[@]}" apt-get update -qq
    "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The npm packages of the web build, exactly as web/package-lock.json pins them: the
# synthesizer the web player ships and the browser tests' driver. Installed again only when
# the lock file changed since the last install.
web=$(cd "$(dirname "$0")/../web" && pwd)
if ! cmp -s "$web/package-lock.json" "$web/node_modules/.package-lock.json.installed"; then
    echo "setup: installing the web build's npm packages (web/package-lock.json)" >&2
    npm ci --prefix "$web" --no-audit --no-fund --loglevel=error
    cp "$web/package-lock.json" "$web/node_modules/.package-lock.json.installed"
fi
