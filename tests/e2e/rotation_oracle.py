#!/usr/bin/env python3
"""Checks the coordinates of an answer against an independent model of the rotation.

Every coordinate of the exchange file (lines, points and marks, the centres of circles, arcs and
circular solids, the start points and directions of texts and dimension texts, the corners of
straight solids) is read into doubles and turned about the origin with exact rational arithmetic:
the degree factor K is taken from its 80-bit pattern, angle * K, cos and sin (a 90-digit series),
the products and sums are rounded to the 64-bit mantissa as the tool's extended arithmetic does,
each result once to a double. The numbers are then written with 15 significant digits (18 digits
first, then rounded half up by the 16th) and compared with the same records of the answer, in drawing order.

Usage: rotation_oracle.py EXCHANGE_FILE ANSWER_FILE ANGLE   (all layer groups turned)
Exit 77 when the input holds nothing to check.
"""
import sys
from decimal import Decimal, getcontext, ROUND_HALF_EVEN, ROUND_HALF_UP
from fractions import Fraction as F

getcontext().prec = 90


def extended(mantissa, biased_exponent):
    return F(mantissa) * F(2) ** (biased_exponent - 16383 - 63)


K = extended(0x8EFA351294E99F32, 0x3FF9)


def round_bits(x, bits):
    if x == 0:
        return F(0)
    sign = -1 if x < 0 else 1
    x = abs(x)
    e = x.numerator.bit_length() - x.denominator.bit_length()
    while F(2) ** e > x:
        e -= 1
    while F(2) ** (e + 1) <= x:
        e += 1
    scale = F(2) ** (bits - 1 - e)
    m = x * scale
    whole = m.numerator // m.denominator
    rest = m - whole
    if rest > F(1, 2) or (rest == F(1, 2) and whole % 2):
        whole += 1
    return sign * F(whole) / scale


def ext(x):
    return round_bits(x, 64)


def dbl(x):
    return round_bits(x, 53)


def cos_sin(a):
    d = Decimal(a.numerator) / Decimal(a.denominator)
    c = s = Decimal(0)
    term = Decimal(1)
    for i in range(400):
        if i % 4 == 0:
            c += term
        elif i % 4 == 1:
            s += term
        elif i % 4 == 2:
            c -= term
        else:
            s -= term
        term = term * d / (i + 1)
    return ext(F(c)), ext(F(s))


def rotate(x, y, c, s):
    xr = dbl(ext(ext(0 + ext(c * x)) - ext(s * y)))
    yr = dbl(ext(ext(0 + ext(s * x)) + ext(c * y)))
    return xr, yr


def text(v):
    if v == 0:
        return "0"
    d = Decimal(v.numerator) / Decimal(v.denominator)
    d18 = Decimal(format(d, ".17e"))
    digits, exp = format(d18.quantize(Decimal(1).scaleb(d18.adjusted() - 14), ROUND_HALF_UP),
                         ".14e").split("e")
    neg = digits.startswith("-")
    digits = digits.lstrip("-").replace(".", "").rstrip("0")
    e = int(exp) + 1
    if -3 <= e <= 15:
        if e > 0:
            whole, frac = digits[:e].ljust(e, "0"), digits[e:]
            out = whole + ("." + frac if frac else "")
        else:
            out = "0." + "0" * (-e) + digits
    else:
        out = digits[0] + ("." + digits[1:] if len(digits) > 1 else "") + "E" + str(e - 1)
    return ("-" if neg else "") + out


def number(t):
    # The tool reads every number into a double first.
    return dbl(F(Decimal(t)))


TEXTS = {"ch", "cv", "cs", "cr", "co", "cp", "ct", "ck", "cz", "c2"}
SOLIDS = {"sc", "se", "so", "sg"}


def records(path):
    """The coordinates of each record that carries any, in file order: a line's two points, a
    point's or a mark's position, a circle's or an arc's centre, a text's start point and
    direction, a straight solid's corners and a circular solid's centre."""
    raw = open(path, "rb").read()
    if raw.startswith(b"\xef\xbb\xbf"):
        body = raw[3:].decode("utf-8")
    elif raw.startswith(b"\xff\xfe"):
        body = raw[2:].decode("utf-16-le")
    else:
        body = raw.decode("cp932")
    out = []
    for line in body.splitlines():
        f = line.split()
        try:
            if len(f) == 4:
                out.append(("line", [number(t) for t in f]))
            elif f and f[0] == "pt" and len(f) >= 3:
                out.append(("pt", [number(t) for t in f[1:3]]))
            elif f and f[0] == "ci" and len(f) >= 4:
                out.append(("ci", [number(t) for t in f[1:3]]))
            elif f and f[0] in TEXTS and '"' in line:
                head = line.split('"', 1)[0].split()
                if len(head) == 5:
                    out.append(("text", [number(t) for t in head[1:5]]))
            elif f and f[0] == "sl" and len(f) in (5, 7, 9):
                out.append(("sl", [number(t) for t in f[1:]]))
            elif f and f[0] in SOLIDS and len(f) >= 9:
                out.append(("solid", [number(t) for t in f[1:3]]))
        except Exception:
            pass  # a four-word record that is not a line, such as a name
    return out


def main():
    src, answer, angle = sys.argv[1], sys.argv[2], F(Decimal(sys.argv[3]))
    c, s = cos_sin(ext(angle * K))
    given, got = records(src), records(answer)
    if not given:
        return 77
    if len(given) != len(got):
        print(f"FAIL: {len(given)} records with coordinates in, {len(got)} out")
        return 1
    bad = 0
    for (kind, nums), (okind, onums) in zip(given, got):
        want = []
        for i in range(0, len(nums), 2):
            want += rotate(nums[i], nums[i + 1], c, s)
        if kind != okind or [text(v) for v in want] != [text(v) for v in onums]:
            bad += 1
            if bad <= 10:
                print("FAIL:", kind, [text(v) for v in want], "got", okind, [text(v) for v in onums])
    kinds = sorted({kind for kind, _ in given})
    print(f"{len(given) - bad} of {len(given)} records ({', '.join(kinds)}) as the model turns them")
    return 1 if bad else 0


sys.exit(main())
