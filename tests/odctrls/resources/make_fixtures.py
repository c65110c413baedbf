#!/usr/bin/env python3
"""Draws the pictures of the tooltip tests' resources: a solid red 32 x 32 icon whose
bottom-right quarter is transparent, and a 12 x 6 bitmap, blue on the left half and
magenta (the mask colour) on the right. Rerun after changing it.
Usage: make_fixtures.py [output folder]  (default: this script's folder)."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tools", "lib"))
from image_files import ICON, bmp24, dib_header, icon_file  # noqa: E402


def red_icon(size=32):
    xor = bytearray()
    mask_stride = ((size + 31) // 32) * 4
    mask = bytearray()
    for y in reversed(range(size)):
        row = bytearray(mask_stride)
        for x in range(size):
            clear = x >= size // 2 and y >= size // 2
            xor += bytes((0, 0, 0, 0)) if clear else bytes((0, 0, 255, 255))
            if clear:
                row[x // 8] |= 0x80 >> (x % 8)
        mask += row
    header = dib_header(size, size * 2, 32, len(xor) + len(mask))
    return icon_file(ICON, [(size, size, 1, 32, header + bytes(xor) + bytes(mask))])


def flag_bitmap():
    return bmp24(12, 6, lambda x, y: (0, 0, 255) if x < 6 else (255, 0, 255))


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(out, "red.ico"), "wb") as f:
        f.write(red_icon())
    with open(os.path.join(out, "flag.bmp"), "wb") as f:
        f.write(flag_bitmap())


if __name__ == "__main__":
    main()
