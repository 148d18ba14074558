#!/usr/bin/env python3
"""The answer reaches the host whole or not at all, and runs in one folder take turns.

crash: the tool is killed with SIGKILL at many points of a run on a large generated drawing,
spread over the whole run and, above all, over the writing of the answer (by the size its
temporary file has reached, and just after it is complete). After every kill JWC_TEMP.TXT must be
byte for byte the host's drawing or the complete answer. The watch does not rely on how the tool
writes: it follows a temporary file or the exchange file itself, whichever grows.

concurrent: two runs with different angles started together in one folder, again and again. The
second must wait for the first and read its complete answer, so the file ends as one of the two
orders applied in sequence, byte for byte. Also with a link, a dangling link, a FIFO, a directory
and a regular file named as earlier versions' lock file (JWC_TEMP.TXT.lock), none of which may
switch the lock off; after each try the folder holds nothing of the tool's but the answer and the
window-position file (and what the test put there, untouched).

A Windows executable (EXECUTABLE ending in .exe) runs under wine, in a fresh wine prefix.

Usage: crash_check.py EXECUTABLE GEN_DRAWING crash|concurrent [ENTITIES]
"""
import glob
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time


TOOL = "t418"  # the executable's name in the test folder
RUNNER = []    # what runs it: nothing, or wine


def command(folder, *args):
    return RUNNER + [os.path.join(folder, TOOL), *args]


def run(folder, *args):
    return subprocess.run(command(folder, *args), cwd="/",
                          env={**os.environ, "LC_ALL": "C"}, stdout=subprocess.DEVNULL,
                          stderr=subprocess.PIPE)


def read(path):
    with open(path, "rb") as f:
        return f.read()


def temporaries(folder):
    return glob.glob(os.path.join(folder, "JWC_TEMP.TXT.*.tmp"))


def start_on_drawing(folder, drawing, exchange):
    """Starts the tool on a fresh copy of the drawing, no temporary file beside it; returns the
    process and what identifies the copy (inode, size, time)."""
    for t in temporaries(folder):
        os.remove(t)
    shutil.copyfile(drawing, exchange)
    st = os.stat(exchange)
    proc = subprocess.Popen(command(folder, "30", "1"), cwd="/",
                            env={**os.environ, "LC_ALL": "C"}, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    return proc, (st.st_ino, st.st_size, st.st_mtime_ns)


def written(folder, exchange, original_id):
    """How far the answer has got: the size of the file it is being written into, whether that is
    a temporary file or (as a tool that writes in place would do) the exchange file itself."""
    for path in temporaries(folder) + [exchange]:
        try:
            st = os.stat(path)
        except FileNotFoundError:
            continue
        if path != exchange or (st.st_ino, st.st_size, st.st_mtime_ns) != original_id:
            return st.st_size
    return -1


def replaced(exchange, original_id):
    try:
        return os.stat(exchange).st_ino != original_id[0]
    except FileNotFoundError:
        return None


def crash(exe, folder, drawing):
    exchange = os.path.join(folder, "JWC_TEMP.TXT")
    shutil.copyfile(drawing, exchange)
    start = time.monotonic()
    done = run(folder, "30", "1")
    whole_run = time.monotonic() - start
    if done.returncode != 0:
        sys.exit("the uninterrupted run failed: %s" % done.stderr.decode())
    answer = read(exchange)
    original = read(drawing)
    print("drawing %d bytes, answer %d bytes, one run %.2f s" % (len(original), len(answer),
                                                                 whole_run))

    # Kill points: by time over the whole run, by the temporary file's size over the write, and
    # the moments just before and after the temporary file takes the exchange file's place.
    points = [("time", whole_run * (i + 0.5) / 8) for i in range(8)]
    points += [("size", i / 12) for i in range(1, 13)]
    points += [("complete", 0.0), ("complete", 0.002), ("complete", 0.01)]
    # And just after the replacement, seen as the exchange file's new inode: the flush to the disk
    # before it takes an unknown time, so only this point is sure to fall after it.
    points += [("replaced", 0.0)]
    outcomes = {"original": 0, "answer": 0}
    bad = []
    for kind, at in points:
        proc, original_id = start_on_drawing(folder, drawing, exchange)
        begun = time.monotonic()
        if kind == "time":
            time.sleep(at)
        elif kind == "replaced":
            while proc.poll() is None and replaced(exchange, original_id) is False:
                pass
        else:
            wanted = len(answer) * at if kind == "size" else len(answer)
            while proc.poll() is None and written(folder, exchange, original_id) < wanted:
                pass
            if kind == "complete":
                time.sleep(at)
        killed_after = time.monotonic() - begun
        proc.send_signal(signal.SIGKILL)
        proc.wait()
        left = read(exchange)
        outcome = "original" if left == original else "answer" if left == answer else None
        label = "%s %.3f" % (kind, at)
        if outcome is None:
            bad.append("%s: %d bytes, beginning %r" % (label, len(left), left[:20]))
        else:
            outcomes[outcome] += 1
        print("kill at %-15s after %.3f s: %s" % (label, killed_after, outcome or "DAMAGED"))
    print("%d kills: %d left the drawing, %d the complete answer, %d damaged" %
          (len(points), outcomes["original"], outcomes["answer"], len(bad)))
    if outcomes["original"] == 0 or outcomes["answer"] == 0:
        bad.append("the kills did not fall on both sides of the replacement")

    # A run killed halfway through its write leaves its temporary file; the next run, holding the
    # folder's lock, removes it and answers as usual.
    proc, original_id = start_on_drawing(folder, drawing, exchange)
    while proc.poll() is None and written(folder, exchange, original_id) < len(answer) / 2:
        pass
    proc.send_signal(signal.SIGKILL)
    proc.wait()
    stale = temporaries(folder)
    if not stale:
        bad.append("a kill halfway through the write left no temporary file")
    shutil.copyfile(drawing, exchange)
    done = run(folder, "30", "1")
    if done.returncode != 0 or read(exchange) != answer:
        bad.append("the run after a kill did not answer: %s" % done.stderr.decode())
    if temporaries(folder):
        bad.append("the run after a kill left %s" % temporaries(folder))
    print("a kill left %d temporary files; the next run removed them" % len(stale))
    return bad


LOCK_NAME = "JWC_TEMP.TXT.lock"


def name_the_lock(folder, kind, elsewhere):
    """Puts a `kind` of thing where earlier versions kept their lock file."""
    path = os.path.join(folder, LOCK_NAME)
    if os.path.isdir(path) and not os.path.islink(path):
        os.rmdir(path)
    elif os.path.lexists(path):
        os.remove(path)
    if kind == "link":
        os.symlink(os.path.join(elsewhere, "target"), path)
    elif kind == "dangling link":
        os.symlink(os.path.join(elsewhere, "none"), path)
    elif kind == "FIFO":
        os.mkfifo(path)
    elif kind == "directory":
        os.mkdir(path)
    elif kind == "regular file":
        open(path, "wb").close()


def concurrent(exe, folder, drawing):
    exchange = os.path.join(folder, "JWC_TEMP.TXT")
    orders = {}
    for first, second in (("30", "45"), ("45", "30")):
        shutil.copyfile(drawing, exchange)
        for angle in (first, second):
            if run(folder, angle, "1").returncode != 0:
                sys.exit("a sequential run failed")
        orders[first + " then " + second] = read(exchange)
    if len(set(orders.values())) != 2:
        print("note: both orders give the same bytes")
    elsewhere = os.path.join(os.path.dirname(folder), "elsewhere")
    os.mkdir(elsewhere)
    with open(os.path.join(elsewhere, "target"), "wb") as f:
        f.write(b"keep")
    bad = []
    serial = 0
    kinds = [("nothing", 8), ("link", 3), ("dangling link", 3), ("FIFO", 3), ("directory", 3),
             ("regular file", 3)]
    tries = sum(n for _, n in kinds)
    for kind, n in kinds:
        for i in range(n):
            name_the_lock(folder, kind, elsewhere)
            shutil.copyfile(drawing, exchange)
            env = {**os.environ, "LC_ALL": "C"}
            a = subprocess.Popen(command(folder, "30", "1"), cwd="/", env=env)
            # The second starts at once or a little later, inside the first one's run.
            time.sleep(0.02 * i)
            b = subprocess.Popen(command(folder, "45", "1"), cwd="/", env=env)
            ra, rb = a.wait(), b.wait()
            left = read(exchange)
            which = [k for k, v in orders.items() if v == left]
            label = "%s as the lock, try %d" % (kind, i)
            print("%s (second after %.2f s): status %d and %d, %s" %
                  (label, 0.02 * i, ra, rb, which[0] if which else "NOT ONE OF THE ORDERS"))
            if ra != 0 or rb != 0:
                bad.append("%s: status %d and %d" % (label, ra, rb))
            if not which:
                bad.append("%s: %d bytes, neither order applied in sequence" % (label, len(left)))
            else:
                serial += 1
            own = {TOOL, "JWC_TEMP.TXT", os.path.splitext(TOOL)[0] + ".dat"}
            if kind != "nothing":
                own.add(LOCK_NAME)  # what the test put there, not the tool's: it stays
            left_over = sorted(set(os.listdir(folder)) - own)
            if left_over:
                bad.append("%s: left in the folder: %s" % (label, left_over))
    if read(os.path.join(elsewhere, "target")) != b"keep" or os.path.lexists(
            os.path.join(elsewhere, "none")):
        bad.append("a link named as the lock was followed")
    print("%d tries of two runs at once: %d ended as one order applied in sequence" %
          (tries, serial))
    return bad


def start_wine(work):
    """A fresh wine prefix in `work` for the runs of this test; 77 when wine is missing."""
    global TOOL, RUNNER
    if not shutil.which("wine"):
        print("SKIP: wine is needed for a Windows executable")
        sys.exit(77)
    TOOL, RUNNER = "t418.exe", ["wine"]
    os.environ.update(WINEPREFIX=os.path.join(work, "prefix"), WINEDEBUG="-all",
                      WINEDLLOVERRIDES="mscoree,mshtml=")
    os.environ.pop("DISPLAY", None)  # no window is needed, and none is made
    subprocess.run(["wineboot", "--init"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def main():
    exe, gen, mode = sys.argv[1:4]
    entities = sys.argv[4] if len(sys.argv) > 4 else ("300000" if mode == "crash" else "200000")
    work = tempfile.mkdtemp(prefix="t418-%s." % mode)
    try:
        if exe.endswith(".exe"):
            if not os.path.isfile(exe):
                print("SKIP: no Windows executable at %s" % exe)
                sys.exit(77)
            start_wine(work)
        folder = os.path.join(work, "tool")
        os.mkdir(folder)
        shutil.copy(exe, os.path.join(folder, TOOL))
        drawing = os.path.join(work, "drawing.txt")
        subprocess.run([gen, entities, drawing], check=True)
        bad = crash(exe, folder, drawing) if mode == "crash" else concurrent(exe, folder, drawing)
    finally:
        if RUNNER:
            subprocess.run(["wineserver", "-k"], stderr=subprocess.DEVNULL)
        shutil.rmtree(work)
    for b in bad:
        print("FAIL: " + b, file=sys.stderr)
    sys.exit(1 if bad else 0)


if __name__ == "__main__":
    main()
