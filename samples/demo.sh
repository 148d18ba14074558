#!/bin/sh
# Runs the tool the way the host does: the executable and the exchange file in one folder, the
# angle and the layer-group switch on the command line, the answer left in the same file.
# When the viewer t418-view sits beside the executable, the drawing before and after is also drawn
# as before.svg and after.svg, with a page showing both side by side (index.html), in the folder
# "demo" beside the executable.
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

viewer=$(dirname "$exe")/t418-view
if [ -x "$viewer" ]; then
  pictures=$(cd "$(dirname "$exe")" && pwd)/demo
  mkdir -p "$pictures"
  # One square view about the origin for both, so the turn shows at one scale.
  "$viewer" --around-origin "$here/drawing.txt" "$pictures/before.svg"
  "$viewer" --around-origin "$work/JWC_TEMP.TXT" "$pictures/after.svg"
  cat >"$pictures/index.html" <<EOF
<!DOCTYPE html>
<html lang="en"><head><meta charset="utf-8"><title>t418: the sample drawing turned by $angle degrees</title>
<style>body{margin:0;font-family:sans-serif}main{display:flex;gap:8px;padding:8px}
figure{margin:0;flex:1;text-align:center}img{width:100%;border:1px solid #ccc}</style></head>
<body><main>
<figure><img src="before.svg" alt="the sample drawing"><figcaption>before</figcaption></figure>
<figure><img src="after.svg" alt="the answer"><figcaption>after: turned by $angle degrees (switch $switch)</figcaption></figure>
</main></body></html>
EOF
  echo "== pictures: $pictures/before.svg, $pictures/after.svg; both side by side: $pictures/index.html"
fi
