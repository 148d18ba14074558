#!/usr/bin/env python3
"""Runs t418-stats on an exchange file and checks what it prints against an exact model: the
count of each kind in the order of the kind codes, the total, and the extent of the entities (line
ends, points and mark positions, solid corners, circles, arcs between their ends with the extremes
of their circle, texts by their box); the drawings here keep every tilt at 0 and every text run
along an axis, so the model's arithmetic is exact. The answer must be "hq" with status 0.

Usage: stats_oracle.py TOOL EXCHANGE_FILE
"""
import os
import shutil
import subprocess
import sys
import tempfile
from fractions import Fraction as F

import model as m

ORDER = ["line", "circle", "arc", "text", "point", "mark", "dimension", "block insertion",
         "two-point solid", "three-point solid", "four-point solid", "circular solid C",
         "circular solid E", "circular solid O", "circular solid G"]


def half_width(c):
    return 0x20 <= ord(c) <= 0x7E or 0xFF61 <= ord(c) <= 0xFF9F


def text_box(x, y, ux, uy, style, s, vertical):
    _, w, h, d, _ = style
    length = sum((w / 2 if half_width(c) else w) for c in s) + d * (len(s) - 1) if s else F(0)
    n = abs(ux) + abs(uy)
    ax, ay = ux / n, uy / n
    corners = [(-w / 2, 0), (-w / 2, -length), (w / 2, -length), (w / 2, 0)] if vertical else \
        [(0, 0), (length, 0), (length, h), (0, h)]
    return [(x + a * ax - b * ay, y + a * ay + b * ax) for a, b in corners]


def main():
    tool, src = sys.argv[1], sys.argv[2]
    work = tempfile.mkdtemp()
    try:
        exe = os.path.join(work, os.path.basename(tool))
        shutil.copy(tool, exe)
        shutil.copy(src, os.path.join(work, "JWC_TEMP.TXT"))
        run = subprocess.run([exe], cwd="/", capture_output=True, text=True)
        answer = open(os.path.join(work, "JWC_TEMP.TXT"), "rb").read()
    finally:
        shutil.rmtree(work)
    bad = 0
    if run.returncode != 0 or answer not in (b"\xef\xbb\xbfhq\r\n", b"hq\r\n"):
        print(f"FAIL: status {run.returncode}, answer {answer!r}")
        bad = 1
    counts = {k: 0 for k in ORDER}
    pts = []
    for r in m.records(src):
        counts[r.kind()] += 1
        n, k = r.nums, r.kind()
        if k in ("line", "point", "mark", "two-point solid", "three-point solid", "four-point solid"):
            pts += [(n[i], n[i + 1]) for i in range(0, 2 if k == "mark" else len(n), 2)]
        elif k == "circle":
            pts += [(n[0] - n[2], n[1] - n[2]), (n[0] + n[2], n[1] + n[2])]
        elif k == "arc":
            assert n[6] == 0 and n[3] in (0, 90, 180, 270) and n[4] in (0, 90, 180, 270, 360)
            a, b = n[2], n[2] * n[5]
            ends = {0: (a, 0), 90: (0, b), 180: (-a, 0), 270: (0, -b), 360: (a, 0)}
            t, stop = int(n[3]), int(n[4]) if n[4] > n[3] else int(n[4]) + 360
            while t <= stop:
                dx, dy = ends[t % 360]
                pts.append((n[0] + dx, n[1] + dy))
                t += 90
        elif k == "text":
            pts += text_box(n[0], n[1], n[2], n[3], r.style, r.text, r.keyword == "cv")
        elif k == "dimension":
            t = r.text if not m.blank(r.text) else m.text(m.measured(*n[:4]))
            pts += [(n[0], n[1]), (n[2], n[3])] + text_box(n[4], n[5], n[6], n[7], r.style, t, False)
        elif k.startswith("circular solid"):
            assert n[4] == 0
            pts += [(n[0] - n[2], n[1] - n[2] * abs(n[3])), (n[0] + n[2], n[1] + n[2] * abs(n[3]))]
    want = [f"{k}: {c}" for k, c in counts.items() if c] + [f"entities: {sum(counts.values())}"]
    if pts:
        box = (min(p[0] for p in pts), min(p[1] for p in pts), max(p[0] for p in pts),
               max(p[1] for p in pts))
        want.append("extent: " + " ".join(m.text(m.round53(v)) for v in box))
    got = run.stdout.splitlines()
    if got != want:
        bad = 1
        print("FAIL: printed", got, "model", want)
    print(f"{len(want)} lines as the model counts and measures")
    return bad


sys.exit(main())
