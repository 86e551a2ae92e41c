#!/usr/bin/env python3
"""Draws the HUD's small pictures into content/pictures (run once after changing them):
the pads' outline ring and the cockpit view's camera icon, antialiased, as RGBA PNGs."""
import math
import os
import struct
import zlib

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "pictures")


def write_png(path, w, h, pixel):
    rows = b""
    for y in range(h):
        row = bytearray([0])
        for x in range(w):
            # Four samples a pixel, so edges are smooth.
            acc = [0.0, 0.0, 0.0, 0.0]
            for sx, sy in ((0.25, 0.25), (0.75, 0.25), (0.25, 0.75), (0.75, 0.75)):
                r, g, b, a = pixel(x + sx, y + sy)
                acc = [acc[0] + r * a, acc[1] + g * a, acc[2] + b * a, acc[3] + a]
            a = acc[3] / 4
            rgb = [c / acc[3] if acc[3] > 0 else 0 for c in acc[:3]]
            row += bytes(int(round(max(0, min(1, v)) * 255)) for v in rgb + [a])
        rows += bytes(row)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def pad_ring(x, y):
    # A white ring between two dark edges: it reads on a bright sky and on dark ground alike.
    r = math.hypot(x - 64, y - 64)
    if 57 <= r <= 63:
        return (0.05, 0.07, 0.12, 0.85) if r < 58.5 or r > 61.5 else (1, 1, 1, 0.95)
    return (0, 0, 0, 0)


def camera_icon(x, y):
    # A camera seen from the front: body, viewfinder bump and a round lens.
    lens = math.hypot(x - 32, y - 36)
    if lens <= 9:
        return (0.55, 0.8, 0.95, 1) if lens <= 6 else (0.1, 0.1, 0.12, 1)
    if 8 <= x <= 56 and 20 <= y <= 52:
        return (0.1, 0.1, 0.12, 1)
    if 22 <= x <= 42 and 13 <= y <= 20:
        return (0.1, 0.1, 0.12, 1)
    return (0, 0, 0, 0)


if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    write_png(os.path.join(OUT, "pad_ring.png"), 128, 128, pad_ring)
    write_png(os.path.join(OUT, "camera.png"), 64, 64, camera_icon)
