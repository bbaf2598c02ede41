#!/usr/bin/env python3
"""Draws the look-up program's icon (resource 128) as PNG files of the given pixel sizes.

make_program_icon.py <output folder> <size>... writes tambel-<size>.png for each size: a blue
rounded square with a white magnifying glass, antialiased by 4 x 4 supersampling.
"""

import math
import struct
import sys
import zlib

SAMPLES = 4
BACKGROUND = (32, 96, 192)
FOREGROUND = (255, 255, 255)


def inside_rounded_square(x, y, size):
    radius = 0.2 * size
    cx = min(max(x, radius), size - radius)
    cy = min(max(y, radius), size - radius)
    return (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2


def on_glass(x, y, size):
    centre = 0.42 * size
    distance = math.hypot(x - centre, y - centre)
    if 0.16 * size <= distance <= 0.27 * size:
        return True
    # The handle: a thick segment from the ring towards the lower right corner.
    ax, ay, bx, by = 0.6 * size, 0.6 * size, 0.83 * size, 0.83 * size
    t = ((x - ax) * (bx - ax) + (y - ay) * (by - ay)) / ((bx - ax) ** 2 + (by - ay) ** 2)
    t = min(max(t, 0.0), 1.0)
    return math.hypot(x - (ax + t * (bx - ax)), y - (ay + t * (by - ay))) <= 0.07 * size


def pixel(px, py, size):
    covered = glass = 0
    for sy in range(SAMPLES):
        for sx in range(SAMPLES):
            x = px + (sx + 0.5) / SAMPLES
            y = py + (sy + 0.5) / SAMPLES
            if inside_rounded_square(x, y, size):
                covered += 1
                glass += on_glass(x, y, size)
    total = SAMPLES * SAMPLES
    if covered == 0:
        return (0, 0, 0, 0)
    share = glass / covered
    colour = [round(b + (f - b) * share) for b, f in zip(BACKGROUND, FOREGROUND)]
    return (*colour, round(255 * covered / total))


def png(size):
    rows = b"".join(
        b"\0" + b"".join(bytes(pixel(x, y, size)) for x in range(size)) for y in range(size))

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


def main():
    folder = sys.argv[1]
    for size in map(int, sys.argv[2:]):
        with open(f"{folder}/tambel-{size}.png", "wb") as out:
            out.write(png(size))


if __name__ == "__main__":
    main()
