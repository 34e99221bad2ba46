#!/usr/bin/env python3
"""Writes the tool bar pictures of the controls' tests: toolbar256.bmp, a
256-colour strip of two 16 x 15 images: a red square framed in the middle
grey (192), then a blue square framed in the dark grey (128).

Run from this folder: python3 make_pictures.py
"""
import struct

PALETTE = [(0, 0, 0), (255, 0, 0), (192, 192, 192), (128, 128, 128), (0, 0, 255)] + [(0, 0, 0)] * 251
RED, SILVER, GREY, BLUE = 1, 2, 3, 4


def image(inside, frame):
    return [[inside if 3 <= x < 13 and 3 <= y < 12 else frame for x in range(16)] for y in range(15)]


def bitmap_file(rows):
    height, width = len(rows), len(rows[0])
    stride = (width + 3) // 4 * 4
    bits = b"".join(bytes(row) + b"\0" * (stride - width) for row in reversed(rows))
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in PALETTE)
    header = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 8, 0, len(bits), 2835, 2835, 256, 0)
    offset = 14 + len(header) + len(palette)
    return b"BM" + struct.pack("<IHHI", offset + len(bits), 0, 0, offset) + header + palette + bits


if __name__ == "__main__":
    first = image(RED, SILVER)
    second = image(BLUE, GREY)
    open("toolbar256.bmp", "wb").write(bitmap_file([a + b for a, b in zip(first, second)]))
