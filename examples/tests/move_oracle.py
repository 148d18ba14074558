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

from model import TEXTS, number, round_bits, text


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
            elif f[0] in {"pt", "ci", "sc", "se", "so", "sg"} | set(TEXTS):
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
    if not given or len(given) != len(got):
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
