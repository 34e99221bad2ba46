#!/usr/bin/env python3
"""Writes the folder pictures of the folder tree: folder_closed.ico (28011) and
folder_open.ico (28010), 16 pixels, a yellow folder outlined in dark yellow,
the open one with its front flap tilted.

Run from this folder: python3 make_folder_pictures.py
"""
from make_control_pictures import colour, draw, picture_file

CLOSED = [
    "",
    "",
    " #####",
    "#yyyyy#",
    "#yyyyyy#######",
    "#llllllllllllll#",
    "#lyyyyyyyyyyyyy#",
    "#lyyyyyyyyyyyyy#",
    "#lyyyyyyyyyyyyy#",
    "#lyyyyyyyyyyyyy#",
    "#lyyyyyyyyyyyyy#",
    "#lyyyyyyyyyyyyy#",
    "#lyyyyyyyyyyyyy#",
    "################",
]

OPEN = [
    "",
    "",
    " #####",
    "#yyyyy#",
    "#yyyyyy######",
    "#yyyyyyyyyyyy#",
    "#yyy############",
    "#yy#lllllllllll#",
    "#yy#lyyyyyyyyyy#",
    "#y#lyyyyyyyyyyy#",
    "#y#lyyyyyyyyyy#",
    "##lyyyyyyyyyyy#",
    "##lyyyyyyyyyy#",
    "##############",
]

COLOURS = {"#": 0x808000, "y": 0xFFFF00, "l": 0xFFFFC0}

if __name__ == "__main__":
    open("folder_closed.ico", "wb").write(picture_file(1, 16, colour(draw(None, 16, (CLOSED, 0, 1)), COLOURS)))
    open("folder_open.ico", "wb").write(picture_file(1, 16, colour(draw(None, 16, (OPEN, 0, 1)), COLOURS)))
