"""Prints the constants of src/util/ExtendedTrig.cpp: the bits of 2/pi, pi/2 as two extended parts
and 1/n! as two extended parts each. Run: python3 scripts/reference/trig_constants.py
"""
from fractions import Fraction

import mpmath

from extended import EXTENDED, ext, ext_bits

mpmath.mp.prec = 4000


def exact(x):
    """An mpmath value as a Fraction (exact for the working precision)."""
    m, e = mpmath.frexp(x)
    return Fraction(int(mpmath.ldexp(m, 3900))) * Fraction(2) ** (e - 3900)


def hexlit(v):
    if v == 0:
        return "0.0L"
    se, m = ext_bits(v)
    sign = "-" if se & 0x8000 else ""
    return "%s0x%016Xp%dL" % (sign, m, (se & 0x7FFF) - 16383 - 63)


def parts(v):
    hi = ext(v)
    lo = ext(v - hi)
    return hi, lo


def main():
    two_over_pi = exact(2 / mpmath.pi)
    words = []
    rest = two_over_pi
    for _ in range(24):
        rest *= 2**64
        w = int(rest)
        words.append(w)
        rest -= w
    print("// 2/pi = sum of word[k] * 2^(-64 (k + 1)).")
    for k in range(0, 24, 3):
        print("    " + " ".join("0x%016Xull," % w for w in words[k : k + 3]))
    hi, lo = parts(exact(mpmath.pi / 2))
    print("pi/2:", hexlit(hi), hexlit(lo))
    f = Fraction(1)
    print("// 1/n!, n = 0..34, as {hi, lo}.")
    for n in range(35):
        if n:
            f /= n
        hi, lo = parts(f)
        print("    {%s, %s},  // 1/%d!" % (hexlit(hi), hexlit(lo), n))


if __name__ == "__main__":
    main()
