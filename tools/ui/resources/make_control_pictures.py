#!/usr/bin/env python3
"""Writes the pictures of the tools library's controls:
browse.ico and arrow.ico (16 pixels: three dots, a right-pointing triangle),
hand.cur and handwait.cur (32 pixels, monochrome, hot spot 5, 0 at the tip of
the index finger; the second with a small hourglass right of the hand).

Run from this folder: python3 make_control_pictures.py
"""
import struct

HAND = [
    "    ##",
    "   #..#",
    "   #..#",
    "   #..#",
    "   #..#",
    "   #..###",
    "   #..#..###",
    "   #..#..#..##",
    " ###..#..#..#.#",
    "#..#........#..#",
    "#...#..........#",
    " #.............#",
    "  #............#",
    "  #...........#",
    "   #..........#",
    "   #.........#",
    "    #........#",
    "    #........#",
    "    ##########",
]

HOURGLASS = [
    "#######",
    "#.....#",
    " #...#",
    "  #.#",
    " #...#",
    "#.....#",
    "#######",
]


def draw(rows, size, *layers):
    """Rows of size characters: '#' black, '.' white, ' ' transparent."""
    grid = [[" "] * size for _ in range(size)]
    for art, left, top in layers:
        for y, line in enumerate(art):
            for x, ch in enumerate(line):
                if ch != " ":
                    grid[top + y][left + x] = ch
    return grid


def monochrome(grid):
    """A 1-bit DIB of twice the height (XOR then AND mask), bottom-up."""
    size = len(grid)
    stride = (size + 31) // 32 * 4
    xor = b""
    mask = b""
    for row in reversed(grid):
        xbits = 0
        abits = 0
        for ch in row:
            xbits = xbits << 1 | (1 if ch == "." else 0)
            abits = abits << 1 | (1 if ch == " " else 0)
        xor += (xbits << (stride * 8 - size)).to_bytes(stride, "big")
        mask += (abits << (stride * 8 - size)).to_bytes(stride, "big")
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 1, 0, len(xor) + len(mask), 0, 0, 2, 0)
    palette = struct.pack("<II", 0x000000, 0xFFFFFF)
    return header + palette + xor + mask


def colour(grid, colours):
    """A 32-bit DIB with its AND mask, bottom-up."""
    size = len(grid)
    stride = (size + 31) // 32 * 4
    xor = b""
    mask = b""
    for row in reversed(grid):
        bits = 0
        for ch in row:
            xor += struct.pack("<I", colours.get(ch, 0))
            bits = bits << 1 | (1 if ch == " " else 0)
        mask += (bits << (stride * 8 - size)).to_bytes(stride, "big")
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0)
    return header + xor + mask


def picture_file(kind, size, image, hotspot=(0, 0)):
    planes, bits = (1, 32) if kind == 1 else hotspot
    entry = struct.pack("<BBBBHHII", size, size, 0, 0, planes, bits, len(image), 22)
    return struct.pack("<HHH", 0, kind, 1) + entry + image


if __name__ == "__main__":
    black = {"#": 0x000000}
    dots = ["", "", "", "", "", "", "", "", "", "", "", " ##  ##  ##", " ##  ##  ##"]
    triangle = ["", "", "", "     #", "     ##", "     ###", "     ####", "     #####", "     ####", "     ###",
                "     ##", "     #"]
    open("browse.ico", "wb").write(picture_file(1, 16, colour(draw(None, 16, (dots, 1, 0)), black)))
    open("arrow.ico", "wb").write(picture_file(1, 16, colour(draw(None, 16, (triangle, 1, 0)), black)))
    open("hand.cur", "wb").write(picture_file(2, 32, monochrome(draw(None, 32, (HAND, 1, 0))), hotspot=(5, 0)))
    open("handwait.cur", "wb").write(
        picture_file(2, 32, monochrome(draw(None, 32, (HAND, 1, 0), (HOURGLASS, 19, 12))), hotspot=(5, 0)))
