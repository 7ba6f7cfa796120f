#!/usr/bin/env python3
"""Counts the pixels of a PNG (8-bit RGB or RGBA, as the game writes them) near named colours.

png_colours.py FILE NAME=#RRGGBB [NAME=#RRGGBB...] prints "WIDTHxHEIGHT" and then one line
"NAME COUNT" per colour, counting pixels within a small distance of it (light and shading move a
lit colour a little)."""
import struct
import sys
import zlib

TOLERANCE = 60  # summed over the three channels


def read_png(path):
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        sys.exit(f"{path}: not a PNG")
    pos, idat = 8, b""
    while pos < len(data):
        n, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        pos += 12 + n
        if kind == b"IHDR":
            width, height, depth, ctype = struct.unpack(">IIBB", body[:10])
        elif kind == b"IDAT":
            idat += body
    bpp = {2: 3, 6: 4}[ctype]
    raw = zlib.decompress(idat)
    stride = width * bpp
    prev, rows, i = bytearray(stride), [], 0
    for _ in range(height):
        kind, line = raw[i], bytearray(raw[i + 1:i + 1 + stride])
        i += 1 + stride
        for x in range(stride):
            a = line[x - bpp] if x >= bpp else 0
            b = prev[x]
            c = prev[x - bpp] if x >= bpp else 0
            if kind == 1:
                line[x] = (line[x] + a) & 255
            elif kind == 2:
                line[x] = (line[x] + b) & 255
            elif kind == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        prev = line
    return width, height, bpp, rows


def main():
    path, wanted = sys.argv[1], [arg.split("=", 1) for arg in sys.argv[2:]]
    width, height, bpp, rows = read_png(path)
    targets = [(name, tuple(int(hex_[k:k + 2], 16) for k in (1, 3, 5))) for name, hex_ in wanted]
    counts = {name: 0 for name, _ in targets}
    for row in rows:
        for x in range(0, width * bpp, bpp):
            r, g, b = row[x], row[x + 1], row[x + 2]
            for name, (tr, tg, tb) in targets:
                if abs(r - tr) + abs(g - tg) + abs(b - tb) <= TOLERANCE:
                    counts[name] += 1
    print(f"{width}x{height}")
    for name, _ in targets:
        print(name, counts[name])


main()
