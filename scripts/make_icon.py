#!/usr/bin/env python3
"""Draws the program's icon, data/vellumite.png (64 x 64, RGBA): a letter
with a root sign on a blue tile. Run it after changing the drawing and commit
the picture."""
import math
import pathlib
import struct
import zlib

SIZE = 64
ROOT = pathlib.Path(__file__).resolve().parent.parent


def blank():
    return [[(0, 0, 0, 0) for _ in range(SIZE)] for _ in range(SIZE)]


def fill_rounded(px, x0, y0, x1, y1, r, colour):
    for y in range(y0, y1):
        for x in range(x0, x1):
            cx = min(max(x, x0 + r), x1 - 1 - r)
            cy = min(max(y, y0 + r), y1 - 1 - r)
            if (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
                px[y][x] = colour


def line(px, xa, ya, xb, yb, width, colour):
    steps = int(max(abs(xb - xa), abs(yb - ya)) * 4) + 1
    for i in range(steps + 1):
        t = i / steps
        x, y = xa + (xb - xa) * t, ya + (yb - ya) * t
        for dy in range(-width, width + 1):
            for dx in range(-width, width + 1):
                if dx * dx + dy * dy <= width * width / 4 + 0.5:
                    xi, yi = int(round(x + dx / 2)), int(round(y + dy / 2))
                    if 0 <= xi < SIZE and 0 <= yi < SIZE:
                        px[yi][xi] = colour


def png(px):
    raw = b"".join(b"\x00" + b"".join(struct.pack("BBBB", *p) for p in row) for row in px)
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def main():
    px = blank()
    fill_rounded(px, 2, 2, 62, 62, 10, (43, 87, 151, 255))       # tile
    fill_rounded(px, 9, 16, 55, 50, 2, (255, 255, 255, 255))     # letter
    line(px, 10, 17, 32, 33, 2, (150, 170, 200, 255))            # flap
    line(px, 54, 17, 32, 33, 2, (150, 170, 200, 255))
    ink = (20, 30, 60, 255)
    line(px, 17, 38, 21, 36, 2, ink)                             # root sign
    line(px, 21, 36, 25, 45, 3, ink)
    line(px, 25, 45, 31, 26, 2, ink)
    line(px, 31, 26, 48, 26, 2, ink)
    line(px, 36, 31, 44, 41, 2, (200, 40, 40, 255))              # x under the root
    line(px, 44, 31, 36, 41, 2, (200, 40, 40, 255))
    (ROOT / "data" / "vellumite.png").write_bytes(png(px))


if __name__ == "__main__":
    main()
