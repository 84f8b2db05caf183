#!/usr/bin/env bash
# Printing through CUPS: a private cupsd (its own configuration, spool and socket; no system
# daemon is touched) with a queue on a file device as the default destination; the queue
# passes a PDF through unchanged (cupsd runs no program at all for a raw queue on a file). The real
# program prints a lesson page to it in an X server of our own; the job's output must be a
# PDF of one A4 page that shows the page kinetra-play prints.
# Usage: cups_print_test.sh KINETRA KINETRA_PLAY SOURCE_DIR
#
# Every wait is for what the step needs to see, bounded only by a patience against a hang.
set -u
set -m
kinetra=$1
play=$2
source_dir=$3
lessons=$source_dir/tests/lessons
patience=${KINETRA_E2E_PATIENCE:-120}

work=$(mktemp -d /tmp/kinetra-cups-XXXXXX)
# The queue's filters and backend may run as the lp user: the output folder is theirs too.
chmod 755 "$work"
cupsd_pid=
xvfb_pid=
kinetra_pid=
cleanup() {
    [ -n "$kinetra_pid" ] && kill "$kinetra_pid" 2>/dev/null
    [ -n "$cupsd_pid" ] && kill "$cupsd_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
pass() { echo "ok: $*"; }
wait_until() {
    local deadline=$((SECONDS + patience))
    until "$@"; do
        [ $SECONDS -ge $deadline ] && return 1
        sleep 0.05
    done
}

# --- the private print server --------------------------------------------------------------
conf=$work/conf
mkdir -p "$conf" "$work/spool" "$work/tmp" "$work/cache" "$work/state" "$work/log" "$work/out"
chmod 1777 "$work/tmp" "$work/out"
socket=$work/cups.sock
cat >"$conf/cupsd.conf" <<CONF
LogLevel warn
Listen $socket
Browsing No
WebInterface No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Location /admin>
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order allow,deny
    Allow all
  </Limit>
</Policy>
CONF
cat >"$conf/cups-files.conf" <<CONF
FileDevice Yes
ServerRoot $conf
RequestRoot $work/spool
TempDir $work/tmp
CacheDir $work/cache
StateDir $work/state
AccessLog $work/log/access_log
ErrorLog $work/log/error_log
PageLog $work/log/page_log
CONF
/usr/sbin/cupsd -f -c "$conf/cupsd.conf" -s "$conf/cups-files.conf" 2>"$work/cupsd.err" &
cupsd_pid=$!
export CUPS_SERVER=$socket
# No one's own printer settings may choose another destination.
export HOME=$work/home
unset PRINTER LPDEST KINETRA_PRINT_TO
mkdir -p "$HOME"
server_up() { lpstat -r >/dev/null 2>&1; }
if ! wait_until server_up; then
    echo "FAIL: cupsd did not start"; cat "$work/cupsd.err" "$work/log/error_log" 2>/dev/null
    exit 1
fi
output=$work/out/job.pdf
# A scheduler that already answers lpstat may still refuse a connection for a moment while it
# finishes starting (seen once in many runs on a busy machine); the queue is made again until
# it takes, which changes nothing once it exists.
make_queue() {
    lpadmin -p kinetra-test -E -v "file://$output" -P "$source_dir/tests/print/file-printer.ppd" \
        2>"$work/lpadmin.err" && lpadmin -d kinetra-test 2>>"$work/lpadmin.err"
}
wait_until make_queue ||
    { echo "FAIL: no queue"; cat "$work/lpadmin.err" "$work/log/error_log"; exit 1; }
[ "$(lpstat -d)" = "system default destination: kinetra-test" ] &&
    pass "a private default destination on a file" || fail "lpstat -d: $(lpstat -d 2>&1)"

# --- the page kinetra-play prints --------------------------------------------------------
expected=$work/expected
cp -r "$lessons/window" "$expected"
"$play" --out "$expected" --actions "$lessons/window/actions" "$expected" >/dev/null

# --- the program prints it through the server ---------------------------------------------
mkfifo "$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
display=
read -r -t "$patience" display <"$work/display"
[ -n "$display" ] || { echo "FAIL: Xvfb did not start"; exit 1; }
export DISPLAY=:$display KINETRA_MESSAGES=stderr SDL_AUDIODRIVER=dummy KINETRA_SCALE=1
export LSAN_OPTIONS=suppressions=$source_dir/tests/window/lsan.supp:print_suppressions=0

lesson=$work/lesson
cp -r "$lessons/window" "$lesson"
"$kinetra" "$lesson" 2>"$work/kinetra.err" &
kinetra_pid=$!
win=$(timeout "$patience" xdotool search --sync --onlyvisible --pid "$kinetra_pid" 2>/dev/null |
    head -1)
[ -n "$win" ] || { echo "FAIL: no window"; cat "$work/kinetra.err"; exit 1; }
# The button "Drucken" prints the page twice: two jobs.
xdotool mousemove --window "$win" 385 300 click 1
two_jobs_done() { [ "$(lpstat -W completed -o 2>/dev/null | grep -c .)" = 2 ]; }
wait_until two_jobs_done && pass "two jobs printed" ||
    fail "jobs: $(lpstat -W all -o 2>&1); $(tail -5 "$work/log/error_log" 2>/dev/null)"
timeout "$patience" xdotool windowfocus --sync "$win" keydown alt keydown x keyup x keyup alt
wait "$kinetra_pid"
status=$?
kinetra_pid=
[ $status -eq 0 ] && pass "the program ends normally" || fail "the program's status: $status"
grep -q . "$work/kinetra.err" && fail "messages: $(cat "$work/kinetra.err")" ||
    pass "no message, no error"

# --- the job's output -----------------------------------------------------------------------
info=$(pdfinfo "$output" 2>&1)
[[ $info == *"Pages:"*" 1"* && $info == *"Page size:"*"(A4)"* ]] &&
    pass "the job is a PDF of one A4 page" ||
    fail "pdfinfo: $info; $(tail -5 "$work/log/error_log" 2>/dev/null)"
pdftocairo -r 300 -png -singlefile "$output" "$work/job" 2>/dev/null
differing=$(compare -metric AE "$work/job.png" "$expected/print-1.png" null: 2>&1)
[ "$differing" = "0" ] && pass "the job's page is the printed page, pixel for pixel" ||
    fail "the job's page differs from the printed page in $differing pixels"

[ $failures -eq 0 ] && echo "CUPS print test passed" || echo "$failures failure(s)"
[ $failures -eq 0 ]
