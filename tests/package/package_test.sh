#!/usr/bin/env bash
# The Debian package: built by CPack from a Release build of the programs, checked by
# lintian, unpacked into a temporary root, and its demo course played headless from there as
# an installed lesson, whose scores then go to the user's data folder.
# Usage: package_test.sh SOURCE_DIR BUILD_DIR [prebuilt]
# BUILD_DIR is kept between runs, so that a second run only rebuilds what changed. With
# "prebuilt", BUILD_DIR is a Release build that scripts/test.sh has configured for /usr and
# built already: it is packed as it is, so the same programs are not compiled twice.
set -u
source_dir=$1
build=$2
prebuilt=${3:-}

work=$(mktemp -d /tmp/kinetra-package-XXXXXX)
trap 'rm -rf "$work"' EXIT

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
pass() { echo "ok: $*"; }

cache_value() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt" 2>/dev/null; }

if [ "$prebuilt" = prebuilt ]; then
    [ "$(cache_value CMAKE_BUILD_TYPE)" = Release ] &&
        [ "$(cache_value CMAKE_INSTALL_PREFIX)" = /usr ] &&
        [ "$(cache_value KINETRA_SANITIZE)" != ON ] ||
        { echo "FAIL: $build is no Release build for /usr without sanitizers"; exit 1; }
else
    cmake -S "$source_dir" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKINETRA_TESTS=OFF \
        -DKINETRA_BENCH=OFF -DKINETRA_FUZZ=OFF -DKINETRA_SANITIZE=OFF -DKINETRA_WERROR=ON \
        -DCMAKE_INSTALL_PREFIX=/usr >"$work/configure.log" 2>&1 ||
        { cat "$work/configure.log"; echo "FAIL: configure"; exit 1; }
fi
# Up to date already when prebuilt; then this only checks.
cmake --build "$build" -j2 >"$work/build.log" 2>&1 ||
    { tail -50 "$work/build.log"; echo "FAIL: build"; exit 1; }
rm -f "$build"/kinetra_*.deb
(cd "$build" && cpack -G DEB >"$work/cpack.log" 2>&1) ||
    { cat "$work/cpack.log"; echo "FAIL: cpack"; exit 1; }
deb=$(ls "$build"/kinetra_*.deb 2>/dev/null | head -1)
[ -n "$deb" ] && pass "package built: $(basename "$deb")" || { echo "FAIL: no package"; exit 1; }

# --- the package's metadata --------------------------------------------------------------
depends=$(dpkg-deb -f "$deb" Depends)
[[ $depends == *fluid-soundfont-gm* && $depends == *libsdl2* && $depends == *libc6* ]] &&
    pass "dependencies computed, SoundFont among them" || fail "Depends: $depends"
description=$(dpkg-deb -f "$deb" Description)
grep -q '^ *;' <<<"$description" && fail "Description lines start with ';': $description" ||
    pass "the Description's lines are plain text"
lintian --no-tag-display-limit "$deb" >"$work/lintian.log" 2>&1
grep -q '^E: ' "$work/lintian.log" && fail "lintian errors: $(grep '^E: ' "$work/lintian.log")" ||
    pass "lintian reports no error"

# --- the installed files -----------------------------------------------------------------
root=$work/root
dpkg-deb -x "$deb" "$root"
for file in usr/bin/kinetra usr/bin/kinetra-play usr/share/kinetra/lessons/demo/Start.ini \
    usr/share/applications/kinetra.desktop usr/share/icons/hicolor/scalable/apps/kinetra.svg \
    usr/share/icons/hicolor/48x48/apps/kinetra.png usr/share/man/man1/kinetra.1.gz \
    usr/share/man/man1/kinetra-play.1.gz usr/share/man/man1/kinetra-lint.1.gz \
    usr/share/doc/kinetra/README.md usr/share/doc/kinetra/architecture.md \
    usr/share/doc/kinetra/copyright; do
    [ -e "$root/$file" ] || fail "not installed: /$file"
done
for entry in "$root"/usr/share/applications/*.desktop; do
    out=$(desktop-file-validate "$entry" 2>&1)
    [ -z "$out" ] && pass "$(basename "$entry") is valid" || fail "$(basename "$entry"): $out"
done
mime_types=$(grep '^MimeType=' "$root/usr/share/applications/kinetra-open.desktop")
[ "$mime_types" = "MimeType=application/x-kinetra-lesson;" ] &&
    pass "\"Open with\" offers Kinetra for lessons only" || fail "kinetra-open: $mime_types"
# The lesson type, as the desktop's database builds it from the installed package file.
cp -r "$root/usr/share/mime" "$work/mime"
update-mime-database "$work/mime" >/dev/null 2>&1
grep -qx '80:application/x-kinetra-lesson:start.ini' "$work/mime/globs2" &&
    pass "a Start.ini of any case is a Kinetra lesson" ||
    fail "MIME globs: $(cat "$work/mime/globs2" 2>&1)"
for page in "$root"/usr/share/man/man1/*.1.gz; do
    out=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
    [ -z "$out" ] && pass "$(basename "$page") renders without warning" ||
        fail "$(basename "$page"): $out"
done

# --- the menu entry's lesson, played as installed ----------------------------------------
exec_line=$(grep '^Exec=' "$root/usr/share/applications/kinetra.desktop")
[ "$exec_line" = "Exec=kinetra --demo" ] && pass "the menu entry starts the demo course" ||
    fail "menu entry: $exec_line"
demo=/usr/share/kinetra/lessons/demo
for file in "$demo-en/Start.ini" /usr/share/kinetra/lessons/chords/Start.ini \
    /usr/share/locale/de/LC_MESSAGES/kinetra.mo /usr/share/locale/en/LC_MESSAGES/kinetra.mo \
    /usr/share/mime/packages/kinetra.xml; do
    [ -e "$root$file" ] || fail "not installed: $file"
done
export XDG_DATA_DIRS=$root/usr/share
export XDG_DATA_HOME=$work/home
log=$("$root/usr/bin/kinetra-play" --seed 1 --out "$work/shots" \
    --actions "$source_dir/lessons/demo/tour.actions" "$root$demo" 2>&1)
status=$?
[ $status -eq 0 ] && [[ $log == *"close"* ]] && ! [[ $log == *" error "* ]] &&
    pass "the installed demo plays to its end" ||
    fail "installed demo: status $status, log: $(echo "$log" | tail -5)"
# The user's folder of a lesson is named after the lesson and keyed by its real path.
scores=("$work"/home/kinetra/demo/*/Punkte.txt)
[ ${#scores[@]} -eq 1 ] && [ -f "${scores[0]}" ] &&
    pass "the scores went to the user's data folder" ||
    fail "no scores in $work/home/kinetra/demo: $(ls -R "$work/home" 2>&1)"
cmp -s "$root$demo/Punkte.txt" "$source_dir/lessons/demo/Punkte.txt" &&
    pass "the installed lesson is unchanged" || fail "the installed Punkte.txt was changed"

[ $failures -eq 0 ] && echo "package test passed" || echo "$failures failure(s)"
[ $failures -eq 0 ]
