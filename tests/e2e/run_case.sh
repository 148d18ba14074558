#!/usr/bin/env bash
# Runs one end-to-end case of cases.txt: copies the executable and the exchange file into a fresh
# folder, runs the tool there with the case's arguments (from another working directory, since the
# tool finds its files beside itself) and compares the exchange file and the window-position file
# it leaves behind byte for byte with the expected ones, and the exit status with the outcome.
# Usage: run_case.sh EXECUTABLE CASE_NAME
# Environment: T418_RUNNER, a command put before the executable (such as "wine"); T418_LOCALE, the
# locale the tool runs in (default C) and T418_LOCALE_DECIMAL, the decimal point that locale must
# have (so that a missing locale fails instead of quietly running in C); T418_UPDATE=1 writes the
# answer into expected/ instead of comparing (review every such change). Exit 77: skipped.
set -euo pipefail
exe=$1
case_name=$2
here=$(cd "$(dirname "$0")" && pwd)

line=$(grep -v '^#' "$here/cases.txt" | awk -F'|' -v n="$case_name" '$1 == n' | head -n 1)
[ -n "$line" ] || { echo "no case $case_name" >&2; exit 2; }
IFS='|' read -r -a f <<<"$line"
input=${f[1]} expected=${f[2]} dat_in=${f[3]} dat_expected=${f[4]}
args=("${f[@]:5}")

work=$(mktemp -d "${TMPDIR:-/tmp}/t418-e2e.XXXXXX")
trap 'rm -rf "$work"' EXIT
name=$(basename "$exe")
cp "$exe" "$work/$name"
dat="$work/${name%.*}.dat"
[ "$name" = "${name%.*}" ] && dat="$work/$name.dat"
[ "$dat_in" = - ] || cp "$here/dat/$dat_in" "$dat"

unreadable=
failing=
case "$input" in
  -) ;;
  unreadable:*)
    unreadable=1 failing=1
    cp "$here/fixtures/${input#unreadable:}" "$work/JWC_TEMP.TXT"
    ;;
  damaged:*) failing=1; cp "$here/fixtures/${input#damaged:}" "$work/JWC_TEMP.TXT" ;;
  *) cp "$here/fixtures/$input" "$work/JWC_TEMP.TXT" ;;
esac

if [ -n "${T418_LOCALE_DECIMAL:-}" ]; then
  point=$(LC_ALL=${T418_LOCALE:-C} locale decimal_point 2>/dev/null || true)
  if [ "$point" != "$T418_LOCALE_DECIMAL" ]; then
    echo "FAIL: locale ${T418_LOCALE:-C} gives decimal point '$point', not '$T418_LOCALE_DECIMAL'" >&2
    echo "(scripts/install-deps.sh test generates it)" >&2
    exit 1
  fi
fi

runner=()
[ -n "${T418_RUNNER:-}" ] && read -r -a runner <<<"$T418_RUNNER"
if [ -n "$unreadable" ]; then
  # A file the tool may write but not read. Root reads every file, so the tool then runs as an
  # unprivileged user.
  chmod 0222 "$work/JWC_TEMP.TXT"
  if [ "$(id -u)" -eq 0 ]; then
    if [ ${#runner[@]} -gt 0 ] || ! command -v setpriv >/dev/null; then
      echo "SKIP: unreadable file needs an unprivileged native run" >&2
      exit 77
    fi
    chmod 0777 "$work"
    runner=(setpriv --reuid=65534 --regid=65534 --clear-groups)
  fi
fi

# The status is 0 only when the answer is in place: an unreadable or damaged file is answered "hq"
# and fails.
run_status=0
(cd / && LC_ALL=${T418_LOCALE:-C} "${runner[@]}" "$work/$name" "${args[@]}") || run_status=$?

if [ "${T418_UPDATE:-}" = 1 ]; then
  cp "$work/JWC_TEMP.TXT" "$here/expected/$expected"
  [ -f "$here/dat/$dat_expected" ] || cp "$dat" "$here/dat/$dat_expected"
fi
status=0
if [ -n "$failing" ] && [ "$run_status" -eq 0 ]; then
  echo "FAIL: status 0 although the exchange file could not be read" >&2
  status=1
elif [ -z "$failing" ] && [ "$run_status" -ne 0 ]; then
  echo "FAIL: status $run_status although the answer is in place" >&2
  status=1
fi
if ! cmp -s "$work/JWC_TEMP.TXT" "$here/expected/$expected"; then
  echo "FAIL: answer differs from expected/$expected" >&2
  diff <(od -c "$here/expected/$expected") <(od -c "$work/JWC_TEMP.TXT") | head -n 40 >&2 || true
  status=1
fi
if ! cmp -s "$dat" "$here/dat/$dat_expected"; then
  echo "FAIL: window-position file differs from dat/$dat_expected" >&2
  od -c "$dat" >&2 || echo "(no window-position file)" >&2
  status=1
fi
exit $status
