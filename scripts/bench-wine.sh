#!/usr/bin/env bash
# The Windows program under wine beside the native one, on one generated drawing: both run in turn,
# RUNS times each, with T418_THREADS=1 and with the default, in one wine prefix made once (making a
# fresh prefix takes wine several seconds, which would swamp the run), and an empty exchange file
# under wine gives wine's own start-up and shutdown. The medians, and the Windows run less wine's
# start-up, are printed. A wine program started after some seconds without one takes seconds
# longer (wine starts its own services again), so each round begins with an unmeasured wine run
# and the wine runs follow each other.
#
# Usage: scripts/bench-wine.sh [ENTITIES]   (default 1000000; needs build/release and build/windows)
# Environment: RUNS (default 5).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
n=${1:-1000000}
runs=${RUNS:-5}
exe=$root/build/windows/t418.exe
native=$root/build/release/t418
gen=$root/build/release/gen_drawing
for f in "$exe" "$native" "$gen"; do
  [ -x "$f" ] || { echo "bench-wine: $f is missing: build the release and windows presets" >&2; exit 1; }
done
command -v wine >/dev/null || { echo "bench-wine: wine is missing: scripts/install-deps.sh test" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/t418-bench-wine.XXXXXX")
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
export LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8
trap 'wineserver -k >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
# Separate folders: each build keeps its own run lock and window-position file.
mkdir -p "$work/win" "$work/native"
cp "$exe" "$work/win/t418.exe"
cp "$native" "$work/native/t418"
"$gen" "$n" "$work/in.txt"

cat >"$work/inner.sh" <<'EOF'
set -euo pipefail
cd "$1"
runs=$2
mkdir -p "$WINEPREFIX"
wineserver -p 600  # one server for every run, kept while idle
wineboot -i >/dev/null 2>&1 || true
now() { date +%s%N; }
for ((i = 0; i < runs; ++i)); do
  for what in wine_warm wine_1 wine_empty wine_default native_1 native_default; do
    case $what in
      wine_*) cd win ;;
      native_*) cd native ;;
    esac
    case $what in
      wine_empty | wine_warm) : >JWC_TEMP.TXT ;;
      *) cp ../in.txt JWC_TEMP.TXT ;;
    esac
    threads=()
    case $what in *_1) threads=(T418_THREADS=1) ;; esac
    t0=$(now)
    case $what in
      wine_*) env "${threads[@]}" wine ./t418.exe 30 1 >/dev/null 2>&1 || true ;;
      native_*) env -u DISPLAY "${threads[@]}" ./t418 30 1 >/dev/null 2>&1 || true ;;
    esac
    t1=$(now)
    [ "$what" = wine_warm ] || echo "$what $(((t1 - t0) / 1000))" >>../times
    case $what in wine_empty | wine_warm) ;; *) cp JWC_TEMP.TXT "../answer_$what" ;; esac
    cd ..
  done
done
for a in answer_wine_1 answer_wine_default answer_native_default; do
  cmp -s "$a" answer_native_1 || { echo "bench-wine: $a differs from answer_native_1" >&2; exit 1; }
done
EOF
xvfb-run -a -s "-screen 0 1024x768x24" bash ${BENCH_TRACE:+-x} "$work/inner.sh" "$work" "$runs" || { echo "bench-wine: the runs failed" >&2; exit 1; }

awk -v n="$n" -v runs="$runs" '
  { v[$1, ++c[$1]] = $2 / 1e6 }
  function median(k, i, j, t, m, a) {
    m = c[k]
    for (i = 1; i <= m; ++i) a[i] = v[k, i]
    for (i = 2; i <= m; ++i) { t = a[i]; for (j = i - 1; j >= 1 && a[j] > t; --j) a[j + 1] = a[j]; a[j + 1] = t }
    return m % 2 ? a[(m + 1) / 2] : (a[m / 2] + a[m / 2 + 1]) / 2
  }
  END {
    e = median("wine_empty")
    printf "%d entities, medians of %d runs (wall seconds); wine start-up and shutdown (empty file): %.3f\n", n, runs, e
    printf "| threads | native | wine | wine less start-up | ratio |\n|---|---:|---:|---:|---:|\n"
    split("1 default", t, " ")
    for (i = 1; i <= 2; ++i) {
      nat = median("native_" t[i]); w = median("wine_" t[i])
      printf "| %s | %.3f | %.3f | %.3f | %.2fx |\n", t[i], nat, w, w - e, (w - e) / nat
    }
  }' "$work/times"
