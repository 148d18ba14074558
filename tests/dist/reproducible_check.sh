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
if [ "$count" -ne 2 ] || [ "$(ls "$work/out-b" | wc -l)" -ne 2 ]; then
  echo "FAIL expected two archives in each build: $(ls "$work/out-a") / $(ls "$work/out-b")"
  status=1
fi
# What the Windows archive must hold for a CAD user.
python3 - "$work/out-a"/*windows-x64.zip <<'PY' || status=1
import sys, zipfile, hashlib
z = zipfile.ZipFile(sys.argv[1])
names = sorted(n.split("/", 1)[1] for n in z.namelist())
want = ["LICENSE", "README-en.txt", "README-ja.txt", "SHA256SUMS", "t418.exe"]
ok = names == want
folder = z.namelist()[0].split("/")[0]
sums = dict(reversed(l.split("  ")) for l in z.read(folder + "/SHA256SUMS").decode().splitlines())
ok = ok and all(hashlib.sha256(z.read(folder + "/" + n)).hexdigest() == sums[n] for n in want[:3] + want[4:])
ok = ok and z.read(folder + "/t418.exe")[:2] == b"MZ"
print(("ok   " if ok else "FAIL ") + "the Windows archive holds %s with matching checksums" % names)
sys.exit(0 if ok else 1)
PY
exit $status
