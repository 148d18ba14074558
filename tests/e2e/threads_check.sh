#!/usr/bin/env bash
# The answer and the exit status do not depend on the number of threads: the tool run with T418_THREADS=1, 3 and
# its default on every fixture, on the sample drawing, on the CP932 and UTF-8 fixtures repeated
# into files of many chunks (non-ASCII lines among them) and, when the generator is built, on a
# generated drawing of 200,000 entities; the answers are compared byte for byte.
# Usage: threads_check.sh EXECUTABLE [GEN_DRAWING]
set -euo pipefail
exe=$1
gen=${2:-}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/t418-threads.XXXXXX")
trap 'rm -rf "$work"' EXIT
cp "$exe" "$work/t418"

inputs=("$here"/fixtures/*.txt "$here/../../samples/drawing.txt")
repeat() {  # repeat FILE TIMES OUT [SKIP_BYTES]
  local skip=${4:-0}
  : >"$3"
  [ "$skip" -gt 0 ] && head -c "$skip" "$1" >"$3"
  for ((i = 0; i < $2; ++i)); do tail -c +$((skip + 1)) "$1" >>"$3"; done
}
repeat "$here/fixtures/kinds_cp932.txt" 3000 "$work/big_cp932.txt"
repeat "$here/fixtures/kinds_utf8.txt" 3000 "$work/big_utf8.txt" 3
inputs+=("$work/big_cp932.txt" "$work/big_utf8.txt")
if [ -n "$gen" ]; then
  "$gen" 200000 "$work/gen.txt"
  inputs+=("$work/gen.txt")
fi

status=0
for input in "${inputs[@]}"; do
  for threads in 1 3 default; do
    cp "$input" "$work/JWC_TEMP.TXT"
    rc=0
    if [ "$threads" = default ]; then
      (cd / && env -u T418_THREADS LC_ALL=C "$work/t418" 30 1 2>/dev/null) || rc=$?
    else
      (cd / && T418_THREADS=$threads LC_ALL=C "$work/t418" 30 1 2>/dev/null) || rc=$?
    fi
    mv "$work/JWC_TEMP.TXT" "$work/answer_$threads"
    echo "$rc" >"$work/status_$threads"
  done
  for threads in 3 default; do
    if ! cmp -s "$work/answer_1" "$work/answer_$threads" ||
      ! cmp -s "$work/status_1" "$work/status_$threads"; then
      echo "FAIL: $(basename "$input"): the answer or exit status with $threads threads differs" \
        "from one thread" >&2
      status=1
    fi
  done
  echo "$(basename "$input"): $(wc -c <"$work/answer_1") bytes, exit status $(cat "$work/status_1")," \
    "the same on 1, 3 and default threads"
done
exit $status
