#!/usr/bin/env bash
# The kinetra program in a real X server (Xvfb, started here on a free display), driven by
# xdotool and compared with kinetra-play's pictures of the same lesson.
# Usage: window_e2e_test.sh KINETRA KINETRA_PLAY SOURCE_DIR
#
# Nothing here waits for a time: every step waits for what it needs to see (a window, a
# picture, a file, the program's end), bounded only by a generous patience against a hang.
set -u
# Job control: programs started in the background keep SIGINT, as from a terminal.
set -m
kinetra=$1
play=$2
source_dir=$3
lessons=$source_dir/tests/lessons

# Seconds a step may take before the test calls it hung; a busy machine is slow, not hung.
patience=${KINETRA_E2E_PATIENCE:-120}

work=$(mktemp -d /tmp/kinetra-window-XXXXXX)
xvfb_pid=
kinetra_pid=
# Only the test's own shell cleans up: a background subshell killed before it has dropped the
# inherited EXIT trap (the watchdog below, on a busy machine) would otherwise run it, ending
# Xvfb and removing the work folder under the running test.
test_shell=$BASHPID
cleanup() {
    [ "$BASHPID" = "$test_shell" ] || return 0
    [ -n "$kinetra_pid" ] && kill "$kinetra_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

failures=0
passes=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
pass() {
    echo "ok: $*"
    passes=$((passes + 1))
}

# wait_until COMMAND...: runs COMMAND until it succeeds; fails after $patience seconds.
wait_until() {
    local deadline=$((SECONDS + patience))
    until "$@"; do
        [ $SECONDS -ge $deadline ] && return 1
        sleep 0.05
    done
}

# The program speaks German under a German locale and English under any other; the checks
# below read its German texts unless they ask for English.
export KINETRA_LANG=de

# --- the command line, no display needed -----------------------------------------------
out=$(KINETRA_LANG=en "$kinetra" --help)
[ $? -eq 0 ] && [[ $out == *"usage: kinetra [--watch] [--seed N] [--demo | LESSON_DIR | LESSON_DIR/Start.ini]"* ]] &&
    [[ $out == *KINETRA_SOUNDFONT* && $out == *KINETRA_CACHE_MB* ]] && pass "--help" || fail "--help: $out"
out=$(env -u KINETRA_LANG LC_ALL= LC_MESSAGES= LANG=de_DE.UTF-8 "$kinetra" --help)
[[ $out == *"Spielt die Lektion"* && $out == *"--watch    für Autoren"* &&
    $out == *"--seed N   Startwert des Zufalls"* ]] &&
    pass "--help in German under a German locale" || fail "German --help: $out"
out=$(env -u KINETRA_LANG LC_ALL= LC_MESSAGES= LANG=fr_FR.UTF-8 "$kinetra" --bogus 2>&1)
[[ $out == "kinetra: unknown option --bogus"* ]] && pass "English under any other locale" ||
    fail "French locale: $out"
out=$("$kinetra" --version)
[ $? -eq 0 ] && [[ $out =~ ^kinetra\ [0-9]+\.[0-9]+ ]] && pass "--version" || fail "--version: $out"
echo "not a lesson" >"$work/notes.txt"
for args in "--bogus" "$work $work" "$work/missing" "$work/notes.txt" "--seed" "--seed x $work" \
    "--seed -1 $work" "--seed 12x $work"; do
    # shellcheck disable=SC2086
    "$kinetra" $args >/dev/null 2>&1
    status=$?
    [ $status -eq 2 ] && pass "bad usage '$args' exits 2" || fail "bad usage '$args' exits $status"
done
out=$(env -u DISPLAY -u WAYLAND_DISPLAY KINETRA_LANG=en "$kinetra" "$lessons/window" 2>&1)
status=$?
[ $status -eq 1 ] && [[ $out == *"no display"* ]] && pass "no display: one line, status 1" ||
    fail "without a display: status $status, '$out'"
# "Open with" hands over the lesson's Start.ini: it is taken as the lesson, not bad usage.
out=$(env -u DISPLAY -u WAYLAND_DISPLAY KINETRA_LANG=en "$kinetra" "$lessons/window/Start.ini" 2>&1)
status=$?
[ $status -eq 1 ] && [[ $out == *"no display"* ]] && pass "a Start.ini names its lesson" ||
    fail "kinetra Start.ini: status $status, '$out'"

# --- a virtual X server of our own -------------------------------------------------------
# Xvfb names its display on the pipe once it accepts clients; the read waits for that line
# (or for the end of the pipe, when Xvfb fails).
mkfifo "$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
display=
read -r -t "$patience" display <"$work/display"
if [ -z "$display" ]; then
    echo "FAIL: Xvfb did not start"; cat "$work/xvfb.log"; exit 1
fi
export DISPLAY=:$display
export KINETRA_MESSAGES=stderr
# No sound card under Xvfb: the dummy audio device keeps the sound layer quiet and running.
export SDL_AUDIODRIVER=dummy
# An unreachable print server: no test may reach a real printer.
export CUPS_SERVER=$work/no-cups.sock
unset KINETRA_PRINT_TO
export LSAN_OPTIONS=suppressions=$source_dir/tests/window/lsan.supp:print_suppressions=0

# A fresh copy of a fixture lesson: the program writes into its folder.
lesson() {
    rm -rf "$work/$2"
    cp -r "$lessons/$1" "$work/$2"
    echo "$work/$2"
}

# start DIR [ARGS...]: runs kinetra in the background, its standard error in DIR.err.
start() {
    local dir=$1
    shift
    "$kinetra" "$@" 2>"$dir.err" &
    kinetra_pid=$!
}

# The program's visible window, once it has one.
window_of() {
    timeout "$patience" xdotool search --sync --onlyvisible --pid "$kinetra_pid" 2>/dev/null |
        head -1
}

# ends_with_status WANTED WHAT: waits for the program to end by itself. A watchdog ends a
# program that hangs, which then fails the check.
ends_with_status() {
    local status watchdog
    (
        sleep "$patience"
        kill -KILL "$kinetra_pid" 2>/dev/null
    ) &
    watchdog=$!
    wait "$kinetra_pid"
    status=$?
    kill -- -"$watchdog" 2>/dev/null
    wait "$watchdog" 2>/dev/null
    kinetra_pid=
    [ "$status" = "$1" ] && pass "$2 (status $status)" ||
        fail "$2: status $status$([ "$status" = 137 ] && echo ", hung: ended after ${patience} s")"
}

# screen_is WINDOW PNG: the window's client area is PNG, pixel for pixel, now.
screen_is() {
    import -window "$1" "png:$work/screen.png" 2>/dev/null
    differing=$(compare -metric AE "$work/screen.png" "$2" null: 2>&1)
    [ "$differing" = "0" ]
}

# same_picture WINDOW PNG WHAT: the window's client area turns into PNG (pixel for pixel).
same_picture() {
    differing=
    if wait_until screen_is "$1" "$2"; then
        pass "$3"
    else
        cp "$work/screen.png" "/tmp/kinetra-window-failed-$(basename "$2")"
        fail "$3: $differing pixels differ (screen kept in /tmp/kinetra-window-failed-$(basename "$2"))"
    fi
}

alt_x() {
    timeout "$patience" xdotool windowfocus --sync "$1" keydown alt keydown x keyup x keyup alt
}

printed_two_pages() {
    [ -f "$work/printed.pdf" ] && [[ $(pdfinfo "$work/printed.pdf" 2>/dev/null) == *"Pages:"*2* ]]
}

error_shown() {
    grep -q '^error ' "$1"
}

# --- a lesson played in the window, compared with kinetra-play ----------------------------
# The pictures come from the window lesson test's own actions.
expected=$(lesson window expected)
"$play" --out "$expected" --actions "$lessons/window/actions" "$expected" >/dev/null

dir=$(lesson window played)
KINETRA_PRINT_TO=$work/printed.pdf start "$dir" "$dir"
win=$(window_of)
if [ -z "$win" ]; then
    fail "no window appeared"; cat "$dir.err"; exit 1
fi
geometry=$(xdotool getwindowgeometry "$win")
[[ $geometry == *"Geometry: 500x360"* ]] && pass "the page setting sizes the window" ||
    fail "window geometry: $geometry"
hints=$(xprop -id "$win" WM_NORMAL_HINTS)
[[ $hints == *"minimum size: 500 by 360"* && $hints == *"maximum size: 500 by 360"* ]] &&
    pass "a fixed frame cannot be resized" || fail "fixed frame hints: $hints"
same_picture "$win" "$expected/page1.png" "first page as kinetra-play draws it"
xdotool mousemove --window "$win" 130 300
same_picture "$win" "$expected/highlight.png" "the pointer highlights the text button"
xdotool mousemove --window "$win" 385 300 click 1
wait_until printed_two_pages || fail "the two printed pages did not arrive"
xdotool mousemove --window "$win" 130 300 click 1
same_picture "$win" "$expected/page2.png" "a click opens the next page"
alt_x "$win"
ends_with_status 0 "Alt+X ends the program"
grep -q . "$dir.err" && fail "messages or errors: $(cat "$dir.err")" || pass "no message, no error"
grep -q 'VALUE="2"' "$dir/Stand.txt" && pass "variable file written on close" ||
    fail "variable file: $(cat "$dir/Stand.txt")"

# --- the printed document ----------------------------------------------------------------
info=$(pdfinfo "$work/printed.pdf" 2>&1)
[[ $info == *"Pages:"*" 2"* && $info == *"Page size:"*"(A4)"* ]] &&
    pass "one A4 page for each of the two PRINTs" || fail "pdfinfo: $info"
pdftoppm -r 300 -f 1 -l 1 -png "$work/printed.pdf" "$work/ppm" &&
    pdftocairo -r 300 -f 1 -l 1 -png "$work/printed.pdf" "$work/cairo"
# pdftocairo places the 300 DPI page image on the sheet's pixels exactly. pdftoppm smooths
# the image's edges even at 1:1 (up to 3/4 of the range at glyph edges), so its rendering is
# compared in blocks of 8 x 8 printer pixels, where a missing or misplaced text still shows.
differing=$(compare -metric AE "$work/cairo-1.png" "$expected/print-1.png" null: 2>&1)
[ "$differing" = "0" ] && pass "the PDF's page is the printed page, pixel for pixel" ||
    fail "pdftocairo's page differs from the printed page in $differing pixels"
convert "$work/ppm-1.png" -scale 12.5% "$work/ppm-small.png"
convert "$expected/print-1.png" -scale 12.5% "$work/print-small.png"
differing=$(compare -metric AE -fuzz 15% "$work/ppm-small.png" "$work/print-small.png" null: 2>&1)
[ "$differing" = "0" ] && pass "pdftoppm shows the page's text where the page has it" ||
    fail "pdftoppm's page differs in $differing blocks"

# --- the memory game with --seed: its look at an unequal pair keeps the loop going ------
# The seed deals the cards as kinetra-play deals them with the same seed. The clicks that
# come while an unequal pair shows are handled after it, in order: the pair turns back, then
# the first and the third card of the top row make a pair.
memory_expected=$(lesson memory-game memory-expected)
"$play" --seed 1 --out "$memory_expected" --actions "$lessons/memory-game/actions" \
    "$memory_expected" >/dev/null
dir=$(lesson memory-game memory)
start "$dir" --seed 1 "$dir"
win=$(window_of)
xdotool mousemove --window "$win" 80 90 click 1
same_picture "$win" "$memory_expected/1-first.png" "--seed: a card turns"
xdotool mousemove --window "$win" 200 90 click 1 mousemove --window "$win" 80 90 click 1 \
    mousemove --window "$win" 320 90 click 1
same_picture "$win" "$memory_expected/3-pair.png" \
    "clicks during the memory game's look are handled after it, in order"
alt_x "$win"
ends_with_status 0 "Alt+X ends the memory game"
grep -q . "$dir.err" && fail "memory game: $(cat "$dir.err")" || pass "memory game: no error"

# --- printing without a printer -----------------------------------------------------------
dir=$(lesson window noprinter)
start "$dir" "$dir"
win=$(window_of)
xdotool mousemove --window "$win" 385 300 click 1
wait_until error_shown "$dir.err"
grep -qx 'error Es ist kein Drucker verfügbar: kein Standarddrucker eingerichtet.' "$dir.err" &&
    pass "no printer: the printer's error is shown" || fail "no printer: $(cat "$dir.err")"
xdotool mousemove --window "$win" 130 300 click 1
same_picture "$win" "$expected/page2.png" "the program goes on after the error"
# The next click's picture shows that the printing click has been handled in full.
[ "$(grep -c . "$dir.err")" = 1 ] && pass "the rest of the run is abandoned" ||
    fail "more than one error: $(cat "$dir.err")"
kill -TERM "$kinetra_pid"
ends_with_status 0 "SIGTERM ends the program in order"
grep -q 'VALUE="2"' "$dir/Stand.txt" && pass "SIGTERM: variable file written" ||
    fail "SIGTERM: variable file $(cat "$dir/Stand.txt")"

# --- Start.ini beside the program, a resizable window, SIGINT ------------------------------
app=$(lesson pages app)
cp "$kinetra" "$app/kinetra"
# The pages lesson test's actions: small.png, then large.png at 800 x 600.
"$play" --out "$app" --actions "$lessons/pages/actions" "$app" >/dev/null
kinetra=$app/kinetra start "$app"
win=$(window_of)
hints=$(xprop -id "$win" WM_NORMAL_HINTS)
[[ $hints != *"maximum size: 400 by 300"* ]] && pass "a sizeable border gives a resizable window" ||
    fail "sizeable hints: $hints"
same_picture "$win" "$app/small.png" "Start.ini beside the program"
xdotool windowsize "$win" 800 600
same_picture "$win" "$app/large.png" "a resized window draws the page at its new scale"
kill -INT "$kinetra_pid"
ends_with_status 0 "SIGINT ends the program in order"

# --- a page setting larger than the screen ------------------------------------------------
huge=$work/huge
mkdir -p "$huge"
printf 'Riesig.txt\r\n' >"$huge/Start.ini"
printf '<PAGE ID="1">\r\n<FIRST>\r\n<PAGESETTING WIDTH="16384" HEIGHT="16384" WINSTYLE="fm_window" FULLSIZE="F">\r\n<RUN>\r\n</RUN>\r\n</PAGE>\r\n' \
    >"$huge/Riesig.txt"
start "$huge" "$huge"
win=$(window_of)
geometry=$(xdotool getwindowgeometry "$win")
[[ $geometry == *"Geometry: 1280x1024"* ]] &&
    pass "a page larger than the screen gets a window of the screen's size" ||
    fail "page larger than the screen: $geometry"
kill -TERM "$kinetra_pid"
ends_with_status 0 "the screen-sized window ends in order"
grep -q . "$huge.err" && fail "larger than the screen: $(cat "$huge.err")" ||
    pass "larger than the screen: no error"

# --- the keyboard, in the window: the keyboard lesson test's pictures ---------------------
press() {
    timeout "$patience" xdotool windowfocus --sync "$1" key "$2"
}
# Shift held as a key of its own, as a user does (xdotool's "shift+Tab" reaches SDL without
# the Shift state).
shift_tab() {
    timeout "$patience" xdotool windowfocus --sync "$1" keydown Shift_L key Tab keyup Shift_L
}
printed_pages() {
    [ -f "$work/keys.pdf" ] && [[ $(pdfinfo "$work/keys.pdf" 2>/dev/null) == *"Pages:"*" $1"* ]]
}
keys_expected=$(lesson keyboard keys-expected)
"$play" --out "$keys_expected" --actions "$lessons/keyboard/actions" "$keys_expected" >/dev/null
dir=$(lesson keyboard keys)
KINETRA_PRINT_TO=$work/keys.pdf start "$dir" "$dir"
win=$(window_of)
press "$win" Return
press "$win" space
same_picture "$win" "$keys_expected/untouched.png" "no focus ring before the first Tab"
press "$win" Tab
same_picture "$win" "$keys_expected/first.png" "Tab rings the first button"
# Each key waits for what it shows: SDL drops a key's release that a quick press of the
# same key follows, taking them for the key's auto-repeat.
shift_tab "$win"
same_picture "$win" "$keys_expected/last.png" "Shift+Tab goes back round to the last button"
shift_tab "$win"
same_picture "$win" "$keys_expected/second.png" "Shift+Tab goes on backwards"
press "$win" space
wait_until printed_pages 1 && pass "Space clicks the focused button" ||
    fail "the page Space prints did not arrive"
press "$win" Tab
press "$win" Return
wait_until printed_pages 3 && pass "Enter clicks the focused button" ||
    fail "the two pages Enter prints did not arrive"
press "$win" Tab
press "$win" Return
same_picture "$win" "$keys_expected/page2.png" "Enter on the focused button opens the next page"
press "$win" Tab
press "$win" Return
ends_with_status 0 "Enter on the focused button ends the lesson"
grep -q . "$dir.err" && fail "keyboard: $(cat "$dir.err")" || pass "keyboard: no message, no error"

# --- a high-density screen: at scale 2 each page pixel is a block of 2 x 2 ------------------
dir=$(lesson window hidpi)
KINETRA_SCALE=2 KINETRA_PRINT_TO=$work/hidpi.pdf start "$dir" "$dir"
win=$(window_of)
geometry=$(xdotool getwindowgeometry "$win")
[[ $geometry == *"Geometry: 1000x720"* ]] && pass "scale 2: the window is twice the page's size" ||
    fail "scale 2: window geometry: $geometry"
convert "$expected/page1.png" -sample 200% "$work/page1-x2.png"
convert "$expected/page2.png" -sample 200% "$work/page2-x2.png"
same_picture "$win" "$work/page1-x2.png" "scale 2: the page, each pixel doubled"
xdotool mousemove --window "$win" 260 600 click 1
same_picture "$win" "$work/page2-x2.png" "scale 2: a click lands on the button it shows"
alt_x "$win"
ends_with_status 0 "scale 2: Alt+X ends the program"

# --- live reload: a saved change shows in the window without any input --------------------
# The pointer stays outside the window: nothing but the change on disk may redraw it.
xdotool mousemove 1279 1023
live_page() {
    printf '<PAGE ID="1">\r\n<FIRST>\r\n<PAGESETTING WIDTH="320" HEIGHT="200" COLOR="%s" WINSTYLE="fm_frame" FULLSIZE="F">\r\n<TEXT ID="1" X="20" Y="80" WIDTH="280" HEIGHT="40" TEXT="%s\\0">\r\n<RUN>\r\n</RUN>\r\n</PAGE>\r\n' "$1" "$2"
}
for version in before after; do
    mkdir -p "$work/live-$version"
    printf 'Lektion.txt\r\n' >"$work/live-$version/Start.ini"
    echo "shot $version.png" >"$work/live-$version/actions"
done
live_page 15794160 "Vor dem Speichern" >"$work/live-before/Lektion.txt"
live_page 8454143 "Nach dem Speichern" >"$work/live-after/Lektion.txt"
for version in before after; do
    "$play" --out "$work" --actions "$work/live-$version/actions" "$work/live-$version" >/dev/null
done
live=$work/live
cp -r "$work/live-before" "$live"
start "$live" --watch "$live"
win=$(window_of)
same_picture "$win" "$work/before.png" "--watch: the lesson as it starts"
cp "$work/live-after/Lektion.txt" "$live/Lektion.txt"
same_picture "$win" "$work/after.png" "--watch: a saved script shows without pointer or key"
notes() {
    grep -c '^note ' "$live.err"
}
noted() {
    [ "$(notes)" = "$1" ]
}
screen_changed() {
    ! screen_is "$1" "$2"
}
: >"$live/Lektion.txt"
wait_until noted 1 && pass "--watch: an emptied script is reported" ||
    fail "--watch: emptied script: $(cat "$live.err")"
wait_until screen_changed "$win" "$work/after.png" &&
    pass "--watch: the error shows in the window" || fail "--watch: no error in the window"
cp "$work/live-after/Lektion.txt" "$live/Lektion.txt"
same_picture "$win" "$work/after.png" "--watch: the script back, the page comes back"
rm "$live/Lektion.txt"
wait_until noted 2 && pass "--watch: a deleted script is reported" ||
    fail "--watch: deleted script: $(cat "$live.err")"
cp "$work/live-after/Lektion.txt" "$live/Lektion.txt"
same_picture "$win" "$work/after.png" "--watch: the deleted script back, the page comes back"
grep -v '^note ' "$live.err" | grep -q . && fail "--watch: $(cat "$live.err")" ||
    pass "--watch: no message box, no other error"
kill -TERM "$kinetra_pid"
ends_with_status 0 "--watch: SIGTERM ends the program in order"

# --- the start-up messages ------------------------------------------------------------------
empty=$work/empty
mkdir -p "$empty"
start "$empty" "$empty"
ends_with_status 0 "without Start.ini the program ends"
grep -qx 'message Start.ini nicht gefunden!#Im Verzeichnis von Kinetra.exe muss die Start.ini Datei sein!' \
    "$empty.err" && pass "message: Start.ini missing" || fail "Start.ini missing: $(cat "$empty.err")"
noscript=$work/noscript
mkdir -p "$noscript"
printf 'Fehlt.txt\r\n' >"$noscript/Start.ini"
start "$noscript" "$noscript"
ends_with_status 0 "without the script the program ends"
grep -qx 'message Scriptdatei nicht gefunden! Überprüfen Sie in der Datei "Start.ini" den Pfad und Namen der Scriptdatei!' \
    "$noscript.err" && pass "message: script missing" || fail "script missing: $(cat "$noscript.err")"

# The same start-up message, to an English user.
KINETRA_LANG=en start "$empty" "$empty"
ends_with_status 0 "English: without Start.ini the program ends"
grep -qx 'message Start.ini not found!#The Start.ini file must be in the folder of Kinetra.exe!' \
    "$empty.err" && pass "English: message Start.ini missing" || fail "English: $(cat "$empty.err")"

# --- a hostile page in the window: costly drawing refused, a FIFO ahead, the program ends ---
hostile=$work/hostile
mkdir -p "$hostile"
printf 'Feind.txt\r\n' >"$hostile/Start.ini"
styles='    .fil0 {fill:#C02020}
    .str0 {stroke:#1F1A17;stroke-width:1}
'
# A page-high comb of 32,000 points: too costly to draw, refused as the picture's error.
{
    printf '<svg viewBox="0 0 32000 1000">\n%s<path class="fil0 str0" d="M0 0l' "$styles"
    for ((i = 1; i < 32000; i += 2)); do printf '1 1000 1 -1000 '; done
    printf 'z"/>\n'
} >"$hostile/kamm.svg"
# 1 pixel wide and 33 million high: only the column on the page is drawn.
{
    printf '<svg viewBox="0 0 10 33000000">\n%s<path class="fil0 str0" d="M0 0l' "$styles"
    for ((i = 1; i < 4000; i += 2)); do printf '10 8250 -10 8250 '; done
    printf 'z"/>\n'
} >"$hostile/lang.svg"
# The second page's picture is a FIFO: the look-ahead must not wait on it.
mkfifo "$hostile/rohr.jpg"
{
    printf '<PAGE ID="1">\r\n<FIRST>\r\n'
    printf '  <PAGESETTING WIDTH="800" HEIGHT="600" COLOR="16777215" WINSTYLE="fm_window" FULLSIZE="F">\r\n'
    printf '  <PICTURE ID="1" X="0" Y="0" WIDTH="800" HEIGHT="600" NAME="kamm.svg">\r\n'
    printf '  <PICTURE ID="2" X="400" Y="0" WIDTH="1" HEIGHT="33000000" NAME="lang.svg">\r\n'
    for id in $(seq 3 14); do
        printf '  <ANIMATION ID="%s" X="0" Y="0" WIDTH="4096" HEIGHT="4096" NAME="">\r\n' "$id"
    done
    printf '<RUN>\r\n</RUN>\r\n</PAGE>\r\n'
    printf '<PAGE ID="2">\r\n<FIRST>\r\n  <PICTURE ID="1" X="0" Y="0" WIDTH="80" HEIGHT="80" NAME="rohr.jpg">\r\n'
    printf '<RUN>\r\n</RUN>\r\n</PAGE>\r\n'
} >"$hostile/Feind.txt"
costly_path_shown() {
    grep -q 'kamm.svg.*SVG-Pfad zu aufwendig zu zeichnen' "$1"
}
start "$hostile" "$hostile"
win=$(window_of)
wait_until costly_path_shown "$hostile.err" && pass "hostile page: the costly path is its picture's error" ||
    fail "hostile page: $(cat "$hostile.err")"
alt_x "$win"
ends_with_status 0 "hostile page: Alt+X ends the program"
start "$hostile" "$hostile"
win=$(window_of)
wait_until costly_path_shown "$hostile.err"
kill -TERM "$kinetra_pid"
ends_with_status 0 "hostile page: SIGTERM ends the program"

echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]
