#!/usr/bin/env bash
# Holds the Escape key down on a virtual X display while the tool writes out a large drawing: the
# answer must then hold no entity and no "hd", only the closing layer-group and layer commands
# (the sample drawing leaves both unsuppressed).
# Usage: escape_check.sh EXECUTABLE [RUNNER...]   Exit 77: xvfb-run or xdotool is missing.
set -euo pipefail
exe=$1
shift
here=$(cd "$(dirname "$0")" && pwd)
if ! command -v xvfb-run >/dev/null || ! command -v xdotool >/dev/null; then
  echo "SKIP: xvfb-run and xdotool are needed" >&2
  exit 77
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/t418-escape.XXXXXX")
trap 'rm -rf "$work"' EXIT
name=$(basename "$exe")
cp "$exe" "$work/$name"
cp "$here/../../samples/drawing.txt" "$work/JWC_TEMP.TXT"

# Inside the display: press Escape, run the tool, release Escape. The X server lets go of the keys
# a client holds when it disconnects, so xdotool stays connected (sleeping) while the tool runs.
cat >"$work/held.sh" <<'SCRIPT'
set -eu
xdotool keydown Escape sleep 120 &
holder=$!
sleep 1
status=0
"$@" || status=$?
kill "$holder" 2>/dev/null || true
wait "$holder" 2>/dev/null || true
exit $status
SCRIPT
(cd / && LC_ALL=${T418_LOCALE:-C} xvfb-run -a bash "$work/held.sh" "$@" "$work/$name" 30 1)

answer=$(tr -d '\r' <"$work/JWC_TEMP.TXT")
echo "answer: $(echo "$answer" | head -n 5 | tr '\n' ' ')... ($(echo "$answer" | wc -l) lines)"
# The sample's current layer group and layer are 0; the output state after S_Init forces both.
if [ "$answer" != "$(printf "lg0\nly0")" ]; then
  echo "FAIL: the answer holds more than the closing commands" >&2
  exit 1
fi
