"""Shared pieces of the examples' exact models: the number grammar and format of the exchange file,
rounding as the tools' extended arithmetic rounds, the entity records of an exchange file with the
attributes they were read with, and the comparison of a model's records with an answer's.

Every value is a fractions.Fraction; each operation the tools do in extended precision is rounded
to the 64-bit mantissa (round64) and every stored double once more to 53 bits (round53), so the
models do not depend on the host's floating point.
"""
from decimal import Decimal, getcontext, ROUND_HALF_UP
from fractions import Fraction as F

getcontext().prec = 60
TEXTS = {"ch": 0, "cv": 1, "cs": 2, "cr": 3, "co": 4, "cp": 5, "ct": 6, "ck": 7, "cz": 8, "c2": 9}
# The extended pi (4000 C90FDAA22168C235) and 1E-10 rounded to extended (3FDD DBE6FECEBDEDD5BF).
PI = F(0xC90FDAA22168C235, 2 ** 62)
TOLERANCE = F(0xDBE6FECEBDEDD5BF, 2 ** 97)


def round_bits(x, bits):
    x = F(x)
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


def round64(x):
    return round_bits(x, 64)


def round53(x):
    return round_bits(x, 53)


def stored(x):
    """An extended result stored as a double."""
    return round53(round64(x))


def number(t):
    """TextToFloat of a plain number: its exact decimal value rounded once to a double."""
    return round53(F(Decimal(t)))


def text(v):
    """FloatToText: 15 significant digits, fixed notation for exponents -3..15."""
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


def normalize(a):
    """NormalizeAngle: the exact remainder by 360, plus 360 (rounded) when negative, 0 within the
    tolerance of 0 or 360."""
    sign = -1 if a < 0 else 1
    v = sign * (abs(a) - 360 * (abs(a) // 360))
    if v < 0:
        v = stored(v + 360)
    if v >= 360:
        v = stored(v - 360)
    if abs(v) <= TOLERANCE or abs(abs(v) - 360) <= TOLERANCE:
        return F(0)
    return v


def radians_through_degrees(ka, degrees_of):
    """A radian angle changed in degrees as the tools do it: degrees_of(ka * 180 / pi), rounded as
    the argument of NormalizeAngle, normalised, then / 180 * pi."""
    deg = round64(round64(ka * 180) / PI)
    turned = normalize(round53(round64(degrees_of(deg))))
    return round53(round64(round64(turned / 180) * PI))


def blank(t):
    return t is None or all(c == "\u3000" or ord(c) <= 0x20 for c in t)


def measured(x1, y1, x2, y2):
    """MeasuredLength: the distance to ten decimal places (exact for the fixtures' lengths)."""
    q = (x2 - x1) ** 2 + (y2 - y1) ** 2
    d = (Decimal(q.numerator) / Decimal(q.denominator)).sqrt()
    return round53(F(d.quantize(Decimal("1E-10"), ROUND_HALF_UP)))


def decode(path):
    raw = open(path, "rb").read()
    return raw[3:].decode("utf-8") if raw.startswith(b"\xef\xbb\xbf") else raw.decode("cp932")


class Record:
    """One entity record: keyword ("" for a line), numbers, the text after the quote (or None), the
    layer group and layer, the text style (type, w, h, d, colour) and whether it is a curve's line."""

    def __init__(self, keyword, nums, txt, group, layer, style, curve):
        self.keyword, self.nums, self.text = keyword, nums, txt
        self.group, self.layer, self.style, self.curve = group, layer, style, curve

    def kind(self):
        k, n = self.keyword, len(self.nums)
        if k == "":
            return "line"
        if k == "ci":
            return "circle" if n == 3 else "arc"
        if k == "pt":
            return "point" if n == 2 else "mark"
        if k in TEXTS:
            return "text"
        if k == "dim":
            return "dimension"
        if k == "sl":
            return {4: "two-point solid", 6: "three-point solid", 8: "four-point solid"}[n]
        return {"sc": "circular solid C", "se": "circular solid E", "so": "circular solid O",
                "sg": "circular solid G", "BL": "block insertion"}[k]

    def line(self):
        head = self.keyword + " " if self.keyword not in ("", "dim") else ""
        out = head + " ".join(text(v) for v in self.nums)
        t = self.text
        if self.keyword == "dim" and blank(t):
            t = text(measured(*self.nums[:4]))
        return out + (' "' + t if t is not None else "")


def records(path):
    """The entity records of an exchange file in drawing order. A dimension is one record "dim"
    with its line's four numbers followed by its text's four."""
    out = []
    group = layer = 0
    style = (1, F(3), F(3), F(0), 2)
    sizes = {k: [F(3), F(3), F(0), 2] for k in range(1, 11)}
    curve = dim = False
    pending = None
    for line in decode(path).splitlines():
        body, quote, rest = line.partition('"')
        f = body.split()
        if not f:
            continue
        k = f[0]
        txt = rest if quote else None
        if k.startswith("lg") and len(k) >= 3:
            group = int(k[2], 16)
        elif k.startswith("ly") and len(k) >= 3:
            layer = int(k[2], 16)
        elif k in ("hcw", "hch", "hcd", "hcc"):
            for i, t in enumerate(f[1:11]):
                sizes[i + 1][("hcw", "hch", "hcd", "hcc").index(k)] = int(t) if k == "hcc" else number(t)
        elif k.startswith("cn") and len(k) > 2:
            n = int(k[2:])
            if n == 0:
                style = (0, number(f[1]), number(f[2]), number(f[3]), int(f[4]))
            else:
                style = (n,) + tuple(sizes[n])
        elif k == "pl":
            curve = True
        elif k == "#":
            curve = False
        elif k == "msg":
            dim, curve = True, False
        elif k == "hd" or k == "hn" or k.startswith("l") or k.startswith("c") and k not in TEXTS and k not in ("ci",):
            pass
        elif len(f) == 4 and k not in ("ci", "pt", "sl", "BL") and k not in TEXTS:
            nums = [number(t) for t in f]
            if dim:
                pending = nums
            else:
                out.append(Record("", nums, None, group, layer, style, curve))
        elif k == "cs" and dim and pending is not None:
            out.append(Record("dim", pending + [number(t) for t in f[1:5]], txt, group, layer,
                              style, False))
            dim = False
        elif k in TEXTS or k in ("ci", "pt", "sl", "sc", "se", "so", "sg"):
            nums = [number(t) for t in f[1:]]
            out.append(Record(k, nums, txt, group, layer, style, False))
            curve = dim = False
        elif k == "BL":
            out.append(Record(k, [number(t) for t in f[1:3]], f[3], group, layer, style, False))
            curve = dim = False
    return out


def answer_styles(path):
    """For each text or dimension record of an answer, the text style line written before it."""
    styles, style = [], None
    for line in decode(path).splitlines():
        k = line.split(" ")[0].split('"')[0]
        if k.startswith("cn") and not line.startswith('cn"'):
            style = line
        elif k in TEXTS:
            styles.append(style)
    return styles


def polylines_last(recs):
    """The order S_EntAllp writes: every curve's lines after the rest."""
    return [r for r in recs if not r.curve] + [r for r in recs if r.curve]


def compare(want, answer_path, what, empty=False):
    """Compares the model's records with the answer's, as written; prints the differences. Two
    empty sides count as a failure (a model that read nothing) unless `empty` says they may be."""
    got = records(answer_path)
    if not want and not got and not empty:
        print("FAIL: no records on either side to compare")
        return 1
    want_lines = [r.line() for r in want if r.keyword != "BL"]
    got_lines = [r.line() for r in got]
    bad = 0
    for i in range(max(len(want_lines), len(got_lines))):
        w = want_lines[i] if i < len(want_lines) else "(none)"
        g = got_lines[i] if i < len(got_lines) else "(none)"
        if w != g:
            bad += 1
            print(f"FAIL: record {i + 1}: model {w!r}, answer {g!r}")
    print(f"{len(want_lines) - bad} of {len(want_lines)} records as the model {what} them")
    return 1 if bad else 0
