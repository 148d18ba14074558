#!/usr/bin/env python3
"""Checks the answer of t418-move against an exact model of the move (every layer group moved).

Every entity record of the exchange file (lines, points and marks, circles and arcs, texts and
dimension texts, solids) is read into doubles; its positions are moved with exact rational
arithmetic, each sum rounded to the 64-bit mantissa as the tool's extended arithmetic does and then
once to a double. Radii, angles, scales and a text's direction (its second pair) stay. The numbers
are written with 15 significant digits (18 digits first, then rounded half up by the 16th) and
compared with the records of the answer, in drawing order.

Usage: move_oracle.py EXCHANGE_FILE ANSWER_FILE DX DY
"""
import sys
from decimal import Decimal, getcontext, ROUND_HALF_UP
from fractions import Fraction as F

getcontext().prec = 60
TEXTS = {"cv", "cs", "cr", "co", "cp", "ct", "ck", "cz", "c2", "ch"}


def round_bits(x, bits):
    if x == 0:
        return F(0)
    sign, x = (-1 if x < 0 else 1), abs(x)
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


def number(t):
    return round_bits(F(Decimal(t)), 53)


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


def records(path):
    """(keyword, numbers, how many of them are moved x/y pairs) for each entity record."""
    raw = open(path, "rb").read()
    body = raw[3:].decode("utf-8") if raw.startswith(b"\xef\xbb\xbf") else raw.decode("cp932")
    out = []
    for line in body.splitlines():
        f = line.split('"')[0].split()
        if not f:
            continue
        try:
            if len(f) == 4:
                out.append(("", [number(t) for t in f], 2))
            elif f[0] in {"pt", "ci", "sc", "se", "so", "sg"} | TEXTS:
                out.append((f[0], [number(t) for t in f[1:]], 1))
            elif f[0] == "sl":
                out.append((f[0], [number(t) for t in f[1:]], (len(f) - 1) // 2))
        except Exception:
            pass  # a name of four words, not a line
    return out


def main():
    src, answer = sys.argv[1], sys.argv[2]
    dx, dy = number(sys.argv[3]), number(sys.argv[4])
    given, got = records(src), records(answer)
    if len(given) != len(got):
        print(f"FAIL: {len(given)} entity records in, {len(got)} out")
        return 1
    bad = 0
    for (kind, nums, pairs), (okind, onums, _) in zip(given, got):
        want = list(nums)
        for i in range(pairs):
            want[2 * i] = round_bits(round_bits(nums[2 * i] + dx, 64), 53)
            want[2 * i + 1] = round_bits(round_bits(nums[2 * i + 1] + dy, 64), 53)
        if kind != okind or [text(v) for v in want] != [text(v) for v in onums]:
            bad += 1
            print("FAIL:", kind, [text(v) for v in want], "got", okind, [text(v) for v in onums])
    print(f"{len(given) - bad} of {len(given)} records as the model moves them")
    return 1 if bad else 0


sys.exit(main())
