#!/usr/bin/env bash
# The layering check, on the tree and on small trees that break it: each case below puts one file
# with one include into an empty tree and expects the check to pass or to fail.
set -uo pipefail
check=$(cd "$(dirname "$0")/../.." && pwd)/scripts/check-layers.sh
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

"$check" || { echo "FAIL: the tree breaks the layering"; exit 1; }

failures=0
# file | line | expected (pass/fail)
while IFS='|' read -r file line want; do
  [ -z "$file" ] && continue
  rm -rf "$tmp/t" && mkdir -p "$tmp/t/$(dirname "$file")"
  printf '%s\n' "$line" >"$tmp/t/$file"
  if "$check" "$tmp/t" >"$tmp/out" 2>&1; then got=pass; else got=fail; fi
  if [ "$got" != "$want" ]; then
    echo "FAIL: $file with '$line': $got, expected $want"; cat "$tmp/out"; failures=$((failures + 1))
  fi
done <<'CASES'
src/util/A.h|#include "exchange/JwwGaibu.h"|fail
src/util/A.h|#include "platform/window/MainForm.h"|fail
src/util/A.h|#include "platform/system/Files.h"|pass
src/util/A.cpp|#include "util/MyFunc.h"|pass
src/unicode/A.cpp|#include "util/MyFunc.h"|fail
src/unicode/A.cpp|#include "platform/system/CodePage.h"|fail
src/platform/system/A_posix.cpp|#include "util/TextFile.h"|fail
src/platform/system/A_posix.cpp|#include "platform/system/PosixHooks.h"|pass
src/platform/system/A.h|#include "platform/system/PosixHooks.h"|fail
src/platform/system/A_win32.cpp|#include "platform/window/MainForm.h"|fail
src/platform/window/A.cpp|#include "exchange/JwwGaibu.h"|fail
src/platform/A.h|#include "unicode/Unicode.h"|fail
src/exchange/A.cpp|#include "platform/window/MainForm.h"|fail
src/exchange/A.cpp|#include "frame/Frame.h"|fail
src/exchange/A.cpp|#include "app/Unit1.h"|fail
src/exchange/A.cpp|#include <unistd.h>|fail
src/exchange/A.cpp|#include "util/TextFile.h"|pass
src/view/A.cpp|#include "platform/window/MainForm.h"|fail
src/view/A.cpp|#include "exchange/JwwGaibu.h"|pass
src/util/A.h|#include "../exchange/JwwGaibu.h"|fail
src/util/A.h|#include "util/../exchange/JwwGaibu.h"|fail
src/util/A.h|#include "./../frame/Frame.h"|fail
src/util/A.h|#include "../../tests/support/Probe.h"|fail
src/exchange/A.cpp|#include "../util/MyFunc.h"|pass
src/exchange/A.cpp|#include "./JGtokenize.h"|pass
src/exchange/A.cpp|#include "JGtokenize.h"|pass
src/util/A.cpp|#include "PosixHooks.h"|pass
src/util/A.cpp|#include "../platform/system/PosixHooks.h"|fail
src/util/A.cpp|#include <pthread.h>|fail
src/util/A.cpp|#include <Windows.h>|fail
src/util/A.cpp|#include <sys/syscall.h>|fail
src/unicode/A.cpp|#include <sys/mman.h>|fail
src/exchange/A.cpp|#include <signal.h>|fail
src/exchange/A.cpp|#include <linux/futex.h>|fail
src/frame/A.cpp|#include <dirent.h>|fail
src/platform/system/A_posix.cpp|#include <pthread.h>|pass
src/platform/system/A_win32.cpp|#include <windows.h>|pass
src/exchange/A.cpp|#include <string.h>|pass
src/frame/A.cpp|#include "platform/window/MainForm.h"|pass
src/frame/A.cpp|#include "app/Unit1.h"|fail
src/app/A.cpp|#include "frame/Frame.h"|pass
src/newfolder/A.cpp|#include "util/MyFunc.h"|fail
examples/A.cpp|#include "app/Unit1.h"|fail
examples/A.cpp|#include "frame/Frame.h"|pass
CASES
[ "$failures" -eq 0 ] || exit 1
echo "layers: every broken tree is refused"
