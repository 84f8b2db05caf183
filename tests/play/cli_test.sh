#!/usr/bin/env bash
# The kinetra-play command line: exit statuses and what it says on bad input.
set -u
play=$1
lesson=$2
fail=0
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
check "no lesson" 2 "LESSON_DIR is missing" -- "$play"
check "unknown option" 2 "unknown option --frobnicate" -- "$play" --frobnicate "$lesson"
check "bad screen" 2 "--screen wants WxH" -- "$play" --screen 12 "$lesson"
check "bad seed" 2 "--seed wants a whole number" -- "$play" --seed -3 "$lesson"
check "missing actions file" 2 "cannot read the actions file" -- "$play" --actions /nonexistent "$lesson"
check "bad button" 2 "action line 2: unknown button 'top'" -- \
    sh -c "printf 'wait 1\nclick 1 2 top\n' | '$play' '$lesson'"
check "bad resize" 2 "resize wants a size" -- sh -c "echo 'resize 0 10' | '$play' '$lesson'"
check "shot nowhere" 2 "cannot write the shot /nonexistent/a.png" -- \
    sh -c "echo 'shot /nonexistent/a.png' | '$play' '$lesson'"
check "bad wait" 2 "is not a number of milliseconds" -- sh -c "echo 'wait -1' | '$play' '$lesson'"
check "bad key" 2 "unknown key" -- sh -c "echo 'key alt+nokey' | '$play' '$lesson'"
check "help" 0 "" -- "$play" --help

# A good run: the actions are all validated before anything runs, the log ends with close.
out=$(printf '# comment\n\nwait 10\nkey alt+x\n' | "$play" --seed 1 "$lesson")
status=$?
if [ $status != 0 ] || [ "$(tail -n 1 <<<"$out")" != "10 close" ]; then
    echo "FAIL good run: status $status, log: $out"
    fail=1
fi
exit $fail
