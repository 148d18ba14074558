#!/usr/bin/env python3
"""The sample drawing and its answer turned by 30 degrees, drawn by t418-view as the demo draws
them (one view for both, the origin marked) and rendered by a real browser (headless Chromium):
checks that the two pictures share their view box, that they are not blank, that the origin mark
is painted at the origin, that a known entity is painted in its colour where the projection puts
it, and that the after picture is the before picture turned by 30 degrees about the origin.

Usage: browser_check.py T418 T418_VIEW SAMPLE SCREENSHOT_SCRIPT
Exit 77 (skipped) only when no Chromium is installed.
"""
import math
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

ANGLE = 30.0
SIZE = 800
# The host's colours 1 to 9 (red, green, blue), as its documentation of the colour numbers lists.
HOST_COLOURS = {1: (0, 192, 192), 2: (0, 0, 0), 3: (0, 192, 0), 4: (192, 192, 0), 5: (192, 0, 192),
                6: (0, 0, 255), 7: (0, 128, 128), 8: (255, 0, 128), 9: (255, 128, 255)}


def read_png(path):
    """Decodes an 8-bit RGB or RGBA, non-interlaced PNG into rows of (r, g, b) tuples."""
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    pos, idat = 8, b""
    while pos < len(data):
        n, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        pos += 12 + n
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            assert depth == 8 and colour in (2, 6) and interlace == 0, "unexpected PNG format"
        elif kind == b"IDAT":
            idat += body
    bpp = 3 if colour == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * bpp
    prev = bytearray(stride)
    rows = []
    for y in range(height):
        start = y * (stride + 1)
        ftype = raw[start]
        line = bytearray(raw[start + 1:start + 1 + stride])
        if ftype == 1:
            for i in range(bpp, stride):
                line[i] = (line[i] + line[i - bpp]) & 255
        elif ftype == 2:
            for i in range(stride):
                line[i] = (line[i] + prev[i]) & 255
        elif ftype == 3:
            for i in range(stride):
                left = line[i - bpp] if i >= bpp else 0
                line[i] = (line[i] + ((left + prev[i]) >> 1)) & 255
        elif ftype == 4:
            for i in range(stride):
                a = line[i - bpp] if i >= bpp else 0
                b = prev[i]
                c = prev[i - bpp] if i >= bpp else 0
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pred = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[i] = (line[i] + pred) & 255
        rows.append([tuple(line[i:i + 3]) for i in range(0, stride, bpp)])
        prev = line
    return rows


def view_box(svg_path):
    head = open(svg_path, encoding="utf-8").read(2000)
    box = [float(v) for v in re.search(r'viewBox="([^"]+)"', head).group(1).split()]
    width = float(re.search(r'<svg[^>]* width="([0-9.]+)"', head).group(1))
    return box, width


def to_pixel(box, width, x, y):
    """Drawing coordinates (y up) to pixel coordinates of the picture."""
    scale = width / box[2]
    return (x - box[0]) * scale, (-y - box[1]) * scale


def to_drawing(box, width, px, py):
    scale = width / box[2]
    return px / scale + box[0], -(py / scale + box[1])


def largest_full_disc(sample_lines):
    """The largest whole circular solid ("sc" over a full turn) of the sample, with its colour."""
    colour, best = 2, None
    for line in sample_lines:
        f = line.split()
        if not f:
            continue
        if f[0].startswith("lc") and f[0][2:].isdigit():
            colour = int(f[0][2:])
        if f[0] == "sc" and len(f) >= 9 and float(f[7]) >= 6.283 and colour in HOST_COLOURS:
            r = float(f[3])
            if best is None or r > best[2]:
                best = (float(f[1]), float(f[2]), r, HOST_COLOURS[colour])
    return best


def share_of_colour(rows, box, width, cx, cy, r, rgb):
    """The share of a grid of points inside the disc (within 0.7 r of its centre) that show the
    colour: the lines and texts the sample draws over it hide about a third, never most."""
    hits = total = 0
    for i in range(-4, 5):
        for j in range(-4, 5):
            if math.hypot(i, j) > 4:
                continue
            px, py = to_pixel(box, width, cx + 0.7 * r * i / 4, cy + 0.7 * r * j / 4)
            total += 1
            if all(abs(a - b) <= 8 for a, b in zip(rows[int(py)][int(px)], rgb)):
                hits += 1
    return hits / total


def drawn(rows):
    return {(x, y) for y, row in enumerate(rows) for x, p in enumerate(row) if min(p) < 235}


def main():
    t418, viewer, sample, screenshot = sys.argv[1:5]
    if not (shutil.which("chromium") or shutil.which("chromium-browser")):
        print("SKIP: chromium is not installed (scripts/install-deps.sh test installs it)")
        return 77
    failures = []

    def check(ok, what):
        print(("ok   " if ok else "FAIL ") + what)
        if not ok:
            failures.append(what)

    with tempfile.TemporaryDirectory(prefix="t418-browser.") as work:
        shutil.copy(t418, os.path.join(work, "t418"))
        shutil.copy(sample, os.path.join(work, "JWC_TEMP.TXT"))
        subprocess.run([os.path.join(work, "t418"), "%g" % ANGLE, "1"], cwd="/", check=True,
                       env=dict(os.environ, LC_ALL="C"))
        pictures = {}
        answer = os.path.join(work, "JWC_TEMP.TXT")
        for name, source, other in (("before", sample, answer), ("after", answer, sample)):
            svg = os.path.join(work, name + ".svg")
            png = os.path.join(work, name + ".png")
            subprocess.run([viewer, "--origin", "--same-view-as", other, "--settings-of", sample,
                            source, svg], check=True)
            subprocess.run([screenshot, svg, png, str(SIZE), str(SIZE)], check=True)
            box, width = view_box(svg)
            check(width == SIZE, "%s: the picture is %d pixels wide" % (name, SIZE))
            pictures[name] = (read_png(png), box, width)

        check(pictures["before"][1] == pictures["after"][1],
              "before and after share one view box %s" % pictures["before"][1])

        # Not blank: many drawn pixels in many colours.
        for name, (rows, _, _) in pictures.items():
            ink = drawn(rows)
            colours = {p for row in rows for p in row}
            check(len(ink) > 0.03 * SIZE * SIZE and len(colours) > 20,
                  "%s: not blank (%d drawn pixels, %d colours)" % (name, len(ink), len(colours)))

        # The origin mark: red where the origin falls, in both.
        for name, (rows, box, width) in pictures.items():
            px, py = to_pixel(box, width, 0, 0)
            rgb = rows[int(py)][int(px)]
            check(rgb[0] > 180 and rgb[1] < 80 and rgb[2] < 80,
                  "%s: the origin mark at pixel (%d, %d) is red %s" % (name, px, py, rgb))

        # A known entity where it belongs: the largest whole circular solid, in its colour, at its
        # centre before and at its turned centre after.
        lines = open(sample, encoding="cp932", errors="replace").read().splitlines()
        cx, cy, r, rgb = largest_full_disc(lines)
        a = math.radians(ANGLE)
        turned = (cx * math.cos(a) - cy * math.sin(a), cx * math.sin(a) + cy * math.cos(a))
        for name, (x, y) in (("before", (cx, cy)), ("after", turned)):
            rows, box, width = pictures[name]
            px, py = to_pixel(box, width, x, y)
            share = share_of_colour(rows, box, width, x, y, r, rgb)
            check(share >= 0.5, "%s: the disc of radius %g at (%.3f, %.3f), pixel (%d, %d), shows "
                  "its colour %s (%.0f%% of the points inside)" % (name, r, x, y, px, py, rgb,
                                                                  100 * share))

        # The after picture is the before picture turned: the drawn pixels of before, turned by
        # the angle about the origin, land on drawn pixels of after (within a pixel); unturned,
        # far fewer do.
        (rows_b, box_b, w_b), (rows_a, box_a, w_a) = pictures["before"], pictures["after"]
        ink_b, ink_a = drawn(rows_b), drawn(rows_a)

        def land_share(angle):
            c, s = math.cos(angle), math.sin(angle)
            hits = 0
            for (px, py) in ink_b:
                x, y = to_drawing(box_b, w_b, px + 0.5, py + 0.5)
                qx, qy = to_pixel(box_a, w_a, x * c - y * s, x * s + y * c)
                qx, qy = int(qx), int(qy)
                if any((qx + dx, qy + dy) in ink_a for dx in (-1, 0, 1) for dy in (-1, 0, 1)):
                    hits += 1
            return hits / len(ink_b)

        turned_share, unturned_share = land_share(a), land_share(0.0)
        check(turned_share > 0.95 and turned_share - unturned_share > 0.2,
              "after = before turned by %g degrees: %.1f%% of the drawn pixels land on drawn "
              "pixels when turned, %.1f%% when not" % (ANGLE, 100 * turned_share,
                                                       100 * unturned_share))

    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
