#!/usr/bin/env bash
# An exact property of the example tools: running a sequence of tools on an exchange file gives the
# same answer, byte for byte, as one reference run (for example scaling by 2 and then by 0.5 gives
# what scaling by 1 gives). Each run happens in a fresh folder, the answer of one being the
# exchange file of the next; every run must end with status 0.
# Usage: property_check.sh TOOL_DIR FIXTURE "TOOL ARG..." ... = "TOOL ARG..."
# Environment: T418_RUNNER, a command put before each executable (such as the wine runner).
set -euo pipefail
dir=$1 fixture=$2
shift 2
steps=()
while [ $# -gt 0 ] && [ "$1" != "=" ]; do steps+=("$1"); shift; done
[ "${1:-}" = "=" ] && [ $# -eq 2 ] || { echo "usage: property_check.sh DIR FIXTURE STEP... = REF" >&2; exit 2; }
reference=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/t418-property.XXXXXX")
trap 'rm -rf "$work"' EXIT
runner=()
[ -n "${T418_RUNNER:-}" ] && read -r -a runner <<<"$T418_RUNNER"
run() {  # run INPUT OUTPUT "TOOL ARG..."
  local words
  read -r -a words <<<"$3"
  local exe=$dir/${words[0]}
  [ -f "$exe" ] || exe=$exe.exe
  local here
  here=$(mktemp -d "$work/run.XXXXXX")
  cp "$exe" "$here/"
  cp "$1" "$here/JWC_TEMP.TXT"
  (cd / && LC_ALL=C "${runner[@]}" "$here/$(basename "$exe")" "${words[@]:1}") ||
    { echo "FAIL: $3 ended with status $?" >&2; exit 1; }
  cp "$here/JWC_TEMP.TXT" "$2"
}
cp "$fixture" "$work/in.txt"
for step in "${steps[@]}"; do
  run "$work/in.txt" "$work/out.txt" "$step"
  mv "$work/out.txt" "$work/in.txt"
done
run "$fixture" "$work/reference.txt" "$reference"
if ! cmp -s "$work/in.txt" "$work/reference.txt"; then
  echo "FAIL: ${steps[*]} differs from $reference" >&2
  diff "$work/reference.txt" "$work/in.txt" | head -n 20 >&2 || true
  exit 1
fi
echo "property: ${steps[*]} gives what $reference gives"
