#!/usr/bin/env bash
# The installed package, used as another project uses it: installs the build into a temporary
# prefix, configures and builds projects outside the tree against it with only find_package(t418):
# a consumer of the library alone and the example tools (examples/), then runs what they built. Usage: package_check.sh BUILD_DIR SOURCE_DIR CXX_COMPILER
set -euo pipefail
build=$1 src=$2 cxx=$3
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
prefix=$tmp/prefix

cmake --install "$build" --prefix "$prefix" >"$tmp/install.log"
for f in lib/cmake/t418/t418Config.cmake lib/cmake/t418/t418ConfigVersion.cmake \
         include/t418/exchange/JwwGaibu.h include/t418/util/Version.h \
         include/t418/platform/system/Files.h include/t418/unicode/Unicode.h include/t418/frame/Frame.h \
         include/t418/platform/window/MainForm.h lib/libt418_exchange.a lib/libt418_frame.a; do
  [ -e "$prefix/$f" ] || { echo "FAIL: $f not installed"; cat "$tmp/install.log"; exit 1; }
done
if [ -e "$prefix/include/t418/platform/system/PosixHooks.h" ]; then
  echo "FAIL: the POSIX test hooks were installed"; exit 1
fi

# The library alone: the consumer links t418::exchange and nothing of the window.
cmake -S "$src/tests/package/consumer" -B "$tmp/consumer" -DCMAKE_PREFIX_PATH="$prefix" \
      -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_BUILD_TYPE=Release >"$tmp/configure.log" ||
  { cat "$tmp/configure.log"; exit 1; }
cmake --build "$tmp/consumer" -j 2 >"$tmp/build.log" || { cat "$tmp/build.log"; exit 1; }
if grep -q 't418_window' "$tmp/consumer/CMakeFiles/frame_area.dir/link.txt"; then
  echo "FAIL: t418::exchange links the window"; exit 1
fi
printf 'hn 0 0 10 5\r\n0 0 1 1\r\n' >"$tmp/in.txt"
"$tmp/consumer/frame_area" "$tmp/in.txt" "$tmp/out.txt"
printf 'hd\r\nlg0\r\nly0\r\nlc1\r\nlt1\r\n0 0 1 1\r\n0 0 10 0\r\n10 0 10 5\r\n10 5 0 5\r\n0 5 0 0\r\n' \
  >"$tmp/expected.txt"
if ! cmp -s "$tmp/out.txt" "$tmp/expected.txt"; then
  echo "FAIL: the consumer's answer"; od -c "$tmp/out.txt" | head; exit 1
fi
# The example tools on the frame, as their own project, with their end-to-end cases.
cmake -S "$src/examples" -B "$tmp/examples" -DCMAKE_PREFIX_PATH="$prefix" \
      -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_BUILD_TYPE=Release >"$tmp/configure.log" ||
  { cat "$tmp/configure.log"; exit 1; }
cmake --build "$tmp/examples" -j 2 >"$tmp/build.log" || { cat "$tmp/build.log"; exit 1; }
ctest --test-dir "$tmp/examples" --output-on-failure

echo "package: installed, found and used from outside the tree"
