#!/usr/bin/env bash
# Whole runs of the tool beside the floor program, on generated drawings of every entity kind.
#
# The floor (bench/floor.cpp, or FLOOR_SRC) reads a file, converts and rotates every number pair
# and writes it back, with no record semantics: the least work any rotation of the file must do.
# For each drawing size the programs (t418 on one thread, t418 with its default thread count, the
# floor, and where the machine has more than four processors t418 with its default thread count on
# four of them, by taskset) run in turn, RUNS times each, alternating, so that the load of a shared
# machine falls on all of them alike; the table gives the medians.
# Wall time is taken around each run; user and system time and the peak resident set come from
# GNU time. The answers of one thread and of the default are compared byte for byte.
#
# Usage: scripts/bench.sh [BUILD_DIR]   (BUILD_DIR defaults to build/release)
# Environment: RUNS (default 5), SIZES (default "10000 100000 1000000"), FLOOR_SRC, OUT_DIR
# (default build/bench: results.tsv, table.md, bench.png).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
build=${1:-build/release}
runs=${RUNS:-5}
sizes=${SIZES:-"10000 100000 1000000"}
floor_src=${FLOOR_SRC:-bench/floor.cpp}
out=${OUT_DIR:-build/bench}

die() {
  echo "bench: $*" >&2
  exit 1
}
[ -f "$floor_src" ] || die "the floor program $floor_src is missing (set FLOOR_SRC to its source)"
[ -x "$build/t418" ] || die "$build/t418 is missing: build the release preset first"
[ -x "$build/gen_drawing" ] || die "$build/gen_drawing is missing: build the release preset first"
[ -x /usr/bin/time ] || die "GNU time (/usr/bin/time) is missing: scripts/install-deps.sh bench"
command -v gnuplot >/dev/null || die "gnuplot is missing: scripts/install-deps.sh bench"

mkdir -p "$out"
out=$(cd "$out" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/t418-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT

${CXX:-g++} -std=c++20 -O2 -o "$work/floor" "$floor_src" || die "the floor did not build"
cp "$build/t418" "$work/t418"

now() { date +%s%N; }

# Four processors are a restriction only on a machine with more of them.
four=
[ "$(nproc)" -gt 4 ] && command -v taskset >/dev/null && taskset -c 0-3 true 2>/dev/null && four=1

# run NAME INPUT: one timed run; appends "name size wall user sys rss" to the raw log.
run() {
  local name=$1 input=$2 size=$3 t0 t1
  case "$name" in
    floor)
      t0=$(now)
      /usr/bin/time -f "%U %S %M" -o "$work/time" "$work/floor" "$input" "$work/floor_out.txt"
      t1=$(now)
      ;;
    t418_1 | t418_default | t418_4cpus)
      cp "$input" "$work/JWC_TEMP.TXT"
      local threads=() cpus=()
      [ "$name" = t418_1 ] && threads=(T418_THREADS=1)
      [ "$name" = t418_4cpus ] && cpus=(taskset -c 0-3)
      t0=$(now)
      (cd "$work" && env "${threads[@]}" LC_ALL=C /usr/bin/time -f "%U %S %M" -o "$work/time" \
        "${cpus[@]}" ./t418 30 1 </dev/null >/dev/null 2>&1)
      t1=$(now)
      cp "$work/JWC_TEMP.TXT" "$work/answer_$name.txt"
      ;;
  esac
  read -r user sys rss <"$work/time"
  echo "$name $size $(((t1 - t0) / 1000)) $user $sys $rss" >>"$work/raw"
}

: >"$work/raw"
for n in $sizes; do
  "$build/gen_drawing" "$n" "$work/in_$n.txt"
  bytes=$(stat -c %s "$work/in_$n.txt")
  echo "$n $bytes" >>"$work/sizes"
  echo "bench: $n entities, $bytes bytes, $runs runs of each program" >&2
  for ((i = 0; i < runs; ++i)); do
    # The order turns each round so that no program always follows the same one.
    case $((i % 3)) in
      0) order="t418_1 t418_default floor" ;;
      1) order="t418_default floor t418_1" ;;
      2) order="floor t418_1 t418_default" ;;
    esac
    [ -n "$four" ] && order="$order t418_4cpus"
    for p in $order; do run "$p" "$work/in_$n.txt" "$n"; done
  done
  cmp -s "$work/answer_t418_1.txt" "$work/answer_t418_default.txt" ||
    die "at $n entities the answer with one thread differs from the default one"
  [ -z "$four" ] || cmp -s "$work/answer_t418_1.txt" "$work/answer_t418_4cpus.txt" ||
    die "at $n entities the answer on four processors differs from the one of one thread"
  head -c 2 "$work/answer_t418_1.txt" | grep -q hd || die "at $n entities t418 gave no answer"
  rm -f "$work/in_$n.txt"
done

# Medians per program and size, then the table and the plot.
awk -v four="$four" '
  function median(key, k, n, i, j, t, a) {
    n = cnt[key]
    for (i = 1; i <= n; ++i) a[i] = v[key, i]
    for (i = 2; i <= n; ++i) { t = a[i]; for (j = i - 1; j >= 1 && a[j] > t; --j) a[j + 1] = a[j]; a[j + 1] = t }
    return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
  }
  FILENAME ~ /sizes$/ { bytes[$1] = $2; order[++ns] = $1; next }
  {
    k = $1 SUBSEP $2
    c = ++cnt[k, "w"]; cnt[k, "u"] = cnt[k, "s"] = cnt[k, "m"] = c
    v[k, "w", c] = $3 / 1e6; v[k, "u", c] = $4; v[k, "s", c] = $5; v[k, "m", c] = $6 / 1024
  }
  END {
    np = split(four ? "t418_1 t418_default t418_4cpus floor" : "t418_1 t418_default floor", progs, " ")
    label["t418_1"] = "t418, 1 thread"; label["t418_default"] = "t418, default threads"
    label["t418_4cpus"] = "t418, default threads on 4 processors"; label["floor"] = "floor"
    print "| entities | MB | program | wall s | user s | sys s | peak RSS MiB | RSS / file | entities/s | wall / floor |" > "table.md"
    print "|---:|---:|---|---:|---:|---:|---:|---:|---:|---:|" > "table.md"
    print "entities\tbytes\tprogram\twall\tuser\tsys\trss_mib" > "results.tsv"
    for (s = 1; s <= ns; ++s) {
      n = order[s]; mb = bytes[n] / 1e6
      fk = "floor" SUBSEP n
      fw = median(fk SUBSEP "w")
      for (p = 1; p <= np; ++p) {
        k = progs[p] SUBSEP n
        w = median(k SUBSEP "w"); u = median(k SUBSEP "u"); sy = median(k SUBSEP "s"); m = median(k SUBSEP "m")
        printf "| %d | %.1f | %s | %.3f | %.2f | %.2f | %.0f | %.2f | %.2fM | %.2fx |\n", n, mb, label[progs[p]], w, u, sy, m, m * 1048576 / bytes[n], n / w / 1e6, w / fw > "table.md"
        printf "%d\t%d\t%s\t%.4f\t%.2f\t%.2f\t%.1f\n", n, bytes[n], progs[p], w, u, sy, m > "results.tsv"
      }
    }
  }' "$work/sizes" "$work/raw"
mv table.md results.tsv "$out/"
cp "$work/raw" "$out/raw.txt"

for p in t418_1 t418_default t418_4cpus floor; do
  awk -v p=$p '$3 == p { print $1, $4 }' "$out/results.tsv" >"$work/plot_$p"
done
four_line=
[ -z "$four" ] || four_line="\"$work/plot_t418_4cpus\" with linespoints lw 2 title \"t418, 4 processors\","
gnuplot <<EOF
set terminal pngcairo size 800,500 noenhanced font ",10"
set output "$out/bench.png"
set title "Whole run on a generated drawing (medians of $runs runs, $(nproc) hardware threads)"
set xlabel "entities"
set ylabel "seconds (wall)"
set logscale xy
set format x "%.0s%c"
set key top left
set grid
plot "$work/plot_t418_1" with linespoints lw 2 title "t418, T418_THREADS=1", \
     "$work/plot_t418_default" with linespoints lw 2 title "t418, default threads", \
     $four_line \
     "$work/plot_floor" with linespoints lw 2 title "floor"
EOF

cat "$out/table.md"
echo "bench: table, results and plot in $out" >&2
