#!/usr/bin/env python3
"""Makes the house-ad pictures that the play command seeds its local server with.

Writes DIR/ad1.png, DIR/ad2.png and DIR/ad3.png: 480 x 270 pictures, each a sky gradient with
a coloured band and a simple airplane shape, so the three ads are told apart at a glance.
Only the standard library: PNG written with zlib.
"""
import struct
import sys
import zlib
from pathlib import Path

WIDTH, HEIGHT = 480, 270
BANDS = [(220, 60, 50), (40, 150, 70), (240, 170, 30)]


def chunk(kind: bytes, data: bytes) -> bytes:
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def in_airplane(x: int, y: int, scale: float) -> bool:
    # A fuselage, a wing and a tail fin around the picture's centre.
    cx, cy = WIDTH / 2, HEIGHT / 2
    dx, dy = (x - cx) / scale, (y - cy) / scale
    fuselage = abs(dy) < 8 and -90 < dx < 90
    wing = abs(dx + 5) < 18 and abs(dy) < 75
    tail = -90 < dx < -70 and -35 < dy < 0
    return fuselage or wing or tail


def picture(band: tuple, scale: float) -> bytes:
    rows = []
    for y in range(HEIGHT):
        t = y / HEIGHT
        sky = (int(90 + 120 * t), int(160 + 70 * t), 250)
        row = bytearray([0])
        for x in range(WIDTH):
            if y > HEIGHT * 0.8:
                pixel = band
            elif in_airplane(x, y, scale):
                pixel = (250, 250, 250)
            else:
                pixel = sky
            row.extend(pixel)
        rows.append(bytes(row))
    header = struct.pack(">IIBBBBB", WIDTH, HEIGHT, 8, 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(
        b"IEND", b"")


def main() -> None:
    if len(sys.argv) != 2:
        sys.exit("usage: make_ad_pictures.py DIR")
    out = Path(sys.argv[1])
    out.mkdir(parents=True, exist_ok=True)
    for i, band in enumerate(BANDS, start=1):
        (out / f"ad{i}.png").write_bytes(picture(band, 1.0 + 0.2 * (i - 1)))


if __name__ == "__main__":
    main()
