#!/bin/sh
# Runs the tool the way the host does: the executable and the exchange file in one folder, the
# angle and the layer-group switch on the command line, the answer left in the same file.
# When the viewer t418-view sits beside the executable, the drawing before and after is also drawn
# as before.svg and after.svg, in one view at one scale with the origin marked, and a page shows
# both side by side with the angle (index.html), in the folder "demo" beside the executable.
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
# The position file: a byte-order mark, then the window's left and top edges, one a line.
position=$(tail -c +4 "$work/t418.dat" | tr -d '\r' | paste -sd ' ' -)
echo "== answer: $(wc -l <"$work/JWC_TEMP.TXT") lines; window position: $position"

viewer=$(dirname "$exe")/t418-view
if [ -x "$viewer" ]; then
  pictures=$(cd "$(dirname "$exe")" && pwd)/demo
  mkdir -p "$pictures"
  # One view for both (the union of their extents), so that the turn shows at one scale about the
  # marked origin; the answer, which carries no drawing settings, is read with the drawing's
  # (scales and text sizes).
  for picture in before after; do
    if [ $picture = before ]; then in=$here/drawing.txt other=$work/JWC_TEMP.TXT; else
      in=$work/JWC_TEMP.TXT other=$here/drawing.txt; fi
    "$viewer" --origin --same-view-as "$other" --settings-of "$here/drawing.txt" "$in" \
      "$pictures/$picture.svg"
  done
  case $switch in
    1) which="all layer groups" ;;
    *) which="the current layer group" ;;
  esac
  cat >"$pictures/index.html" <<EOF
<!DOCTYPE html>
<html lang="en"><head><meta charset="utf-8"><title>t418: the sample drawing turned by $angle degrees</title>
<style>body{margin:0;font-family:sans-serif;font-size:15px}main{display:flex;gap:8px;padding:8px}
figure{margin:0;flex:1 1 0;min-width:0;text-align:center}img{width:100%;border:1px solid #ccc}
.o{color:#e00000;font-weight:bold}</style></head>
<body><main>
<figure><img src="before.svg" alt="the sample drawing"><figcaption>before: the drawing the CAD wrote
(<span class="o">&#x2295;</span> the origin)</figcaption></figure>
<figure><img src="after.svg" alt="the answer"><figcaption>after <b>t418 $angle $switch</b>: turned by
$angle&deg; about the origin, $which</figcaption></figure>
</main></body></html>
EOF
  echo "== pictures: $pictures/before.svg, $pictures/after.svg; both side by side: $pictures/index.html"
fi
