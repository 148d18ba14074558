#!/usr/bin/env bash
# Runs one case of cases.txt: copies the tool and the exchange file into a fresh folder, runs the
# tool there (from another working directory: it finds its files beside itself) and compares the
# exchange file it leaves with the expected answer byte for byte; the status must be 0, the window
# position must have been written and no temporary file may be left.
# Usage: run_example.sh EXECUTABLE CASE_NAME
# Environment: T418_RUNNER, a command put before the executable (such as "wine"); T418_UPDATE=1
# writes the answer into expected/ instead of comparing (review every such change).
set -euo pipefail
exe=$1
case_name=$2
here=$(cd "$(dirname "$0")" && pwd)

line=$(grep -v '^#' "$here/cases.txt" | awk -F'|' -v n="$case_name" '$1 == n' | head -n 1)
[ -n "$line" ] || { echo "no case $case_name" >&2; exit 2; }
IFS='|' read -r -a f <<<"$line"
input=${f[2]} expected=${f[3]}
# "answer.txt@1": the tool must end with status 1 (a refusal), its reason on stderr.
want_status=0
if [[ $expected == *@* ]]; then
  want_status=${expected#*@}
  expected=${expected%@*}
fi
args=("${f[@]:4}")

work=$(mktemp -d "${TMPDIR:-/tmp}/t418-example.XXXXXX")
trap 'rm -rf "$work"' EXIT
name=$(basename "$exe")
cp "$exe" "$work/$name"
cp "$here/fixtures/$input" "$work/JWC_TEMP.TXT"
runner=()
[ -n "${T418_RUNNER:-}" ] && read -r -a runner <<<"$T418_RUNNER"
status=0
(cd / && LC_ALL=${T418_LOCALE:-C} "${runner[@]}" "$work/$name" "${args[@]}") 2>"$work/stderr.txt" ||
  status=$?

if [ "${T418_UPDATE:-}" = 1 ]; then
  cp "$work/JWC_TEMP.TXT" "$here/expected/$expected"
fi
result=0
[ "$status" -eq "$want_status" ] || { echo "FAIL: status $status, not $want_status" >&2; result=1; }
if [ "$want_status" -ne 0 ] && [ -z "${T418_RUNNER:-}" ] &&
    ! grep -q 'JWC_TEMP.TXT holds "hq"' "$work/stderr.txt"; then
  echo "FAIL: no reason on stderr:" >&2
  cat "$work/stderr.txt" >&2
  result=1
fi
cat "$work/stderr.txt" >&2
if ! cmp -s "$work/JWC_TEMP.TXT" "$here/expected/$expected"; then
  echo "FAIL: answer differs from expected/$expected" >&2
  diff "$here/expected/$expected" "$work/JWC_TEMP.TXT" | head -n 40 >&2 || true
  result=1
fi
if ! printf '\xef\xbb\xbf50\r\n50\r\n' | cmp -s - "$work/${name%.exe}.dat"; then
  echo "FAIL: no window-position file 50/50" >&2
  result=1
fi
left=$(find "$work" -name '*.tmp')
[ -z "$left" ] || { echo "FAIL: temporary files left: $left" >&2; result=1; }
exit $result
