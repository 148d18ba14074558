#!/usr/bin/env python3
"""Draws the program icon (src/app/t418.ico): a drawing sheet on the form's money green with a
turning arrow, at 16, 32 and 48 pixels as 32-bit images with alpha, and at 256 pixels as a PNG
image (the form the system's large views and the file manager's big icons use)."""
import math
import struct
import sys
import zlib

GREEN = (192, 220, 192)
SHEET = (255, 255, 255)
INK = (32, 64, 128)
ARROW = (200, 40, 40)


def pixel(size, x, y):
    """Colour and alpha of one pixel, sampled 4x4 for smooth edges."""
    acc = [0.0, 0.0, 0.0, 0.0]
    for sy in range(4):
        for sx in range(4):
            u = (x + (sx + 0.5) / 4) / size * 2 - 1  # -1..1, y up
            v = 1 - (y + (sy + 0.5) / 4) / size * 2
            c, a = sample(u, v)
            for i in range(3):
                acc[i] += c[i] * a
            acc[3] += a
    a = acc[3] / 16
    if acc[3] == 0:
        return (0, 0, 0, 0)
    return tuple(int(round(acc[i] / acc[3])) for i in range(3)) + (int(round(a * 255)),)


def sample(u, v):
    r = math.hypot(u, v)
    ang = math.degrees(math.atan2(v, u)) % 360
    # Turning arrow: a ring from 20 to 300 degrees with a head at its end.
    if 0.72 <= r <= 0.9 and 20 <= ang <= 300:
        return ARROW, 1
    head = math.radians(300)
    hx, hy = 0.81 * math.cos(head), 0.81 * math.sin(head)
    tx, ty = -math.sin(head), math.cos(head)  # direction of travel
    px, py = u - hx, v - hy
    along = px * tx + py * ty
    across = abs(px * math.cos(head) + py * math.sin(head))
    if 0 <= along <= 0.3 and across <= 0.22 * (1 - along / 0.3):
        return ARROW, 1
    # The sheet, turned by 20 degrees, with two lines drawn on it.
    c, s = math.cos(math.radians(-20)), math.sin(math.radians(-20))
    su, sv = u * c - v * s, u * s + v * c
    if abs(su) <= 0.42 and abs(sv) <= 0.52:
        if abs(sv - 0.2) <= 0.05 and abs(su) <= 0.3 or abs(sv + 0.1) <= 0.05 and abs(su) <= 0.3:
            return INK, 1
        if abs(su) >= 0.36 or abs(sv) >= 0.46:
            return INK, 1
        return SHEET, 1
    if r <= 1.0:
        return GREEN, 1
    return GREEN, 0


def image(size):
    rows = []
    for y in range(size - 1, -1, -1):  # bottom-up
        row = b""
        for x in range(size):
            r, g, b, a = pixel(size, x, y)
            row += bytes((b, g, r, a))
        rows.append(row)
    xor = b"".join(rows)
    mask_row = ((size + 31) // 32) * 4
    and_mask = b"\0" * (mask_row * size)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, len(xor) + len(and_mask),
                         0, 0, 0, 0)
    return header + xor + and_mask


def png(size):
    """The image as a PNG file: 8-bit RGBA, top row first, no filter; deterministic bytes."""
    raw = b"".join(b"\0" + b"".join(bytes(pixel(size, x, y)) for x in range(size))
                   for y in range(size))

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main(path):
    sizes = [16, 32, 48, 256]
    images = [png(s) if s == 256 else image(s) for s in sizes]
    out = struct.pack("<HHH", 0, 1, len(sizes))
    offset = 6 + 16 * len(sizes)
    for s, img in zip(sizes, images):
        out += struct.pack("<BBBBHHII", s % 256, s % 256, 0, 0, 1, 32, len(img), offset)
        offset += len(img)
    out += b"".join(images)
    with open(path, "wb") as f:
        f.write(out)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "src/app/t418.ico")
