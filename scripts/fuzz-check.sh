#!/usr/bin/env bash
# Runs every fuzz target of the `fuzz` preset for a bounded time on its committed corpus and its
# regression inputs, and fails on the first fault. New inputs go to a temporary folder, so the
# committed corpus is never changed; a failing input is kept there and its path printed.
# Usage: fuzz-check.sh [SECONDS]   (default 25 per target)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-25}
work=$(mktemp -d "${TMPDIR:-/tmp}/t418-fuzz.XXXXXX")
status=0
for name in read run number image append; do
  exe=build/fuzz/fuzz/${name}_fuzz
  [ -x "$exe" ] || { echo "fuzz-check: $exe is not built (cmake --preset fuzz)" >&2; exit 1; }
  dirs=(fuzz/corpus/$name)
  [ -d fuzz/regressions/$name ] && dirs+=(fuzz/regressions/$name)
  mkdir -p "$work/$name"
  log="$work/$name.log"
  if "$exe" -max_total_time="$seconds" -timeout=25 -rss_limit_mb=2560 -print_final_stats=1 \
    -artifact_prefix="$work/$name-" "$work/$name" "${dirs[@]}" >"$log" 2>&1; then
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || true)
    last=$(tr '\r' '\n' <"$log" | grep -E '^#[0-9]+' | tail -n 1 | grep -oE 'cov: [0-9]+ ft: [0-9]+' || true)
    echo "fuzz $name: ${runs:-?} executions in ${seconds} s, ${last:-no coverage line}"
    # The targets that run on worker threads say how many inputs reached them; none on a path is
    # a fault of the target (its options no longer put small inputs on the threads).
    if threads=$(grep -E "^${name}_fuzz: .* on worker threads" "$log"); then
      echo "$threads"
      if grep -qE '(read|walked|formatted) 0\b' <<<"$threads"; then
        echo "fuzz $name: FAILED, a threaded path was never taken" >&2
        status=1
      fi
    fi
  else
    echo "fuzz $name: FAILED (log and input kept in $work)" >&2
    grep -E 'ERROR|SUMMARY|Test unit written' "$log" >&2 || tail -n 30 "$log" >&2
    status=1
  fi
done
[ $status -ne 0 ] || rm -rf "$work"
exit $status
