#!/usr/bin/env python3
"""Draws the pictures of the stand-in control skin (ODCtrlRes.dll and its resource package):
button faces, check and radio marks, caption pieces and buttons, drop buttons, header, scroll,
progress bar and blocks, wait animation, message icons, edit backgrounds, the dialog frame
pieces, the progress control's backgrounds, upright bar and growing caps, the arrow and hand
cursors and a dialog template of the package. Plain shapes and gradients in code, so
every picture is our own. Magenta (255, 0, 255) is the transparent colour.
Usage: make_odctrlres_images.py [output folder]  (default: outside/ODCtrlRes/images)."""
import math
import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "lib"))
from image_files import CURSOR, bmp24, dib_header, icon_file  # noqa: E402

MAGENTA = (255, 0, 255)


def mix(a, b, t):
    return tuple(int(round(p + (q - p) * t)) for p, q in zip(a, b))


def vertical_gradient(top, bottom, height):
    return lambda y: mix(top, bottom, y / max(1, height - 1))


def rounded(width, height, radius, x, y):
    """True outside a rectangle with rounded corners."""
    for cx, cy in ((radius, radius), (width - 1 - radius, radius), (radius, height - 1 - radius),
                   (width - 1 - radius, height - 1 - radius)):
        inside_x = x < radius if cx == radius else x > width - 1 - radius
        inside_y = y < radius if cy == radius else y > height - 1 - radius
        if inside_x and inside_y and math.hypot(x - cx, y - cy) > radius + 0.3:
            return True
    return False


def button_face(top, bottom, edge, width=60, height=22):
    shade = vertical_gradient(top, bottom, height)

    def px(x, y):
        if rounded(width, height, 3, x, y):
            return MAGENTA
        if x in (0, width - 1) or y in (0, height - 1):
            return edge
        return shade(y)
    return bmp24(width, height, px)


def check_mark(checked, radio):
    size = 13

    def px(x, y):
        if radio:
            d = math.hypot(x - 6, y - 6)
            if d > 6.3:
                return MAGENTA
            if d > 5.2:
                return (70, 90, 130)
            return (40, 60, 120) if checked and d < 2.6 else (250, 250, 250)
        if x in (0, size - 1) or y in (0, size - 1):
            return (70, 90, 130)
        if checked and (abs((x - 2) - (y - 5)) <= 0 and 2 <= x <= 5 or abs((x - 5) + (y - 8)) <= 0 and 5 <= x <= 10):
            return (40, 60, 120)
        return (250, 250, 250)
    return bmp24(size, size, px)


CAPTION_TOP, CAPTION_BOTTOM = (96, 144, 216), (40, 88, 168)


def caption_piece(kind):
    width, height = 8, 26
    shade = vertical_gradient(CAPTION_TOP, CAPTION_BOTTOM, height)

    def px(x, y):
        if kind == "start" and y < 4 and math.hypot(x - 4, y - 4) > 4.3 and x < 4:
            return MAGENTA
        if kind == "end" and y < 4 and math.hypot(x - 3, y - 4) > 4.3 and x > 3:
            return MAGENTA
        return shade(y)
    return bmp24(width, height, px)


# Caption button cells: normal, under the mouse, pressed. Fills are exact in RGB565.
BUTTON_FILLS = [(64, 96, 176), (96, 136, 216), (32, 56, 128)]
CLOSE_FILLS = [(200, 64, 48), (232, 96, 80), (144, 32, 24)]


def caption_button(glyph, fills):
    cell = 16

    def px(x, y):
        u = x % cell
        fill = fills[x // cell]
        if u in (0, cell - 1) or y in (0, cell - 1):
            return MAGENTA
        if glyph(u, y):
            return (255, 255, 255)
        return fill
    return bmp24(cell * len(fills), cell, px)


GLYPHS = {
    "min": lambda u, y: 4 <= u <= 11 and 10 <= y <= 11,
    "max": lambda u, y: 4 <= u <= 11 and 4 <= y <= 11 and (u in (4, 11) or y in (4, 5, 11)),
    "close": lambda u, y: 4 <= u <= 11 and 4 <= y <= 11 and (abs(u - y) <= 0 or abs(u + y - 15) <= 0),
    "restore": lambda u, y: (5 <= u <= 11 and 4 <= y <= 9 and (u in (5, 11) or y in (4, 9))) or
                            (4 <= u <= 9 and 7 <= y <= 11 and (u in (4, 9) or y in (7, 11))),
}


def sysmenu_icon():
    def px(x, y):
        d = math.hypot(x - 7.5, y - 7.5)
        if d > 7:
            return MAGENTA
        return mix((120, 220, 120), (30, 130, 60), d / 7)
    return bmp24(16, 16, px)


def drop_button(pressed):
    width, height = 16, 18
    shade = vertical_gradient((236, 242, 250), (168, 190, 226), height) if not pressed else \
        vertical_gradient((168, 190, 226), (120, 150, 200), height)

    def px(x, y):
        if x == 0 or x == width - 1 or y == 0 or y == height - 1:
            return (70, 90, 130)
        if 7 <= y <= 10 and abs(x - 7.5) <= 10 - y:
            return (30, 40, 70)
        return shade(y)
    return bmp24(width, height, px)


def strip(width, height, top, bottom):
    shade = vertical_gradient(top, bottom, height)
    return bmp24(width, height, lambda x, y: shade(y))


def scroll_cell_colour(cell, row, piece):
    """The scroll strip's colour of a cell (0 to 3 the vertical bar's up, down, thumb and track,
    4 to 7 the horizontal bar's left, right, thumb and track, 8 the corner), a state row (0 normal,
    1 hot, 2 pressed) and a thumb piece (0 start cap or whole cell, 1 middle, 2 end cap). Every
    channel is exact in RGB565, so the scroll bar tests read the same colours back."""
    return (8 + 24 * cell, 40 + 80 * row, 248 - 48 * piece)


def scroll_cells(size=13):
    """The scroll bars' strip at part size 13: four vertical-bar cells, four horizontal-bar
    cells and the corner column, 4c + 4a + c wide, three state rows high; each cell and state in
    its own colour, the thumbs' caps and middle told apart along their bars."""
    half = size // 2

    def piece(u):
        return 0 if u < half else (1 if u == half else 2)

    def px(x, y):
        cell, u = divmod(x, size)
        row, v = divmod(y, size)
        if cell == 2:
            return scroll_cell_colour(cell, row, piece(v))
        if cell == 6:
            return scroll_cell_colour(cell, row, piece(u))
        return scroll_cell_colour(cell, row, 0)
    return bmp24(size * 9, size * 3, px)


def wait_frames():
    """Four 32 x 32 frames of a dot going round a ring."""
    size = 32

    def px(x, y):
        frame, u = divmod(x, size)
        d = math.hypot(u - 15.5, y - 15.5)
        angle = frame * math.pi / 2
        dot = math.hypot(u - (15.5 + 10 * math.cos(angle)), y - (15.5 + 10 * math.sin(angle)))
        if dot < 4:
            return (230, 120, 30)
        if 9 <= d <= 11:
            return (120, 150, 200)
        return MAGENTA
    return bmp24(size * 4, size, px)


def message_icon(colour, mark):
    size = 32

    def px(x, y):
        d = math.hypot(x - 15.5, y - 15.5)
        if d > 15:
            return MAGENTA
        if mark(x, y):
            return (255, 255, 255)
        return colour
    return bmp24(size, size, px)


MARKS = {
    "warning": lambda x, y: 14 <= x <= 17 and (6 <= y <= 19 or 23 <= y <= 26),
    "information": lambda x, y: 14 <= x <= 17 and (6 <= y <= 9 or 13 <= y <= 26),
    "question": lambda x, y: (abs(math.hypot(x - 15.5, y - 12) - 5) < 1.5 and not (y > 12 and x < 16)) or
                              (14 <= x <= 17 and (17 <= y <= 20 or 23 <= y <= 26)),
    "stop": lambda x, y: abs(x - y) <= 1 and 8 <= x <= 23 or abs(x + y - 31) <= 1 and 8 <= x <= 23,
}


def password_dot():
    return bmp24(8, 12, lambda x, y: (40, 60, 120) if math.hypot(x - 3.5, y - 6) < 3 else MAGENTA)


def arrow_cursor():
    """A .cur file: a 32 x 32 monochrome arrow with its hot spot at (1, 1)."""
    inside = lambda x, y: 1 <= x <= 12 and 1 <= y <= 18 and x - 1 <= (y - 1) * 0.7
    edge = lambda x, y: inside(x, y) and not inside(x - 1, y) or inside(x, y) and not inside(x, y + 1)
    return monochrome_cursor(inside, (1, 1), edge)


def dialog_template(title, items):
    """A DLGTEMPLATE with its items, as the package carries dialog templates."""
    def text(value):
        return value.encode("utf-16-le") + b"\0\0"

    def align(data):
        return data + bytes((-len(data)) % 4)

    style = 0x80000000 | 0x00C00000 | 0x00080000 | 0x40 | 0x80  # popup, caption, system menu, set font
    data = struct.pack("<IIHhhhh", style, 0, len(items), 0, 0, 220, 80) + b"\0\0" + b"\0\0" + text(title)
    data += struct.pack("<H", 9) + text("宋体")
    for window_class, item_style, x, y, cx, cy, item_id, caption in items:
        data = align(data)
        data += struct.pack("<IIhhhhH", 0x50000000 | item_style, 0, x, y, cx, cy, item_id)
        # A class by its atom, or by name for a common control.
        data += text(window_class) if isinstance(window_class, str) else struct.pack("<HH", 0xFFFF, window_class)
        data += text(caption) + b"\0\0"
    return data


# Dialog frame pieces, four pixels thick: a dark outer line and a light inside; the bottom
# corners are rounded, with magenta outside. Both colours are exact in RGB565.
FRAME_DARK, FRAME_LIGHT = (40, 88, 168), (96, 144, 216)
FRAME = 4
FRAME_CORNER = 6


def frame_edge(side, thickness=FRAME):
    """An edge tile: thickness x 8 for the left and right edges, 8 x thickness for the top and
    bottom."""
    across = side in ("left", "right")
    width, height = (thickness, 8) if across else (8, thickness)

    def px(x, y):
        depth = {"left": x, "right": width - 1 - x, "top": y, "bottom": height - 1 - y}[side]
        return FRAME_DARK if depth == 0 else FRAME_LIGHT
    return bmp24(width, height, px)


def frame_corner(corner):
    """A 6 x 6 corner piece; "lb" and "rb" (the bottom ones) are rounded off with magenta."""
    size = FRAME_CORNER

    def px(x, y):
        u = x if corner[0] == "l" else size - 1 - x
        v = y if corner[1] == "t" else size - 1 - y
        if corner[1] == "b" and math.hypot(size - 0.5 - u, size - 0.5 - v) > size - 0.2:
            return MAGENTA
        if corner[1] == "b" and math.hypot(size - 0.5 - u, size - 0.5 - v) > size - 1.2:
            return FRAME_DARK
        return FRAME_DARK if min(u, v) == 0 else FRAME_LIGHT
    return bmp24(size, size, px)


BLOCK_EDGE, BLOCK_EMPTY, BLOCK_LIT = (80, 120, 168), (160, 188, 216), (56, 112, 200)


def progress_blocks(vertical):
    """Two cells side by side, an empty block and a lit one: 8 x 14 each, or 14 x 8 upright."""
    width, height = (14, 8) if vertical else (8, 14)

    def px(x, y):
        u = x % width
        if u in (0, width - 1) or y in (0, height - 1):
            return BLOCK_EDGE
        return BLOCK_LIT if x >= width else BLOCK_EMPTY
    return bmp24(width * 2, height, px)


# The progress control's pictures; every channel exact in RGB565, so tests read them back.
PROGRESS_BACK, PROGRESS_VERT_BACK, PROGRESS_VERT_BAR = (200, 208, 224), (192, 216, 232), (48, 144, 64)
GROW_CELLS = ((200, 40, 40), (40, 160, 40), (40, 40, 200))  # start cap, middle, end cap


def solid(width, height, colour):
    return bmp24(width, height, lambda x, y: colour)


def grow_cells(vertical):
    """Three cells side by side (start cap, middle, end cap): 6 x 14 each, or 14 x 6 upright."""
    width, height = (14, 6) if vertical else (6, 14)
    return bmp24(width * 3, height, lambda x, y: GROW_CELLS[x // width])


def monochrome_cursor(inside, hotspot, edge=None):
    """A 32 x 32 .cur file: white where inside(x, y), black on its outline edge(x, y) (by default
    the inside cells with a neighbour outside), clear elsewhere."""
    size = 32
    if edge is None:
        edge = lambda x, y: inside(x, y) and not all(inside(x + dx, y + dy) for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)))
    xor_rows, and_rows = [], []
    for y in reversed(range(size)):
        xor_bits = and_bits = 0
        for x in range(size):
            bit = 1 << (31 - x)
            if not inside(x, y):
                and_bits |= bit
            elif not edge(x, y):
                xor_bits |= bit
        xor_rows.append(struct.pack(">I", xor_bits))
        and_rows.append(struct.pack(">I", and_bits))
    header = dib_header(size, size * 2, 1, colours=2)
    image = header + bytes((0, 0, 0, 0, 255, 255, 255, 0)) + b"".join(xor_rows) + b"".join(and_rows)
    return icon_file(CURSOR, [(size, size, hotspot[0], hotspot[1], image)])


def hand_cursor():
    """The link cursor: a hand with its forefinger up, the hot spot at the fingertip (6, 1)."""
    def inside(x, y):
        finger = 5 <= x <= 8 and 1 <= y <= 10
        knuckles = 5 <= x <= 15 and 8 <= y <= 12
        palm = 3 <= x <= 15 and 12 <= y <= 20 and not (x <= 4 and y <= 14)
        return finger or knuckles or palm
    return monochrome_cursor(inside, (6, 1))


# The caption-less dialog's frame: two pixels thick, one dark line outside and one light line
# inside, with 4 x 4 corners whose bottom ones are rounded off with magenta.
THIN = 2
THIN_CORNER = 4


def thin_corner(corner):
    size = THIN_CORNER

    def px(x, y):
        u = x if corner[0] == "l" else size - 1 - x
        v = y if corner[1] == "t" else size - 1 - y
        if corner[1] == "b" and u == 0 and v == 0:
            return MAGENTA
        return FRAME_DARK if min(u, v) == 0 else FRAME_LIGHT
    return bmp24(size, size, px)


def frame_and_block_images():
    files = {"frame_%s.bmp" % side: frame_edge(side) for side in ("left", "right", "top", "bottom")}
    files.update({"frame_%s.bmp" % corner: frame_corner(corner) for corner in ("lt", "rt", "lb", "rb")})
    files.update({"thin_%s.bmp" % side: frame_edge(side, THIN) for side in ("left", "right", "top", "bottom")})
    files.update({"thin_%s.bmp" % corner: thin_corner(corner) for corner in ("lt", "rt", "lb", "rb")})
    files["progress_block.bmp"] = progress_blocks(False)
    files["progress_block_vert.bmp"] = progress_blocks(True)
    files["progress_back.bmp"] = solid(8, 8, PROGRESS_BACK)
    files["progress_back_vert.bmp"] = solid(8, 8, PROGRESS_VERT_BACK)
    files["progress_bar_vert.bmp"] = solid(14, 8, PROGRESS_VERT_BAR)
    files["progress_grow.bmp"] = grow_cells(False)
    files["progress_grow_vert.bmp"] = grow_cells(True)
    files["hand.cur"] = hand_cursor()
    return files


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "outside", "ODCtrlRes", "images")
    os.makedirs(out, exist_ok=True)
    files = {
        "btn_out.bmp": button_face((244, 248, 252), (196, 212, 236), (70, 90, 130)),
        "btn_in.bmp": button_face((255, 244, 220), (240, 200, 130), (150, 100, 40)),
        "check_on.bmp": check_mark(True, False),
        "check_off.bmp": check_mark(False, False),
        "radio_on.bmp": check_mark(True, True),
        "radio_off.bmp": check_mark(False, True),
        "caption_start.bmp": caption_piece("start"),
        "caption_center.bmp": caption_piece("center"),
        "caption_end.bmp": caption_piece("end"),
        "caption_min.bmp": caption_button(GLYPHS["min"], BUTTON_FILLS),
        "caption_max.bmp": caption_button(GLYPHS["max"], BUTTON_FILLS),
        "caption_close.bmp": caption_button(GLYPHS["close"], CLOSE_FILLS),
        "caption_restore.bmp": caption_button(GLYPHS["restore"], BUTTON_FILLS),
        "caption_icon.bmp": sysmenu_icon(),
        "drop_in.bmp": drop_button(True),
        "drop_out.bmp": drop_button(False),
        "header.bmp": strip(8, 20, (250, 250, 252), (200, 212, 232)),
        "header_shadow.bmp": strip(4, 20, (150, 160, 180), (110, 120, 140)),
        "scroll.bmp": scroll_cells(),
        "progress_bar.bmp": strip(8, 14, (120, 200, 120), (40, 140, 60)),
        "wait.bmp": wait_frames(),
        "icon_warning.bmp": message_icon((224, 168, 32), MARKS["warning"]),
        "icon_information.bmp": message_icon((48, 104, 200), MARKS["information"]),
        "icon_question.bmp": message_icon((48, 136, 200), MARKS["question"]),
        "icon_stop.bmp": message_icon((200, 48, 40), MARKS["stop"]),
        "edit_back.bmp": strip(8, 8, (252, 252, 255), (236, 242, 250)),
        "password.bmp": password_dot(),
        "tab_back.bmp": strip(8, 8, (236, 240, 248), (220, 228, 240)),
        "plain_tile.bmp": bmp24(16, 16, lambda x, y: (0, 128, 248) if (x // 4 + y // 4) % 2 else (248, 248, 248)),
        "arrow.cur": arrow_cursor(),
        "wait.dlg": dialog_template("请稍候", [
            (0x82, 0x0E, 8, 8, 24, 24, 1001, ""),
            (0x82, 0, 40, 10, 170, 24, 1002, ""),
            (0x80, 0x10000, 150, 58, 60, 14, 2, "取消"),
            ("msctls_progress32", 0, 8, 40, 204, 10, 1003, ""),
        ]),
        "msg.dlg": dialog_template("提示", [
            (0x82, 0x0E, 8, 8, 24, 24, 1001, ""),
            (0x82, 0, 40, 10, 170, 30, 1002, ""),
            (0x80, 0x10000, 10, 58, 46, 14, 1, "确定"),
            (0x80, 0x10000, 62, 58, 46, 14, 2, "取消"),
            (0x80, 0x10000, 114, 58, 46, 14, 6, "是"),
            (0x80, 0x10000, 166, 58, 46, 14, 7, "否"),
        ]),
    }
    files.update(frame_and_block_images())
    for name, data in files.items():
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
