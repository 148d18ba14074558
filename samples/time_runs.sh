#!/usr/bin/env bash
# Times whole runs of the tool as the host starts it: on a small drawing (the bundled sample, a
# floor plan of about 200 entities), on an empty exchange file (start-up, the empty store and the
# answer "hd" alone) and, as the floor, a program that does nothing. Each exchange file is copied
# in before each run, in all three loops alike.
# Usage: samples/time_runs.sh EXECUTABLE [RUNS [RUNNER...]]   e.g. ... build/windows/t418.exe 20 wine
set -euo pipefail
exe=$1
runs=${2:-100}
shift $(($# < 2 ? $# : 2))
runner=("$@")
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/t418-time.XXXXXX")
trap 'rm -rf "$work"' EXIT
name=$(basename "$exe")
cp "$exe" "$work/$name"
cp "$here/drawing.txt" "$work/small.txt"
: >"$work/empty.txt"

floor=(true)
# Under a runner the floor starts a trivial program of the same system through it.
[ ${#runner[@]} -gt 0 ] && floor=("${runner[@]}" cmd /c exit)

# The three kinds of run alternate, so that the load of a shared machine spreads over all alike.
now() { date +%s%N; }
t_drawing=0 t_empty=0 t_floor=0
for ((i = 0; i < runs; ++i)); do
  cp "$work/small.txt" "$work/JWC_TEMP.TXT"
  t0=$(now)
  LC_ALL=C "${runner[@]}" "$work/$name" 30 1 >/dev/null 2>&1
  t1=$(now)
  t_drawing=$((t_drawing + t1 - t0))
  [ "$i" -eq 0 ] && lines=$(wc -l <"$work/JWC_TEMP.TXT")
  cp "$work/empty.txt" "$work/JWC_TEMP.TXT"
  t0=$(now)
  LC_ALL=C "${runner[@]}" "$work/$name" 30 1 >/dev/null 2>&1
  t1=$(now)
  t_empty=$((t_empty + t1 - t0))
  t0=$(now)
  "${floor[@]}" >/dev/null 2>&1
  t1=$(now)
  t_floor=$((t_floor + t1 - t0))
done
awk -v d=$t_drawing -v e=$t_empty -v z=$t_floor -v n="$runs" -v l="$lines" -v f="${floor[*]}" 'BEGIN {
  d /= n * 1e6; e /= n * 1e6; z /= n * 1e6
  printf "%d runs each, ms per run: sample drawing %.2f (answer %d lines), empty exchange file %.2f, %s %.2f\n", n, d, l, e, f, z
  printf "the drawing costs %.2f ms beyond an empty run and %.2f ms beyond %s\n", d - e, d - z, f }'
