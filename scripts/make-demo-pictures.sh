#!/usr/bin/env bash
# Draws every picture that the demo lesson and the picture lesson tests show, with ImageMagick,
# and writes them beside the scripts that name them. The files are committed; run this again
# only to change a picture. Nothing is taken from elsewhere: every picture is drawn here.
#
# Windows bitmaps are written as 8-bit palette pictures with RLE8 compression and without
# anti-aliasing: few colours, small files, and masks that are exactly black and white.
set -euo pipefail
cd "$(dirname "$0")/.."

font=/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf
demo=lessons/demo
tests=tests/lessons

# Frames of a staff: 120 x 90 pixels, five lines 10 pixels apart, the lowest (e') at y 60.
readonly tile_width=120 staff_top=20 line_gap=10 note_x=78
# German note names and their steps above e' (the lowest line), from c' to c''.
readonly note_names=(C D E F G A H C)
readonly note_steps=(-2 -1 0 1 2 3 4 5)

# Draw primitives for the staff and treble clef of a frame whose left edge is at ox.
staff() {
    local ox=$1 y
    for ((y = staff_top; y <= staff_top + 4 * line_gap; y += line_gap)); do
        printf 'line %d,%d %d,%d ' $((ox + 4)) $y $((ox + tile_width - 5)) $y
    done
}

# The clef as a path of its own: it is stroked, not filled.
clef() {
    local ox=$1 t=$((staff_top - 25))
    printf "path 'M %d,%d C %d,%d %d,%d %d,%d L %d,%d C %d,%d %d,%d %d,%d C %d,%d %d,%d %d,%d \
C %d,%d %d,%d %d,%d C %d,%d %d,%d %d,%d'" \
        $((ox + 15)) $((t + 78)) $((ox + 22)) $((t + 82)) $((ox + 24)) $((t + 76)) \
        $((ox + 22)) $((t + 70)) $((ox + 18)) $((t + 10)) $((ox + 17)) $((t + 4)) \
        $((ox + 26)) $((t + 6)) $((ox + 25)) $((t + 14)) $((ox + 24)) $((t + 22)) \
        $((ox + 10)) $((t + 30)) $((ox + 10)) $((t + 44)) $((ox + 9)) $((t + 60)) \
        $((ox + 30)) $((t + 62)) $((ox + 30)) $((t + 52)) $((ox + 30)) $((t + 42)) \
        $((ox + 16)) $((t + 42)) $((ox + 16)) $((t + 51))
}

# A quarter note on the step above e': stem up below the middle line, down from it on.
note() {
    local ox=$1 step=$2
    local bottom=$((staff_top + 4 * line_gap))
    local x=$((ox + note_x)) y=$((bottom - step * line_gap / 2))
    printf 'ellipse %d,%d 6,4.5 0,360 ' $x $y
    if ((step < 4)); then
        printf 'line %d,%d %d,%d ' $((x + 6)) $y $((x + 6)) $((y - 30))
    else
        printf 'line %d,%d %d,%d ' $((x - 6)) $y $((x - 6)) $((y + 30))
    fi
    if ((step <= -2)); then
        printf 'line %d,%d %d,%d ' $((x - 10)) $((bottom + line_gap)) $((x + 10)) \
            $((bottom + line_gap))
    fi
}

# One staff frame per note, side by side; height in pixels as given.
staff_frames() {
    local height=$1 out=$2 i ox
    local args=(-size $((tile_width * ${#note_steps[@]}))x"$height" xc:white +antialias
        -stroke black -strokewidth 1)
    for i in "${!note_steps[@]}"; do
        ox=$((i * tile_width))
        args+=(-fill none -draw "$(staff $ox)" -strokewidth 2 -draw "$(clef $ox)"
            -strokewidth 1 -fill black -draw "$(note $ox "${note_steps[$i]}")")
    done
    convert "${args[@]}" -type Palette -compress RLE "BMP3:$out"
}

# A memory strip: the back, then one card per given note index (a staff with the note and its
# name below it), each 120 x 120.
memory_strip() {
    local out=$1
    shift
    local count=$(($# + 1)) i=1 ox n
    local args=(-size $((tile_width * count))x120 xc:white +antialias
        -fill 'rgb(40,60,140)' -stroke 'rgb(200,210,240)' -strokewidth 3
        -draw "rectangle 3,3 $((tile_width - 4)),116"
        -stroke none -fill 'rgb(200,210,240)' -font "$font" -pointsize 72
        -annotate +36+90 '♪')
    for n in "$@"; do
        ox=$((i * tile_width))
        args+=(-fill none -stroke 'rgb(170,170,170)' -strokewidth 1
            -draw "rectangle $((ox + 1)),1 $((ox + tile_width - 2)),118"
            -stroke black -draw "$(staff $ox)" -strokewidth 2 -draw "$(clef $ox)"
            -strokewidth 1 -fill black -draw "$(note $ox "${note_steps[$n]}")"
            -stroke none -fill 'rgb(40,60,140)' -font "$font" -pointsize 24
            -annotate +$((ox + 52))+110 "${note_names[$n]}")
        i=$((i + 1))
    done
    convert "${args[@]}" -type Palette -compress RLE "BMP3:$out"
}

# A picture button: the normal half on the left, the pressed half (darker, its text moved
# down and right by two pixels) on the right.
button() {
    local text=$1 out=$2 w=150 h=44
    convert -size $((2 * w))x$h xc:white +antialias -font "$font" -pointsize 20 \
        -stroke 'rgb(30,50,120)' -strokewidth 2 \
        -fill 'rgb(200,220,255)' -draw "roundrectangle 1,1 $((w - 2)),$((h - 2)) 8,8" \
        -fill 'rgb(70,100,190)' -draw "roundrectangle $((w + 1)),1 $((2 * w - 2)),$((h - 2)) 8,8" \
        -stroke none -fill 'rgb(30,50,120)' -gravity west -annotate +22+0 "$text" \
        -fill white -annotate +$((w + 24))+2 "$text" \
        -type Palette -compress RLE "BMP3:$out"
}

# A piano keyboard of two octaves as a JPEG picture.
keyboard() {
    local out=$1 k x args=(-size 280x100 xc:'rgb(250,246,235)' -stroke 'rgb(60,60,60)'
        -strokewidth 1 -fill none)
    for ((k = 0; k < 14; k++)); do
        args+=(-draw "rectangle $((k * 20)),0 $((k * 20 + 19)),99")
    done
    args+=(-fill 'rgb(25,25,30)')
    for k in 0 1 3 4 5 7 8 10 11 12; do
        x=$((k * 20 + 14))
        args+=(-draw "rectangle $x,0 $((x + 11)),60")
    done
    convert "${args[@]}" -quality 88 -sampling-factor 2x2 "JPG:$out"
}

# Note values as a Windows bitmap: whole, half, quarter and eighth note with their names.
note_values() {
    local out=$1
    convert -size 280x100 xc:'rgb(255,250,225)' +antialias -stroke black -strokewidth 1 \
        -draw 'line 6,50 274,50' \
        -fill none -strokewidth 3 -draw 'ellipse 35,50 9,6 0,360' \
        -strokewidth 2 -draw 'ellipse 105,50 7,5 0,360' -draw 'line 112,50 112,18' \
        -fill black -draw 'ellipse 175,50 7,5 0,360' -draw 'line 182,50 182,18' \
        -draw 'ellipse 245,50 7,5 0,360' -draw 'line 252,50 252,18' \
        -fill none -draw "path 'M 252,18 C 256,26 266,30 262,42'" \
        -stroke none -fill 'rgb(120,40,20)' -font "$font" -pointsize 16 \
        -annotate +12+88 'Ganze' -annotate +84+88 'Halbe' -annotate +150+88 'Viertel' \
        -annotate +222+88 'Achtel' \
        -type Palette -compress RLE "BMP3:$out"
}

# A dancing note as an animation strip: three frames of 80 x 80, the masks (black where the
# note covers the page) in the top row, the images (the note on black) in the bottom row.
animation_strip() {
    local out=$1 k dy ox shapes=""
    for k in 0 1 2; do
        ox=$((k * 80))
        dy=$((k * 6))
        shapes+="ellipse $((ox + 30)),$((60 - dy)) 12,9 0,360 "
        shapes+="rectangle $((ox + 39)),$((14 - dy + 6)) $((ox + 42)),$((60 - dy)) "
        shapes+="polygon $((ox + 42)),$((20 - dy)) $((ox + 62)),$((36 - dy)) $((ox + 60)),$((48 - dy)) $((ox + 42)),$((32 - dy)) "
    done
    convert -size 240x80 xc:white +antialias -fill black -draw "$shapes" \
        \( -size 240x80 xc:black +antialias -fill 'rgb(200,30,120)' -draw "$shapes" \) \
        -append -type Palette -compress RLE "BMP3:$out"
}

mkdir -p "$demo"
staff_frames 90 "$demo/Notenlinien.bmp"
memory_strip "$demo/Notenmemory.bmp" 0 1 2 3 4 5 6 7
button 'Weiter' "$demo/Knopf-Weiter.bmp"
button 'Zurück' "$demo/Knopf-Zurueck.bmp"
keyboard "$demo/Klavier.jpg"
note_values "$demo/Notenwerte.bmp"
animation_strip "$demo/Tanzende-Note.bmp"

# The lesson tests: each folder holds its own copies, as an author would ship them.
mkdir -p "$tests"/{memory-game,picture-button,random-picture,animation,picture-page}
memory_strip "$tests/memory-game/Karten.bmp" 0 2 4
button 'Weiter' "$tests/picture-button/Knopf.bmp"
staff_frames 90 "$tests/random-picture/Noten.bmp"
animation_strip "$tests/animation/Note.bmp"
keyboard "$tests/picture-page/Klavier.jpg"
note_values "$tests/picture-page/Notenwerte.bmp"
# What a real decoder makes of the two files: the pixels the page must show unscaled.
convert "$tests/picture-page/Klavier.jpg" -strip "$tests/picture-page/reference-Klavier.png"
convert "$tests/picture-page/Notenwerte.bmp" -strip "$tests/picture-page/reference-Notenwerte.png"
echo "make-demo-pictures: pictures written to $demo and $tests"
