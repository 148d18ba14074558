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
# The path an include names, as a path under src: a plain name or one starting with ./ or ../
# from the including file's folder (`from`, under src), any other from src itself; `.` and `..`
# parts are resolved. "outside" when it leaves src.
resolve() {
  local inc=$1 from=$2 part out=()
  case "$inc" in
    */*) [[ "$inc" == ./* || "$inc" == ../* ]] && inc="$from/$inc" ;;
    *) inc="$from/$inc" ;;
  esac
  IFS=/ read -r -a parts <<<"$inc"
  for part in "${parts[@]}"; do
    case "$part" in
      "" | .) ;;
      ..)
        [ ${#out[@]} -gt 0 ] || { echo outside; return; }
        unset 'out[${#out[@]}-1]'
        ;;
      *) out+=("$part") ;;
    esac
  done
  (IFS=/; echo "${out[*]}")
}
# The folder of a path under src: its first part, two for the platform's; empty for a file at the
# top of src.
folder_of() {
  case "$1" in
    platform/*/*) echo "${1%/*}" ;;
    */*) echo "${1%%/*}" ;;
    *) echo "" ;;
  esac
}
# The system's own headers: what only src/platform may include.
os_headers='(windows|winbase|winuser|wingdi|winsock2|ws2tcpip|shlobj|shellapi|objbase|commctrl|io|direct|process|tlhelp32|psapi|unistd|dlfcn|iconv|fcntl|pthread|sched|signal|spawn|dirent|poll|termios|semaphore|pwd|grp|netdb|(sys|linux|asm|arpa|netinet|X11|mach)/[A-Za-z0-9_/]+)\.h'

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
  # The including file's folder under src (examples are a folder of their own beside it).
  here=$(dirname "${f#src/}")
  [[ "$f" == examples/* ]] && here=examples/$(dirname "${f#examples/}")
  while IFS= read -r line; do
    inc=$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]+)".*/\1/' <<<"$line")
    path=$(resolve "$inc" "$here")
    if [ "$path" = outside ]; then
      fail "$f: includes $inc, outside the sources"
      continue
    fi
    if [ "$path" = platform/system/PosixHooks.h ] && [[ "$f" != *_posix.cpp ]]; then
      fail "$f: the POSIX test hooks belong to POSIX sources and tests only"
    fi
    dir=$(folder_of "$path")
    [ "$dir" = "$own" ] && continue
    if [ -z "${allowed[$dir]+set}" ]; then
      fail "$f: includes $inc ($path is in no folder of the layering)"
      continue
    fi
    [[ " ${allowed[$own]} " == *" $dir "* ]] || fail "$f: $own includes $inc ($dir is not below it)"
  done < <(grep -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$f")
  case "$own" in
    platform/*) ;;
    *)
      grep -niE "^[[:space:]]*#[[:space:]]*include[[:space:]]*<$os_headers>" "$f" |
        while IFS= read -r hit; do echo "layers: $f:$hit: operating-system header outside src/platform"; done |
        grep . && status=1
      ;;
  esac
done
[ "$status" -eq 0 ] && echo "layers: $(wc -w <<<"$files") files keep to the layering"
exit "$status"
