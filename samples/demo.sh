#!/bin/sh
# Runs the tool the way the host does: the executable and the exchange file in one folder, the
# angle and the layer-group switch on the command line, the answer left in the same file.
# Usage: samples/demo.sh T418_EXECUTABLE [ANGLE [SWITCH]]
set -eu
exe=$1
angle=${2:-30}
switch=${3:-1}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/t418-demo.XXXXXX")
trap 'rm -rf "$work"' EXIT
cp "$exe" "$work/t418"
cp "$here/drawing.txt" "$work/JWC_TEMP.TXT"
echo "== sample drawing: $(wc -l <"$work/JWC_TEMP.TXT") lines (CP932), turned by $angle degrees, switch $switch"
# The "C" locale: CP932 as the ANSI code page and "." as decimal separator.
(cd / && LC_ALL=C "$work/t418" "$angle" "$switch")
echo "== answer, first 40 lines (converted to UTF-8):"
head -n 40 "$work/JWC_TEMP.TXT" | iconv -f CP932 -t UTF-8 | tr -d '\r'
echo "== answer: $(wc -l <"$work/JWC_TEMP.TXT") lines; window position: $(tail -c +4 "$work/t418.dat" | tr '\r\n' '  ')"
