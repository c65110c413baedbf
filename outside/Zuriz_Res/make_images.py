#!/usr/bin/env python3
"""Draws the pictures of Zuriz_Res.dll: the program icon, the tips frame, the avatar state
marks and the hand cursor. Plain shapes in code, so every picture is our own.
Usage: make_images.py [output folder]  (default: images/ beside this script)."""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "lib"))
from image_files import ICON, bmp24, icon_file, icon_image  # noqa: E402

MAGENTA = (255, 0, 255)  # the skins' transparent colour


def outside_round_corner(x, y, cx, cy, radius):
    return math.hypot(x - cx, y - cy) > radius


FRAME = (52, 98, 176)
FRAME_LIGHT = (118, 160, 226)
CLIENT = (236, 242, 250)


def caption(y, height):
    t = y / max(1, height - 1)
    return tuple(int(a + (b - a) * t) for a, b in zip(FRAME_LIGHT, FRAME))


def tips_frame():
    """The ten frame pictures of the tips window, in frame order 0 to 9."""
    band, edge, foot, corner, radius = 24, 4, 6, 12, 7.5

    def top_corner(left):
        def px(x, y):
            cx = radius if left else corner - radius
            if y < radius and outside_round_corner(x + 0.5, y + 0.5, cx, radius, radius):
                return MAGENTA
            return caption(y, band)
        return bmp24(corner, band, px)

    def bottom_corner(left):
        def px(x, y):
            cx = radius if left else corner - radius
            if outside_round_corner(x + 0.5, y + 0.5, cx, foot - radius, radius) and y >= foot - 2:
                return MAGENTA
            return FRAME
        return bmp24(corner, foot, px)

    def close_box():
        looks = [(FRAME_LIGHT, (255, 255, 255)), ((220, 90, 70), (255, 255, 255)),
                 ((160, 40, 30), (230, 230, 230)), ((150, 150, 150), (200, 200, 200))]

        def px(x, y):
            back, cross = looks[x // 16]
            u = x % 16
            if 4 <= u <= 11 and 4 <= y <= 11 and (abs(u - y) <= 0 or abs(u + y - 15) <= 0):
                return cross
            if u in (1, 14) or y in (1, 14):
                return cross
            return back
        return bmp24(64, 16, px)

    return [
        top_corner(True),
        bmp24(8, band, lambda x, y: caption(y, band)),
        top_corner(False),
        bmp24(edge, 8, lambda x, y: FRAME),
        bmp24(edge + 2, 8, lambda x, y: FRAME),  # the right edge wider than the left
        bottom_corner(True),
        bmp24(8, foot, lambda x, y: FRAME),
        bottom_corner(False),
        bmp24(16, 16, lambda x, y: CLIENT if (x + y) % 8 else (226, 234, 246)),
        close_box(),
    ]


def state_mark(colour):
    """A 14 x 14 round badge on the transparent colour."""
    def px(x, y):
        d = math.hypot(x - 6.5, y - 6.5)
        if d > 6.5:
            return MAGENTA
        return (255, 255, 255) if d > 5.2 else colour
    return bmp24(14, 14, px)


def snake_icon_bits(size):
    """BGRA rows (top first) of a green zuriz on a clear ground."""
    s = size / 32.0
    dots = [(6 + i * 1.0, 22 - 7 * math.sin(i / 3.2)) for i in range(21)]
    pixels = []
    for y in range(size):
        for x in range(size):
            fx, fy = (x + 0.5) / s, (y + 0.5) / s
            d = min(math.hypot(fx - px, fy - py) for px, py in dots)
            head = math.hypot(fx - dots[-1][0], fy - dots[-1][1])
            if math.hypot(fx - dots[-1][0] + 0.8, fy - dots[-1][1] + 1.2) < 1.3:
                pixels.append((20, 20, 20, 255))
            elif head < 4.2:
                pixels.append((40, 160, 60, 255))
            elif d < 3.2:
                shade = 150 + int(60 * math.sin(fx))
                pixels.append((40, shade, 70, 255))
            else:
                pixels.append((0, 0, 0, 0))
    return pixels


def ico(sizes):
    images = []
    for size in sizes:
        pixels = snake_icon_bits(size)
        images.append(icon_image(size, lambda x, y: pixels[y * size + x]))
    return icon_file(ICON, images)


HAND = [
    "     XX",
    "    X..X",
    "    X..X",
    "    X..X",
    "    X..X",
    "    X..XXX",
    "    X..X..XXX",
    "    X..X..X..XX",
    "XX  X..X..X..X.X",
    "X..XX........X.X",
    "X...X..........X",
    " X.............X",
    "  X............X",
    "  X...........X",
    "   X..........X",
    "   X.........X",
    "    X........X",
    "    X........X",
    "    XXXXXXXXXX",
]


def hand_cursor():
    """256 bytes: the XOR plane, then the AND plane, of a 32 x 32 monochrome cursor with
    its hot spot at the fingertip (6, 0). X black, . white, blank transparent."""
    xor, and_ = bytearray(128), bytearray(128)
    for y in range(32):
        row = HAND[y] if y < len(HAND) else ""
        for x in range(32):
            c = row[x] if x < len(row) else " "
            bit = 0x80 >> (x % 8)
            if c == " ":
                and_[y * 4 + x // 8] |= bit
            elif c == ".":
                xor[y * 4 + x // 8] |= bit
    return bytes(xor) + bytes(and_)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "images")
    os.makedirs(out, exist_ok=True)
    files = {"zuriz.ico": ico([32, 16]), "hand.cur.bin": hand_cursor()}
    for i, data in enumerate(tips_frame()):
        files["tips%d.bmp" % i] = data
    marks = {"mark_bit2.bmp": (230, 160, 30), "mark_bit4.bmp": (200, 50, 50),
             "mark_bit16.bmp": (60, 120, 220), "mark_bit64.bmp": (60, 170, 80)}
    for name, colour in marks.items():
        files[name] = state_mark(colour)
    for name, data in files.items():
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
