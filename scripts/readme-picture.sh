#!/bin/sh
# Remakes docs/sample.png, the picture at the top of the README: the sample drawing before and after
# the demo's turn by 30 degrees, drawn by t418-view and rendered by headless Chromium.
# Usage: scripts/readme-picture.sh [BUILD_DIR]   (default build/release, after `scripts/run demo`)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/release}
"$root/samples/demo.sh" "$build/t418" 30 1 >/dev/null
mkdir -p "$root/docs"
"$root/scripts/screenshot.sh" "$build/demo/index.html" "$root/docs/sample.png" 1000 450
echo "readme-picture: $root/docs/sample.png"
