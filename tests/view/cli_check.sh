#!/usr/bin/env bash
# t418-view on the command line: the default output name, an explicit one, an answer of the tool
# ("hq") as input, the view options, the help, and the exit status for a missing input and for
# bad usage.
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
printf 'lc2\r\n-40 0 -30 5\r\n' >"$work/other.txt"
"$view" --origin --same-view-as "$work/other.txt" "$work/JWC_TEMP.TXT" "$work/shared.svg"
"$view" --same-view-as "$work/JWC_TEMP.TXT" "$work/other.txt" "$work/other.svg"
box() { sed -n 's/.*viewBox="\([^"]*\)".*/\1/p' "$1" | head -n 1; }
check "two drawings viewed with each other share one view box ($(box "$work/shared.svg"))" \
  '[ -n "$(box "$work/shared.svg")" ] && [ "$(box "$work/shared.svg")" = "$(box "$work/other.svg")" ]'
check "--origin draws the origin mark" 'grep -q "<g id=\"origin\">" "$work/shared.svg"'
"$view" --view -100,-50,100,50 "$work/JWC_TEMP.TXT" "$work/fixed.svg"
check "--view shows exactly the rectangle given" '[ "$(box "$work/fixed.svg")" = "-100 -50 200 100" ]'
"$view" --same-view-as "$work/missing.txt" "$work/JWC_TEMP.TXT" "$work/x.svg" 2>/dev/null
code=$?
check "a missing --same-view-as file exits 1" '[ $code -eq 1 ] && [ ! -e "$work/x.svg" ]'
help=$("$view" --help)
code=$?
check "--help exits 0 and says what is drawn and what is left out" \
  '[ $code -eq 0 ] && grep -q "^Drawn:" <<<"$help" && grep -q "^Left out: block insertions" <<<"$help"'
for args in "" "--bad $work/JWC_TEMP.TXT" "$work/a $work/b $work/c" "--view 1,2,3 $work/JWC_TEMP.TXT" \
  "--view 5,0,1,1 $work/JWC_TEMP.TXT" "--view 0,0,1,x $work/JWC_TEMP.TXT" "$work/JWC_TEMP.TXT --view"; do
  # shellcheck disable=SC2086
  "$view" $args 2>/dev/null
  code=$?
  check "usage error exits 2 (args: ${args:-none})" '[ $code -eq 2 ]'
done
exit $status
