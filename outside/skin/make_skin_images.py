#!/usr/bin/env python3
"""Draws every picture of the game skin package (the folder stand/, which the build packs into
bin/skin/stand.kor beside Skin.ini): the window background, the button strips, the item bar,
the round clock's backs and digit strip, the countdown pictures, the own-status and flying-item
animations, and the boards' sprites, walls, items, marks and animations in the 27-pixel cells
of the big board and the 8-pixel cells of the small ones. Plain shapes in code, so every
picture is our own. Magenta (255, 0, 255) is the transparent colour; alpha masks are grey
pictures (white opaque, black clear) read channel by channel.
Usage: make_skin_images.py [output folder]  (default: stand/ beside this script)."""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "lib"))
from image_files import bmp, gif  # noqa: E402

MAGENTA = (255, 0, 255)
WHITE, BLACK = (255, 255, 255), (0, 0, 0)
WINDOW_W, WINDOW_H = 800, 600

# The window's layout, in window pixels (x, y, width, height); Skin.ini gives the same values.
TITLE_H = 24
BIG_VIEW = (8, 32, 500, 400)
BIG_AREA = (7, 42)                          # the board inside its view
SMALL_VIEWS = [(516, 32 + 132 * i, 276, 128) for i in range(3)]
SMALL_AREA = (6, 18)
CHAT = (8, 436, 380, 156)
PROPBAR = (396, 436, 396, 84)
TAG = (396, 532, 56, 56)
CLOCK = (460, 532, 120, 28)
CELL_BIG, CELL_SMALL = 27, 8
COLS, ROWS = 18, 13

FONT = {
    "0": "01110 10001 10011 10101 11001 10001 01110", "1": "00100 01100 00100 00100 00100 00100 01110",
    "2": "01110 10001 00001 00010 00100 01000 11111", "3": "11110 00001 00001 01110 00001 00001 11110",
    "4": "00010 00110 01010 10010 11111 00010 00010", "5": "11111 10000 11110 00001 00001 10001 01110",
    "6": "00110 01000 10000 11110 10001 10001 01110", "7": "11111 00001 00010 00100 01000 01000 01000",
    "8": "01110 10001 10001 01110 10001 10001 01110", "9": "01110 10001 10001 01111 00001 00010 01100",
    ":": "00000 01100 01100 00000 01100 01100 00000", "?": "01110 10001 00001 00010 00100 00000 00100",
    "A": "01110 10001 10001 11111 10001 10001 10001", "B": "11110 10001 10001 11110 10001 10001 11110",
    "C": "01110 10001 10000 10000 10000 10001 01110", "D": "11110 10001 10001 10001 10001 10001 11110",
    "E": "11111 10000 10000 11110 10000 10000 11111", "F": "11111 10000 10000 11110 10000 10000 10000",
    "G": "01110 10001 10000 10111 10001 10001 01111", "H": "10001 10001 10001 11111 10001 10001 10001",
    "I": "01110 00100 00100 00100 00100 00100 01110", "K": "10001 10010 10100 11000 10100 10010 10001",
    "L": "10000 10000 10000 10000 10000 10000 11111", "M": "10001 11011 10101 10101 10001 10001 10001",
    "N": "10001 11001 10101 10011 10001 10001 10001", "O": "01110 10001 10001 10001 10001 10001 01110",
    "P": "11110 10001 10001 11110 10000 10000 10000", "R": "11110 10001 10001 11110 10100 10010 10001",
    "S": "01111 10000 10000 01110 00001 00001 11110", "T": "11111 00100 00100 00100 00100 00100 00100",
    "U": "10001 10001 10001 10001 10001 10001 01110", "V": "10001 10001 10001 10001 10001 01010 00100",
    "W": "10001 10001 10001 10101 10101 10101 01010", "Y": "10001 10001 01010 00100 00100 00100 00100",
    "Z": "11111 00001 00010 00100 01000 10000 11111", "X": "10001 10001 01010 00100 01010 10001 10001",
    "Q": "01110 10001 10001 10001 10101 10010 01101", "J": "00111 00010 00010 00010 00010 10010 01100",
    "!": "00100 00100 00100 00100 00100 00000 00100", " ": "00000 00000 00000 00000 00000 00000 00000",
}


def mix(a, b, t):
    t = min(1.0, max(0.0, t))
    return tuple(int(round(p + (q - p) * t)) for p, q in zip(a, b))


class Canvas:
    def __init__(self, w, h, colour=MAGENTA):
        self.w, self.h = w, h
        self.px = [colour] * (w * h)

    def get(self, x, y):
        return self.px[y * self.w + x]

    def put(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y * self.w + x] = c

    def fill(self, x, y, w, h, c):
        for yy in range(max(0, y), min(self.h, y + h)):
            row = yy * self.w
            for xx in range(max(0, x), min(self.w, x + w)):
                self.px[row + xx] = c if not callable(c) else c(xx - x, yy - y)

    def frame(self, x, y, w, h, c, thick=1):
        self.fill(x, y, w, thick, c)
        self.fill(x, y + h - thick, w, thick, c)
        self.fill(x, y, thick, h, c)
        self.fill(x + w - thick, y, thick, h, c)

    def disc(self, cx, cy, r, c):
        for y in range(int(cy - r - 1), int(cy + r + 2)):
            for x in range(int(cx - r - 1), int(cx + r + 2)):
                if math.hypot(x + 0.5 - cx, y + 0.5 - cy) <= r:
                    self.put(x, y, c)

    def round_corners(self, r, c=MAGENTA):
        for y in range(r):
            for x in range(r):
                if math.hypot(r - x - 0.5, r - y - 0.5) > r:
                    for px, py in ((x, y), (self.w - 1 - x, y), (x, self.h - 1 - y), (self.w - 1 - x, self.h - 1 - y)):
                        self.put(px, py, c)

    def text(self, x, y, s, c, scale=1):
        for ch in s:
            rows = FONT[ch].split()
            for ry, row in enumerate(rows):
                for rx, bit in enumerate(row):
                    if bit == "1":
                        self.fill(x + rx * scale, y + ry * scale, scale, scale, c)
            x += 6 * scale

    def text_centred(self, s, c, scale=1, dy=0):
        w = (6 * len(s) - 1) * scale
        self.text((self.w - w) // 2, (self.h - 7 * scale) // 2 + dy, s, c, scale)

    def paste(self, other, x, y, key=None):
        for yy in range(other.h):
            for xx in range(other.w):
                c = other.get(xx, yy)
                if c != key:
                    self.put(x + xx, y + yy, c)

    def pixel(self):
        return lambda x, y: self.px[y * self.w + x]

    def bmp(self):
        return bmp(self.w, self.h, self.pixel())


def mask_of(canvas):
    """The alpha mask of a keyed picture: white where it is drawn, black where it is clear."""
    m = Canvas(canvas.w, canvas.h, BLACK)
    m.px = [BLACK if c == MAGENTA else WHITE for c in canvas.px]
    return m


def animation(frames, delays):
    """A GIF of canvases, with its mask GIF."""
    w, h = frames[0].w, frames[0].h
    return (gif(w, h, [(f.pixel(), d) for f, d in zip(frames, delays)]),
            gif(w, h, [(mask_of(f).pixel(), d) for f, d in zip(frames, delays)]))


# --- the window ---------------------------------------------------------------------------

BACK_TOP, BACK_BOTTOM = (22, 40, 70), (12, 22, 40)
PANEL = (30, 56, 92)
PANEL_EDGE = (88, 132, 190)


def background():
    c = Canvas(WINDOW_W, WINDOW_H)
    c.fill(0, 0, WINDOW_W, WINDOW_H, lambda x, y: mix(BACK_TOP, BACK_BOTTOM, y / WINDOW_H))
    c.fill(0, 0, WINDOW_W, TITLE_H, lambda x, y: mix((70, 110, 170), (40, 72, 120), y / TITLE_H))
    c.text(12, 8, "ZOMVARA", (230, 236, 250))
    for x, y, w, h in [BIG_VIEW, *SMALL_VIEWS, CHAT, PROPBAR, TAG, CLOCK]:
        c.fill(x - 2, y - 2, w + 4, h + 4, PANEL_EDGE)
        c.fill(x, y, w, h, PANEL)
    c.frame(0, 0, WINDOW_W, WINDOW_H, (96, 140, 200), 2)
    c.round_corners(10)
    return c


def button_strip(w, h, label, base, scale=1, glyph=None):
    """Four frames side by side: normal, hover, pressed, disabled."""
    looks = [base, mix(base, WHITE, 0.35), mix(base, BLACK, 0.35), (110, 110, 118)]
    c = Canvas(4 * w, h)
    for i, colour in enumerate(looks):
        f = Canvas(w, h)
        f.fill(0, 0, w, h, lambda x, y: mix(mix(colour, WHITE, 0.25), colour, y / h))
        f.frame(0, 0, w, h, mix(colour, BLACK, 0.5))
        ink = (160, 160, 168) if i == 3 else WHITE
        if glyph:
            glyph(f, ink)
        else:
            f.text_centred(label, ink, scale, 1 if i == 2 else 0)
        f.round_corners(3)
        c.paste(f, i * w, 0)
    return c


def glyph_exit(f, ink):
    for t in range(8):
        f.put(7 + t, 5 + t, ink), f.put(8 + t, 5 + t, ink)
        f.put(14 - t, 5 + t, ink), f.put(15 - t, 5 + t, ink)


def glyph_min(f, ink):
    f.fill(6, 11, 10, 2, ink)


def glyph_max(f, ink):
    f.frame(6, 4, 10, 9, ink)
    f.fill(6, 4, 10, 2, ink)


def glyph_restore(f, ink):
    f.frame(8, 3, 8, 7, ink)
    f.frame(5, 7, 8, 7, ink)


def glyph_help(f, ink):
    f.text_centred("?", ink)


def buttons():
    title = (44, 84, 150)
    game = (38, 120, 80)
    team = (120, 80, 40)
    small = 22, 18
    return {
        "btn_exit.bmp": button_strip(*small, "", (170, 50, 40), glyph=glyph_exit),
        "btn_min.bmp": button_strip(*small, "", title, glyph=glyph_min),
        "btn_max.bmp": button_strip(*small, "", title, glyph=glyph_max),
        "btn_restore.bmp": button_strip(*small, "", title, glyph=glyph_restore),
        "btn_help.bmp": button_strip(*small, "", title, glyph=glyph_help),
        "btn_start.bmp": button_strip(64, 26, "START", game),
        "btn_setting.bmp": button_strip(64, 26, "SETUP", (60, 90, 150)),
        "btn_quit.bmp": button_strip(64, 26, "QUIT", (150, 60, 50)),
        "btn_groupa.bmp": button_strip(52, 24, "TEAM A", team),
        "btn_groupb.bmp": button_strip(52, 24, "TEAM B", team),
        "btn_groupf.bmp": button_strip(52, 24, "FREE", team),
        "btn_salvage.bmp": button_strip(52, 24, "SAVE", (90, 70, 130)),
    }


def countdown():
    files = {}
    for i, label in enumerate(["3", "2", "1", "GO"]):
        c = Canvas(120, 80)
        c.text_centred(label, (255, 220, 60), 8 if len(label) == 1 else 6)
        files["ready%d.bmp" % i] = c.bmp()
        files["ready%d_m.bmp" % i] = mask_of(c).bmp()
    return files


def tag_animations():
    """Own-status animations 0 idle, 1 threw an item, 2 won, 3 lost, 4 hit."""
    w, h = TAG[2], TAG[3]
    files = {}
    looks = [((60, 150, 90), 4, 200), ((230, 170, 40), 5, 80), ((250, 220, 60), 6, 120),
             ((120, 120, 140), 4, 160), ((220, 60, 50), 5, 60)]
    for i, (colour, count, delay) in enumerate(looks):
        frames = []
        for f in range(count):
            c = Canvas(w, h, PANEL)
            r = 14 + 8 * math.sin(f * math.pi / count)
            c.disc(w / 2, h / 2, r, colour)
            c.disc(w / 2 - r / 3, h / 2 - r / 4, 3, WHITE)
            c.disc(w / 2 + r / 3, h / 2 - r / 4, 3, WHITE)
            frames.append(c)
        files["tag%d.gif" % i] = gif(w, h, [(c.pixel(), delay) for c in frames])
    return files


# --- item bar, clock and flying items -----------------------------------------------------

ITEM_COLOURS = {1: (80, 200, 80), 2: (200, 80, 80), 3: (60, 140, 230), 4: (240, 210, 60), 5: (170, 90, 200),
                6: (240, 140, 40), 7: (90, 190, 200), 8: (250, 250, 250), 9: (130, 130, 130), 10: (230, 60, 160),
                11: (120, 220, 120), 12: (200, 40, 40), 13: (60, 60, 200), 14: (255, 110, 30)}
ITEM_MARKS = {1: "+", 2: "-", 3: "W", 4: "I", 5: "R", 6: "S", 7: "D", 8: "F", 9: "E", 10: "M", 11: "P", 12: "-",
              13: "T", 14: "H"}


def item_icon(item, size):
    c = Canvas(size, size)
    colour = ITEM_COLOURS[item]
    c.disc(size / 2, size / 2, size / 2 - 0.5, mix(colour, BLACK, 0.4))
    c.disc(size / 2, size / 2, size / 2 - max(1, size // 9), colour)
    mark = ITEM_MARKS[item]
    if size >= 20 and mark in FONT:
        c.text_centred(mark, BLACK, 2 if size >= 27 else 1)
    elif size >= 20:
        c.fill(size // 4, size // 2 - 2, size // 2, 4, BLACK)
        if mark == "+":
            c.fill(size // 2 - 2, size // 4, 4, size // 2, BLACK)
    return c


def prop_bar():
    w, h = PROPBAR[2], PROPBAR[3]
    c = Canvas(w, h, PANEL)
    for i in range(8):
        c.fill(6 + i * 40, 6, 36, 36, (20, 36, 62))
        c.frame(6 + i * 40, 6, 36, 36, PANEL_EDGE)
    c.fill(4, 46, w - 8, 34, (20, 36, 62))
    files = {"propbar.bmp": c.bmp()}
    for item in range(2, 15):
        files["bar_prop%02d.bmp" % item] = item_icon(item, 30).bmp()
    return files


def clock():
    w, h = CLOCK[2], CLOCK[3]
    on = Canvas(w, h)
    on.fill(0, 0, w, h, lambda x, y: mix((30, 90, 60), (16, 50, 34), y / h))
    off = Canvas(w, h)
    off.fill(0, 0, w, h, lambda x, y: mix((70, 70, 80), (44, 44, 52), y / h))
    off.fill(20, h // 2 - 1, w - 40, 3, (120, 120, 130))
    digits = Canvas(11 * 12, 20)
    for i, ch in enumerate("0123456789:"):
        digits.text(i * 12 + 1, 3, ch, (170, 255, 190), 2)
    return {"timer_on.bmp": on.bmp(), "timer_off.bmp": off.bmp(), "timer_digits.bmp": digits.bmp()}


def egg(colour):
    """The flying item's animation: a glowing ball that pulses, five frames."""
    frames = []
    for f in range(5):
        c = Canvas(40, 40)
        r = 12 + 4 * math.sin(f * math.pi / 4)
        for ring in range(6, 0, -1):
            c.disc(20, 20, r * ring / 6, mix(WHITE, colour, ring / 6))
        frames.append(c)
    return animation(frames, [60, 60, 60, 60, 60])


def prop_effect():
    files = {}
    for item in range(1, 15):
        files["fly_prop%02d.bmp" % item] = item_icon(item, 27).bmp()
    files["egg_red.gif"], files["egg_red_m.gif"] = egg((230, 50, 40))
    files["egg_blue.gif"], files["egg_blue_m.gif"] = egg((50, 110, 240))
    return files


# The item animation panel inside the item bar's place: nine standing places 42 pixels apart,
# the carried icon above each figure and the name below them. A walk's picture reaches from the
# place ahead to its own, and its figure crosses it from right to left as the icon does.
ANT = 32
ANT_STEP = 42


def ant(c, x, f, legs):
    c.disc(x + 16, 20, 7, (60, 40, 30))
    c.disc(x + 16, 10, 5, (80, 50, 36))
    swing = (f % legs) * 2 - 2
    for side in (-1, 1):
        for leg in range(3):
            for t in range(5):
                c.put(x + 16 + side * (6 + t), 17 + leg * 3 + (swing if leg % 2 else -swing) * t // 5, (30, 20, 14))


def walkers():
    """The item animation panel's figures, four frames each: standing in place, and walking one
    place forward (the figure moves a third of the way a frame)."""
    stops, walks = [], []
    for f in range(4):
        c = Canvas(ANT, ANT)
        ant(c, 0, f, 2)
        stops.append(c)
        c = Canvas(ANT + ANT_STEP, ANT)
        ant(c, ANT_STEP - ANT_STEP * f // 3, f, 4)
        walks.append(c)
    return {"ant_stop.gif": gif(ANT, ANT, [(c.pixel(), 120) for c in stops]),
            "ant_walk.gif": gif(ANT + ANT_STEP, ANT, [(c.pixel(), 120) for c in walks])}


# --- the boards ---------------------------------------------------------------------------

GREEN, GREEN_DARK = (60, 190, 80), (30, 120, 50)
FIRE, FIRE_DARK = (250, 140, 40), (200, 60, 20)


def segment(size, part, burning):
    """A straight sprite facing up (the head at the top)."""
    body, edge = (FIRE, FIRE_DARK) if burning else (GREEN, GREEN_DARK)
    c = Canvas(size, size)
    inset = max(1, size // 7)
    if part == "tail":
        for y in range(size):
            half = (size / 2 - inset) * (1 - y / (size * 1.15))
            c.fill(int(size / 2 - half), y, max(1, int(2 * half)), 1, body)
    else:
        c.fill(inset, 0 if part == "body" else size // 3, size - 2 * inset, size - (0 if part == "body" else size // 3), body)
        c.fill(inset, 0, 1, size, edge)
        c.fill(size - inset - 1, 0, 1, size, edge)
        if part == "head":
            c.disc(size / 2, size / 2.2, size / 2 - inset + 0.5, body)
            eye = max(1, size // 9)
            c.disc(size / 3, size / 2.6, eye, BLACK)
            c.disc(2 * size / 3, size / 2.6, eye, BLACK)
    return c


def turn(size, part, burning, half=None, frame=2):
    """Orientation 0: the node is entered moving right and left moving down, so the zuriz
    comes in at the left edge and goes out at the bottom edge. half 0 draws the leaving half
    (bottom), 1 the arriving half (left), grown over frames 0 to 2; None the whole turn."""
    body = FIRE if burning else GREEN
    c = Canvas(size, size)
    inset = max(1, size // 7)
    reach = (frame + 1) / 3
    for y in range(size):
        for x in range(size):
            d = math.hypot(x + 0.5, y + 0.5 - size)  # around the bottom-left corner
            if abs(d - size / 2) > size / 2 - inset:
                continue
            angle = math.atan2(size - y - 0.5, x + 0.5)  # 0 at the bottom edge, pi/2 at the left
            if half == 0 and angle > math.pi / 4 * reach:
                continue
            if half == 1 and angle < math.pi / 2 - math.pi / 4 * reach:
                continue
            c.put(x, y, body)
    if part == "head":
        c.disc(size / 2, size - size / 4, max(1, size // 9), BLACK)
    return c


def board_back(size, colour):
    w, h = COLS * size, ROWS * size
    c = Canvas(w, h)
    light = mix(colour, WHITE, 0.12)
    c.fill(0, 0, w, h, lambda x, y: light if (x // size + y // size) % 2 else colour)
    return c


def wall(size, kind):
    colours = [(120, 100, 80), (110, 110, 120), (80, 110, 70), (140, 80, 60)]
    c = Canvas(size, size, colours[kind])
    c.frame(0, 0, size, size, mix(colours[kind], BLACK, 0.4))
    if size > 8:
        c.fill(size // 2, 0, 1, size, mix(colours[kind], BLACK, 0.3))
        c.fill(0, size // 2, size, 1, mix(colours[kind], BLACK, 0.3))
    return c


def door(size, horizontal, opening):
    c = Canvas(size, size)
    gap = int(size * opening / 2)
    if horizontal:
        c.fill(0, size // 3, size // 2 - gap, size // 3, (150, 110, 60))
        c.fill(size // 2 + gap, size // 3, size - size // 2 - gap, size // 3, (150, 110, 60))
    else:
        c.fill(size // 3, 0, size // 3, size // 2 - gap, (150, 110, 60))
        c.fill(size // 3, size // 2 + gap, size // 3, size - size // 2 - gap, (150, 110, 60))
    return c


def flame(size, dx, dy, f):
    c = Canvas(size, size)
    r = size / 3 + (f % 3) * size / 12
    c.disc(size / 2 - dx * size / 6, size / 2 - dy * size / 6, r, FIRE_DARK)
    c.disc(size / 2 - dx * size / 6, size / 2 - dy * size / 6, r * 0.6, FIRE)
    return c


def mark(w, h, label, colour):
    c = Canvas(w, h)
    c.fill(2, 2, w - 4, h - 4, colour)
    c.frame(2, 2, w - 4, h - 4, mix(colour, BLACK, 0.5), 2)
    c.round_corners(5)
    c.text_centred(label, WHITE, 2 if w > 60 else 1)
    return c


def aura(size, colour, growing):
    frames = []
    for f in range(4):
        c = Canvas(size, size)
        t = (f + 1) / 4 if growing else 1 - f / 4
        c.disc(size / 2, size / 2, size / 2 * max(0.3, t), mix(colour, WHITE, 0.4))
        c.disc(size / 2, size / 2, size / 3 * max(0.3, t), MAGENTA)
        frames.append(c)
    return animation(frames, [80] * 4)


def view_pictures(prefix, size, view_w, view_h):
    """Everything a board of that cell size draws; prefix names its files."""
    files = {}
    for part in ("head", "body", "tail"):
        for burning, kind in ((False, "norm"), (True, "burn")):
            files["%s_%s_%s.bmp" % (prefix, kind, part)] = segment(size, part, burning).bmp()
            if size == CELL_SMALL:
                files["%s_%s_%s_t.bmp" % (prefix, kind, part)] = turn(size, part, burning).bmp()
            else:
                for half in (0, 1):
                    for frame in range(3):
                        name = "%s_%s_%s%d%d.bmp" % (prefix, kind, part, half, frame)
                        files[name] = turn(size, part, burning, half, frame).bmp()
    for i, colour in enumerate([(40, 70, 120), (110, 50, 50), (60, 60, 60), (50, 90, 60), (34, 34, 42)]):
        files["%s_back%d.bmp" % (prefix, i)] = board_back(size, colour).bmp()
    back = Canvas(view_w, view_h, PANEL)
    back.frame(0, 0, view_w, view_h, PANEL_EDGE)
    files["%s_view.bmp" % prefix] = back.bmp()
    badge = 24 if size == CELL_BIG else 14
    for seat in range(4):
        c = Canvas(badge, badge)
        c.disc(badge / 2, badge / 2, badge / 2 - 0.5, [(200, 60, 60), (60, 120, 220), (60, 180, 80), (220, 180, 40)][seat])
        if badge >= 20:
            c.text_centred(str(seat + 1), WHITE)
        files["%s_seat%d.bmp" % (prefix, seat + 1)] = c.bmp()
    rank = (48, 24) if size == CELL_BIG else (28, 14)
    for r in range(4):
        c = mark(*rank, "%d" % (r + 1), [(220, 180, 40), (170, 170, 180), (170, 110, 60), (90, 90, 100)][r])
        files["%s_rank%d.bmp" % (prefix, r + 1)] = c.bmp()
        files["%s_rank%d_m.bmp" % (prefix, r + 1)] = mask_of(c).bmp()
    channel = Canvas(size, size, BLACK)
    channel.disc(size / 2, size / 2, size / 2 - 0.5, WHITE)
    files["%s_propchannel.bmp" % prefix] = channel.bmp()
    for item in range(1, 15):
        files["%s_prop%02d.bmp" % (prefix, item)] = item_icon(item, size).bmp()
    for k in range(4):
        files["%s_wall%02d.bmp" % (prefix, k + 1)] = wall(size, k).bmp()
    big = size == CELL_BIG
    for name, label, colour in (("score", "SCORE" if big else "PTS", (60, 80, 140)),
                                ("ready", "READY" if big else "OK", (40, 140, 70)),
                                ("gameover", "GAME OVER" if big else "OVER", (150, 40, 40))):
        c = mark(120 if big else 60, 32 if big else 16, label, colour)
        files["%s_%s.bmp" % (prefix, name)] = c.bmp()
        files["%s_%s_m.bmp" % (prefix, name)] = mask_of(c).bmp()
    for horizontal, axis in ((True, "h"), (False, "v")):
        files["%s_door%s.bmp" % (prefix, axis)] = door(size, horizontal, 0).bmp()
        frames = [door(size, horizontal, t / 4) for t in range(5)]
        files["%s_door%s.gif" % (prefix, axis)] = gif(size, size, [(c.pixel(), 100) for c in frames])
    for i, (dx, dy) in enumerate([(0, 0), (0, -1), (-1, 0), (0, 1), (1, 0)]):
        frames = [flame(size, dx, dy, f) for f in range(3)]
        files["%s_fire%d.gif" % (prefix, i)] = gif(size, size, [(c.pixel(), 90) for c in frames])
    for d, (dx, dy) in enumerate([(0, -1), (-1, 0), (0, 1), (1, 0)]):
        frames = [flame(size, -dx, -dy, f) for f in range(3)]
        files["%s_headfire%d.gif" % (prefix, d + 1)] = gif(size, size, [(c.pixel(), 70) for c in frames])
    return files


def local_extras():
    files = {}
    for name, label, colour in (("win", "WIN!", (220, 170, 30)), ("lost", "LOST", (90, 90, 110))):
        c = mark(120, 48, label, colour)
        files["l_%s.bmp" % name] = c.bmp()
        files["l_%s_m.bmp" % name] = mask_of(c).bmp()
    help_picture = Canvas(COLS * CELL_BIG - 40, ROWS * CELL_BIG - 40, (24, 44, 76))
    help_picture.frame(0, 0, help_picture.w, help_picture.h, PANEL_EDGE, 2)
    help_picture.text_centred("PRESS START", (230, 236, 250), 3, -30)
    help_picture.text_centred("ARROWS STEER  S THROWS", (170, 200, 240), 2, 20)
    files["l_help.bmp"] = help_picture.bmp()
    for name, colour in (("wudi", (250, 230, 80)), ("reverse", (180, 90, 240))):
        files["l_%s_start.gif" % name], files["l_%s_start_m.gif" % name] = aura(45, colour, True)
        files["l_%s_end.gif" % name], files["l_%s_end_m.gif" % name] = aura(45, colour, False)
    return files


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "stand")
    os.makedirs(out, exist_ok=True)
    files = {"back.bmp": background().bmp()}
    for name, canvas in buttons().items():
        files[name] = canvas.bmp()
    for part in (countdown(), tag_animations(), prop_bar(), clock(), prop_effect(), walkers(),
                 view_pictures("l", CELL_BIG, BIG_VIEW[2], BIG_VIEW[3]),
                 view_pictures("r", CELL_SMALL, SMALL_VIEWS[0][2], SMALL_VIEWS[0][3]), local_extras()):
        files.update(part)
    for name in os.listdir(out):
        if name not in files and name != "Skin.ini":
            os.remove(os.path.join(out, name))
    for name, data in files.items():
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
