#!/usr/bin/env python3
"""Writes the game's sounds to assets/audio/: short synthesised 16-bit mono WAV files.

  music_1.wav, music_2.wav   quiet background loops that repeat without a seam
  level_complete.wav         a rising bell arpeggio
  level_failed.wav           a slow falling phrase
  letter.wav                 the soft tick of each typed letter
  engine_loop.wav            an engine hum that repeats without a seam
  shot.wav, explosion.wav, impact.wav, ui_click.wav

Python's standard library only; deterministic (fixed seeds), so every run writes the same
bytes. Loops are rendered into a ring: whatever rings past the end is added to the start, and
every tone of the engine loop fits a whole number of cycles into it, so the last sample leads
into the first.
"""
import math
import random
import struct
import sys
import wave
from pathlib import Path

RATE = 22050
MAX_TOTAL_BYTES = 2 * 1024 * 1024


def note(name):
    """Frequency of a note such as "C4" or "F#3" (A4 = 440 Hz)."""
    steps = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}
    semis = steps[name[0]]
    rest = name[1:]
    if rest.startswith("#"):
        semis += 1
        rest = rest[1:]
    elif rest.startswith("b"):
        semis -= 1
        rest = rest[1:]
    return 440.0 * 2 ** ((semis + 12 * (int(rest) - 4)) / 12)


def normalise(samples, peak):
    top = max(abs(s) for s in samples) or 1.0
    return [s / top * peak for s in samples]


def to_pcm(samples):
    return [max(-32767, min(32767, int(round(s * 32767)))) for s in samples]


# ---------------------------------------------------------------------------------------------
# Music: soft pads under a plucked arpeggio, rendered into a ring of the loop's length.


def add_ring(ring, start, voice):
    n = len(ring)
    for i, v in enumerate(voice):
        ring[(start + i) % n] += v


def pad(freq, seconds):
    """A chord tone that swells in and out: a sine and a quiet octave."""
    count = int(seconds * RATE)
    attack, release = 0.35 * RATE, 0.8 * RATE
    out = []
    for i in range(count + int(release)):
        t = i / RATE
        env = min(1.0, i / attack) if i < count else max(0.0, 1 - (i - count) / release)
        s = math.sin(2 * math.pi * freq * t) + 0.25 * math.sin(2 * math.pi * 2 * freq * t)
        out.append(0.12 * env * s)
    return out


def pluck(freq, seconds=1.2, level=0.22):
    """A soft plucked string: a few partials with a quick, smooth decay."""
    out = []
    for i in range(int(seconds * RATE)):
        t = i / RATE
        env = min(1.0, i / (0.004 * RATE)) * math.exp(-t / 0.35)
        s = (math.sin(2 * math.pi * freq * t) + 0.3 * math.sin(2 * math.pi * 2 * freq * t) * math.exp(-t / 0.1)
             + 0.1 * math.sin(2 * math.pi * 3 * freq * t) * math.exp(-t / 0.05))
        out.append(level * env * s)
    return out


def music(chords, bpm, pattern, seed):
    beat = 60.0 / bpm
    bar = 4 * beat
    ring = [0.0] * int(round(len(chords) * bar * RATE))
    rng = random.Random(seed)
    for b, chord in enumerate(chords):
        start = int(round(b * bar * RATE))
        for name in chord:
            add_ring(ring, start, pad(note(name) / 2, bar))
        for step, index in enumerate(pattern):
            tone = chord[index % len(chord)]
            octave = 1 if index < len(chord) else 2
            level = 0.2 + 0.04 * rng.random()  # a touch of life in the playing
            add_ring(ring, start + int(round(step * beat / 2 * RATE)),
                     pluck(note(tone) * octave, level=level))
    return normalise(ring, 0.3)


# ---------------------------------------------------------------------------------------------
# Clips.


def bell(freq, seconds, level):
    out = []
    for i in range(int(seconds * RATE)):
        t = i / RATE
        env = min(1.0, i / (0.003 * RATE)) * math.exp(-t / 0.45)
        out.append(level * env * (math.sin(2 * math.pi * freq * t)
                                  + 0.4 * math.sin(2 * math.pi * 2.76 * freq * t) * math.exp(-t / 0.15)))
    return out


def mix(length, parts):
    out = [0.0] * int(length * RATE)
    for start, voice in parts:
        first = int(start * RATE)
        for i, v in enumerate(voice):
            if first + i < len(out):
                out[first + i] += v
    return out


def fade_tail(samples, seconds=0.05):
    n = int(seconds * RATE)
    for i in range(min(n, len(samples))):
        samples[-1 - i] *= i / n
    return samples


def level_complete():
    notes = ["C5", "E5", "G5", "C6"]
    parts = [(0.11 * i, bell(note(n), 1.2, 0.5)) for i, n in enumerate(notes)]
    parts += [(0.5, bell(note(n), 1.0, 0.25)) for n in ("E5", "G5")]
    return normalise(fade_tail(mix(1.6, parts)), 0.5)


def level_failed():
    notes = ["G4", "F#4", "F4", "E4"]
    out = [0.0] * int(1.8 * RATE)
    phase = 0.0
    for i in range(len(out)):
        t = i / RATE
        k = min(len(notes) - 1, int(t / 0.3))
        freq = note(notes[k]) * (1 - 0.02 * max(0.0, t - 0.9))  # the last note sags
        phase += 2 * math.pi * freq / RATE
        env = min(1.0, i / (0.01 * RATE)) * (0.75 + 0.25 * math.cos(2 * math.pi * 5 * t)) * math.exp(-max(0.0, t - 0.9) / 0.35)
        out[i] = env * (math.sin(phase) + 0.3 * math.sin(2 * phase) + 0.15 * math.sin(3 * phase))
    return normalise(fade_tail(out), 0.45)


def letter():
    """A 40 ms tick: a low-passed noise burst (the key) over a short 1.2 kHz tone (its body)."""
    rng = random.Random(1)
    n = int(RATE * 0.04)
    smoothed = 0.0
    out = []
    for i in range(n):
        t = i / RATE
        smoothed += 0.35 * (rng.uniform(-1, 1) - smoothed)  # one-pole low-pass
        key = smoothed * math.exp(-t / 0.004)
        body = 0.6 * math.sin(2 * math.pi * 1200 * t) * math.exp(-t / 0.009)
        attack = min(1.0, i / (RATE * 0.001))  # 1 ms fade-in: no click at the start
        out.append((key + body) * attack)
    return normalise(out, 0.32)


def engine_loop():
    """One second of a four-stroke hum: 40 Hz firing with its harmonics, throbbing at 10 Hz."""
    out = []
    for i in range(RATE):
        t = i / RATE
        throb = 0.8 + 0.2 * math.sin(2 * math.pi * 10 * t)
        s = (math.sin(2 * math.pi * 40 * t) + 0.6 * math.sin(2 * math.pi * 80 * t + 0.5)
             + 0.35 * math.sin(2 * math.pi * 120 * t + 1.1) + 0.15 * math.sin(2 * math.pi * 200 * t + 2.0))
        out.append(throb * s)
    return normalise(out, 0.4)


def noise(seconds, decay, smoothing, seed):
    rng = random.Random(seed)
    smoothed = 0.0
    out = []
    for i in range(int(seconds * RATE)):
        t = i / RATE
        smoothed += smoothing * (rng.uniform(-1, 1) - smoothed)
        out.append(smoothed * math.exp(-t / decay))
    return out


def thump(freq, seconds, decay):
    return [math.sin(2 * math.pi * freq * (i / RATE) * (1 - 0.3 * i / (seconds * RATE))) * math.exp(-(i / RATE) / decay)
            for i in range(int(seconds * RATE))]


def shot():
    crack = noise(0.25, 0.03, 0.7, 7)
    body = thump(140, 0.25, 0.05)
    return normalise(fade_tail([c + 0.6 * b for c, b in zip(crack, body)], 0.02), 0.6)


def explosion():
    seconds = 1.5
    rng = random.Random(11)
    smoothed = 0.0
    out = []
    for i in range(int(seconds * RATE)):
        t = i / RATE
        cutoff = 0.5 * math.exp(-t / 0.3) + 0.04  # the roar darkens as it dies away
        smoothed += cutoff * (rng.uniform(-1, 1) - smoothed)
        rumble = 0.5 * math.sin(2 * math.pi * 45 * t) * math.exp(-t / 0.6)
        attack = min(1.0, i / (0.002 * RATE))
        out.append(attack * (smoothed * math.exp(-t / 0.45) + rumble))
    return normalise(fade_tail(out, 0.1), 0.7)


def impact():
    body = thump(85, 0.3, 0.07)
    click = noise(0.3, 0.01, 0.5, 5)
    return normalise(fade_tail([b + 0.5 * c for b, c in zip(body, click)], 0.02), 0.55)


def ui_click():
    out = [math.sin(2 * math.pi * 1800 * (i / RATE)) * math.exp(-(i / RATE) / 0.006) * min(1.0, i / 20)
           for i in range(int(0.04 * RATE))]
    return normalise(out, 0.35)


SOUNDS = {
    "music_1.wav": lambda: music([["C4", "E4", "G4"], ["A3", "C4", "E4"], ["F3", "A3", "C4"], ["G3", "B3", "D4"]],
                                 bpm=96, pattern=[0, 1, 2, 4, 3, 2, 1, 2], seed=3),
    "music_2.wav": lambda: music([["A3", "C4", "E4"], ["F3", "A3", "C4"], ["C4", "E4", "G4"], ["G3", "B3", "D4"]],
                                 bpm=80, pattern=[0, 2, 1, 2, 3, 2, 1, 2], seed=4),
    "level_complete.wav": level_complete,
    "level_failed.wav": level_failed,
    "letter.wav": letter,
    "engine_loop.wav": engine_loop,
    "shot.wav": shot,
    "explosion.wav": explosion,
    "impact.wav": impact,
    "ui_click.wav": ui_click,
}


def main():
    folder = Path(__file__).resolve().parent.parent / "assets" / "audio"
    folder.mkdir(parents=True, exist_ok=True)
    total = 0
    for name, make in SOUNDS.items():
        path = folder / name
        with wave.open(str(path), "wb") as w:
            w.setnchannels(1)
            w.setsampwidth(2)
            w.setframerate(RATE)
            w.writeframes(b"".join(struct.pack("<h", s) for s in to_pcm(make())))
        total += path.stat().st_size
        print(f"{path} {path.stat().st_size} bytes", file=sys.stderr)
    if total > MAX_TOTAL_BYTES:
        sys.exit(f"the sounds take {total} bytes; keep them under {MAX_TOTAL_BYTES}")


if __name__ == "__main__":
    main()
