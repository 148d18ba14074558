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
if [ -z "$toolchain" ] && [ ! -x "$prefix/bin/t418-view" ]; then
  echo "FAIL: t418-view not installed"; exit 1
fi
[ -e "$prefix/lib/cmake/t418/t418Tool.cmake" ] || { echo "FAIL: t418_add_tool not installed"; exit 1; }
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

# How an outside project is configured, natively and cross alike: the prefix is named with
# CMAKE_PREFIX_PATH, as docs/library.md says.
config=(-DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags"
        -DCMAKE_PREFIX_PATH="$prefix")
[ -z "$toolchain" ] || config+=(-DCMAKE_TOOLCHAIN_FILE="$toolchain")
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

# The example tools on the frame, as their own project made with find_package(t418) and
# t418_add_tool alone; natively with their end-to-end cases, cross-built with the same cases run
# under the runner. A Windows tool is a GUI program that needs no DLL of the compiler's.
project "$src/examples" "$tmp/examples"
if [ -z "$toolchain" ]; then
  ctest --test-dir "$tmp/examples" --output-on-failure
else
  objdump=$(command -v x86_64-w64-mingw32-objdump)
  for exe in "$tmp"/examples/t418-*.exe; do
    headers=$("$objdump" -p "$exe")
    grep -q 'Subsystem.*(Windows GUI)' <<<"$headers" ||
      { echo "FAIL: $(basename "$exe") is not a GUI program"; exit 1; }
    if grep -qiE 'DLL Name: (libstdc|libgcc|libwinpthread)' <<<"$headers"; then
      echo "FAIL: $(basename "$exe") needs the compiler's DLLs"; exit 1
    fi
  done
  # Four cases at a time: each run starts a wine of its own.
  export T418_RUNNER=$runner src tmp
  grep -v '^#' "$src/examples/tests/cases.txt" | cut -d'|' -f1,2 | tr '|' ' ' |
    xargs -P 4 -n 2 sh -c 'bash "$src/examples/tests/run_example.sh" "$tmp/examples/$1.exe" "$0" \
        >"$tmp/case.$0.log" 2>&1 || { echo "FAIL: example case $0 under the runner";
        cat "$tmp/case.$0.log"; exit 255; }' || exit 1
  unset T418_RUNNER
fi

# The tutorial of docs/library.md as the page shows it: its two files, built as their own project
# and run, turning by 0 (the drawing back as it was) and refusing an angle that is not a number.
mkdir -p "$tmp/tutorial"
awk -v dir="$tmp/tutorial" '
  /^```/ { if (out) { close(out); out = "" } else { first = 1 } ; next }
  first { first = 0; if ($0 ~ /^(#|\/\/) tutorial\//) { name = $0; sub(/^(#|\/\/) tutorial\//, "", name); out = dir "/" name } }
  out { print > out }' "$src/docs/library.md"
[ -f "$tmp/tutorial/CMakeLists.txt" ] && [ -f "$tmp/tutorial/t418_tilt.cpp" ] ||
  { echo "FAIL: no tutorial files on docs/library.md"; exit 1; }
project "$tmp/tutorial" "$tmp/tutorial-build"
tilt=$(find "$tmp/tutorial-build" -maxdepth 1 -name 't418-tilt*' -type f | head -n 1)
mkdir -p "$tmp/tilt"
cp "$tilt" "$tmp/tilt/"
tilt_run() {  # tilt_run EXPECTED_STATUS ARG...
  local want=$1 status=0
  shift
  printf 'hn 0 0 10 5\r\nlc2\r\n0 0 10 0\r\n' >"$tmp/tilt/JWC_TEMP.TXT"
  (cd / && ${runner:+"$runner"} "$tmp/tilt/$(basename "$tilt")" "$@") 2>"$tmp/tilt.err" || status=$?
  [ "$status" = "$want" ] || { echo "FAIL: t418-tilt $* ended with $status"; cat "$tmp/tilt.err"; exit 1; }
}
tilt_run 0 0
printf 'hd\r\nlg0\r\nly0\r\nlc2\r\nlt1\r\n0 0 10 0\r\n' | cmp -s - "$tmp/tilt/JWC_TEMP.TXT" ||
  { echo "FAIL: the tutorial's answer"; od -c "$tmp/tilt/JWC_TEMP.TXT" | head; exit 1; }
tilt_run 1 abc
printf 'hq\r\n' | cmp -s - "$tmp/tilt/JWC_TEMP.TXT" || { echo "FAIL: the tutorial's refusal"; exit 1; }

echo "package: installed, found and used from outside the tree"
