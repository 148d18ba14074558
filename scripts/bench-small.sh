#!/usr/bin/env bash
# The fixed cost of a run: t418 on an empty exchange file and on drawings of 100 and of 1,000
# entities of every kind, alternating, RUNS times each (200), the medians and their differences.
# What the 100-entity run adds over the empty one is the cost of a drawing at all: the tables'
# first blocks of 1,000 entries (the format's growth: 1.45 MB to zero when every kind is
# there), the code-page converter, the old file's removal. What the 1,000-entity run adds over the
# 100-entity one is the work that grows with the drawing; every table is still in its first block.
# What all three share (start-up, the lock, the flushes) is the run's own.
# Usage: scripts/bench-small.sh [BUILD_DIR]   (default build/release)
#   T418=PROGRAM[:PROGRAM...] measures other builds of the tool, all in the same rounds.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/release}
runs=${RUNS:-200}
tools=${T418:-$build/t418}
[ -x "$build/gen_drawing" ] || { echo "$build/gen_drawing is missing: build the release preset first" >&2; exit 1; }
work=$(mktemp -d "${TMPDIR:-/tmp}/t418-bench-small.XXXXXX")
trap 'rm -rf "$work"' EXIT
IFS=: read -r -a list <<<"$tools"
for i in "${!list[@]}"; do
  [ -x "${list[$i]}" ] || { echo "${list[$i]} is missing: build the release preset first" >&2; exit 1; }
  mkdir "$work/$i"
  cp "${list[$i]}" "$work/$i/t418"
done
: >"$work/empty.txt"
"$build/gen_drawing" 100 "$work/small.txt"
"$build/gen_drawing" 1000 "$work/thousand.txt"
python3 - "$work" "$runs" "${list[@]}" <<'PY'
import os, statistics, subprocess, sys, time
work, runs, names = sys.argv[1], int(sys.argv[2]), sys.argv[3:]
times = {(i, d): [] for i in range(len(names)) for d in ("empty", "small", "thousand")}
for _ in range(runs):
    for (i, d), t in times.items():
        folder = os.path.join(work, str(i))
        with open(os.path.join(work, d + ".txt"), "rb") as src, \
                open(os.path.join(folder, "JWC_TEMP.TXT"), "wb") as dst:
            dst.write(src.read())
        start = time.perf_counter()
        subprocess.run([os.path.join(folder, "t418"), "30", "1"], cwd=folder,
                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
        t.append(time.perf_counter() - start)
print(f"medians of {runs} runs each, alternating")
print("| program | empty file ms | 100 entities ms | 1,000 entities ms | 100 over empty ms |"
      " 1,000 over 100 ms |")
print("|---|---:|---:|---:|---:|---:|")
for i, name in enumerate(names):
    e, s, t = (statistics.median(times[(i, d)]) for d in ("empty", "small", "thousand"))
    print(f"| {name} | {e * 1e3:.3f} | {s * 1e3:.3f} | {t * 1e3:.3f} | {(s - e) * 1e3:.3f} |"
          f" {(t - s) * 1e3:.3f} |")
PY
