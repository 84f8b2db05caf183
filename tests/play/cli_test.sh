#!/usr/bin/env bash
# The kinetra-play command line: exit statuses and what it says on bad input.
set -u
play=$1
lesson=$2
fail=0
work=$(mktemp -d /tmp/kinetra-cli-XXXXXX)
trap 'rm -rf "$work"' EXIT

check() {  # check NAME EXPECTED_STATUS EXPECTED_STDERR_PART -- command...
    local name=$1 want=$2 part=$3
    shift 4
    local err status
    err=$("$@" 2>&1 >/dev/null </dev/null)
    status=$?
    if [ "$status" != "$want" ] || ! grep -qF -- "$part" <<<"$err"; then
        echo "FAIL $name: status $status (want $want), stderr: $err"
        fail=1
    fi
}
# Bad usage and bad action lines: status 2.
check "no lesson" 2 "LESSON_DIR is missing" -- "$play"
check "unknown option" 2 "unknown option --frobnicate" -- "$play" --frobnicate "$lesson"
check "bad screen" 2 "--screen wants WxH" -- "$play" --screen 12 "$lesson"
check "bad seed" 2 "--seed wants a whole number" -- "$play" --seed -3 "$lesson"
check "missing actions file" 2 "cannot read the actions file" -- "$play" --actions /nonexistent "$lesson"
check "bad button" 2 "action line 2: unknown button 'top'" -- \
    sh -c "printf 'wait 1\nclick 1 2 top\n' | '$play' '$lesson'"
check "bad resize" 2 "resize wants a size" -- sh -c "echo 'resize 0 10' | '$play' '$lesson'"
check "bad wait" 2 "is not a number of milliseconds" -- sh -c "echo 'wait -1' | '$play' '$lesson'"
check "bad key" 2 "unknown key" -- sh -c "echo 'key alt+nokey' | '$play' '$lesson'"
check "bad action" 2 "action line 1: unknown action 'jump'" -- sh -c "echo 'jump' | '$play' '$lesson'"
# The run itself fails: status 1.
check "shot nowhere" 1 "cannot write the shot /nonexistent/a.png" -- \
    sh -c "echo 'shot /nonexistent/a.png' | '$play' --out '$work' '$lesson'"
check "wav nowhere" 1 "/nonexistent/a.wav" -- "$play" --wav /nonexistent/a.wav "$lesson"
check "out folder impossible" 1 "cannot create the folder /proc/kinetra" -- \
    "$play" --out /proc/kinetra "$lesson"
check "help" 0 "" -- "$play" --help

# --help names every action.
usage=$("$play" --help)
for action in "wait MS" "move X Y" "down X Y" "up X Y" "click X Y" "key KEY" "resize W H" \
    "shot FILE"; do
    grep -qF -- "$action" <<<"$usage" || { echo "FAIL --help does not list '$action'"; fail=1; }
done

# A good run: the actions are all validated before anything runs, the log ends with close.
out=$(printf '# comment\n\nwait 10\nkey alt+x\n' | "$play" --seed 1 "$lesson")
status=$?
if [ $status != 0 ] || [ "$(tail -n 1 <<<"$out")" != "10 close" ]; then
    echo "FAIL good run: status $status, log: $out"
    fail=1
fi

# --out is made when it is missing, with the folders above it.
echo 'shot a.png' | "$play" --seed 1 --out "$work/new/deeper" "$lesson" >/dev/null
status=$?
if [ $status != 0 ] || [ ! -s "$work/new/deeper/a.png" ]; then
    echo "FAIL missing --out: status $status, files: $(ls -R "$work")"
    fail=1
fi

# A window 0 pixels wide: its shot is skipped with a note, the actions go on.
mkdir -p "$work/narrow"
printf 'Schmal.txt\r\n' >"$work/narrow/Start.ini"
cat >"$work/narrow/Schmal.txt" <<'SCRIPT'
<PAGE ID="1">
<FIRST>
<PAGESETTING WIDTH="0" HEIGHT="300" WINSTYLE="fm_frame" FULLSIZE="F">
<RUN>
</RUN>
</PAGE>
SCRIPT
out=$(printf 'shot narrow.png\nwait 20\nshot again.png\nwait 30\n' |
    "$play" --seed 1 --out "$work/narrow-out" "$work/narrow" 2>"$work/narrow.err")
status=$?
if [ $status != 0 ] || [ "$(tail -n 1 <<<"$out")" != "50 close" ] ||
    [ "$(grep -c 'skipped: the window is 0 x 300 pixels' "$work/narrow.err")" != 2 ] ||
    [ -e "$work/narrow-out/narrow.png" ]; then
    echo "FAIL zero-width window: status $status, log: $out, stderr: $(cat "$work/narrow.err")"
    fail=1
fi
exit $fail
