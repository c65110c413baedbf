"""The picture files that the generator scripts write: 24-bit BMP files, the 40-byte DIB
header of BMP, icon and cursor images, and the directory of .ico and .cur files. Plain bytes
from the standard library, so every picture drawn with it is our own."""
import struct

ICON, CURSOR = 1, 2  # the type field of an icon or cursor directory


def dib_header(width, height, bits, image_size=0, pixels_per_metre=0, colours=0):
    """A BITMAPINFOHEADER: one plane, no compression."""
    return struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, 0, image_size,
                       pixels_per_metre, pixels_per_metre, colours, 0)


def bmp24(width, height, pixel):
    """A 24-bit BMP file image; pixel(x, y) gives (r, g, b) with y counted from the top."""
    stride = (width * 3 + 3) & ~3
    rows = []
    for y in reversed(range(height)):
        row = bytearray()
        for x in range(width):
            r, g, b = pixel(x, y)
            row += bytes((b, g, r))
        row += bytes(stride - len(row))
        rows.append(bytes(row))
    bits = b"".join(rows)
    header = dib_header(width, height, 24, len(bits), 2835)
    return struct.pack("<2sIHHI", b"BM", 14 + len(header) + len(bits), 0, 0, 14 + len(header)) + header + bits


def icon_file(kind, images):
    """An .ico (kind ICON) or .cur (kind CURSOR) file. images: (width, height, a, b, data),
    where (a, b) are the planes and bit count of an icon image or the hot spot of a cursor's;
    the data follow the directory in that order."""
    out = struct.pack("<HHH", 0, kind, len(images))
    offset = 6 + 16 * len(images)
    for width, height, a, b, data in images:
        out += struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, a, b, len(data), offset)
        offset += len(data)
    return out + b"".join(image[-1] for image in images)


def _lzw_literals(indices, code_size):
    """GIF image data whose codes are all literals: a clear code before every run of
    2^code_size - 2 indices keeps the code width at code_size + 1 bits, which every decoder
    reads as plain LZW."""
    clear, end = 1 << code_size, (1 << code_size) + 1
    width = code_size + 1
    run = (1 << code_size) - 2
    out, acc, bits = bytearray(), 0, 0

    def put(code):
        nonlocal acc, bits
        acc |= code << bits
        bits += width
        while bits >= 8:
            out.append(acc & 0xFF)
            acc >>= 8
            bits -= 8
    for start in range(0, len(indices), run):
        put(clear)
        for index in indices[start:start + run]:
            put(index)
    put(end)
    if bits:
        out.append(acc & 0xFF)
    blocks = bytearray()
    for start in range(0, len(out), 255):
        piece = out[start:start + 255]
        blocks += bytes((len(piece),)) + piece
    return bytes(blocks) + b"\0"


def gif(width, height, frames, loop=True):
    """A GIF89a file of whole frames on one global palette. frames: (pixel, delay_ms), where
    pixel(x, y) gives (r, g, b); at most 256 colours over all frames."""
    palette, rows = {}, []
    for pixel, _ in frames:
        indices = []
        for y in range(height):
            for x in range(width):
                colour = pixel(x, y)
                if colour not in palette:
                    palette[colour] = len(palette)
                indices.append(palette[colour])
        rows.append(indices)
    if len(palette) > 256:
        raise ValueError("a GIF holds at most 256 colours")
    depth = max(1, (len(palette) - 1).bit_length())
    table = bytearray()
    for colour in sorted(palette, key=palette.get):
        table += bytes(colour)
    table += bytes(3 * (1 << depth) - len(table))
    out = bytearray(b"GIF89a" + struct.pack("<HHBBB", width, height, 0x80 | (depth - 1), 0, 0) + table)
    if loop and len(frames) > 1:
        out += b"\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00"
    code_size = max(2, depth)
    for (_, delay), indices in zip(frames, rows):
        out += b"\x21\xF9\x04" + struct.pack("<BHBB", 1 << 2, max(0, delay) // 10, 0, 0)
        out += b"\x2C" + struct.pack("<HHHHB", 0, 0, width, height, 0) + bytes((code_size,))
        out += _lzw_literals(indices, code_size)
    return bytes(out + b"\x3B")


def bmp(width, height, pixel):
    """The smaller BMP file image of a picture: 8-bit with a palette when it has at most 256
    colours, else 24-bit. pixel(x, y) gives (r, g, b) with y counted from the top."""
    palette, indices = {}, []
    for y in reversed(range(height)):
        for x in range(width):
            colour = pixel(x, y)
            if colour not in palette:
                if len(palette) == 256:
                    return bmp24(width, height, pixel)
                palette[colour] = len(palette)
            indices.append(palette[colour])
    stride = (width + 3) & ~3
    bits = b"".join(bytes(indices[row * width:(row + 1) * width]) + bytes(stride - width) for row in range(height))
    table = b"".join(bytes((b, g, r, 0)) for (r, g, b) in sorted(palette, key=palette.get))
    header = dib_header(width, height, 8, len(bits), 2835, len(palette))
    offset = 14 + len(header) + len(table)
    return struct.pack("<2sIHHI", b"BM", offset + len(bits), 0, 0, offset) + header + table + bits
