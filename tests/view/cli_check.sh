#!/usr/bin/env bash
# t418-view on the command line: the default output name, an explicit one, an answer of the tool
# ("hq") as input, and the exit status for a missing input and for bad usage.
# Usage: cli_check.sh T418_VIEW
set -uo pipefail
view=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/t418-view.XXXXXX")
trap 'rm -rf "$work"' EXIT
status=0
check() {
  if eval "$2"; then echo "ok   $1"; else echo "FAIL $1"; status=1; fi
}
printf 'lc2\r\n0 0 10 10\r\n' >"$work/JWC_TEMP.TXT"
printf 'hq\r\n' >"$work/answer.v1.txt"
mkdir "$work/dir.d"
printf '0 0 1 1\r\n' >"$work/dir.d/noext"

"$view" "$work/JWC_TEMP.TXT"
check "IN.TXT gives IN.svg" '[ -s "$work/JWC_TEMP.svg" ] && grep -q "<line" "$work/JWC_TEMP.svg"'
"$view" "$work/dir.d/noext"
check "a name without extension gets .svg appended" '[ -s "$work/dir.d/noext.svg" ]'
"$view" "$work/answer.v1.txt" "$work/out.svg"
check "an answer \"hq\" draws an empty picture at OUT" \
  '[ -s "$work/out.svg" ] && ! grep -q "<line" "$work/out.svg" && grep -q "</svg>" "$work/out.svg"'
"$view" "$work/missing.txt" "$work/missing.svg" 2>/dev/null
code=$?
check "a missing input exits 1 and writes nothing" '[ $code -eq 1 ] && [ ! -e "$work/missing.svg" ]'
"$view" "$work/JWC_TEMP.TXT" "$work/no/such/dir/x.svg" 2>/dev/null
code=$?
check "an output that cannot be written exits 1" '[ $code -eq 1 ]'
for args in "" "--bad $work/JWC_TEMP.TXT" "$work/a $work/b $work/c"; do
  # shellcheck disable=SC2086
  "$view" $args 2>/dev/null
  code=$?
  check "usage error exits 2 (args: ${args:-none})" '[ $code -eq 2 ]'
done
exit $status
