#!/usr/bin/env bash
# The Windows executable under wine, ended by faults: no dialog and no debugger ever, the process
# gone within seconds, the exchange file as it was or the complete answer.
#   1. A deliberate fault at the start (T418_TEST_FAULT: an access violation, a stack overflow,
#      abort, an exception nothing catches): a non-zero status, the drawing unchanged.
#   2. Another program cuts the exchange file short while the tool reads it, 20 times at moments
#      spread over the read: either the tool read it all before the cut (status 0, the complete
#      answer of the whole drawing), or the cut came before the tool opened it (status 0, the
#      answer of the cut drawing), or the read met the cut (not 0, the file as the cut left it);
#      a cut that comes after the answer is in place cuts the answer, status 0.
#   3. A FIFO named JWC_TEMP.TXT: wine cannot replace it, so it stays a FIFO, with status 1.
# A debugger is seen as a winedbg process; a dialog as a visible window on the virtual display
# after the run has ended.
# Usage: wine_faults.sh T418_EXE GEN_DRAWING   Exit 77: wine, xvfb-run, xdotool or a program is
# missing.
set -euo pipefail
exe=$(readlink -f "$1")
gen=${2:-}
here=$(cd "$(dirname "$0")" && pwd)
for tool in wine xvfb-run xdotool; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is needed" >&2; exit 77; }
done
[ -f "$exe" ] || { echo "SKIP: no Windows executable at $exe" >&2; exit 77; }
[ -n "$gen" ] && [ -x "$gen" ] || { echo "SKIP: no drawing generator (the benchmarks' gen_drawing)" >&2; exit 77; }

work=$(mktemp -d "${TMPDIR:-/tmp}/t418-wine-faults.XXXXXX")
trap 'WINEPREFIX="$work/prefix" wineserver -k >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
mkdir "$work/tool"
cp "$exe" "$work/tool/t418.exe"
"$gen" 1000000 "$work/big.txt" >/dev/null
head -c 1000000 "$work/big.txt" >"$work/cut.txt"

cat >"$work/all.sh" <<'SCRIPT'
set -u
fixtures=$1 work=$2
tool=$work/tool exchange=$work/tool/JWC_TEMP.TXT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
wineboot --init >/dev/null 2>&1
wine cmd /c exit 0 >/dev/null 2>&1  # the wine server stays up between the runs below

# After a run: no debugger, no window left, else both are ended (they are this prefix's).
no_dialog() {  # WHAT
  local debuggers windows
  debuggers=$(ps -eo args | grep -c '[w]inedbg' || true)
  windows=$(xdotool search --onlyvisible --name . 2>/dev/null | wc -l)
  if [ "$debuggers" -ne 0 ] || [ "$windows" -ne 0 ]; then
    fail "$1: $debuggers debugger processes, $windows windows after the run"
    wineserver -k 2>/dev/null; sleep 1
    wine cmd /c exit 0 >/dev/null 2>&1
  fi
}

# run SECONDS ARGS...: the tool, timed; sets status and took (seconds, to the hundredth).
run() {
  local limit=$1 start end
  shift
  start=$(date +%s%N)
  status=0
  timeout "$limit" wine "$tool/t418.exe" "$@" >/dev/null 2>"$work/stderr" || status=$?
  end=$(date +%s%N)
  took=$(( (end - start) / 10000000 ))
  took=$((took / 100)).$(printf %02d $((took % 100)))
}

# 1. Deliberate faults.
for fault in segv stack abort throw; do
  cp "$fixtures/line.txt" "$exchange"
  T418_TEST_FAULT=$fault run 20 90
  echo "fault $fault: status $status after $took s"
  [ "$status" -ne 0 ] && [ "$status" -ne 124 ] || fail "fault $fault: status $status"
  cmp -s "$exchange" "$fixtures/line.txt" || fail "fault $fault: the drawing changed"
  no_dialog "fault $fault"
done

# 2. The exchange file cut short during the read. The two answers first, uninterrupted.
for drawing in big cut; do
  cp "$work/$drawing.txt" "$exchange"
  run 60 30
  [ "$status" -eq 0 ] || { fail "the uninterrupted run on $drawing.txt: status $status"; exit 1; }
  mv "$exchange" "$work/$drawing.answer"
done
head -c 1000000 "$work/big.answer" >"$work/answer.cut"
met=0 before=0 after=0 late=0
for i in $(seq 20); do
  cp "$work/big.txt" "$exchange"
  delay=$(printf "0.%02d" $((i * 3)))  # 0.03 s to 0.60 s after the start
  start=$(date +%s%N)
  timeout 20 wine "$tool/t418.exe" 30 >/dev/null 2>&1 &
  pid=$!
  sleep "$delay"
  truncate -s 1000000 "$exchange"
  status=0
  wait "$pid" || status=$?
  took=$(( ($(date +%s%N) - start) / 1000000 ))
  if [ "$status" -ne 0 ] && [ "$status" -ne 124 ] && cmp -s "$exchange" "$work/cut.txt"; then
    outcome="the read met the cut: the file as the cut left it"; met=$((met + 1))
  elif [ "$status" -eq 0 ] && cmp -s "$exchange" "$work/big.answer"; then
    outcome="read before the cut: the complete answer"; after=$((after + 1))
  elif [ "$status" -eq 0 ] && cmp -s "$exchange" "$work/cut.answer"; then
    outcome="cut before the read: the answer of the cut drawing"; before=$((before + 1))
  elif [ "$status" -eq 0 ] && cmp -s "$exchange" "$work/answer.cut"; then
    outcome="cut after the answer was in place: the answer cut"; late=$((late + 1))
  else
    outcome="WRONG: $(stat -c %s "$exchange") bytes"
    fail "cut after $delay s: status $status, $(stat -c %s "$exchange") bytes"
  fi
  [ "$took" -lt 10000 ] || fail "cut after $delay s: the run took $took ms"
  echo "cut after $delay s: status $status after $took ms, $outcome"
  no_dialog "cut after $delay s"
done
echo "20 cuts: $met met the read, $after came after it, $before before it, $late after the answer"
[ "$met" -gt 0 ] || fail "no cut met the read: the faults were not tried"

# 3. A FIFO as the exchange file.
rm -f "$exchange"
mkfifo "$exchange"
run 20 90
echo "FIFO exchange file: status $status after $took s: $(cat "$work/stderr")"
[ "$status" -eq 1 ] || fail "FIFO exchange file: status $status"
[ -p "$exchange" ] || fail "FIFO exchange file: no longer a FIFO"
grep -q rename "$work/stderr" || fail "FIFO exchange file: reason: $(cat "$work/stderr")"
rm -f "$exchange"
no_dialog "FIFO exchange file"

wineserver -k 2>/dev/null || true
[ "$failures" -eq 0 ] && echo PASS
[ "$failures" -eq 0 ]
SCRIPT
xvfb-run -a bash "$work/all.sh" "$here/fixtures" "$work"
