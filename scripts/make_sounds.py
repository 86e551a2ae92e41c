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


def button_click():
    # A short, soft tick of a switch: a fast-decaying high note over a touch of noise-free thump.
    n = int(RATE * 0.04)
    return [(0.5 * math.sin(2 * math.pi * 2400 * i / RATE) + 0.3 * math.sin(2 * math.pi * 600 * i / RATE))
            * math.exp(-i / (RATE * 0.006)) for i in range(n)]


def countdown_tick():
    # A dry wood-block tick, one a second in the countdown's last five.
    n = int(RATE * 0.07)
    return [0.55 * math.sin(2 * math.pi * 1250 * i / RATE) * math.exp(-i / (RATE * 0.012)) for i in range(n)]


def record_fanfare():
    # A rising major arpeggio and a held top note: a new best time.
    notes = [(523.25, 0.12), (659.25, 0.12), (783.99, 0.12), (1046.5, 0.45)]
    out = []
    for f, d in notes:
        out += [s * 0.5 for s in tone(f, d, "square")]
    return out


def menu_tune():
    # Eight bars of a calm pentatonic tune over a soft bass, 4 s, made to loop: every note ends
    # in silence and the clip holds a whole number of beats.
    beat = 0.25
    melody = [392, 440, 523, 440, 392, 330, 392, 0, 330, 392, 440, 392, 330, 294, 330, 0]
    bass = [131, 131, 110, 110, 98, 98, 110, 110]
    out = []
    for i, f in enumerate(melody):
        mel = tone(f, beat) if f else [0.0] * int(RATE * beat)
        b = bass[i // 2]
        n = len(mel)
        for j in range(n):
            low = math.sin(2 * math.pi * b * (i * n + j) / RATE) * envelope(j, n, RATE * 0.01, RATE * 0.05)
            out.append(0.3 * mel[j] + 0.2 * low)
    return out


def main():
    root = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent
    out = root / "content" / "sounds"
    out.mkdir(parents=True, exist_ok=True)
    write(out / "motor-loop.wav", motor_loop())
    write(out / "beep-correct.wav", beep_correct())
    write(out / "beep-wrong.wav", beep_wrong())
    write(out / "button-click.wav", button_click())
    write(out / "countdown-tick.wav", countdown_tick())
    write(out / "record-fanfare.wav", record_fanfare())
    write(out / "menu-tune.wav", menu_tune())


if __name__ == "__main__":
    main()
