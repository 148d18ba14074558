#!/usr/bin/env bash
# Two release builds (scripts/dist.sh) from clean copies of the source tree at different paths must
# give byte-identical archives. The copies hold the tracked and the new untracked files as they are
# in the working tree, so uncommitted changes are checked too.
# Usage: tests/dist/reproducible_check.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/t418-dist.XXXXXX")
trap 'rm -rf "$work"' EXIT

copy_tree() {
  mkdir -p "$1"
  if git -C "$root" rev-parse --show-toplevel >/dev/null 2>&1; then
    (cd "$root" && git ls-files -z -c -o --exclude-standard |
      while IFS= read -r -d '' f; do [ -e "$f" ] && printf '%s\0' "$f"; done |
      tar --null -T - -cf -) | tar -xf - -C "$1"
  else
    tar -C "$root" --exclude=./build --exclude=./dist -cf - . | tar -xf - -C "$1"
  fi
}

SOURCE_DATE_EPOCH=$(git -C "$root" log -1 --format=%ct 2>/dev/null || echo 1767225600)
export SOURCE_DATE_EPOCH
a=$work/a/t418
b=$work/second-copy/somewhere/else/t418
copy_tree "$a"
copy_tree "$b"
"$a/scripts/dist.sh" "$work/out-a" >/dev/null
"$b/scripts/dist.sh" "$work/out-b" >/dev/null

status=0
count=0
for f in "$work/out-a"/*; do
  name=$(basename "$f")
  count=$((count + 1))
  if cmp -s "$f" "$work/out-b/$name"; then
    echo "ok   $name identical in both builds ($(sha256sum <"$f" | cut -c1-16))"
  else
    echo "FAIL $name differs between the two builds"
    status=1
  fi
done
if [ "$count" -ne 3 ] || [ "$(ls "$work/out-b" | wc -l)" -ne 3 ]; then
  echo "FAIL expected two archives and SHA256SUMS.txt in each build: $(ls "$work/out-a") / $(ls "$work/out-b")"
  status=1
fi
# What the archives must hold: for a CAD user on Windows, texts with CR LF ends that a double click
# opens, checksums that verify, an exe without debug sections whose version record names the
# licence's holder; the checksums of both archives beside them.
python3 - "$work/out-a" "$root/LICENSE" <<'PY' || status=1
import hashlib, io, os, re, struct, sys, tarfile, zipfile
out, licence = sys.argv[1:3]
failures = []


def check(ok, what):
    print(("ok   " if ok else "FAIL ") + what)
    if not ok:
        failures.append(what)


def crlf(data):
    return data.endswith(b"\r\n") and data.count(b"\n") == data.count(b"\r\n")


def sums(data):
    return {name: digest for digest, name in
            (line.split("  ", 1) for line in data.decode("ascii").split("\r\n") if line)}


archives = sorted(n for n in os.listdir(out) if n != "SHA256SUMS.txt")
outer = open(os.path.join(out, "SHA256SUMS.txt"), "rb").read()
check(crlf(outer) and sums(outer) == {n: hashlib.sha256(open(os.path.join(out, n), "rb").read())
                                      .hexdigest() for n in archives},
      "SHA256SUMS.txt beside the archives: CR LF, the checksums of %s" % archives)

z = zipfile.ZipFile(os.path.join(out, [n for n in archives if n.endswith("windows-x64.zip")][0]))
folder = z.namelist()[0].split("/")[0]
files = {n.split("/", 1)[1]: z.read(n) for n in z.namelist()}
want = ["LICENSE.txt", "README-en.txt", "README-ja.txt", "SHA256SUMS.txt", "t418.exe"]
check(sorted(files) == want, "the Windows archive holds %s" % sorted(files))
inner = files.get("SHA256SUMS.txt", b"")
check(crlf(inner) and sums(inner) == {n: hashlib.sha256(files[n]).hexdigest()
                                      for n in want if n != "SHA256SUMS.txt" and n in files},
      "its SHA256SUMS.txt: CR LF, the checksums of the other files")
for name in want[:3]:
    check(crlf(files.get(name, b"")), "%s has CR LF line ends only" % name)
check(files.get("README-ja.txt", b"").startswith(b"\xef\xbb\xbf"),
      "README-ja.txt is UTF-8 with a byte-order mark")

exe = files.get("t418.exe", b"")
ok = exe[:2] == b"MZ"
names = []
if ok:
    pe = struct.unpack_from("<I", exe, 0x3C)[0]
    nsections, = struct.unpack_from("<H", exe, pe + 6)
    symbols, nsymbols = struct.unpack_from("<II", exe, pe + 12)
    optional, = struct.unpack_from("<H", exe, pe + 20)
    for i in range(nsections):
        raw = exe[pe + 24 + optional + 40 * i:][:8].rstrip(b"\0")
        if raw.startswith(b"/"):  # a long name, in the string table after the symbols
            at = symbols + 18 * nsymbols + int(raw[1:])
            raw = exe[at:exe.index(b"\0", at)]
        names.append(raw.decode("ascii", "replace"))
check(ok and names and not any(n.startswith(".debug") for n in names),
      "t418.exe has no debug sections (%d bytes; sections %s)" % (len(exe), " ".join(names)))
# The DLLs it imports: the system's only, so that the exe runs alone on any Windows.
SYSTEM = {"kernel32.dll", "user32.dll", "gdi32.dll", "advapi32.dll", "shell32.dll", "ole32.dll",
          "msvcrt.dll", "ucrtbase.dll", "ntdll.dll", "comctl32.dll", "shlwapi.dll", "version.dll",
          "bcrypt.dll", "ws2_32.dll", "imm32.dll", "comdlg32.dll"}
dlls = []
if ok:
    magic, = struct.unpack_from("<H", exe, pe + 24)
    directories = pe + 24 + (112 if magic == 0x20B else 96)
    imports, = struct.unpack_from("<I", exe, directories + 8)
    sections = [struct.unpack_from("<IIII", exe, pe + 24 + optional + 40 * i + 8)
                for i in range(nsections)]

    def offset(rva):
        for size, address, raw_size, raw in sections:
            if address <= rva < address + max(size, raw_size):
                return rva - address + raw
        raise ValueError("no section holds %x" % rva)

    at = offset(imports)
    while struct.unpack_from("<5I", exe, at) != (0, 0, 0, 0, 0):
        name = offset(struct.unpack_from("<I", exe, at + 12)[0])
        dlls.append(exe[name:exe.index(b"\0", name)].decode("ascii").lower())
        at += 20
check(dlls and all(d in SYSTEM or d.startswith("api-ms-win-") for d in dlls),
      "t418.exe imports system libraries only: %s" % " ".join(dlls))
holder = re.search(r"^Copyright .*$", open(licence, encoding="utf-8").read(), re.M).group(0)
check(holder.encode("utf-16-le") in exe,
      "t418.exe's version record carries the licence's line %r" % holder)

t = tarfile.open(os.path.join(out, [n for n in archives if n.endswith("linux-x64.tar.gz")][0]))
members = {m.name.split("/", 1)[1]: t.extractfile(m).read() for m in t.getmembers() if m.isfile()}
examples = ["t418-border", "t418-layer-filter", "t418-mirror", "t418-move", "t418-scale",
            "t418-stats"]
check(sorted(members) == sorted(["LICENSE", "README.md", "SHA256SUMS.txt", "t418", "t418-view"] +
                                examples),
      "the Linux archive holds %s" % sorted(members))
check(sums(members.get("SHA256SUMS.txt", b"")) ==
      {n: hashlib.sha256(d).hexdigest() for n, d in members.items() if n != "SHA256SUMS.txt"},
      "its SHA256SUMS.txt holds the checksums of the other files")
sys.exit(1 if failures else 0)
PY
exit $status
