#!/usr/bin/env bash
# The kinetra program in a real X server (Xvfb, started here on a free display), driven by
# xdotool and compared with kinetra-play's pictures of the same lesson.
# Usage: window_e2e_test.sh KINETRA KINETRA_PLAY SOURCE_DIR
set -u
# Job control: programs started in the background keep SIGINT, as from a terminal.
set -m
kinetra=$1
play=$2
source_dir=$3
lessons=$source_dir/tests/lessons

work=$(mktemp -d /tmp/kinetra-window-XXXXXX)
xvfb_pid=
kinetra_pid=
cleanup() {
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

# --- the command line, no display needed -----------------------------------------------
out=$("$kinetra" --help)
[ $? -eq 0 ] && [[ $out == *"usage: kinetra [LESSON_DIR]"* ]] && pass "--help" || fail "--help: $out"
out=$("$kinetra" --version)
[ $? -eq 0 ] && [[ $out =~ ^kinetra\ [0-9]+\.[0-9]+ ]] && pass "--version" || fail "--version: $out"
for args in "--bogus" "$work $work" "$work/missing"; do
    # shellcheck disable=SC2086
    "$kinetra" $args >/dev/null 2>&1
    status=$?
    [ $status -eq 2 ] && pass "bad usage '$args' exits 2" || fail "bad usage '$args' exits $status"
done
out=$(env -u DISPLAY -u WAYLAND_DISPLAY "$kinetra" "$lessons/window" 2>&1)
status=$?
[ $status -eq 1 ] && [[ $out == *"no display"* ]] && pass "no display: one line, status 1" ||
    fail "without a display: status $status, '$out'"

# --- a virtual X server of our own -------------------------------------------------------
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
if [ ! -s "$work/display" ]; then
    echo "FAIL: Xvfb did not start"; cat "$work/xvfb.log"; exit 1
fi
export DISPLAY=:$(head -1 "$work/display")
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

window_of() {
    timeout 20 xdotool search --sync --onlyvisible --pid "$kinetra_pid" 2>/dev/null | head -1
}

# ends_with_status WANTED WHAT: waits for the program to end by itself.
ends_with_status() {
    local status=
    for _ in $(seq 200); do
        if ! kill -0 "$kinetra_pid" 2>/dev/null; then
            wait "$kinetra_pid"
            status=$?
            break
        fi
        sleep 0.1
    done
    kinetra_pid=
    [ "$status" = "$1" ] && pass "$2 (status $status)" || fail "$2: status '${status:-still running}'"
}

# same_picture WINDOW PNG WHAT: the window's client area turns into PNG (pixel for pixel)
# within a few seconds.
same_picture() {
    local differing=
    for _ in $(seq 50); do
        import -window "$1" "png:$work/screen.png" 2>/dev/null
        differing=$(compare -metric AE "$work/screen.png" "$2" null: 2>&1)
        [ "$differing" = "0" ] && break
        sleep 0.1
    done
    if [ "$differing" = "0" ]; then
        pass "$3"
    else
        cp "$work/screen.png" "/tmp/kinetra-window-failed-$(basename "$2")"
        fail "$3: $differing pixels differ (screen kept in /tmp/kinetra-window-failed-$(basename "$2"))"
    fi
}

alt_x() {
    xdotool windowfocus --sync "$1" keydown alt keydown x keyup x keyup alt
}

# --- a lesson played in the window, compared with kinetra-play ----------------------------
expected=$(lesson window expected)
"$play" --out "$expected" "$expected" >/dev/null <<'ACTIONS'
shot page1.png
move 130 300
shot highlight.png
click 385 300
click 130 300
shot page2.png
ACTIONS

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
for _ in $(seq 100); do
    [ -f "$work/printed.pdf" ] && [[ $(pdfinfo "$work/printed.pdf" 2>/dev/null) == *"Pages:"*2* ]] &&
        break
    sleep 0.1
done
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

# --- printing without a printer -----------------------------------------------------------
dir=$(lesson window noprinter)
start "$dir" "$dir"
win=$(window_of)
xdotool mousemove --window "$win" 385 300 click 1
for _ in $(seq 100); do grep -q '^error ' "$dir.err" && break; sleep 0.1; done
grep -qx 'error Es ist kein Drucker verfügbar: kein Standarddrucker eingerichtet.' "$dir.err" &&
    pass "no printer: the printer's error is shown" || fail "no printer: $(cat "$dir.err")"
[ "$(grep -c . "$dir.err")" = 1 ] && pass "the rest of the run is abandoned" ||
    fail "more than one error: $(cat "$dir.err")"
xdotool mousemove --window "$win" 130 300 click 1
same_picture "$win" "$expected/page2.png" "the program goes on after the error"
kill -TERM "$kinetra_pid"
ends_with_status 0 "SIGTERM ends the program in order"
grep -q 'VALUE="2"' "$dir/Stand.txt" && pass "SIGTERM: variable file written" ||
    fail "SIGTERM: variable file $(cat "$dir/Stand.txt")"

# --- Start.ini beside the program, a resizable window, SIGINT ------------------------------
app=$(lesson pages app)
cp "$kinetra" "$app/kinetra"
"$play" --out "$app" "$app" >/dev/null <<'ACTIONS'
shot first.png
resize 600 450
shot resized.png
ACTIONS
kinetra=$app/kinetra start "$app"
win=$(window_of)
hints=$(xprop -id "$win" WM_NORMAL_HINTS)
[[ $hints != *"maximum size: 400 by 300"* ]] && pass "a sizeable border gives a resizable window" ||
    fail "sizeable hints: $hints"
same_picture "$win" "$app/first.png" "Start.ini beside the program"
xdotool windowsize "$win" 600 450
same_picture "$win" "$app/resized.png" "a resized window draws the page at its new scale"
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

echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]
