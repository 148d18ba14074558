#!/usr/bin/env python3
"""Checks the answer of t418-mirror against an exact model of the mirror in the x or the y axis.

Points: y := -y (x axis) or x := -x (y axis). Angles from the x axis become 0 - a or 180 - a,
brought into range; an arc's start and end become 360 - end and 360 - start; a circular solid's
tilt is mirrored through degrees as the tools turn radians, its start becomes -(start + sweep).
A text is placed on the mirrored box and reads the mirrored run when that makes at most a right
angle with the old run, else the reverse: its start moves to the box's top (or its end) first.
Texts here run along the axes, so the model's arithmetic is exact. Curves come last (polylines).

Usage: mirror_oracle.py EXCHANGE_FILE ANSWER_FILE x|y
"""
import sys
from fractions import Fraction as F

import model as m


def half_width(c):
    return 0x20 <= ord(c) <= 0x7E or 0xFF61 <= ord(c) <= 0xFF9F


def run_length(s, w, h, d):
    w = w if w > F(1, 10 ** 10) else h
    if not s:
        return F(0)
    return sum((w / 2 if half_width(c) else w) for c in s) + d * (len(s) - 1)


def main():
    src, answer, axis = sys.argv[1], sys.argv[2], sys.argv[3]
    sx, sy = (1, -1) if axis == "x" else (-1, 1)
    turn = 0 if axis == "x" else 180

    def point(n, i):
        n[i], n[i + 1] = sx * n[i], sy * n[i + 1]

    def mirror_degrees(a):
        return m.normalize(m.stored(turn - a))

    def readable(n, i, style, s, vertical):
        """The start (n[i], n[i+1]) and run (n[i+2], n[i+3]) of a text, placed for the mirror."""
        ux, uy = n[i + 2], n[i + 3]
        length = (ux * ux + uy * uy)
        norm = F(abs(ux) + abs(uy))  # the runs here lie along an axis
        assert ux == 0 or uy == 0 and length == norm * norm
        ax, ay = ux / norm, uy / norm
        vx, vy = -ay, ax
        reversed_ = (sx * ux) * ux + (sy * uy) * uy < 0
        along = run_length(s, style[1], style[2], style[3])
        if vertical:
            shift = (0, 0) if reversed_ else (-along * vx, -along * vy)
        elif reversed_:
            shift = (along * ax, along * ay)
        else:
            shift = (style[2] * vx, style[2] * vy)
        n[i], n[i + 1] = n[i] + shift[0], n[i + 1] + shift[1]
        if reversed_:
            n[i + 2], n[i + 3] = -ux, -uy
        point(n, i)
        n[i + 2], n[i + 3] = sx * n[i + 2], sy * n[i + 3]

    want = []
    for r in m.records(src):
        n = r.nums
        k = r.kind()
        if k in ("line", "two-point solid", "three-point solid", "four-point solid", "point"):
            for i in range(0, len(n), 2):
                point(n, i)
        elif k == "circle":
            point(n, 0)
        elif k == "arc":
            point(n, 0)
            n[3], n[4] = m.stored(360 - n[4]), m.stored(360 - n[3])
            n[6] = mirror_degrees(n[6])
        elif k == "mark":
            point(n, 0)
            n[3] = mirror_degrees(n[3])
        elif k == "text":
            assert not r.text.startswith("^@BM"), "no pictures in the mirror's fixture"
            readable(n, 0, r.style, r.text, r.keyword == "cv")
        elif k == "dimension":
            point(n, 0)
            point(n, 2)
            readable(n, 4, r.style, r.text, False)
        elif k.startswith("circular solid"):
            point(n, 0)
            n[4] = m.radians_through_degrees(n[4], lambda deg: turn - deg)
            n[5] = m.stored(-(n[5] + n[6]))
        want.append(r)
    return m.compare(m.polylines_last(want), answer, "mirrors")


sys.exit(main())
