#!/usr/bin/env bash
# Fails when a test of a ctest run was skipped for a reason the machine could have avoided: on a
# machine prepared by scripts/install-deps.sh test, python3, the locales, xdotool, wine and
# chromium are there, so a test that skips for want of them hides what it checks. A skip stays
# allowed only for a reason listed in tests/allowed-skips.txt (what the machine truly cannot give),
# and is printed as such.
#
# Usage: scripts/check-skips.sh JUNIT_XML   (the file `ctest --output-junit` wrote)
# Environment: T418_ALLOW_SKIPS=1 lists the skips without failing (a machine that cannot install
# what the tests need).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
junit=${1:?usage: check-skips.sh JUNIT_XML}
allowed=$root/tests/allowed-skips.txt
[ -f "$junit" ] || { echo "check-skips: $junit is missing (ctest --output-junit)" >&2; exit 1; }

# One line per skipped test: its name, a tab, its reason (the lines of its output that say why).
skips=$(awk '
  /<testcase / {
    name = $0; sub(/.*<testcase name="/, "", name); sub(/".*/, "", name)
    skipped = ($0 ~ /status="notrun"/); out = 0; reason = ""; after = 0
  }
  skipped && /<system-out>/ { out = 1 }
  skipped && out {
    line = $0; sub(/.*<system-out>/, "", line); sub(/<\/system-out>.*/, "", line)
    if (after) { reason = reason (reason ? " | " : "") line; after = 0 }
    if (line ~ /SKIP:/) reason = reason (reason ? " | " : "") line
    if (line ~ /: Skipped$/) after = 1
  }
  skipped && /<\/testcase>/ { print name "\t" (reason ? reason : "(no reason given)"); skipped = 0 }
' "$junit")

[ -n "$skips" ] || { echo "check-skips: no test was skipped"; exit 0; }
status=0
while IFS=$'\t' read -r name reason; do
  if grep -v '^#' "$allowed" | grep -v '^$' | grep -qEf - <<<"$reason"; then
    echo "check-skips: $name skipped, allowed: $reason"
  else
    echo "check-skips: $name skipped for a reason this machine should not have: $reason" >&2
    status=1
  fi
done <<<"$skips"
if [ $status -ne 0 ]; then
  if [ "${T418_ALLOW_SKIPS:-}" = 1 ]; then
    echo "check-skips: T418_ALLOW_SKIPS=1, not failing" >&2
    exit 0
  fi
  echo "check-skips: install what the skipped tests need (scripts/install-deps.sh test)," \
    "or set T418_ALLOW_SKIPS=1 where that is impossible" >&2
fi
exit $status
