#!/usr/bin/env bash
# T418_BUILD_TESTS=OFF makes no test program: the build is configured natively and, when the
# cross compiler is there, for Windows, and the targets it would build are listed.
# Usage: tests_off_check.sh SOURCE_DIR
set -euo pipefail
src=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
check() {  # check NAME [CMAKE OPTION...]
  local name=$1
  shift
  cmake -S "$src" -B "$tmp/$name" -DCMAKE_BUILD_TYPE=Release -DT418_BUILD_TESTS=OFF \
    -DT418_BUILD_BENCH=OFF "$@" >"$tmp/$name.log" 2>&1 || { cat "$tmp/$name.log"; exit 1; }
  local targets
  targets=$(cmake --build "$tmp/$name" --target help | sed -n 's/^\.\.\. //p' | grep -v '\.')
  if grep -iE 'test|replay|probe|gtest' <<<"$targets"; then
    echo "FAIL: $name builds test programs with T418_BUILD_TESTS=OFF"; exit 1
  fi
  grep -qx 't418' <<<"$targets" || { echo "FAIL: $name lists no t418"; exit 1; }
  echo "$name: $(echo $targets)"
}
check native
if command -v x86_64-w64-mingw32-g++-posix >/dev/null; then
  check windows -DCMAKE_TOOLCHAIN_FILE="$src/cmake/mingw-w64-x86_64.cmake"
else
  echo "windows: no cross compiler here, configured natively only"
fi
