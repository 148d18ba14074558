#!/usr/bin/env bash
# Checks the layering of the sources: every folder includes only itself and the folders below it,
# so no folder includes one above it or one that includes it back. Usage: check-layers.sh [ROOT]
# (the repository root, default: this script's). Prints each violation; exit 1 when there is one.
#
# Bottom to top:
#   unicode          the UTF-8 codec: nothing of ours
#   platform/system  operating-system services: unicode
#   util             helpers: system, unicode
#   exchange         the store and the exchange format: util, system, unicode
#   platform/window  the main form: system, unicode
#   frame            the run frame: all of the above
#   app, examples    the tools: all of the above
#   view             the viewer: the library without the window
# Also: operating-system headers only in src/platform, and the POSIX test hooks only in POSIX
# sources (*_posix.cpp) and tests.
set -uo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root" || exit 2

lib="unicode platform/system util exchange"
declare -A allowed=(
  [unicode]=""
  [platform/system]="unicode"
  [util]="unicode platform/system"
  [exchange]="unicode platform/system util"
  [platform/window]="unicode platform/system"
  [frame]="$lib platform/window"
  [app]="$lib platform/window frame"
  [examples]="$lib platform/window frame"
  [view]="$lib"
)
# The folder an include line names: its first path part, two for the platform's.
folder_of() {
  case "$1" in
    platform/*/*) echo "${1%/*}" ;;
    */*) echo "${1%%/*}" ;;
    *) echo "" ;;
  esac
}

status=0
fail() {
  echo "layers: $*"
  status=1
}

files=$( (find src -type f \( -name '*.h' -o -name '*.cpp' \); [ -d examples ] && find examples -type f \( -name '*.h' -o -name '*.cpp' \)) | sort)
for f in $files; do
  case "$f" in
    examples/*) own=examples ;;
    src/platform/*/*) own=${f#src/}; own=${own%/*} ;;
    src/*/*) own=${f#src/}; own=${own%%/*} ;;
    *) fail "$f: outside every folder"; continue ;;
  esac
  if [ -z "${allowed[$own]+set}" ]; then
    fail "$f: folder $own has no place in the layering (scripts/check-layers.sh)"
    continue
  fi
  while IFS= read -r line; do
    inc=$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]+)".*/\1/' <<<"$line")
    if [ "$inc" = platform/system/PosixHooks.h ] && [[ "$f" != *_posix.cpp ]]; then
      fail "$f: the POSIX test hooks belong to POSIX sources and tests only"
    fi
    dir=$(folder_of "$inc")
    [ -z "$dir" ] && continue  # beside the file
    [ "$dir" = "$own" ] && continue
    [[ " ${allowed[$own]} " == *" $dir "* ]] || fail "$f: $own includes $inc ($dir is not below it)"
  done < <(grep -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$f")
  case "$own" in
    platform/*) ;;
    *)
      grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*<(windows|unistd|dlfcn|iconv|fcntl|sys/[a-z]+)\.h>' "$f" |
        while IFS= read -r hit; do echo "layers: $f:$hit: operating-system header outside src/platform"; done |
        grep . && status=1
      ;;
  esac
done
[ "$status" -eq 0 ] && echo "layers: $(wc -w <<<"$files") files keep to the layering"
exit "$status"
