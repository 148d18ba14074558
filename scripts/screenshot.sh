#!/bin/sh
# Renders a page (an SVG picture or an HTML page) with headless Chromium into a PNG file.
# Usage: scripts/screenshot.sh PAGE PNG WIDTH HEIGHT
# The browser runs with a new empty profile, no network services and no GPU; the sandbox is left
# out only when running as root, where Chromium refuses to start with it. Its messages go to
# PNG.log, shown when it fails.
set -eu
page=$1 png=$2 width=$3 height=$4
browser=$(command -v chromium || command -v chromium-browser || true)
if [ -z "$browser" ]; then
  echo "screenshot: chromium is not installed (scripts/install-deps.sh test installs it)" >&2
  exit 3
fi
case $page in /*) ;; *) page=$(pwd)/$page ;; esac
case $png in /*) ;; *) png=$(pwd)/$png ;; esac
profile=$(mktemp -d "${TMPDIR:-/tmp}/t418-chromium.XXXXXX")
trap 'rm -rf "$profile"' EXIT
set -- --headless --disable-gpu --disable-quic --no-first-run --disable-background-networking \
  --disable-component-update --disable-sync --hide-scrollbars --user-data-dir="$profile" \
  --screenshot="$png" --window-size="$width,$height"
[ "$(id -u)" -eq 0 ] && set -- "$@" --no-sandbox
rm -f "$png"
if ! timeout 120 "$browser" "$@" "file://$page" >"$png.log" 2>&1 || [ ! -s "$png" ]; then
  cat "$png.log" >&2
  echo "screenshot: chromium did not write $png" >&2
  exit 1
fi
rm -f "$png.log"
