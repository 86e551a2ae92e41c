#!/usr/bin/env python3
"""Draws the game's application icon (a model airplane seen from above on a sky-blue rounded
square) as a 256 x 256 RGBA PNG; the build runs it, the icon is not kept in the repository.
Usage: make_icon.py OUTPUT.png"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_pictures import write_png  # noqa: E402

SIZE = 256


def rounded_square(x, y, inset, radius):
    # Distance-based test for a square with round corners.
    cx = min(max(x, inset + radius), SIZE - inset - radius)
    cy = min(max(y, inset + radius), SIZE - inset - radius)
    return math.hypot(x - cx, y - cy) <= radius


def airplane(x, y):
    # Nose up: fuselage, main wing, tail plane, in the game's white and yellow.
    u, v = x - 128, y - 128
    if abs(u) <= 13 and -92 <= v <= 84:
        return (1.0, 0.86, 0.2)
    if abs(v + 22) <= 17 and abs(u) <= 104 - 0.25 * abs(v + 22):
        return (0.97, 0.97, 0.97)
    if abs(v - 70) <= 11 and abs(u) <= 46:
        return (0.97, 0.97, 0.97)
    if math.hypot(u, v + 96) <= 10:
        return (0.15, 0.15, 0.18)
    return None


def icon(x, y):
    if not rounded_square(x, y, 8, 44):
        return (0, 0, 0, 0)
    plane = airplane(x, y)
    if plane:
        return plane + (1,)
    t = y / SIZE  # sky: deeper blue at the top
    return (0.25 + 0.2 * t, 0.55 + 0.15 * t, 0.9, 1)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    os.makedirs(os.path.dirname(os.path.abspath(sys.argv[1])), exist_ok=True)
    write_png(sys.argv[1], SIZE, SIZE, icon)
