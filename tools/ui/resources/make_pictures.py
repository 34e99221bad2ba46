#!/usr/bin/env python3
"""Writes the check-box pictures of the state image list: 16-colour bitmaps,
17 x 17 (the empty one 16 x 16), magenta where transparent. Black, white,
grey and light grey are mapped to the system colours when loaded.

Run from this folder: python3 make_pictures.py
"""
import struct

PALETTE = [0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
           0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF]
BLACK, GREY, LIGHT, WHITE, MAGENTA = 0x000000, 0x808080, 0xC0C0C0, 0xFFFFFF, 0xFF00FF

# The check mark inside the 13 x 13 box whose corner is (1, 1).
CHECK = [(4, 7), (5, 8), (6, 9), (7, 8), (8, 7), (9, 6), (10, 5), (4, 8), (5, 9), (6, 10), (7, 9), (8, 8),
         (9, 7), (10, 6), (4, 6), (5, 7), (6, 8), (7, 7), (8, 6), (9, 5), (10, 4)]


def box(checked, disabled, face, size=17):
    frame = GREY if disabled else BLACK
    inside = LIGHT if disabled and face else WHITE
    pixels = [[LIGHT if face else MAGENTA] * size for _ in range(size)]
    for y in range(1, 14):
        for x in range(1, 14):
            edge = x in (1, 13) or y in (1, 13)
            pixels[y][x] = frame if edge else inside
    if checked:
        for x, y in CHECK:
            pixels[y][x] = frame
    return pixels


def bitmap_file(pixels):
    height, width = len(pixels), len(pixels[0])
    stride = (width * 4 + 31) // 32 * 4
    rows = b""
    for row in reversed(pixels):
        nibbles = [PALETTE.index(colour) for colour in row] + [0] * (stride * 2 - width)
        rows += bytes(nibbles[i] << 4 | nibbles[i + 1] for i in range(0, len(nibbles), 2))
    palette = b"".join(struct.pack("<BBBB", c & 0xFF, c >> 8 & 0xFF, c >> 16, 0) for c in PALETTE)
    header = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 4, 0, len(rows), 2835, 2835, 16, 0)
    offset = 14 + len(header) + len(palette)
    return b"BM" + struct.pack("<IHHI", offset + len(rows), 0, 0, offset) + header + palette + rows


if __name__ == "__main__":
    open("check_empty.bmp", "wb").write(bitmap_file([[MAGENTA] * 16 for _ in range(16)]))
    for name, checked, disabled, face in [("unchecked", False, False, False), ("checked", True, False, False),
                                          ("unchecked_grey", False, True, False), ("checked_grey", True, True, False),
                                          ("unchecked_face", False, False, True), ("checked_face", True, False, True),
                                          ("unchecked_grey_face", False, True, True),
                                          ("checked_grey_face", True, True, True)]:
        open("check_" + name + ".bmp", "wb").write(bitmap_file(box(checked, disabled, face)))
