#!/usr/bin/env python3
"""Writes the game-over reason icons to assets/ui/ as 128x128 RGBA PNG files.

  gameover_mission.png  reason 0 (time ran out, the target got away, the vehicle was wrecked,
                        the revive was declined): a stopwatch with a red cross
  gameover_water.png    reason 1 (the vehicle fell into the water): waves over a sinking roof

Shapes are drawn from distance tests with 4x4 supersampling for smooth edges; the corners stay
transparent. Python's standard library only; the same bytes every run.
"""
import math
import struct
import sys
import zlib
from pathlib import Path

SIZE = 128
SUB = 4  # samples per pixel side


def png(pixels):
    """PNG bytes of SIZE x SIZE RGBA pixels (rows top to bottom)."""
    raw = b"".join(b"\x00" + bytes(v for px in row for v in px) for row in pixels)

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data
                + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def render(shade):
    """`shade(x, y)` gives the RGBA (0..1) at a point of the unit square, y down, or None."""
    rows = []
    for py in range(SIZE):
        row = []
        for px in range(SIZE):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SUB):
                for sx in range(SUB):
                    colour = shade((px + (sx + 0.5) / SUB) / SIZE, (py + (sy + 0.5) / SUB) / SIZE)
                    if colour:
                        r, g, b, a = colour
                        acc[0] += r * a
                        acc[1] += g * a
                        acc[2] += b * a
                        acc[3] += a
            n = SUB * SUB
            alpha = acc[3] / n
            if alpha > 0:
                row.append(tuple(int(round(255 * c / acc[3])) for c in acc[:3])
                           + (int(round(255 * alpha)),))
            else:
                row.append((0, 0, 0, 0))
        rows.append(row)
    return rows


def hexcolour(text, alpha=1.0):
    return tuple(int(text[i:i + 2], 16) / 255 for i in (1, 3, 5)) + (alpha,)


def in_segment(x, y, ax, ay, bx, by, width):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(x - (ax + t * dx), y - (ay + t * dy)) <= width / 2


def mission(x, y):
    # Red cross badge, bottom right, over everything.
    cx, cy = 0.76, 0.76
    if math.hypot(x - cx, y - cy) <= 0.2:
        if in_segment(x, y, cx - 0.09, cy - 0.09, cx + 0.09, cy + 0.09, 0.06) or \
                in_segment(x, y, cx - 0.09, cy + 0.09, cx + 0.09, cy - 0.09, 0.06):
            return hexcolour("#ffffff")
        return hexcolour("#d32f2f")
    # The stopwatch: button, rim, face, hands.
    if abs(x - 0.46) <= 0.06 and 0.06 <= y <= 0.16:
        return hexcolour("#ef6c00")
    r = math.hypot(x - 0.46, y - 0.52)
    if r <= 0.36:
        if r >= 0.3:
            return hexcolour("#ef6c00")
        if in_segment(x, y, 0.46, 0.52, 0.46, 0.3, 0.045) or in_segment(x, y, 0.46, 0.52, 0.6, 0.6, 0.045):
            return hexcolour("#263238")
        for k in range(12):
            a = k * math.pi / 6
            if in_segment(x, y, 0.46 + 0.25 * math.sin(a), 0.52 - 0.25 * math.cos(a),
                          0.46 + 0.28 * math.sin(a), 0.52 - 0.28 * math.cos(a), 0.025):
                return hexcolour("#607d8b")
        return hexcolour("#fff8e1")
    return None


def water(x, y):
    r = math.hypot(x - 0.5, y - 0.5)
    if r > 0.47:
        return None
    if r >= 0.43:
        return hexcolour("#0d47a1")

    def wave(y0):
        return y0 + 0.035 * math.sin((x - 0.05) * 2 * math.pi * 3)

    # A car sinking: its cabin and the top of its body above the waterline.
    if y < wave(0.5):
        if 0.26 <= x <= 0.74 and 0.4 <= y:
            return hexcolour("#c62828")
        if 0.34 <= x <= 0.66 and 0.27 <= y < 0.4:
            if 0.38 <= x <= 0.62 and 0.31 <= y:
                return hexcolour("#e3f2fd")
            return hexcolour("#c62828")
    for y0 in (0.5, 0.64, 0.78):
        if abs(y - wave(y0)) <= 0.025:
            return hexcolour("#e3f2fd")
    if y > wave(0.5):
        return hexcolour("#1e88e5")
    return hexcolour("#90caf9")


ICONS = {"gameover_mission.png": mission, "gameover_water.png": water}


def main():
    folder = Path(__file__).resolve().parent.parent / "assets" / "ui"
    folder.mkdir(parents=True, exist_ok=True)
    for name, shade in ICONS.items():
        path = folder / name
        path.write_bytes(png(render(shade)))
        print(path, file=sys.stderr)


if __name__ == "__main__":
    main()
