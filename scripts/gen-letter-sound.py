#!/usr/bin/env python3
"""Writes assets/audio/letter.wav: the soft tick played for each typed letter.

A 40 ms, 22.05 kHz mono clip: a low-passed noise burst (the key) over a short 1.2 kHz tone
(its body), each fading out quickly, peaking well below full scale so that a letter every
few hundredths of a second stays pleasant. Deterministic: the same file every run.
"""
import math
import random
import struct
import sys
import wave
from pathlib import Path

RATE = 22050
SECONDS = 0.04
PEAK = 0.32  # of full scale


def samples():
    rng = random.Random(1)
    n = int(RATE * SECONDS)
    smoothed = 0.0
    out = []
    for i in range(n):
        t = i / RATE
        smoothed += 0.35 * (rng.uniform(-1, 1) - smoothed)  # one-pole low-pass
        key = smoothed * math.exp(-t / 0.004)
        body = 0.6 * math.sin(2 * math.pi * 1200 * t) * math.exp(-t / 0.009)
        attack = min(1.0, i / (RATE * 0.001))  # 1 ms fade-in: no click at the start
        out.append((key + body) * attack)
    top = max(abs(s) for s in out)
    return [int(s / top * PEAK * 32767) for s in out]


def main():
    root = Path(__file__).resolve().parent.parent
    path = root / "assets" / "audio" / "letter.wav"
    path.parent.mkdir(parents=True, exist_ok=True)
    with wave.open(str(path), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", s) for s in samples()))
    print(path, file=sys.stderr)


if __name__ == "__main__":
    main()
