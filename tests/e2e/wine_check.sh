#!/usr/bin/env bash
# Runs every case of cases.txt with the Windows executable under wine, on a virtual X display, in
# a fresh wine prefix and a Japanese locale (so that the ANSI code page is 932, as on the host's
# machines): the answers must be byte for byte the expected ones, which the native tool meets too;
# so must those of the example t418-move built beside it.
# A few cases run once more without a display, where no window can be made.
# Usage: wine_check.sh T418_EXE   Exit 77: wine, xvfb-run or the executable is missing.
set -euo pipefail
exe=$1
here=$(cd "$(dirname "$0")" && pwd)
for tool in wine xvfb-run; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is needed" >&2; exit 77; }
done
[ -f "$exe" ] || { echo "SKIP: no Windows executable at $exe" >&2; exit 77; }

work=$(mktemp -d "${TMPDIR:-/tmp}/t418-wine.XXXXXX")
trap 'rm -rf "$work"' EXIT
export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
export T418_RUNNER=wine T418_LOCALE=ja_JP.UTF-8 LANG=ja_JP.UTF-8
# wine takes its code page from the C library's locale, which must exist: build it privately
# when the system has none.
if ! LC_ALL=ja_JP.UTF-8 locale charmap 2>/dev/null | grep -q UTF-8; then
  mkdir -p "$work/locale"
  localedef -i ja_JP -f UTF-8 "$work/locale/ja_JP.UTF-8" 2>/dev/null ||
    { echo "SKIP: cannot build the ja_JP.UTF-8 locale (package locales)" >&2; exit 77; }
  export LOCPATH="$work/locale"
fi

cases=$(grep -v '^#' "$here/cases.txt" | cut -d'|' -f1)
cat >"$work/all.sh" <<SCRIPT
set -u
LC_ALL=ja_JP.UTF-8 wineboot --init >/dev/null 2>&1
failed=0 passed=0 skipped=0
for c in $(echo $cases); do
  status=0
  bash "$here/run_case.sh" "$exe" "\$c" || status=\$?
  case \$status in
    0) passed=\$((passed + 1)) ;;
    77) skipped=\$((skipped + 1)); echo "skipped: \$c" ;;
    *) failed=\$((failed + 1)); echo "FAILED: \$c" ;;
  esac
done
# The example tool on the frame, built beside the executable, gives the same answers.
move="$(dirname "$exe")/examples/t418-move.exe"
if [ -f "\$move" ]; then
  for c in move_all move_digits move_current; do
    if bash "$here/../../examples/tests/run_example.sh" "\$move" "\$c"; then
      passed=\$((passed + 1))
    else
      failed=\$((failed + 1)); echo "FAILED: t418-move \$c"
    fi
  done
else
  skipped=\$((skipped + 1)); echo "skipped: no t418-move.exe beside the executable"
fi
# Without a display no window can be made: the run must still write the same answer, status 0.
for c in line_90 kinds_cp932 position_120 position_five_lines; do
  out=\$(env -u DISPLAY WINEDEBUG=err+winediag bash "$here/run_case.sh" "$exe" "\$c" 2>&1) && status=0 || status=\$?
  if [ \$status -eq 77 ]; then
    skipped=\$((skipped + 1)); echo "skipped without a display: \$c"
  elif [ \$status -ne 0 ]; then
    failed=\$((failed + 1)); echo "FAILED without a display: \$c"; echo "\$out"
  elif ! echo "\$out" | grep -q nodrv_CreateWindow; then
    failed=\$((failed + 1)); echo "FAILED: a window was made without a display, the case proves nothing: \$c"
  else
    passed=\$((passed + 1))
  fi
done
wineserver -k 2>/dev/null || true
echo "wine: \$passed passed, \$failed failed, \$skipped skipped"
[ \$failed -eq 0 ]
SCRIPT
xvfb-run -a bash "$work/all.sh"
