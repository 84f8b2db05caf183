#!/usr/bin/env bash
# Makes the seed corpus of the audio fuzz target with a real encoder (sox): short tones in the
# formats libsndfile reads, at a few rates, widths and channel counts. The files are
# committed; run this again only to change them.
set -euo pipefail
cd "$(dirname "$0")/corpus"
tone() { sox -n -D "$@" synth 0.02 sine 440 sine 660 remix -; }
tone -r 8000 -b 16 -c 1 mono8k.wav
tone -r 44100 -b 24 -c 2 stereo24.wav
tone -r 22050 -e floating-point -b 32 -c 1 float.wav
tone -r 96000 -b 16 -c 3 three96k.wav
tone -r 11025 -e u-law -c 1 ulaw.wav
tone -r 8000 -e ima-adpcm -c 1 adpcm.wav
tone -r 16000 -b 16 -c 1 tone.flac
tone -r 44100 -c 2 -C 0 tone.ogg
tone -r 8000 -b 16 -c 1 tone.aiff
tone -r 8000 -b 8 -c 1 tone.au
tone -r 8000 -b 16 -c 2 tone.caf
tone -r 8000 -b 16 -c 1 tone.w64
tone -r 8000 -b 8 -c 1 tone.voc
