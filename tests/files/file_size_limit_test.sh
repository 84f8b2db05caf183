#!/usr/bin/env bash
# kinetra-play under a file-size limit: writing a variable file that is too large fails with
# the file layer's error and the program ends normally, instead of dying of SIGXFSZ with the
# old file replaced by half of the new one.
set -euo pipefail
play=$1
lesson=$(mktemp -d)
trap 'rm -rf "$lesson"' EXIT
value=$(head -c 3000 /dev/zero | tr '\0' 'x')
printf 's.txt\r\n' >"$lesson/Start.ini"
printf '<PAGE ID="1">\n<FIRST>\n<RAMBOX ID="1" FILE="vars.txt">\n<RUN>\n</RUN>\n' >"$lesson/s.txt"
printf '<VAR NAME="Long" TYPE="S" VALUE="%s" TEXT=""/>\r\n' "$value" >"$lesson/vars.txt"
before=$(cat "$lesson/vars.txt")

status=0
log=$(ulimit -f 2 && "$play" "$lesson" </dev/null) || status=$?
if [[ $status -ne 0 ]]; then
    echo "kinetra-play ended with status $status under the file-size limit" >&2
    exit 1
fi
if ! grep -q ' error Die Datei ".*vars.txt" kann nicht geschrieben werden' <<<"$log"; then
    echo "no write error in the log:" >&2
    echo "$log" >&2
    exit 1
fi
if [[ "$(cat "$lesson/vars.txt")" != "$before" ]]; then
    echo "the variable file changed" >&2
    exit 1
fi
if [[ -n "$(find "$lesson" -name '.kinetra-*')" ]]; then
    echo "a temporary file was left behind" >&2
    exit 1
fi
echo "ok"
