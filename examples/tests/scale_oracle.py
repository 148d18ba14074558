#!/usr/bin/env python3
"""Checks the answer of t418-scale against an exact model of the scale about the origin.

Points, radii, inner radii and mark scales are multiplied by the factor, each product rounded to
the 64-bit mantissa and then to a double; angles from the x axis are brought into range (plus 180
for a negative factor), the circular solids' through degrees; a picture's width and height scale
and its angle turns, written in full; a dimension that showed its line's measured length shows
the new one; texts take free sizes, the scaled sizes of their type, unless the scale is 1 (checked
on the answer's "cn" lines). Curves come last (polylines).

Usage: scale_oracle.py EXCHANGE_FILE ANSWER_FILE FACTOR
"""
import sys
from fractions import Fraction as F

import model as m


def main():
    src, answer, factor_text = sys.argv[1], sys.argv[2], sys.argv[3]
    k = m.number(factor_text)
    turn = 180 if k < 0 else 0
    s = abs(k)

    def scaled(v):
        return m.stored(s * v)

    def point(n, i):
        n[i], n[i + 1] = m.stored(k * n[i]), m.stored(k * n[i + 1])

    def degrees(a):
        return m.normalize(m.stored(a + turn))

    want, styles = [], []
    for r in m.records(src):
        n = r.nums
        kind = r.kind()
        if kind in ("line", "two-point solid", "three-point solid", "four-point solid", "point"):
            for i in range(0, len(n), 2):
                point(n, i)
        elif kind == "circle":
            point(n, 0)
            n[2] = scaled(n[2])
        elif kind == "arc":
            point(n, 0)
            n[2] = scaled(n[2])
            n[6] = degrees(n[6])
        elif kind == "mark":
            point(n, 0)
            n[2] = scaled(n[2])
            n[3] = degrees(n[3])
        elif kind in ("text", "dimension"):
            start = 0 if kind == "text" else 4
            if kind == "dimension":
                before = m.text(m.measured(*n[:4]))
                point(n, 0)
                point(n, 2)
                if not m.blank(r.text) and r.text == before:
                    r.text = m.text(m.measured(*n[:4]))
            point(n, start)
            n[start + 2], n[start + 3] = m.stored(k * n[start + 2]), m.stored(k * n[start + 3])
            if kind == "text" and r.text.startswith("^@BM") and "," in r.text:
                name, _, fields = r.text[4:].partition(",")
                f = (fields.split(",") + [""] * 9)[:9]
                reals = [m.number(t) if t else F(0) for t in f[:6]]
                if not f[1]:
                    reals[1] = reals[0]
                if not f[4]:
                    reals[4] = F(1)
                reals[0], reals[1] = scaled(reals[0]), scaled(reals[1])
                reals[5] = degrees(reals[5])
                ints = [int(t) if t else -1 for t in f[6:9]]
                if ints[0] != -1:
                    ints = [ints[0]] + [0 if v == -1 else v for v in ints[1:]]
                tail = "".join("," + str(v) for v in ints) if min(ints) >= 0 else ""
                r.text = "^@BM" + name + "".join("," + m.text(v) for v in reals) + tail
            t, w, h, d, c = r.style
            if s == 1 and t != 0:
                styles.append("cn" + str(t))  # a scale of 1 keeps the numbered type
            else:
                styles.append("cn0 " + " ".join(m.text(scaled(v)) for v in (w, h, d)) + " " + str(c))
        elif kind.startswith("circular solid"):
            point(n, 0)
            n[2] = scaled(n[2])
            n[4] = m.radians_through_degrees(n[4], lambda deg: deg + turn)
            if kind in ("circular solid O", "circular solid G"):
                n[7] = scaled(n[7])
        want.append(r)
    bad = m.compare(m.polylines_last(want), answer, "scales")
    got = m.answer_styles(answer)
    texts = [r for r in m.polylines_last(want) if r.kind() in ("text", "dimension")]
    order = [styles[[id(x) for x in want if x.kind() in ("text", "dimension")].index(id(r))]
             for r in texts]
    for i, (w_, g_) in enumerate(zip(order, got)):
        if w_ != g_:
            bad = 1
            print(f"FAIL: text {i + 1}: model style {w_!r}, answer {g_!r}")
    return bad


sys.exit(main())
