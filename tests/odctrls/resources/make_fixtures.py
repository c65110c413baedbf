#!/usr/bin/env python3
"""Draws the pictures of the tooltip tests' resources: a solid red 32 x 32 icon whose
bottom-right quarter is transparent, a 12 x 6 bitmap, blue on the left half and
magenta (the mask colour) on the right, and the menu tests' 16-colour toolbar picture. Rerun after changing it.
Usage: make_fixtures.py [output folder]  (default: this script's folder)."""
import os
import struct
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


# The toolbar picture's 16 colours: black, then the three buttons' colours, silver (the
# toolbar's background, which the system's button face replaces) and white.
TOOLBAR_PALETTE = [(0, 0, 0), (248, 0, 0), (0, 248, 0), (0, 0, 248), (192, 192, 192), (255, 255, 255)] + [(0, 0, 0)] * 10


def bmp4(width, height, index):
    """A 16-colour BMP file image of TOOLBAR_PALETTE; index(x, y) gives the colour's number."""
    stride = ((width * 4 + 31) // 32) * 4
    rows = []
    for y in reversed(range(height)):
        row = bytearray(stride)
        for x in range(width):
            row[x // 2] |= index(x, y) << (0 if x % 2 else 4)
        rows.append(bytes(row))
    bits = b"".join(rows)
    palette = b"".join(bytes((b, g, r, 0)) for r, g, b in TOOLBAR_PALETTE)
    header = dib_header(width, height, 4, len(bits), 2835, 16)
    offset = 14 + len(header) + len(palette)
    return struct.pack("<2sIHHI", b"BM", offset + len(bits), 0, 0, offset) + header + palette + bits


def toolbar_bitmap():
    """Three 16 x 15 buttons, red, green and blue squares of 12 x 11 on silver."""
    return bmp4(48, 15, lambda x, y: (x // 16 + 1) if 2 <= x % 16 < 14 and 2 <= y < 13 else 4)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(out, "red.ico"), "wb") as f:
        f.write(red_icon())
    with open(os.path.join(out, "flag.bmp"), "wb") as f:
        f.write(flag_bitmap())
    with open(os.path.join(out, "toolbar.bmp"), "wb") as f:
        f.write(toolbar_bitmap())


if __name__ == "__main__":
    main()
