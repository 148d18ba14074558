"""Exact models of the 80-bit extended and 64-bit double formats, in rational arithmetic.

Every function here works on fractions.Fraction values and rounds explicitly, so the results do
not depend on the host's floating point. The generators in this directory use it to write the
reference tables the tests compare against.
"""
from fractions import Fraction

INF = float("inf")


class Format:
    def __init__(self, precision, emin, emax):
        self.p = precision  # significand bits, leading bit included
        self.emin = emin  # exponent of the smallest normal number (value 2**emin)
        self.emax = emax  # exponent of the largest binade


EXTENDED = Format(64, -16382, 16383)
DOUBLE = Format(53, -1022, 1023)


def _floor_log2(q):
    """Largest e with 2**e <= q, for a positive Fraction q."""
    n, d = q.numerator, q.denominator
    e = n.bit_length() - d.bit_length()
    if (Fraction(2) ** e) > q:
        e -= 1
    return e


def round_to(x, fmt):
    """x rounded to fmt, to nearest with ties to even; returns a Fraction or +-INF."""
    if x == 0:
        return Fraction(0)
    sign = -1 if x < 0 else 1
    a = abs(Fraction(x))
    e = max(_floor_log2(a), fmt.emin)
    quantum = Fraction(2) ** (e - fmt.p + 1)
    q, r = divmod(a, quantum)
    q = int(q)
    if r * 2 > quantum or (r * 2 == quantum and q % 2 == 1):
        q += 1
    v = q * quantum
    if v >= Fraction(2) ** (fmt.emax + 1):
        return sign * INF
    return sign * v


def ext(x):
    return round_to(x, EXTENDED)


def dbl(x):
    return round_to(x, DOUBLE)


def ext_bits(x):
    """(sign/exponent word, mantissa) of an extended value (a Fraction exactly representable)."""
    if x == INF or x == -INF:
        return (0x7FFF | (0x8000 if x < 0 else 0), 1 << 63)
    sign = 0x8000 if x < 0 else 0
    a = abs(Fraction(x))
    if a == 0:
        return (sign, 0)
    e = _floor_log2(a)
    if e < EXTENDED.emin:
        m = a / Fraction(2) ** (EXTENDED.emin - 63)
        assert m.denominator == 1
        return (sign, int(m))
    m = a / Fraction(2) ** (e - 63)
    assert m.denominator == 1, "not an extended value"
    return (sign | (e + 16383), int(m))


def dbl_bits(x):
    """The 64-bit pattern of a double value (a Fraction exactly representable, or +-INF)."""
    if x == INF or x == -INF:
        return (0x7FF0 << 48) | ((1 << 63) if x < 0 else 0)
    sign = (1 << 63) if x < 0 else 0
    a = abs(Fraction(x))
    if a == 0:
        return sign
    e = _floor_log2(a)
    if e < DOUBLE.emin:
        m = a / Fraction(2) ** (DOUBLE.emin - 52)
        assert m.denominator == 1
        return sign | int(m)
    m = a / Fraction(2) ** (e - 52)
    assert m.denominator == 1, "not a double value"
    return sign | ((e + 1023) << 52) | (int(m) - (1 << 52))


def dbl_from_bits(b):
    sign = -1 if b >> 63 else 1
    e = (b >> 52) & 0x7FF
    m = b & ((1 << 52) - 1)
    if e == 0x7FF:
        return sign * INF if m == 0 else None
    if e == 0:
        return sign * Fraction(m) * Fraction(2) ** (-1074)
    return sign * Fraction(m + (1 << 52)) * Fraction(2) ** (e - 1075)


def hexfloat(x):
    """C hexadecimal literal of a double value."""
    return float(x).hex() if x not in (INF, -INF) else ("-" if x < 0 else "") + "INFINITY"
