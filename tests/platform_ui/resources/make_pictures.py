#!/usr/bin/env python3
"""Writes the pictures of the resource tests: halves.bmp (8 x 4, left half red,
right half blue), square.ico (16 and 32 pixels: a red, then a blue square with
a transparent border of a quarter) and pointer.cur (32 pixels, a green square,
hot spot 3, 4).

Run from this folder: python3 make_pictures.py
"""
import struct


def bitmap_file():
    rows = b""
    for _ in range(4):
        rows += b"".join(bytes((0, 0, 255)) if x < 4 else bytes((255, 0, 0)) for x in range(8))
    header = struct.pack("<IiiHHIIiiII", 40, 8, 4, 1, 24, 0, len(rows), 2835, 2835, 0, 0)
    return b"BM" + struct.pack("<IHHI", 14 + len(header) + len(rows), 0, 0, 54) + header + rows


def square(size, color):
    """A 32-bit DIB (bottom-up) with its AND mask: color inside, transparent around."""
    border = size // 4
    xor = b""
    mask = b""
    for y in range(size - 1, -1, -1):
        bits = 0
        for x in range(size):
            inside = border <= x < size - border and border <= y < size - border
            xor += struct.pack("<I", color if inside else 0)
            bits = bits << 1 | (0 if inside else 1)
        stride = (size + 31) // 32 * 4
        mask += (bits << (stride * 8 - size)).to_bytes(stride, "big")
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0)
    return header + xor + mask


def picture_file(kind, images, hotspot=(0, 0)):
    data = struct.pack("<HHH", 0, kind, len(images))
    offset = 6 + 16 * len(images)
    body = b""
    for size, image in images:
        planes, bits = (1, 32) if kind == 1 else hotspot
        data += struct.pack("<BBBBHHII", size, size, 0, 0, planes, bits, len(image), offset + len(body))
        body += image
    return data + body


if __name__ == "__main__":
    open("halves.bmp", "wb").write(bitmap_file())
    open("square.ico", "wb").write(picture_file(1, [(16, square(16, 0xFF0000)), (32, square(32, 0x0000FF))]))
    open("pointer.cur", "wb").write(picture_file(2, [(32, square(32, 0x00FF00))], hotspot=(3, 4)))
