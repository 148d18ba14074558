#!/usr/bin/env bash
# The Escape check of escape_check.sh with the Windows executable under wine (the key read through
# the system's asynchronous key state), in a fresh wine prefix and the Japanese locale.
# Usage: escape_wine.sh T418_EXE   Exit 77: wine, xvfb-run, xdotool or the executable is missing.
set -euo pipefail
exe=$1
here=$(cd "$(dirname "$0")" && pwd)
command -v wine >/dev/null || { echo "SKIP: wine is needed" >&2; exit 77; }
[ -f "$exe" ] || { echo "SKIP: no Windows executable at $exe" >&2; exit 77; }
prefix=$(mktemp -d "${TMPDIR:-/tmp}/t418-wine-escape.XXXXXX")
trap 'WINEPREFIX="$prefix" wineserver -k >/dev/null 2>&1 || true; rm -rf "$prefix"' EXIT
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
export LANG=ja_JP.UTF-8 T418_LOCALE=ja_JP.UTF-8
bash "$here/escape_check.sh" "$exe" wine
