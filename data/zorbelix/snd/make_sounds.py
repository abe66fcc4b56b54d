#!/usr/bin/env python3
"""Synthesises the chat client's sound effects as WAV files (22 050 Hz, 16-bit mono).

The files are committed next to this script; run it again after changing a sound:
    python3 make_sounds.py [FOLDER]
The output is the same on every run (the noise comes from a seeded generator).
"""
import math
import random
import struct
import sys
import wave
from pathlib import Path

RATE = 22050


def envelope(count, attack, release):
    """Linear fade-in over `attack` seconds, exponential-ish fade-out over the last `release` seconds."""
    a = max(1, int(attack * RATE))
    r = max(1, int(release * RATE))
    values = []
    for i in range(count):
        level = min(1.0, i / a)
        left = count - 1 - i
        if left < r:
            level *= (left / r) ** 2
        values.append(level)
    return values


def tone(freq, seconds, peak, decay=0.0, harmonics=((1, 1.0),), glide_to=None, attack=0.004, release=0.03):
    """A note: summed harmonics, optional pitch glide and exponential decay (per second)."""
    count = int(seconds * RATE)
    env = envelope(count, attack, release)
    total = sum(weight for _, weight in harmonics)
    phase = 0.0
    out = []
    for i in range(count):
        t = i / RATE
        f = freq if glide_to is None else freq + (glide_to - freq) * (i / count)
        phase += 2 * math.pi * f / RATE
        s = sum(weight * math.sin(phase * n) for n, weight in harmonics) / total
        out.append(peak * env[i] * math.exp(-decay * t) * s)
    return out


def mix(*parts, offsets=None):
    offsets = offsets or [0.0] * len(parts)
    length = max(int(o * RATE) + len(p) for p, o in zip(parts, offsets))
    out = [0.0] * length
    for part, offset in zip(parts, offsets):
        start = int(offset * RATE)
        for i, v in enumerate(part):
            out[start + i] += v
    return out


BELL = ((1, 1.0), (2, 0.35), (3, 0.12))


def click():
    return tone(2000, 0.03, 0.5, decay=120, attack=0.0005, release=0.01)


def tick():
    return tone(1200, 0.025, 0.45, decay=140, attack=0.0005, release=0.01)


def enter():
    return mix(tone(659.25, 0.25, 0.3, decay=9, harmonics=BELL), tone(987.77, 0.3, 0.3, decay=8, harmonics=BELL),
               offsets=[0.0, 0.09])


def menu_close():
    return tone(900, 0.12, 0.45, decay=6, glide_to=500, harmonics=((1, 1.0), (2, 0.2)))


def menu_open():
    return tone(500, 0.12, 0.45, decay=6, glide_to=900, harmonics=((1, 1.0), (2, 0.2)))


def swoosh():
    """Noise through a low-pass filter whose cut-off rises and falls."""
    rng = random.Random(5)
    count = int(0.2 * RATE)
    env = envelope(count, 0.06, 0.12)
    out, state = [], 0.0
    for i in range(count):
        cutoff = 300 + 2500 * math.sin(math.pi * i / count)
        k = 1 - math.exp(-2 * math.pi * cutoff / RATE)
        state += k * (rng.uniform(-1, 1) - state)
        out.append(0.5 * env[i] * state)
    return out


def notice():
    blip = tone(1318.5, 0.05, 0.4, decay=30, harmonics=BELL, release=0.015)
    return mix(blip, blip, offsets=[0.0, 0.08])


def mention():
    """Someone names the own figure: two soft, short bell notes a fourth apart, quieter than notice."""
    low = tone(880.0, 0.09, 0.22, decay=25, harmonics=BELL, release=0.03)
    high = tone(1174.66, 0.12, 0.2, decay=22, harmonics=BELL, release=0.04)
    return mix(low, high, offsets=[0.0, 0.07])


def start_loop():
    """Four seconds of a soft chord that loops without a seam: every frequency, and the slow swell,
    completes whole cycles in the loop's length."""
    seconds = 4
    count = seconds * RATE
    chord = (220.0, 261.5, 329.5, 392.0)  # multiples of 1/4 Hz
    out = []
    for i in range(count):
        t = i / RATE
        swell = 0.75 + 0.25 * math.sin(2 * math.pi * 0.5 * t)
        s = sum(math.sin(2 * math.pi * f * t) + 0.2 * math.sin(4 * math.pi * f * t) for f in chord)
        out.append(0.25 * swell * s / (len(chord) * 1.2))
    return out


def on_air():
    notes = (523.25, 659.25, 783.99, 1046.5)
    parts = [tone(f, 0.3 if n < 3 else 0.45, 0.3, decay=5, harmonics=BELL) for n, f in enumerate(notes)]
    return mix(*parts, offsets=[0.0, 0.11, 0.22, 0.33])


SOUNDS = (
    ("00_click.wav", click),
    ("01_tick.wav", tick),
    ("02_enter.wav", enter),
    ("03_menu_close.wav", menu_close),
    ("04_menu_open.wav", menu_open),
    ("05_swoosh.wav", swoosh),
    ("06_notice.wav", notice),
    ("07_start_loop.wav", start_loop),
    ("08_on_air.wav", on_air),
    ("09_mention.wav", mention),
)


def write(path, samples):
    frames = b"".join(struct.pack("<h", max(-32767, min(32767, round(v * 32767)))) for v in samples)
    with wave.open(str(path), "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(frames)


def main():
    folder = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent
    folder.mkdir(parents=True, exist_ok=True)
    for name, make in SOUNDS:
        write(folder / name, make())


if __name__ == "__main__":
    main()
