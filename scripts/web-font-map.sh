#!/usr/bin/env bash
# Writes the web player's font map (see platform/gfx/font_files_map.cpp): fontconfig's answer
# on this machine for every installed family, the Windows families lessons name and the
# default, in each of the four styles. The web then draws a family with the same file as the
# desktop does here.
# Usage: web-font-map.sh MAP_FILE
set -euo pipefail
map=$1
mkdir -p "$(dirname "$map")"

# Lessons come from Windows and name its fonts; fontconfig's aliases map them to look-alikes.
windows_families=("Arial" "Arial Black" "Comic Sans MS" "Courier" "Courier New" "Georgia"
    "Helvetica" "Impact" "Lucida Console" "MS Sans Serif" "MS Serif" "Symbol" "Tahoma"
    "Times New Roman" "Trebuchet MS" "Verdana" "Wingdings" "Calibri" "Cambria" "Times"
    "Lucida Sans Unicode" "sans-serif" "serif" "monospace")

families() {
    fc-list : family | tr ',' '\n' | sed 's/^ *//; s/ *$//' | grep -v '^$'
    printf '%s\n' "${windows_families[@]}"
}

{
    echo "# fontconfig's fonts for the web player: FAMILY STYLE FILE INDEX"
    for style in regular bold italic bolditalic; do
        weight=regular slant=roman
        case $style in
            bold) weight=bold ;;
            italic) slant=italic ;;
            bolditalic) weight=bold slant=italic ;;
            regular) ;;
        esac
        # The empty family is the default, which every unknown name gets.
        printf '*\t%s\t%s\n' "$style" "$(fc-match -f '%{file}\t%{index}' ":weight=$weight:slant=$slant")"
        families | sort -fu | while IFS= read -r family; do
            folded=$(tr 'A-Z' 'a-z' <<<"$family")
            escaped=${family//-/\\-}
            printf '%s\t%s\t%s\n' "$folded" "$style" \
                "$(fc-match -f '%{file}\t%{index}' "$escaped:weight=$weight:slant=$slant")"
        done
    done
} >"$map.new"
mv "$map.new" "$map"
