#!/usr/bin/env python3
"""What a power loss can leave of a run, under two models of what a Linux file system keeps.

A run of the tool on a small and on a large drawing is recorded with strace: every system call
that names a file of the tool's folder or writes, flushes, links, renames or removes one. From that
record every state a crash could leave on the disk is built, at every point between two calls:

ordered  ext4 with data=ordered: the changes to names (create, rename, link, unlink) reach the
         disk in their order, and every fsync commits all of them made before it; a file's bytes
         are on the disk up to its last fsync, and beyond that any prefix of what was written.
weak     only what was flushed survives: a change to a name lasts when the folder was fsync'ed
         after it, any other may or may not (every subset is built); a file's bytes last up to
         its last fsync, and beyond that any prefix of what was written, or as many zero bytes.

In every state JWC_TEMP.TXT must hold the host's drawing or the complete answer, and once the run
has ended (its status 0 says the answer is in place) the answer, in either model. And the next run
must start clean: for each kind of state (which names are there, and whether each holds its whole
content, part of it or zeros) the state is made in a fresh folder and the tool run there; it must
answer (status 0) what it answers to the drawing that state holds, and leave nothing in the
folder but the answer, the window-position file and itself.

Usage: power_loss_check.py EXECUTABLE GEN_DRAWING
Exit 77: strace is missing or may not trace here (the reason is printed).
"""
import itertools
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

EXCHANGE = "JWC_TEMP.TXT"
TEMPORARY = re.compile(r"^(.*)\.[0-9a-f]{8}\.tmp$")
TRACED = ("openat,open,creat,write,pwrite64,writev,pwritev,pwritev2,fsync,fdatasync,"
          "ftruncate,truncate,rename,renameat,renameat2,link,linkat,unlink,unlinkat,"
          "mkdir,mkdirat,symlink,symlinkat,mknod,mknodat,fallocate,copy_file_range")
ARGS = ["30", "1"]


def run_tool(folder, log=None):
    cmd = [os.path.join(folder, "t418"), *ARGS]
    if log:
        cmd = ["strace", "-f", "-qq", "-y", "-s", "0", "-o", log, "-e", "trace=" + TRACED] + cmd
    done = subprocess.run(cmd, cwd="/", env={**os.environ, "LC_ALL": "C"},
                          stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    return done.returncode, done.stderr.decode(errors="replace")


def read(path):
    with open(path, "rb") as f:
        return f.read()


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)


# --- the record ----------------------------------------------------------------------------------

class File:
    """A file (an inode): `source` gives its bytes as they end (or were at the start)."""

    def __init__(self, key, initial=None):
        self.key = key
        self.initial = initial  # the bytes of a file there before the run
        self.final = None       # the bytes a file made by the run ends with, where it is kept


def parse(log, folder):
    """The operations of the record that concern the folder, in the order they completed:
    ("create", name, file), ("write", file, count), ("fsync", file), ("fsync dir",),
    ("rename", a, b), ("link", a, b), ("unlink", name)."""
    prefix = folder + "/"
    pending = {}
    lines = []
    with open(log, encoding="utf-8", errors="replace") as f:
        for raw in f:
            pid, _, rest = raw.rstrip("\n").partition(" ")
            rest = rest.lstrip()
            if rest.endswith("<unfinished ...>"):
                pending[pid] = rest[:-len("<unfinished ...>")]
                continue
            m = re.match(r"<\.\.\. \w+ resumed>(.*)$", rest)
            if m:
                rest = pending.pop(pid, "") + m.group(1)
            lines.append(rest)

    def inside(path):
        return path == folder or path.startswith(prefix)

    def name_of(path):
        return path[len(prefix):]

    ops = []
    for line in lines:
        m = re.match(r"(\w+)\((.*)\)\s+=\s+(-?\d+)", line)
        if not m:
            continue
        call, args, result = m.group(1), m.group(2), int(m.group(3))
        if result < 0:
            continue
        paths = re.findall(r'"((?:[^"\\]|\\.)*)"', args)
        fds = re.findall(r"\d+<([^>]*)>", args)
        if call in ("openat", "open", "creat"):
            path = paths[0] if paths else ""
            if not path.startswith("/"):
                base = fds[0] if fds else "/"
                path = base.rstrip("/") + "/" + path
            path = path.rstrip("/") or "/"
            if inside(path) and path != folder:
                if call == "creat" or "O_CREAT" in args:
                    if "O_TRUNC" in args:
                        raise SystemExit("unmodelled: %s" % line)
                    ops.append(("open create", name_of(path)))
        elif call in ("write",):
            if fds and inside(fds[0]):
                ops.append(("write", name_of(fds[0]), result))
        elif call in ("fsync", "fdatasync"):
            if fds and fds[0] == folder:
                ops.append(("fsync dir",))
            elif fds and inside(fds[0]):
                ops.append(("fsync", name_of(fds[0])))
        elif call in ("rename", "renameat", "renameat2", "link", "linkat"):
            if call.endswith("at") or call == "renameat2":
                names = [p if p.startswith("/") else (d.rstrip("/") + "/" + p)
                         for p, d in zip(paths, fds)]
            else:
                names = paths
            if any(inside(p) for p in names):
                if not all(inside(p) for p in names):
                    raise SystemExit("unmodelled: %s" % line)
                ops.append(("rename" if call.startswith("rename") else "link",
                            name_of(names[0]), name_of(names[1])))
        elif call in ("unlink", "unlinkat"):
            path = paths[0]
            if not path.startswith("/"):
                path = fds[0].rstrip("/") + "/" + path
            if inside(path):
                ops.append(("unlink", name_of(path)))
        else:
            targets = [p for p in paths + fds if inside(p)]
            if targets:
                raise SystemExit("unmodelled: %s" % line)
    return ops


def resolve(ops, start):
    """Replaces names by files: ("create", name, file), ("write", file, n), ("fsync", file), and
    gives the files made by the run. `start` maps the names at the start to their files."""
    names = dict(start)
    made = []
    out = []
    for op in ops:
        kind = op[0]
        if kind == "open create":
            if op[1] not in names:
                f = File("made %d %s" % (len(made), op[1]))
                made.append(f)
                names[op[1]] = f
                out.append(("create", op[1], f))
        elif kind == "write":
            out.append(("write", names[op[1]], op[2]))
        elif kind == "fsync":
            out.append(("fsync", names[op[1]]))
        elif kind == "fsync dir":
            out.append(op)
        elif kind == "rename":
            names[op[2]] = names.pop(op[1])
            out.append(op)
        elif kind == "link":
            names[op[2]] = names[op[1]]
            out.append(op)
        elif kind == "unlink":
            names.pop(op[1])
            out.append(op)
    return out, made, names


# --- the states ----------------------------------------------------------------------------------

def name_ops_with_files(ops, start):
    """The changes to names, each with the file it puts in place (fixed when it was made)."""
    names = dict(start)
    out = []
    for i, op in enumerate(ops):
        if op[0] == "create":
            out.append((i, ("set", op[1], op[2])))
            names[op[1]] = op[2]
        elif op[0] == "rename":
            f = names.pop(op[1])
            names[op[2]] = f
            out.append((i, ("move", op[1], op[2], f)))
        elif op[0] == "link":
            out.append((i, ("set", op[2], names[op[1]])))
            names[op[2]] = names[op[1]]
        elif op[0] == "unlink":
            names.pop(op[1])
            out.append((i, ("drop", op[1])))
    return out


def apply_names(start, changes):
    names = dict(start)
    for c in changes:
        if c[0] == "set":
            names[c[1]] = c[2]
        elif c[0] == "move":
            names.pop(c[1], None)
            names[c[2]] = c[3]
        elif c[0] == "drop":
            names.pop(c[1], None)
    return names


def data_choices(ops, crash, f, weak):
    """What may be on the disk of file `f` after the first `crash` operations: (size, zeros)."""
    if f.initial is not None:
        return [(len(f.initial), False)]
    boundaries = [0]
    synced = 0
    for op in ops[:crash]:
        if op[0] == "write" and op[1] is f:
            boundaries.append(boundaries[-1] + op[2])
        elif op[0] == "fsync" and op[1] is f:
            synced = boundaries[-1]
    sizes = [s for s in boundaries if s >= synced]
    choices = [(s, False) for s in sizes]
    if weak:
        choices += [(s, True) for s in sizes if s > synced]
    return choices


def states(ops, start, weak):
    """Every (crash point, names on the disk, {file: (size, zeros)}) a crash may leave."""
    changes = name_ops_with_files(ops, start)
    for crash in range(len(ops) + 1):
        happened = [(i, c) for i, c in changes if i < crash]
        maps = []
        if not weak:
            barrier = max([i + 1 for i, op in enumerate(ops[:crash]) if op[0].startswith("fsync")],
                          default=0)
            kept = [c for i, c in happened if i < barrier]
            open_ = [c for i, c in happened if i >= barrier]
            for m in range(len(open_) + 1):
                maps.append(apply_names(start, kept + open_[:m]))
        else:
            dir_syncs = [i for i, op in enumerate(ops[:crash]) if op[0] == "fsync dir"]
            last_sync = max(dir_syncs, default=-1)
            kept = [(i, c) for i, c in happened if i < last_sync]
            open_ = [(i, c) for i, c in happened if i > last_sync]
            for mask in itertools.product((False, True), repeat=len(open_)):
                chosen = kept + [oc for oc, keep in zip(open_, mask) if keep]
                chosen.sort(key=lambda ic: ic[0])
                maps.append(apply_names(start, [c for _, c in chosen]))
        seen = set()
        for names in maps:
            key = tuple(sorted((n, id(f)) for n, f in names.items()))
            if key in seen:
                continue
            seen.add(key)
            files = list({id(f): f for f in names.values()}.values())
            options = [data_choices(ops, crash, f, weak) for f in files]
            for combo in itertools.product(*options):
                yield crash, names, dict(zip((id(f) for f in files), combo))


def content(f, size, zeros):
    if f.initial is not None:
        return f.initial
    if zeros:
        return b"\0" * size
    if f.final is None:
        return b"?" * size  # a file the run removed: its bytes were never kept
    return f.final[:size]


def holds(f, data, drawing, answer):
    """"drawing" or "answer" when file `f` with `data` (size, zeros) holds exactly that."""
    size, zeros = data
    for what, wanted in (("drawing", drawing), ("answer", answer)):
        if size == len(wanted) and content(f, size, zeros) == wanted:
            return what
    return None


# --- the check -----------------------------------------------------------------------------------

def explore(exe, work, label, drawing, position):
    folder = os.path.join(work, label)
    os.mkdir(folder)
    shutil.copy(exe, os.path.join(folder, "t418"))
    write(os.path.join(folder, EXCHANGE), drawing)
    if position is not None:
        write(os.path.join(folder, "t418.dat"), position)
    # A temporary file of a killed run, for the run to remove.
    write(os.path.join(folder, EXCHANGE + ".0badf00d.tmp"), drawing[:100])
    start = {n: File("start " + n, read(os.path.join(folder, n))) for n in os.listdir(folder)}
    log = os.path.join(work, label + ".strace")
    status, why = run_tool(folder, log)
    if status != 0:
        sys.exit("%s: the recorded run failed (%d): %s" % (label, status, why))
    answer = read(os.path.join(folder, EXCHANGE))
    raw = parse(log, folder)
    ops, made, end = resolve(raw, start)
    for name, f in end.items():
        if f.initial is None:
            f.final = read(os.path.join(folder, name))
    if sorted(end) != sorted(os.listdir(folder)):
        sys.exit("%s: the record does not explain the folder: %s, %s" %
                 (label, sorted(end), sorted(os.listdir(folder))))

    # What the next run answers to each drawing a state may hold.
    again = os.path.join(work, label + ".again")
    os.mkdir(again)
    shutil.copy(exe, os.path.join(again, "t418"))
    write(os.path.join(again, EXCHANGE), answer)
    run_tool(again)
    expected_next = {"drawing": answer, "answer": read(os.path.join(again, EXCHANGE))}
    shutil.rmtree(again)

    kinds = {}
    counts = {"ordered": 0, "weak": 0}
    neither = []
    late = []  # the run has ended, and yet the answer may not be what the disk holds
    for model in ("ordered", "weak"):
        for crash, names, data in states(ops, start, model == "weak"):
            counts[model] += 1
            f = names.get(EXCHANGE)
            what = holds(f, data[id(f)], drawing, answer) if f else None
            if what != "answer" and crash == len(ops):
                late.append("%s: after the whole run the disk may hold %s" % (model, what))
            if what is None:
                if len(neither) < 10:
                    neither.append("%s, crash after %d operations: %s" % (
                        model, crash, "no file" if f is None else
                        "%d bytes %r" % (data[id(f)][0], content(f, *data[id(f)])[:16])))
                else:
                    neither.append(None)
                continue
            # The kind of state the next run meets.
            kind = []
            for name, g in sorted(names.items()):
                size, zeros = data[id(g)]
                if name in (EXCHANGE, "t418", "t418.dat"):
                    kind.append((name, id(g), size, zeros))
                else:
                    full = g.initial if g.initial is not None else g.final
                    shape = ("zeros" if zeros and size else "empty" if size == 0 else
                             "whole" if full is not None and size == len(full) else "part")
                    kind.append((TEMPORARY.sub(r"\1.*.tmp", name), shape, name))
            kinds.setdefault(tuple(kind), (names, data, what))

    next_bad = []
    for kind, (names, data, what) in kinds.items():
        d = os.path.join(work, label + ".next")
        os.mkdir(d)
        for name, g in names.items():
            write(os.path.join(d, name), content(g, *data[id(g)]))
        os.chmod(os.path.join(d, "t418"), 0o755)
        status, why = run_tool(d)
        for _ in range(100):  # a helper may still be freeing a replaced drawing
            left = sorted(set(os.listdir(d)) - {"t418", EXCHANGE, "t418.dat"})
            if not left:
                break
            time.sleep(0.05)
        got = read(os.path.join(d, EXCHANGE))
        if status != 0 or got != expected_next[what] or left:
            next_bad.append("%s with %s: status %d (%s), %s, left %s" % (
                what, sorted(names), status, why.strip(),
                "the expected answer" if got == expected_next[what] else "ANOTHER ANSWER", left))
        shutil.rmtree(d)

    print("%s: drawing %d bytes, answer %d bytes; %d operations recorded; crash states built: "
          "%d ordered + %d weak = %d, all checked; %d kinds of state run again" %
          (label, len(drawing), len(answer), len(ops), counts["ordered"], counts["weak"],
           counts["ordered"] + counts["weak"], len(kinds)))
    for line in describe(ops):
        print("   ", line)
    print("%s: %d states held neither the drawing nor the complete answer; %d next runs did not "
          "start clean" % (label, len(neither), len(next_bad)))
    return ([n for n in neither if n] + late[:10] + next_bad, len(ops), counts["ordered"] + counts["weak"],
            len(neither), len(kinds))


def describe(ops):
    """The operations one a line, a run of writes in one line."""
    out = []
    for op in ops:
        if op[0] == "write" and out and out[-1][0] == "write":
            out[-1] = ("write", out[-1][1] + 1, out[-1][2] + op[2])
        elif op[0] == "write":
            out.append(("write", 1, op[2]))
        else:
            out.append(op)
    lines = []
    for op in out:
        if op[0] == "create":
            lines.append("create %s" % op[1])
        elif op[0] == "write":
            lines.append("write %d bytes (%d calls)" % (op[2], op[1]))
        elif op[0] == "fsync":
            lines.append("fsync the file")
        else:
            lines.append(" ".join(str(x) for x in op))
    return lines


def main():
    exe, gen = sys.argv[1:3]
    if not shutil.which("strace"):
        print("SKIP: strace is needed (scripts/install-deps.sh test installs it)")
        sys.exit(77)
    probe = subprocess.run(["strace", "-f", "-qq", "-o", os.devnull, "true"],
                           stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    if probe.returncode != 0:
        print("SKIP: strace may not trace here: %s" % probe.stderr.decode().strip())
        sys.exit(77)
    here = os.path.dirname(os.path.abspath(__file__))
    work = tempfile.mkdtemp(prefix="t418-power.")
    try:
        small = read(os.path.join(here, "fixtures", "kinds_utf8.txt"))
        subprocess.run([gen, "150000", os.path.join(work, "large.txt")], check=True,
                       stdout=subprocess.DEVNULL)
        large = read(os.path.join(work, "large.txt"))
        bad = []
        totals = [0, 0, 0, 0]
        for label, drawing, position in (("small", small, None),
                                         ("large", large, b"120\r\n80\r\n")):
            b, *numbers = explore(exe, work, label, drawing, position)
            bad += b
            totals = [t + n for t, n in zip(totals, numbers)]
        print("in all: %d operations recorded, %d crash states built and checked, %d held neither, "
              "%d kinds of state run again" % tuple(totals))
    finally:
        shutil.rmtree(work)
    for b in bad:
        print("FAIL: " + b, file=sys.stderr)
    sys.exit(1 if bad else 0)


if __name__ == "__main__":
    main()
