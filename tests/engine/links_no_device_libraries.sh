#!/bin/sh
# The engine's test program runs on the headless host: it must neither need SDL or FluidSynth
# as a shared library nor carry a symbol of theirs. Usage: links_no_device_libraries.sh PROGRAM
set -u
program=$1
needed=$(readelf -d "$program" | grep '(NEEDED)') || {
    echo "no shared libraries listed in $program: readelf failed"
    exit 1
}
# A program that lists nothing cannot be judged: libc must be there.
echo "$needed" | grep -q 'libc\.so' || {
    echo "libc missing from the NEEDED entries of $program"
    exit 1
}
status=0
if echo "$needed" | grep -Ei 'fluidsynth|SDL2'; then
    echo "$program needs a device library"
    status=1
fi
if nm "$program" | grep -E ' (fluid_|SDL_)'; then
    echo "$program holds symbols of a device library"
    status=1
fi
exit $status
