#!/usr/bin/env bash
# Extracts the texts handed to Translated(...) from the sources (xgettext) and fails when one
# of them has no translation in po/de.po or po/en.po (msgcmp).
# Usage: catalogs_cover_the_code.sh SOURCE_DIR
set -u
source_dir=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$source_dir" || exit 1
mapfile -t files < <(grep -rl --include='*.cpp' 'Translated(' app engine script objects midi svg \
    platform tools | grep -v '^platform/language/')
[ ${#files[@]} -gt 0 ] || { echo "no sources use Translated" >&2; exit 1; }
# The sources write their texts as Windows-1252.
xgettext --keyword=Translated --from-code=CP1252 --language=C++ -o "$scratch/code.pot" \
    "${files[@]}" || exit 1
msgcat po/de.po po/en.po -o "$scratch/catalogs.po" || exit 1
# Unused catalog entries (texts the code hands over through a constant) are no error.
msgcmp "$scratch/catalogs.po" "$scratch/code.pot" 2>&1 | grep -v 'this message is not used'
exit "${PIPESTATUS[0]}"
