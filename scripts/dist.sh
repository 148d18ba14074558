#!/usr/bin/env bash
# Builds the release archives into dist/ (or OUTDIR):
#   t418-VERSION-windows-x64.zip  t418.exe (mingw-w64 cross build, without debug sections),
#                                 README-ja.txt, README-en.txt, LICENSE.txt, SHA256SUMS.txt
#   t418-VERSION-linux-x64.tar.gz t418, t418-view and the example tools built natively, README.md, LICENSE,
#                                 SHA256SUMS.txt
#   SHA256SUMS.txt                the checksums of the two archives
# VERSION is the version of the CMake project. Every text a Windows user opens has CR LF line ends
# and a ".txt" name, so that a double click opens it in the text editor; the checksum files too
# (sha256sum -c reads them as well). The archives are reproducible: the same sources give
# the same bytes wherever they lie. Source paths are mapped out of the objects, the PE header gets
# no time stamp, and every archive member has a fixed order, time (SOURCE_DATE_EPOCH, by default
# the time of the last commit), owner and mode.
# Usage: scripts/dist.sh [OUTDIR]     (JOBS sets the build's parallelism, default 4)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$root/dist}
mkdir -p "$out"
out=$(cd "$out" && pwd)
build=$root/build/dist
jobs=${JOBS:-4}
export LC_ALL=C TZ=UTC
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH=$(git -C "$root" log -1 --format=%ct 2>/dev/null || echo 1767225600)
fi
export SOURCE_DATE_EPOCH
version=$(sed -n 's/^project(t418 VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
[ -n "$version" ] || { echo "dist: no project version in CMakeLists.txt" >&2; exit 1; }

# Clean build trees: nothing of an earlier build can leak into the archives.
rm -rf "$build"
export CXXFLAGS="-ffile-prefix-map=$root=/t418"
common=(-DCMAKE_BUILD_TYPE=Release -DT418_BUILD_TESTS=OFF -DT418_BUILD_BENCH=OFF)
# The exe leaves out the debug sections the MinGW runtime brings and the symbol table (together
# more than half its size): a user runs it, nobody debugs it.
LDFLAGS="-Wl,--no-insert-timestamp -s" cmake -S "$root" -B "$build/windows" "${common[@]}" \
  --toolchain "$root/cmake/mingw-w64-x86_64.cmake" >/dev/null
cmake --build "$build/windows" -j "$jobs" --target t418 >/dev/null
cmake -S "$root" -B "$build/linux" "${common[@]}" >/dev/null
examples=(t418-move t418-mirror t418-scale t418-stats t418-layer-filter t418-border)
cmake --build "$build/linux" -j "$jobs" --target t418 t418-view "${examples[@]}" >/dev/null

stage=$build/stage
win=t418-$version-windows-x64
lin=t418-$version-linux-x64
mkdir -p "$stage/$win" "$stage/$lin"
cp "$build/windows/t418.exe" "$stage/$win/"
cp "$build/linux/t418" "$build/linux/t418-view" "$stage/$lin/"
for tool in "${examples[@]}"; do cp "$build/linux/examples/$tool" "$stage/$lin/"; done
# Texts for Windows users: CR LF, and UTF-8 with byte-order mark for the Japanese one.
crlf() { sed 's/$/\r/' "$1"; }
crlf "$root/packaging/windows/README-en.txt" >"$stage/$win/README-en.txt"
{ printf '\357\273\277'; crlf "$root/packaging/windows/README-ja.txt"; } >"$stage/$win/README-ja.txt"
crlf "$root/LICENSE" >"$stage/$win/LICENSE.txt"
cp "$root/LICENSE" "$root/README.md" "$stage/$lin/"
for d in "$win" "$lin"; do
  (cd "$stage/$d" && find . -type f ! -name SHA256SUMS.txt | sed 's|^\./||' | sort | xargs sha256sum |
    sed 's/$/\r/' >SHA256SUMS.txt)
  chmod 644 "$stage/$d"/*
done
chmod 755 "$stage/$win/t418.exe" "$stage/$lin/t418" "$stage/$lin/t418-view"
for tool in "${examples[@]}"; do chmod 755 "$stage/$lin/$tool"; done

python3 - "$stage" "$win" "$out/$win.zip" <<'PY'
import os, sys, time, zipfile
stage, folder, target = sys.argv[1:4]
stamp = time.gmtime(max(int(os.environ["SOURCE_DATE_EPOCH"]), 315532800))[:6]
with zipfile.ZipFile(target + ".tmp", "w") as z:
    for name in sorted(os.listdir(os.path.join(stage, folder))):
        path = os.path.join(stage, folder, name)
        info = zipfile.ZipInfo(folder + "/" + name, stamp)
        info.create_system = 3
        info.external_attr = (0o100000 | (os.stat(path).st_mode & 0o777)) << 16
        info.compress_type = zipfile.ZIP_DEFLATED
        with open(path, "rb") as f:
            z.writestr(info, f.read(), compresslevel=9)
os.replace(target + ".tmp", target)
PY
tar --sort=name --mtime="@$SOURCE_DATE_EPOCH" --owner=0 --group=0 --numeric-owner --format=gnu \
  -C "$stage" -cf - "$lin" | gzip -9n >"$out/$lin.tar.gz.tmp"
mv "$out/$lin.tar.gz.tmp" "$out/$lin.tar.gz"
(cd "$out" && sha256sum "$win.zip" "$lin.tar.gz" | sed 's/$/\r/' >SHA256SUMS.txt.tmp &&
  mv SHA256SUMS.txt.tmp SHA256SUMS.txt && tr -d '\r' <SHA256SUMS.txt)
echo "dist: $out/$win.zip, $out/$lin.tar.gz and their checksums $out/SHA256SUMS.txt"
