#!/usr/bin/env bash
# Records made by kinetra-play playing a lesson with scripted right and wrong answers, read
# back by kinetra-report: its CSV must list exactly what was played, its notes must name the
# lines it skipped, its exit status must say whether every record was read; the page, the
# notes and the usage come in the user's language.
# Usage: report_test.sh KINETRA_PLAY KINETRA_REPORT
set -euo pipefail
play=$1
report_program=$2
here=$(cd "$(dirname "$0")" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# The checks of what the report says are made in English, whatever the machine's locale.
report() {
    KINETRA_LANG=en "$report_program" "$@"
}

# One run of the lesson (a fresh copy, its folder named "lesson") into RECORD, starting at TIME.
run() {
    rm -rf "$scratch/lesson"
    cp -r "$here/lesson" "$scratch/lesson"
    "$play" --seed 1 --out "$scratch/out" --actions "$here/actions" --record "$1" \
        --record-start "$2" "$scratch/lesson" >/dev/null
}

mkdir -p "$scratch/anna" "$scratch/ben"
# Two weeks of practice; the first week's file was kept when the record started afresh.
run "$scratch/anna/practice.1.jsonl" 2024-03-04T17:30:00+01:00
run "$scratch/anna/practice.jsonl" 2024-03-11T18:00:00+01:00
run "$scratch/ben/practice.jsonl" 2024-03-05T08:00:00-05:00

# A headless run without --record records nothing.
rm -rf "$scratch/lesson" && cp -r "$here/lesson" "$scratch/lesson"
"$play" --seed 1 --out "$scratch/out" --actions "$here/actions" "$scratch/lesson" >/dev/null
[ -z "$(find "$scratch/lesson" -name 'practice*')" ] || fail "a run without --record wrote a record"

# A record that cannot be written is lost with one message; the lesson plays on to its end.
rm -rf "$scratch/lesson" && cp -r "$here/lesson" "$scratch/lesson"
"$play" --seed 1 --out "$scratch/out" --actions "$here/actions" --record "$scratch/gone/p.jsonl" \
    "$scratch/lesson" >"$scratch/lost.log" || fail "a lost record failed the run"
[ "$(grep -c 'error Die Übungsaufzeichnung wird nicht weitergeführt: ' "$scratch/lost.log")" = 1 ] ||
    fail "not exactly one message for the lost record"
[ "$(grep -c 'midi 9' "$scratch/lost.log")" = "$(grep -c 'midi 9' <("$play" --seed 1 \
    --out "$scratch/out" --actions "$here/actions" "$scratch/lesson"))" ] ||
    fail "the lesson did not play as it does without a record"

# Every line carries the schema, the time with its UTC offset and the user.
while IFS= read -r line; do
    [[ $line =~ ^\{\"schema\":1,\"time\":\"2024-03-05T08:00:[0-9]{2}\.[0-9]{3}-05:00\",\"user\":\"[^\"]+\",\"lesson\":\"lesson\",\"event\":\" ]] ||
        fail "a record line without schema, time, user or lesson: $line"
done <"$scratch/ben/practice.jsonl"
grep -q '"event":"session_start".*"program":"kinetra-play ' "$scratch/ben/practice.jsonl" ||
    fail "no session start with the program's version"
grep -q '"event":"presented","box":40,"rdi":"Terz.rdi","line":2,"name":"KLEINE TERZ","mode":"midi","answer":3,"repetition":0,"transposition":0}' \
    "$scratch/ben/practice.jsonl" || fail "the presented exercise is not recorded as played"
tail -n 1 "$scratch/ben/practice.jsonl" | grep -q '"event":"session_end"' || fail "no session end"

# The figures of the report equal what was played.
report --out "$scratch/report.html" --csv "$scratch/anna.csv" "$scratch/anna/practice.jsonl" \
    2>"$scratch/notes" || fail "kinetra-report failed on a sound record"
diff -u "$here/expected.csv" <(tr -d "\r" <"$scratch/anna.csv") || fail "the CSV differs from what was played"
[ ! -s "$scratch/notes" ] || fail "notes for a sound record: $(cat "$scratch/notes")"
grep -q '2024-W10' "$scratch/report.html" && grep -q '2024-W11' "$scratch/report.html" ||
    fail "the page lacks a week"

# Two students on one page, Ben named by --name.
report --out "$scratch/two.html" --csv "$scratch/two.csv" "$scratch/anna/practice.jsonl" \
    --name Benjamin "$scratch/ben/practice.jsonl" || fail "two records"
[ "$(grep -c '^Benjamin,lesson,' "$scratch/two.csv")" = 5 ] || fail "Ben's answers are not his"
[ "$(grep -c '^anna,lesson,' "$scratch/two.csv")" = 10 ] || fail "Anna's answers are not hers"

# A foreign line and a cut last line are skipped with a note; the rest is read.
cp "$scratch/ben/practice.jsonl" "$scratch/ben/cut.jsonl"
sed -i '3i {"something":"else"}' "$scratch/ben/cut.jsonl"
printf '{"schema":1,"time":"2024-03-05T08:00:09.000-05:00","user":"b' >>"$scratch/ben/cut.jsonl"
lines=$(wc -l <"$scratch/ben/cut.jsonl")
report --out "$scratch/cut.html" --csv "$scratch/cut.csv" "$scratch/ben/cut.jsonl" \
    2>"$scratch/notes" || fail "a record with skipped lines is still a record"
grep -q "cut.jsonl:3: skipped: not a line of a practice record" "$scratch/notes" ||
    fail "no note on the foreign line: $(cat "$scratch/notes")"
grep -q "cut.jsonl:$((lines + 1)): skipped: the line was cut short" "$scratch/notes" ||
    fail "no note on the cut line: $(cat "$scratch/notes")"
[ "$(tail -n +2 "$scratch/cut.csv" | wc -l)" = 5 ] || fail "skipping lost good lines"

# Exit status: 1 for a record that cannot be opened or holds nothing readable, 2 for bad usage.
expect_status() {
    local want=$1
    shift
    local got=0
    report --out "$scratch/x.html" "$@" >/dev/null 2>&1 || got=$?
    [ "$got" = "$want" ] || fail "kinetra-report $* exited with $got, not $want"
}
printf 'not json\n' >"$scratch/foreign.jsonl"
expect_status 1 "$scratch/missing.jsonl"
expect_status 1 "$scratch/foreign.jsonl"
expect_status 1 "$scratch/ben/practice.jsonl" "$scratch/missing.jsonl"
expect_status 2
expect_status 2 --bogus "$scratch/ben/practice.jsonl"
expect_status 2 "$scratch/ben/practice.jsonl" --name
expect_status 0 "$scratch/ben/practice.jsonl"

# The language: KINETRA_LANG first, then the locale; the page's lang, its headings, its
# decimal mark and the notes follow it, the CSV's column names do not.
# in_language KINETRA_LANG|- LANG ARGUMENT...: kinetra-report under that setting (- for unset).
in_language() {
    local kinetra_lang=$1 lang=$2
    shift 2
    local setting=(-u KINETRA_LANG)
    [ "$kinetra_lang" = - ] || setting=("KINETRA_LANG=$kinetra_lang")
    env -u LC_ALL -u LC_MESSAGES -u LANGUAGE "${setting[@]}" LANG="$lang" "$report_program" "$@"
}
while read -r kinetra_lang lang want; do
    in_language "$kinetra_lang" "$lang" --out "$scratch/lang.html" --csv "$scratch/lang.csv" \
        "$scratch/ben/cut.jsonl" 2>"$scratch/notes" ||
        fail "KINETRA_LANG=$kinetra_lang LANG=$lang: the report failed"
    cmp -s <(head -n 1 "$scratch/lang.csv") <(head -n 1 "$scratch/cut.csv") ||
        fail "the CSV's column names changed with the language $want"
    if [ "$want" = de ]; then
        patterns=('<html lang="de">' '<h1>Übungsbericht</h1>' '<h2>Überblick</h2>' \
            '<th>Schüler</th>' '<h3>Lektion: lesson</h3>' 'Antworten Woche für Woche' \
            '<td class="n">[0-9]+,[0-9] s</td>' 'Verwechselte Antworten, die häufigsten zuerst')
        notes=('cut.jsonl:3: übersprungen: keine Zeile einer Übungsaufzeichnung \(kein "schema"\)' \
            'übersprungen: die Zeile ist abgeschnitten')
    else
        patterns=('<html lang="en">' '<h1>Practice report</h1>' '<h2>Overview</h2>' \
            '<th>Student</th>' '<h3>Lesson: lesson</h3>' 'Answers week by week' \
            '<td class="n">[0-9]+\.[0-9] s</td>' 'Confused answers, worst first')
        notes=('cut.jsonl:3: skipped: not a line of a practice record \(no "schema"\)' \
            'skipped: the line was cut short')
    fi
    for pattern in "${patterns[@]}"; do
        grep -Eq "$pattern" "$scratch/lang.html" ||
            fail "KINETRA_LANG=$kinetra_lang LANG=$lang: the page lacks $pattern"
    done
    for pattern in "${notes[@]}"; do
        grep -Eq "$pattern" "$scratch/notes" ||
            fail "KINETRA_LANG=$kinetra_lang LANG=$lang: no note $pattern: $(cat "$scratch/notes")"
    done
done <<'CASES'
de C.UTF-8 de
en de_DE.UTF-8 en
- de_DE.UTF-8 de
- en_GB.UTF-8 en
CASES

# The usage and the errors in German; a path outside Windows-1252 comes through whole.
in_language de C --help | grep -q '^Rückgabewert: 0, wenn die Seite geschrieben wurde' ||
    fail "--help is not German"
said=$(in_language de C --bogus "$scratch/ben/practice.jsonl" 2>&1 >/dev/null || true)
grep -qx 'kinetra-report: unbekannte Option --bogus' <<<"$said" ||
    fail "bad usage is not said in German: $said"
said=$(in_language de C --out "$scratch/x.html" "$scratch/Łukasz.jsonl" 2>&1 || true)
grep -qxF "kinetra-report: $scratch/Łukasz.jsonl kann nicht geöffnet werden" <<<"$said" ||
    fail "the note on a missing record is not German or lost the name: $said"

[ "$failures" = 0 ] && echo "report test passed"
exit $((failures > 0))
