"""Rational-arithmetic model of the exchange file's number reading and writing.

It follows the conversion rules step by step with every extended operation rounded explicitly
(extended.py), so its results are the exact expectations for TextToFloat and FloatToText.
"""
import re
from fractions import Fraction

from extended import DOUBLE, EXTENDED, INF, dbl, ext

# Correctly rounded 10^(16 * 2^k), k = 0..8, as the power table holds them.
BINARY_POWERS = [ext(Fraction(10) ** (16 * 2**k)) for k in range(9)]


def mul(a, b):
    if a in (INF, -INF) or b in (INF, -INF):
        return INF if (a > 0) == (b > 0) else -INF
    return ext(a * b)


def div(a, b):
    if b in (INF, -INF):
        return Fraction(0)
    return ext(Fraction(a) / b)


def power_of_ten(n):
    if n < 28:
        return Fraction(10) ** n
    if n >= 8192:
        return INF
    r = Fraction(10) ** (n & 15)
    q, k = n >> 4, 0
    while q:
        if q & 1:
            r = mul(r, BINARY_POWERS[k])
        q >>= 1
        k += 1
    return r


def scale(v, p):
    return mul(v, power_of_ten(p)) if p >= 0 else div(v, power_of_ten(-p))


NUMBER = re.compile(r"^ *([+-]?)(\d*)(?:\.(\d*))?(?:[eE]([+-]?\d+))?$")


def text_to_float(text):
    """The double TextToFloat gives, as a Fraction (signed zero as the string '-0')."""
    m = NUMBER.match(text)
    if not m or text.strip(" ") in ("+", "-"):
        return Fraction(0)
    sign, whole, frac, exp = m.group(1), m.group(2), m.group(3) or "", m.group(4)
    v = Fraction(0)
    for ch in whole + frac:
        v = ext(v * 10) if v != INF else INF
        if v != INF:
            v = ext(v + int(ch))
    if v == 0:
        return "-0" if sign == "-" else Fraction(0)
    if v == INF:
        return Fraction(0)
    p = (int(exp) if exp else 0) - len(frac)
    v = scale(v, p)
    if v == 0:
        return "-0" if sign == "-" else Fraction(0)
    if sign == "-":
        v = -v
    d = dbl(v) if v not in (INF, -INF) else v
    if d in (INF, -INF):
        return Fraction(0)
    return d


def _round_half_even(q):
    n, r = divmod(q, 1)
    n = int(n)
    if r > Fraction(1, 2) or (r == Fraction(1, 2) and n % 2 == 1):
        n += 1
    return n


def eighteen_digits(x, e):
    s = scale(x, 18 - e)
    if s >= 10**19:
        return 10**19
    return _round_half_even(s)


def float_to_text(x, sep="."):
    """The text FloatToText writes for the double value x (a Fraction, INF, -INF or None for NaN)."""
    if x is None:
        return "NAN"
    if x == INF:
        return "INF"
    if x == -INF:
        return "-INF"
    if x == 0:
        return "0"
    a = abs(Fraction(x))
    # First guess as the writer makes it: floor(e2 * log10 2) + 1.
    e2 = a.numerator.bit_length() - a.denominator.bit_length()
    if Fraction(2) ** e2 > a:
        e2 -= 1
    e = ((e2 * 1292913986) >> 32) + 1
    n = eighteen_digits(a, e)
    guard = 0
    while guard < 4 and (n >= 10**18 or n < 10**17):
        e += 1 if n >= 10**18 else -1
        n = eighteen_digits(a, e)
        guard += 1
    d = n // 1000
    if n % 1000 >= 500:
        d += 1
    if d == 10**15:
        d = 10**14
        e += 1
    while d % 10 == 0:
        d //= 10
    digits = str(d)
    out = "-" if x < 0 else ""
    if -3 <= e <= 15:
        if e > 0:
            out += digits[:e].ljust(e, "0")
            if len(digits) > e:
                out += sep + digits[e:]
        else:
            out += "0" + sep + "0" * (-e) + digits
    else:
        out += digits[0]
        if len(digits) > 1:
            out += sep + digits[1:]
        out += "E" + str(e - 1)
    return out


def direct_15(x):
    """The exact value rounded straight to 15 significant digits (half up), as digits and E."""
    a = abs(Fraction(x))
    e = 0
    while Fraction(10) ** e <= a:
        e += 1
    while Fraction(10) ** (e - 1) > a:
        e -= 1
    q = a * Fraction(10) ** (15 - e)
    n = int(q)
    if q - n >= Fraction(1, 2):
        n += 1
    return n, e
