#!/usr/bin/env python3
"""Draws the promotion icons: a coloured tile with a simple white figure, as PNG.

usage: make-promo-icons.py OUT.png COLOUR FIGURE [SIZE]
  COLOUR  rrggbb
  FIGURE  circle | triangle | diamond | bars | ring | cross
"""
import struct
import sys
import zlib


def inside(figure, u, v):
    """Whether the point (u, v), both -1..1 from the centre, is on the figure."""
    r2 = u * u + v * v
    if figure == "circle":
        return r2 < 0.36
    if figure == "ring":
        return 0.25 < r2 < 0.49
    if figure == "triangle":
        return -0.55 < v < 0.55 and abs(u) < (v + 0.55) * 0.6
    if figure == "diamond":
        return abs(u) + abs(v) < 0.65
    if figure == "bars":
        return -0.6 < v < 0.6 and int((u + 1) * 5) % 2 == 1 and abs(u) < 0.75
    if figure == "cross":
        return (abs(u) < 0.18 and abs(v) < 0.65) or (abs(v) < 0.18 and abs(u) < 0.65)
    raise SystemExit("unknown figure " + figure)


def png(width, height, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    raw = b"".join(b"\x00" + bytes(row) for row in rows)
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    if len(sys.argv) not in (4, 5):
        raise SystemExit(__doc__)
    out, colour, figure = sys.argv[1:4]
    size = int(sys.argv[4]) if len(sys.argv) == 5 else 128
    base = [int(colour[i:i + 2], 16) for i in (0, 2, 4)]
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            u = (x + 0.5) / size * 2 - 1
            v = (y + 0.5) / size * 2 - 1
            # Rounded tile corners are transparent.
            corner = min(abs(u), abs(v)) > 0.8 and (abs(u) - 0.8) ** 2 + (abs(v) - 0.8) ** 2 > 0.04
            if corner:
                row += [0, 0, 0, 0]
            elif inside(figure, u, v):
                row += [255, 255, 255, 255]
            else:
                shade = 1 - 0.25 * (v + 1) / 2
                row += [int(c * shade) for c in base] + [255]
        rows.append(row)
    with open(out, "wb") as f:
        f.write(png(size, size, rows))


if __name__ == "__main__":
    main()
