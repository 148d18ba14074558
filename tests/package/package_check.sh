#!/usr/bin/env bash
# The installed package, used as another project uses it: installs the build into a temporary
# prefix, configures and builds projects outside the tree against it with only find_package(t418)
# (a consumer of the library alone, and the example tools of examples/), then runs what they built.
# Usage: package_check.sh BUILD_DIR SOURCE_DIR [OPTION...]
#   --flags FLAGS        what the outside projects compile and link with besides their own (the
#                        sanitizers, when the installed libraries carry them)
#   --toolchain FILE     a cross build (the Windows one): the projects use this toolchain file,
#                        and what they built runs through --runner
#   --runner PROGRAM     runs a built program (tests/win/run-wine.sh)
set -euo pipefail
build=$1 src=$2
shift 2
flags='' toolchain='' runner=''
while [ $# -gt 0 ]; do
  case "$1" in
    --flags) flags=$2 ;;
    --toolchain) toolchain=$2 ;;
    --runner) runner=$2 ;;
    *) echo "package_check: unknown option $1" >&2; exit 2 ;;
  esac
  shift 2
done
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
prefix=$tmp/prefix

cmake --install "$build" --prefix "$prefix" >"$tmp/install.log"
for f in lib/cmake/t418/t418Config.cmake lib/cmake/t418/t418ConfigVersion.cmake \
         include/t418/exchange/JwwGaibu.h include/t418/util/Version.h \
         include/t418/platform/system/Files.h include/t418/unicode/Unicode.h \
         include/t418/frame/Frame.h include/t418/platform/window/MainForm.h \
         lib/libt418_exchange.a lib/libt418_frame.a; do
  [ -e "$prefix/$f" ] || { echo "FAIL: $f not installed"; cat "$tmp/install.log"; exit 1; }
done
if [ -e "$prefix/include/t418/platform/system/PosixHooks.h" ]; then
  echo "FAIL: the POSIX test hooks were installed"; exit 1
fi

# Every installed header states an interface: it compiles alone in a consumer with the usual
# warnings made errors, and names no compiler builtin. The internal headers stay out.
if [ -e "$prefix/include/t418/exchange/internal" ]; then
  echo "FAIL: the internal headers were installed"; exit 1
fi
if grep -rn '__builtin' "$prefix/include/t418"; then
  echo "FAIL: an installed header names a compiler builtin"; exit 1
fi
if [ -z "$toolchain" ]; then
  while IFS= read -r header; do
    printf '#include "%s"\n' "${header#"$prefix/include/t418/"}" |
      "${CXX:-c++}" -std=c++20 -Wall -Wextra -pedantic -Werror -fsyntax-only \
        -I"$prefix/include/t418" -x c++ - ||
      { echo "FAIL: $header does not compile alone with -Wall -Wextra -pedantic"; exit 1; }
  done < <(find "$prefix/include/t418" -name '*.h' | sort)
fi

# How an outside project is configured: natively the prefix is searched; a cross toolchain
# searches the target's root only, so the package's folder is named.
config=(-DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags")
if [ -n "$toolchain" ]; then
  config+=(-DCMAKE_TOOLCHAIN_FILE="$toolchain" -Dt418_DIR="$prefix/lib/cmake/t418")
else
  config+=(-DCMAKE_PREFIX_PATH="$prefix")
fi
project() {  # project SOURCE BINARY
  cmake -S "$1" -B "$2" "${config[@]}" >"$tmp/configure.log" 2>&1 ||
    { cat "$tmp/configure.log"; exit 1; }
  cmake --build "$2" -j 2 >"$tmp/build.log" 2>&1 || { cat "$tmp/build.log"; exit 1; }
}

# The library alone: the consumer links t418::exchange and nothing of the window.
project "$src/tests/package/consumer" "$tmp/consumer"
if grep -q 't418_window' "$tmp/consumer/CMakeFiles/frame_area.dir/link.txt"; then
  echo "FAIL: t418::exchange links the window"; exit 1
fi
printf 'hn 0 0 10 5\r\n0 0 1 1\r\n' >"$tmp/in.txt"
consumer=$(find "$tmp/consumer" -maxdepth 1 -name 'frame_area*' -type f | head -n 1)
(cd "$tmp" && ${runner:+"$runner"} "$consumer" in.txt out.txt)
printf 'hd\r\nlg0\r\nly0\r\nlc1\r\nlt1\r\n0 0 1 1\r\n0 0 10 0\r\n10 0 10 5\r\n10 5 0 5\r\n0 5 0 0\r\n' \
  >"$tmp/expected.txt"
if ! cmp -s "$tmp/out.txt" "$tmp/expected.txt"; then
  echo "FAIL: the consumer's answer"; od -c "$tmp/out.txt" | head; exit 1
fi

# The example tools on the frame, as their own project; natively with their end-to-end cases.
project "$src/examples" "$tmp/examples"
if [ -z "$toolchain" ]; then
  ctest --test-dir "$tmp/examples" --output-on-failure
else
  for tool in t418-move t418-border; do
    [ -f "$tmp/examples/$tool.exe" ] || { echo "FAIL: no $tool.exe built"; exit 1; }
  done
fi

echo "package: installed, found and used from outside the tree"
