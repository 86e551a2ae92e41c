# Whether a screenshot (8-bit RGB or RGBA PNG) shows the leaderboard's own-row highlight, the green
# bar across the list: exit status 0 when it has more than MIN_PIXELS (default 600) such pixels.
#   python3 tests/scripts/own_row_highlight.py SHOT.png [MIN_PIXELS]
import struct, sys, zlib
data = open(sys.argv[1], "rb").read()
pos, idat = 8, b""
while pos < len(data):
    size, kind = struct.unpack(">I4s", data[pos:pos + 8])
    body = data[pos + 8:pos + 8 + size]
    if kind == b"IHDR":
        width, height, depth, colour = struct.unpack(">IIBB", body[:10])
    elif kind == b"IDAT":
        idat += body
    pos += size + 12
assert depth == 8 and colour in (2, 6), "8-bit RGB or RGBA expected"
bpp = 3 if colour == 2 else 4
raw, stride = zlib.decompress(idat), width * bpp
prev, green = bytearray(stride), 0
for y in range(height):
    kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
    for i in range(stride):
        a = line[i - bpp] if i >= bpp else 0
        b, c = prev[i], prev[i - bpp] if i >= bpp else 0
        p = a + b - c
        pred = [0, a, b, (a + b) // 2,
                a if abs(p - a) <= abs(p - b) and abs(p - a) <= abs(p - c) else b if abs(p - b) <= abs(p - c) else c][kind]
        line[i] = (line[i] + pred) & 255
    for x in range(0, stride, bpp):
        r, g, b = line[x:x + 3]
        green += g > 190 and 110 < r < 170 and b < 150
    prev = line
print(f"{green} highlight pixels")
sys.exit(0 if green > (int(sys.argv[2]) if len(sys.argv) > 2 else 600) else 1)
