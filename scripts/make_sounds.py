#!/usr/bin/env python3
"""Writes the game's sound clips to content/sounds/ as 16-bit mono WAV files.

The clips are synthesised, so the generator is the source and the small WAVs are committed
beside it. Run it again after changing a clip: python3 scripts/make_sounds.py
"""
import math
import struct
import sys
import wave
from pathlib import Path

RATE = 22050


def write(path, samples):
    with wave.open(str(path), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(max(-1.0, min(1.0, s)) * 32000)) for s in samples))


def envelope(i, n, attack, release):
    a = min(1.0, i / attack) if attack else 1.0
    r = min(1.0, (n - i) / release) if release else 1.0
    return a * r


def motor_loop():
    # A small electric motor's whine over a propeller buzz. Every frequency is even, so each
    # repeats a whole number of times in the half-second clip and the loop point is seamless.
    n = RATE // 2
    partials = [(104, 0.45), (208, 0.25), (312, 0.12), (624, 0.08), (1456, 0.05)]
    buzz = 42  # propeller blade passes per second
    out = []
    for i in range(n):
        t = i / RATE
        s = sum(a * math.sin(2 * math.pi * f * t) for f, a in partials)
        s *= 0.8 + 0.2 * math.sin(2 * math.pi * buzz * t)
        out.append(s * 0.8)
    return out


def tone(freq, seconds, shape="sine"):
    n = int(RATE * seconds)
    out = []
    for i in range(n):
        phase = 2 * math.pi * freq * i / RATE
        s = math.sin(phase) if shape == "sine" else (0.6 * math.copysign(1.0, math.sin(phase)) + 0.4 * math.sin(phase))
        out.append(s * envelope(i, n, RATE * 0.005, RATE * 0.03))
    return out


def beep_correct():
    # Two rising notes: a checkpoint passed.
    return [s * 0.6 for s in tone(880, 0.11) + tone(1320, 0.16)]


def beep_wrong():
    # One low, rough note: the wrong checkpoint.
    return [s * 0.5 for s in tone(196, 0.35, "square")]


def main():
    root = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent
    out = root / "content" / "sounds"
    out.mkdir(parents=True, exist_ok=True)
    write(out / "motor-loop.wav", motor_loop())
    write(out / "beep-correct.wav", beep_correct())
    write(out / "beep-wrong.wav", beep_wrong())


if __name__ == "__main__":
    main()
