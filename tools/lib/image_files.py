"""The picture files that the generator scripts write: BMP, GIF and baseline JPEG files, the 40-byte DIB
header of BMP, icon and cursor images, and the directory of .ico and .cur files. Plain bytes
from the standard library, so every picture drawn with it is our own."""
import math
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


def icon_image(size, pixel):
    """One 32-bit image of an icon directory, size x size; pixel(x, y) gives (r, g, b, a) with
    y counted from the top, and an alpha of 0 is also clear in the AND mask."""
    xor, mask = bytearray(), bytearray()
    mask_stride = ((size + 31) // 32) * 4
    for y in reversed(range(size)):
        row = bytearray(mask_stride)
        for x in range(size):
            r, g, b, a = pixel(x, y)
            xor += bytes((b, g, r, a))
            if a == 0:
                row[x // 8] |= 0x80 >> (x % 8)
        mask += row
    header = dib_header(size, size * 2, 32, len(xor) + len(mask))
    return (size, size, 1, 32, header + bytes(xor) + bytes(mask))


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


def _zigzag():
    """(row, column) of each coefficient in the order a JPEG stores them."""
    order = []
    for s in range(15):
        rows = range(max(0, s - 7), min(s, 7) + 1)
        for row in (rows if s % 2 else reversed(rows)):
            order.append((row, s - row))
    return order


_ZIGZAG = _zigzag()
_COS = [[math.cos((2 * x + 1) * u * math.pi / 16) for x in range(8)] for u in range(8)]


def _fdct(block):
    """The 8 x 8 forward DCT of block[row][column] (level-shifted samples)."""
    scale = [math.sqrt(0.5)] + [1.0] * 7
    rows = [[scale[u] * sum(block[y][x] * _COS[u][x] for x in range(8)) / 2 for u in range(8)] for y in range(8)]
    return [[scale[v] * sum(rows[y][u] * _COS[v][y] for y in range(8)) / 2 for u in range(8)] for v in range(8)]


def jpeg(width, height, pixel, quantizer=2):
    """A baseline JPEG file (JFIF, YCbCr without subsampling) of a picture; pixel(x, y)
    gives (r, g, b) with y counted from the top. One flat quantizer for every coefficient
    keeps plain colours close to exact. The Huffman tables give every DC size a 4-bit code
    and every AC run/size symbol an 8-bit code: valid tables that need no statistics."""
    dc_symbols = list(range(12))
    ac_symbols = [0x00, 0xF0] + [(run << 4) | size for run in range(16) for size in range(1, 11)]
    dc_code = {symbol: (code, 4) for code, symbol in enumerate(dc_symbols)}
    ac_code = {symbol: (code, 8) for code, symbol in enumerate(ac_symbols)}

    def segment(marker, body):
        return struct.pack(">HH", marker, len(body) + 2) + body

    def huffman_table(table_class, length, symbols):
        counts = [0] * 16
        counts[length - 1] = len(symbols)
        return bytes((table_class << 4,)) + bytes(counts) + bytes(symbols)

    out = bytearray(b"\xFF\xD8")
    out += segment(0xFFE0, b"JFIF\0" + struct.pack(">BBBHHBB", 1, 1, 0, 1, 1, 0, 0))
    out += segment(0xFFDB, b"\0" + bytes([quantizer] * 64))
    out += segment(0xFFC0, struct.pack(">BHHB", 8, height, width, 3) + b"\x01\x11\x00\x02\x11\x00\x03\x11\x00")
    out += segment(0xFFC4, huffman_table(0, 4, dc_symbols) + huffman_table(1, 8, ac_symbols))
    out += segment(0xFFDA, b"\x03\x01\x00\x02\x00\x03\x00\x00\x3F\x00")

    planes = [[[0.0] * width for _ in range(height)] for _ in range(3)]
    for y in range(height):
        for x in range(width):
            r, g, b = pixel(x, y)
            planes[0][y][x] = 0.299 * r + 0.587 * g + 0.114 * b - 128
            planes[1][y][x] = -0.168736 * r - 0.331264 * g + 0.5 * b
            planes[2][y][x] = 0.5 * r - 0.418688 * g - 0.081312 * b

    data, acc, bits = bytearray(), 0, 0

    def put(code, length):
        nonlocal acc, bits
        acc = (acc << length) | code
        bits += length
        while bits >= 8:
            byte = (acc >> (bits - 8)) & 0xFF
            data.append(byte)
            if byte == 0xFF:
                data.append(0)
            bits -= 8
        acc &= (1 << bits) - 1

    def put_value(value):
        size = abs(value).bit_length()
        return size, (value if value >= 0 else value + (1 << size) - 1)

    previous_dc = [0, 0, 0]
    for top in range(0, height, 8):
        for left in range(0, width, 8):
            for c in range(3):
                # Edge blocks repeat the last row and column.
                block = [[planes[c][min(top + y, height - 1)][min(left + x, width - 1)] for x in range(8)]
                         for y in range(8)]
                coefficients = _fdct(block)
                zz = [int(round(coefficients[row][col] / quantizer)) for row, col in _ZIGZAG]
                size, value = put_value(zz[0] - previous_dc[c])
                previous_dc[c] = zz[0]
                put(*dc_code[size])
                if size:
                    put(value, size)
                run = 0
                for coefficient in zz[1:]:
                    if coefficient == 0:
                        run += 1
                        continue
                    while run > 15:
                        put(*ac_code[0xF0])
                        run -= 16
                    size, value = put_value(coefficient)
                    put(*ac_code[(run << 4) | size])
                    put(value, size)
                    run = 0
                if run:
                    put(*ac_code[0x00])
    if bits:
        put((1 << (8 - bits)) - 1, 8 - bits)
    return bytes(out + data + b"\xFF\xD9")
