#!/usr/bin/env python3
"""Draws the pictures of the stand-in theme: the skinned dialogs' backgrounds, caption
button strips, box button strips and icons. Plain shapes in code, so every picture is our own.
Usage: make_theme_images.py [output folder]  (default: images/ beside this script)."""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "lib"))
from image_files import ICON, bmp, gif, icon_file, icon_image, jpeg  # noqa: E402

MAGENTA = (255, 0, 255)  # outside the window's outline: the background's top-left colour
BORDER = 4               # BorderWidth of the theme
CAPTION = 24             # CaptionHeight of the theme
BACK = 90                # backgrounds are 3 x 3 cells of 30 pixels
CLIENT = (236, 242, 250)
RADIUS = 8


def background(band, edge):
    """A background: rounded outer corners in the key colour, a caption band, a border."""
    def px(x, y):
        cx = RADIUS if x < RADIUS else BACK - RADIUS if x >= BACK - RADIUS else None
        cy = RADIUS if y < RADIUS else BACK - RADIUS if y >= BACK - RADIUS else None
        if cx is not None and cy is not None and math.hypot(x + 0.5 - cx, y + 0.5 - cy) > RADIUS:
            return MAGENTA
        if y < CAPTION:
            return band
        if x < BORDER or x >= BACK - BORDER or y >= BACK - BORDER:
            return edge
        return CLIENT
    return px


ACTIVE = background((52, 98, 176), (40, 76, 140))
INACTIVE = background((128, 136, 150), (100, 106, 118))
MSGBOX = background((40, 140, 90), (30, 110, 70))
WAIT = background((170, 110, 40), (140, 90, 30))

# Frames of every strip: normal, hot, pressed, disabled.
FRAME_SHADES = (1.0, 1.25, 0.7, 0.45)


def shade(colour, factor):
    return tuple(min(255, int(c * factor)) for c in colour)


def strip(frame_width, height, colour, glyph, frames=4):
    """A strip of frames side by side; glyph(x, y) marks the pictogram's pixels. A fifth
    frame is the mask of a shaped button: white inside a rounded outline, black outside."""
    def px(x, y):
        frame, fx = divmod(x, frame_width)
        if frame == 4:
            r = height / 2
            cx = min(max(fx + 0.5, r), frame_width - r)
            return (255, 255, 255) if math.hypot(fx + 0.5 - cx, y + 0.5 - r) <= r else (0, 0, 0)
        face = shade(colour, FRAME_SHADES[frame])
        if fx in (0, frame_width - 1) or y in (0, height - 1):
            return shade(face, 0.6)
        return (255, 255, 255) if glyph(fx, y) else face
    return frame_width * frames, height, px


def cross(x, y):
    return 4 <= x <= 11 and 3 <= y <= 10 and (x - 4 == y - 3 or 11 - x == y - 3)


def box(x, y):
    return 4 <= x <= 11 and 3 <= y <= 10 and (x in (4, 11) or y in (3, 4, 10))


def double_box(x, y):
    return (6 <= x <= 11 and 3 <= y <= 8 and (x in (6, 11) or y in (3, 8))) or \
           (4 <= x <= 9 and 5 <= y <= 10 and (x in (4, 9) or y in (5, 10)))


def bar(x, y):
    return 20 <= x <= 43 and 10 <= y <= 11


# Box buttons: key of the theme, file, colour.
BUTTONS = [
    ("IDOK", "ok", (60, 130, 210)), ("IDCANCEL", "cancel", (180, 70, 60)),
    ("IDABORT", "abort", (150, 60, 150)), ("IDRETRY", "retry", (60, 150, 150)),
    ("IDIGNORE", "ignore", (130, 130, 60)), ("IDYES", "yes", (60, 160, 80)),
    ("IDNO", "no", (200, 120, 40)),
]

# Icons: key of the theme, file, colour.
ICONS = [
    ("Icon", "wait", (230, 160, 30)), ("ICONHAND", "hand", (200, 40, 40)),
    ("ICONQUESTION", "question", (50, 110, 220)), ("ICONEXCLAMATION", "exclamation", (230, 200, 30)),
    ("ICONASTERISK", "asterisk", (60, 170, 200)), ("IDI_EXCLAMATION", "default", (240, 130, 20)),
]


def icon(colour):
    def px(x, y):
        d = math.hypot(x + 0.5 - 16, y + 0.5 - 16)
        if d > 14:
            return (0, 0, 0, 0)
        return colour + (255,) if d < 12 else (40, 40, 40, 255)
    return icon_file(ICON, [icon_image(32, px)])


def pictures():
    """File name to file bytes."""
    files = {
        "dialogBK.jpg": jpeg(BACK, BACK, ACTIVE),
        "dialogBKNA.jpg": jpeg(BACK, BACK, INACTIVE),
        "msgboxBK.bmp": bmp(BACK, BACK, MSGBOX),
        "waitBK.gif": gif(BACK, BACK, [(WAIT, 0)]),
    }
    for name, args in (("close.bmp", strip(16, 14, (70, 110, 190), cross)),
                       ("max.bmp", strip(16, 14, (70, 110, 190), box)),
                       ("restore.bmp", strip(16, 14, (70, 110, 190), double_box)),
                       ("dlgbutton.bmp", strip(64, 22, (120, 120, 120), bar)),
                       ("waitcancel.bmp", strip(64, 22, (180, 70, 60), bar, frames=5))):
        files[name] = bmp(*args)
    for _, name, colour in BUTTONS:
        files[name + ".bmp"] = bmp(*strip(64, 22, colour, bar))
    for _, name, colour in ICONS:
        files[name + ".ico"] = icon(colour)
    return files


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "images")
    os.makedirs(out, exist_ok=True)
    for name, data in pictures().items():
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
