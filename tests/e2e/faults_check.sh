#!/usr/bin/env bash
# The tool meeting faults of its folder: a full disk, a read-only folder or file, links and FIFOs
# in the places of its files, things named as earlier versions' lock file, a folder that cannot be
# locked, another run holding the folder's lock, folder names that are not UTF-8, and test settings
# of the environment that are no numbers. Each case checks what the host gets back (the answer,
# "hq", or its own drawing untouched), the exit status, the reason on stderr, and that no temporary
# file is left behind.
# Usage: faults_check.sh EXECUTABLE CASE
#   CASE: full_disk, read_only, links, fifos, lock_wait, lock_names, lock_unavailable,
#         stale_temporaries, large_answer, bad_settings, folder_names
# Exit 77: skipped (the case needs what this machine cannot give; the reason is printed).
set -euo pipefail
exe=$(readlink -f "$1")
case_name=$2
here=$(cd "$(dirname "$0")" && pwd)
fixtures=$here/fixtures expected=$here/expected

work=$(mktemp -d "${TMPDIR:-/tmp}/t418-faults.XXXXXX")
cleanup() {
  [ -n "${holder:-}" ] && kill "$holder" 2>/dev/null || true
  chmod -R u+rwX "$work" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# A folder holding the tool; prints its path.
fresh() {
  local d=$work/$1
  mkdir -p "$d"
  cp "$exe" "$d/t418"
  echo "$d"
}

# run DIR [ENV=VALUE...] -- ARGS...: runs the tool of DIR from another working directory; sets
# status and reason (its stderr).
run() {
  local d=$1
  shift
  local envs=()
  while [ "$1" != -- ]; do envs+=("$1"); shift; done
  shift
  status=0
  reason=$(cd / && env LC_ALL=C "${envs[@]}" timeout 20 ${runner:-} "$d/t418" "$@" 2>&1 >/dev/null) ||
    status=$?
  [ "$status" -ne 124 ] || fail "the tool hung"
}

expect_status() {  # WHAT 0|fail
  if [ "$2" = 0 ]; then
    [ "$status" -eq 0 ] || fail "$1: status $status, expected 0 ($reason)"
  else
    [ "$status" -ne 0 ] || fail "$1: status 0 although the answer is not in place"
    [ -n "$reason" ] || fail "$1: no reason on stderr"
    [ "$(printf '%s\n' "$reason" | wc -l)" -eq 1 ] || fail "$1: the reason is not one line: $reason"
  fi
}

expect_file() {  # WHAT FILE EXPECTED_FILE
  cmp -s "$2" "$3" || fail "$1: $(basename "$2") is not $(basename "$3"): $(head -c 80 "$2" | od -c | head -n 2)"
}

expect_hq() {  # WHAT FILE
  [ "$(cat "$2")" = "$(printf 'hq\r\n')" ] || fail "$1: $(basename "$2") is not \"hq\": $(head -c 40 "$2" | od -c | head -n 2)"
}

# Nothing of the tool's is left in DIR but the tool, the answer and the window-position file (and
# what the case put there that the tool must leave alone, given as further names).
expect_only_own_files() {  # WHAT DIR [NAME...]
  local what=$1 dir=$2 left name
  shift 2
  local own=(-e t418 -e JWC_TEMP.TXT -e t418.dat)
  for name in "$@"; do own+=(-e "$name"); done
  left=$(cd "$dir" && ls -A | grep -vxF "${own[@]}" || true)
  [ -z "$left" ] || fail "$what: left in the folder: $(echo $left)"
}

expect_no_temporary() {  # WHAT DIR
  local left
  left=$(find "$2" -maxdepth 1 -name '*.tmp' | wc -l)
  [ "$left" -eq 0 ] || fail "$1: $left temporary files left behind"
}

# Lines that grow when turned by 30 degrees: the answer is several times the drawing's size.
lines_drawing() {  # FILE KILOBYTES
  local n=$(($2 * 1024 / 12))
  awk -v n="$n" 'BEGIN { printf "lg0\r\nly0\r\n"; for (i = 0; i < n; ++i) printf "%d 1 2 %d\r\n", i % 97, i % 89 }' >"$1"
}

unprivileged() {
  # Root may write any file: the read-only cases run the tool as an unprivileged user.
  runner=
  if [ "$(id -u)" -eq 0 ]; then
    command -v setpriv >/dev/null || { echo "SKIP: read-only folders need setpriv when run as root"; exit 77; }
    runner="setpriv --reuid=65534 --regid=65534 --clear-groups"
    chmod 0755 "$work"
  fi
}

case $case_name in
  full_disk)
    # Root: a small tmpfs in a private mount namespace (gone with the process). Otherwise a
    # file-size limit, which fails the write just as a full disk does (its signal ignored).
    if [ "$(id -u)" -eq 0 ] && unshare --mount true 2>/dev/null && [ -z "${T418_INSIDE:-}" ]; then
      exec unshare --mount env T418_INSIDE=1 bash "$0" "$@"
    fi
    if [ -n "${T418_INSIDE:-}" ]; then
      mount --make-rprivate / 2>/dev/null || true
      # Once on one thread, once with the answer written by worker threads however small it is.
      # A process that ran threads may keep its executable mapped for a moment after its exit
      # has been reported (the kernel's, not the tool's: a program that joins all its threads
      # does the same), so no tool is deleted from the disk and the unmount waits for it.
      for mode in "T418_THREADS=1" "T418_THREADS=4 T418_THREAD_MIN_ITEMS=1"; do
        read -r -a threads <<<"$mode"
        disk=$work/disk-${#threads[@]}
        mkdir -p "$disk"
        # Room for two copies of the tool and 2 MB more; the second copy's room is held by a
        # file of its size until the second case, so the first has 2 MB beside its tool.
        tool_kb=$(($(stat -c %s "$exe") / 1024 + 1))
        mount -t tmpfs -o size=$((2 * tool_kb + 2048))k tmpfs "$disk"
        dd if=/dev/zero of="$disk/reserve" bs=1k count="$tool_kb" 2>/dev/null
        echo "full disk ($mode): a tmpfs with 2 MB free beside the tool"

        # 1. The answer does not fit: the drawing stays until "hq" replaces it.
        d=$(fresh "${disk#"$work"/}/a")
        lines_drawing "$d/JWC_TEMP.TXT" 500
        run "$d" "${threads[@]}" -- 30 1
        expect_status "answer too large ($mode)" fail
        expect_hq "answer too large ($mode)" "$d/JWC_TEMP.TXT"
        expect_no_temporary "answer too large ($mode)" "$d"
        case $reason in *"No space left"*) ;; *) fail "answer too large ($mode): reason: $reason" ;; esac
        rm -f "$d/JWC_TEMP.TXT" "$disk/reserve"

        # 2. Not even a new "hq" fits: it is written over the drawing in place.
        d=$(fresh "${disk#"$work"/}/b")
        lines_drawing "$d/JWC_TEMP.TXT" 300
        dd if=/dev/zero of="$disk/filler" bs=4k 2>/dev/null || true
        run "$d" "${threads[@]}" -- 30 1
        expect_status "disk full ($mode)" fail
        expect_hq "disk full ($mode)" "$d/JWC_TEMP.TXT"
        expect_no_temporary "disk full ($mode)" "$d"
        case $reason in *"in place"*) ;; *) fail "disk full ($mode): reason: $reason" ;; esac

        # 3. An empty exchange file on the full disk: no byte can be written, so it is deleted.
        : >"$d/JWC_TEMP.TXT"
        dd if=/dev/zero of="$disk/filler2" bs=4k 2>/dev/null || true
        run "$d" "${threads[@]}" -- 30 1
        expect_status "empty file, disk full ($mode)" fail
        [ ! -e "$d/JWC_TEMP.TXT" ] || fail "empty file, disk full ($mode): the file is still there"
        case $reason in *deleted*) ;; *) fail "empty file, disk full ($mode): reason: $reason" ;; esac
        for _ in $(seq 100); do umount "$disk" 2>/dev/null && break; sleep 0.1; done
        ! mountpoint -q "$disk" || { fail "the tmpfs stays busy 10 s after the last run"; umount -l "$disk"; }
      done
    else
      echo "full disk: a file-size limit (not root, or no mount namespace)"
      d=$(fresh limit)
      lines_drawing "$d/JWC_TEMP.TXT" 500
      status=0
      reason=$(cd / && trap '' XFSZ && ulimit -f 1024 && LC_ALL=C "$d/t418" 30 1 2>&1 >/dev/null) ||
        status=$?
      expect_status "file-size limit" fail
      expect_hq "file-size limit" "$d/JWC_TEMP.TXT"
      expect_no_temporary "file-size limit" "$d"
    fi
    ;;

  read_only)
    unprivileged
    # A writable file in a read-only folder: no new file can be made, "hq" goes in place.
    d=$(fresh folder)
    cp "$fixtures/line.txt" "$d/JWC_TEMP.TXT"
    chmod 0666 "$d/JWC_TEMP.TXT"
    chmod 0555 "$d"
    run "$d" -- 90
    expect_status "read-only folder" fail
    expect_hq "read-only folder" "$d/JWC_TEMP.TXT"
    # A read-only file in a read-only folder: nothing can be done, and the status says so.
    d=$(fresh both)
    cp "$fixtures/line.txt" "$d/JWC_TEMP.TXT"
    chmod 0444 "$d/JWC_TEMP.TXT"
    chmod 0555 "$d"
    run "$d" -- 90
    expect_status "read-only folder and file" fail
    expect_file "read-only folder and file" "$d/JWC_TEMP.TXT" "$fixtures/line.txt"
    # A read-only file in a writable folder is replaced by the answer, as any file there.
    d=$(fresh file)
    cp "$fixtures/line.txt" "$d/JWC_TEMP.TXT"
    chmod 0444 "$d/JWC_TEMP.TXT"
    chmod 0777 "$d"
    run "$d" -- 90
    expect_status "read-only file" 0
    expect_file "read-only file" "$d/JWC_TEMP.TXT" "$expected/line_90.txt"
    for x in folder both file; do expect_no_temporary "$x" "$work/$x"; done
    ;;

  links)
    # Links in the places of the exchange file, the window-position file and earlier versions' lock
    # file: the files they point to are read at most, never written, created or deleted.
    d=$(fresh links)
    mkdir "$work/elsewhere"
    cp "$fixtures/line.txt" "$work/elsewhere/drawing.txt"
    cp "$here/dat/120.in" "$work/elsewhere/position.dat"
    ln -s "$work/elsewhere/drawing.txt" "$d/JWC_TEMP.TXT"
    ln -s "$work/elsewhere/position.dat" "$d/t418.dat"
    ln -s "$work/elsewhere/lock" "$d/JWC_TEMP.TXT.lock"
    run "$d" -- 90
    expect_status "links" 0
    [ ! -L "$d/JWC_TEMP.TXT" ] && [ ! -L "$d/t418.dat" ] || fail "links: a link is still in place"
    expect_file "links" "$d/JWC_TEMP.TXT" "$expected/line_90.txt"
    expect_file "links" "$d/t418.dat" "$here/dat/120_50.dat"
    expect_file "links" "$work/elsewhere/drawing.txt" "$fixtures/line.txt"
    expect_file "links" "$work/elsewhere/position.dat" "$here/dat/120.in"
    [ ! -e "$work/elsewhere/lock" ] || fail "links: the lock was made through the link"
    expect_no_temporary "links" "$d"
    expect_only_own_files "links" "$d" JWC_TEMP.TXT.lock
    ;;

  fifos)
    # A FIFO as the exchange file is no drawing: "hq" takes its place. As the window-position
    # file it is no position: the defaults, and a real file afterwards. Neither blocks.
    d=$(fresh fifo_exchange)
    mkfifo "$d/JWC_TEMP.TXT"
    run "$d" -- 90
    expect_status "FIFO exchange file" fail
    [ -f "$d/JWC_TEMP.TXT" ] && [ ! -p "$d/JWC_TEMP.TXT" ] || fail "FIFO exchange file: not replaced"
    expect_hq "FIFO exchange file" "$d/JWC_TEMP.TXT"
    d=$(fresh fifo_position)
    cp "$fixtures/line.txt" "$d/JWC_TEMP.TXT"
    mkfifo "$d/t418.dat"
    run "$d" -- 90
    expect_status "FIFO position file" 0
    expect_file "FIFO position file" "$d/JWC_TEMP.TXT" "$expected/line_90.txt"
    expect_file "FIFO position file" "$d/t418.dat" "$here/dat/50_50.dat"
    # A directory as the exchange file: unreadable, and it cannot be replaced either.
    d=$(fresh dir_exchange)
    mkdir "$d/JWC_TEMP.TXT"
    run "$d" -- 90
    expect_status "directory exchange file" fail
    [ -d "$d/JWC_TEMP.TXT" ] || fail "directory exchange file: the directory went"
    for x in fifo_exchange fifo_position dir_exchange; do expect_no_temporary "$x" "$work/$x"; done
    ;;

  lock_wait)
    command -v flock >/dev/null || { echo "SKIP: flock (util-linux) is needed"; exit 77; }
    # Another run holds the folder's lock for longer than this run waits: it gives up, touching
    # nothing. Then a holder that lets go within the wait: the run waits for it and answers.
    d=$(fresh lock)
    cp "$fixtures/line.txt" "$d/JWC_TEMP.TXT"
    flock -o "$d" -c "touch '$work/held'; sleep 30" >/dev/null 2>&1 &
    holder=$!
    for _ in $(seq 100); do [ -e "$work/held" ] && break; sleep 0.05; done
    run "$d" T418_LOCK_WAIT_MS=300 -- 90
    expect_status "lock held" fail
    expect_file "lock held" "$d/JWC_TEMP.TXT" "$fixtures/line.txt"
    [ ! -e "$d/t418.dat" ] || fail "lock held: the window-position file was written"
    case $reason in *lock*) ;; *) fail "lock held: reason: $reason" ;; esac
    kill "$holder"
    wait "$holder" 2>/dev/null || true
    rm -f "$work/held"
    flock -o "$d" -c "touch '$work/held'; sleep 0.5" >/dev/null 2>&1 &
    holder=$!
    for _ in $(seq 100); do [ -e "$work/held" ] && break; sleep 0.05; done
    run "$d" T418_LOCK_WAIT_MS=10000 -- 90
    expect_status "lock released" 0
    expect_file "lock released" "$d/JWC_TEMP.TXT" "$expected/line_90.txt"
    wait "$holder" 2>/dev/null || true
    holder=
    ;;

  lock_names)
    command -v flock >/dev/null || { echo "SKIP: flock (util-linux) is needed"; exit 77; }
    # The lock is the folder's own: nothing named as earlier versions' lock file (a link, a
    # dangling link, a FIFO, a directory, a regular file) switches it off. While another process
    # holds the folder, the run waits and gives up touching nothing; once it is free, the run
    # answers, leaves the thing alone and makes no file of its own for the lock.
    mkdir "$work/elsewhere"
    echo keep >"$work/elsewhere/target"
    for kind in link dangling fifo directory file; do
      d=$(fresh "lock_$kind")
      cp "$fixtures/line.txt" "$d/JWC_TEMP.TXT"
      case $kind in
        link) ln -s "$work/elsewhere/target" "$d/JWC_TEMP.TXT.lock" ;;
        dangling) ln -s "$work/elsewhere/none" "$d/JWC_TEMP.TXT.lock" ;;
        fifo) mkfifo "$d/JWC_TEMP.TXT.lock" ;;
        directory) mkdir "$d/JWC_TEMP.TXT.lock" ;;
        file) : >"$d/JWC_TEMP.TXT.lock" ;;
      esac
      rm -f "$work/held"
      flock -o "$d" -c "touch '$work/held'; sleep 30" >/dev/null 2>&1 &
      holder=$!
      for _ in $(seq 100); do [ -e "$work/held" ] && break; sleep 0.05; done
      run "$d" T418_LOCK_WAIT_MS=300 -- 90
      expect_status "$kind named as the lock, folder held" fail
      expect_file "$kind named as the lock, folder held" "$d/JWC_TEMP.TXT" "$fixtures/line.txt"
      case $reason in *lock*) ;; *) fail "$kind named as the lock, folder held: reason: $reason" ;; esac
      kill "$holder"
      wait "$holder" 2>/dev/null || true
      holder=
      run "$d" -- 90
      expect_status "$kind named as the lock" 0
      expect_file "$kind named as the lock" "$d/JWC_TEMP.TXT" "$expected/line_90.txt"
      expect_only_own_files "$kind named as the lock" "$d" JWC_TEMP.TXT.lock
    done
    [ "$(cat "$work/elsewhere/target")" = keep ] || fail "the link's target changed"
    [ ! -e "$work/elsewhere/none" ] || fail "the dangling link's target was made"
    ;;

  lock_unavailable)
    unprivileged
    # A folder the run may write but not open (no read permission) cannot be locked: the run goes
    # no further, and the drawing stays as the host wrote it.
    d=$(fresh unlockable)
    cp "$fixtures/line.txt" "$d/JWC_TEMP.TXT"
    chmod 0666 "$d/JWC_TEMP.TXT"
    chmod 0333 "$d"
    run "$d" -- 90
    chmod 0755 "$d"
    expect_status "folder without read permission" fail
    expect_file "folder without read permission" "$d/JWC_TEMP.TXT" "$fixtures/line.txt"
    case $reason in *"lock cannot be taken"*"as it was"*) ;; *) fail "folder without read permission: reason: $reason" ;; esac
    expect_only_own_files "folder without read permission" "$d"
    ;;

  folder_names)
    # A folder whose name is not UTF-8 has no exact UTF-16 path: the run refuses before it touches
    # any file, there and in the folder its name would turn into (U+FFFD for each bad byte).
    # Names that are UTF-8, Japanese ones too, are the tool's folder as usual.
    mkdir "$work/names"
    r=$'\xef\xbf\xbd'  # U+FFFD
    for pair in $'\xff\xfe'"|$r$r" $'a\xe5\x9b'"|a$r" $'\xc0\xaf'"|$r$r"; do
      name=${pair%%|*}
      d=$(fresh "names/$name")
      cp "$fixtures/line.txt" "$d/JWC_TEMP.TXT"
      converted=$work/names/${pair#*|}
      mkdir -p "$converted"
      cp "$fixtures/line.txt" "$converted/JWC_TEMP.TXT"
      run "$d" -- 90
      what="folder $(printf '%q' "$name")"
      expect_status "$what" fail
      case $reason in *"not UTF-8"*) ;; *) fail "$what: reason: $reason" ;; esac
      expect_file "$what" "$d/JWC_TEMP.TXT" "$fixtures/line.txt"
      expect_only_own_files "$what" "$d"
      [ ! -e "$d/t418.dat" ] || fail "$what: the window-position file was written"
      expect_file "$what, the converted name" "$converted/JWC_TEMP.TXT" "$fixtures/line.txt"
      [ "$(ls -A "$converted")" = JWC_TEMP.TXT ] || fail "$what: files made in the converted name's folder"
      rm -rf "$converted"
    done
    d=$(fresh "names/図面 drawing")
    cp "$fixtures/line.txt" "$d/JWC_TEMP.TXT"
    run "$d" -- 90
    expect_status "a Japanese folder name" 0
    expect_file "a Japanese folder name" "$d/JWC_TEMP.TXT" "$expected/line_90.txt"
    ;;

  stale_temporaries)
    command -v flock >/dev/null || { echo "SKIP: flock (util-linux) is needed"; exit 77; }
    # What killed runs left: only regular files named exactly as the exchange file's temporaries
    # are removed, and only by a run that holds the folder's lock.
    d=$(fresh stale)
    cp "$fixtures/line.txt" "$d/JWC_TEMP.TXT"
    echo half >"$d/JWC_TEMP.TXT.0badf00d.tmp"
    echo half >"$d/t418.dat.1234abcd.tmp"
    echo keep >"$d/victim.txt"
    ln -s victim.txt "$d/JWC_TEMP.TXT.0000beef.tmp"
    for other in JWC_TEMP.TXT.0BADF00D.tmp JWC_TEMP.TXT.0badf00.tmp t418.dat.0BADF00D.tmp notes.tmp; do
      echo keep >"$d/$other"
    done
    flock -o "$d" -c "touch '$work/held'; sleep 30" >/dev/null 2>&1 &
    holder=$!
    for _ in $(seq 100); do [ -e "$work/held" ] && break; sleep 0.05; done
    run "$d" T418_LOCK_WAIT_MS=300 -- 90
    expect_status "lock held" fail
    [ -e "$d/JWC_TEMP.TXT.0badf00d.tmp" ] || fail "lock held: a run without the lock removed a temporary"
    kill "$holder"
    wait "$holder" 2>/dev/null || true
    holder=
    run "$d" -- 90
    expect_status "stale temporaries" 0
    expect_file "stale temporaries" "$d/JWC_TEMP.TXT" "$expected/line_90.txt"
    [ ! -e "$d/JWC_TEMP.TXT.0badf00d.tmp" ] || fail "stale temporaries: the killed run's file stays"
    [ ! -e "$d/t418.dat.1234abcd.tmp" ] || fail "stale temporaries: the position file's stays"
    [ -L "$d/JWC_TEMP.TXT.0000beef.tmp" ] || fail "stale temporaries: a link of that name went"
    [ "$(cat "$d/victim.txt")" = keep ] || fail "stale temporaries: the link's target changed"
    for other in JWC_TEMP.TXT.0BADF00D.tmp JWC_TEMP.TXT.0badf00.tmp t418.dat.0BADF00D.tmp notes.tmp; do
      [ -e "$d/$other" ] || fail "stale temporaries: $other went"
    done
    ;;

  large_answer)
    # A large exchange file replaced keeps a temporary name across the rename, and the run frees it
    # before it ends: no name is left the moment the run has ended, and the answer is whole.
    d=$(fresh large)
    n=600000
    awk -v n="$n" 'BEGIN { printf "lg0\r\nly0\r\n"; for (i = 0; i < n; ++i) printf "%d 0 %d 1\r\n", i, i }' \
      >"$d/JWC_TEMP.TXT"
    [ "$(stat -c %s "$d/JWC_TEMP.TXT")" -gt $((8 << 20)) ] || fail "large answer: the drawing is too small"
    # Nothing of the run's outlives it: the folder's lock is free the moment the run has ended (its
    # output goes to files here, so nothing waits for a copy of a pipe).
    status=0
    (cd / && LC_ALL=C timeout 20 ${runner:-} "$d/t418" 30 </dev/null >"$d.out" 2>&1) || status=$?
    flock -n "$d" true || fail "large answer: the lock is still held after the run"
    reason=$(cat "$d.out")
    expect_status "large answer" 0
    expect_no_temporary "large answer" "$d"
    [ "$(head -c 4 "$d/JWC_TEMP.TXT")" = "$(printf 'hd\r\n')" ] || fail "large answer: no hd answer"
    # Every line turned, the last one whole.
    [ "$(grep -c '^[-0-9.E]* [-0-9.E]* [-0-9.E]* [-0-9.E]*'$'\r''$' "$d/JWC_TEMP.TXT")" -eq "$n" ] ||
      fail "large answer: not complete"
    ;;

  bad_settings)
    # A test setting that is set but no number in range stops the run before it touches anything:
    # status 2, one line naming the variable, the host's drawing as it was.
    d=$(fresh settings)
    for setting in T418_THREADS=abc T418_THREADS=-1 T418_THREADS= T418_THREADS=0 T418_THREADS=257 \
      T418_THREAD_MIN_ITEMS=-1 T418_THREAD_MIN_ITEMS=x T418_READ_CHUNK_BYTES=0 \
      T418_BLOCK_BYTES=131073 T418_LOCK_WAIT_MS=abc T418_LOCK_WAIT_MS=-1 T418_LOCK_WAIT_MS=; do
      cp "$fixtures/line.txt" "$d/JWC_TEMP.TXT"
      run "$d" "$setting" -- 30
      [ "$status" -eq 2 ] || fail "$setting: status $status, expected 2"
      expect_status "$setting" fail
      [[ "$reason" == *"${setting%%=*}=\"${setting#*=}\" is not a whole number"* ]] ||
        fail "$setting: the reason does not name the setting: $reason"
      expect_file "$setting" "$d/JWC_TEMP.TXT" "$fixtures/line.txt"
      expect_no_temporary "$setting" "$d"
    done
    # Good values are taken.
    cp "$fixtures/line.txt" "$d/JWC_TEMP.TXT"
    run "$d" T418_THREADS=3 T418_THREAD_MIN_ITEMS=0 T418_READ_CHUNK_BYTES=7 T418_BLOCK_BYTES=9 \
      T418_LOCK_WAIT_MS=0 -- 30
    expect_status "good settings" 0
    ;;

  *)
    echo "no case $case_name" >&2
    exit 2
    ;;
esac

[ "$failures" -eq 0 ] || exit 1
echo "PASS: $case_name"
