#!/usr/bin/env bash
# Runs a Windows program under wine: a fresh prefix in a temporary folder, a virtual X display,
# and the Japanese locale, from which wine takes the ANSI code page 932 of the host's systems.
# Usage: run-wine.sh PROGRAM.exe [ARGUMENT...]; exits with the program's exit code.
set -euo pipefail
prefix=$(mktemp -d "${TMPDIR:-/tmp}/t418-wine.XXXXXX")
trap 'WINEPREFIX="$prefix" wineserver -k >/dev/null 2>&1 || true; rm -rf "$prefix"' EXIT
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
export LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8
xvfb-run -a -s "-screen 0 1024x768x24" \
  sh -c 'wine "$@"; rc=$?; wineserver -w; exit $rc' wine "$@"
