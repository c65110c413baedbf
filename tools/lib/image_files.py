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
