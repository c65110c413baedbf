#!/usr/bin/env python3
# Writes the small icon and animated-cursor files of the test resource module. Run by hand
# when they need to change; its output is committed beside it.
import struct, os

here = os.path.dirname(os.path.abspath(__file__))

def image4(size, colour_of):
    """A 4-bit icon image: header with doubled height, 16-entry palette, XOR and AND pixels."""
    palette = [(0,0,0),(128,0,0),(0,128,0),(128,128,0),(0,0,128),(128,0,128),(0,128,128),(192,192,192),
               (128,128,128),(255,0,0),(0,255,0),(255,255,0),(0,0,255),(255,0,255),(0,255,255),(255,255,255)]
    xor_row = ((size * 4 + 31) // 32) * 4
    and_row = ((size + 31) // 32) * 4
    header = struct.pack('<IiiHHIIiiII', 40, size, size * 2, 1, 4, 0, (xor_row + and_row) * size, 0, 0, 0, 0)
    pal = b''.join(struct.pack('<BBBB', b, g, r, 0) for (r, g, b) in palette)
    xor = bytearray()
    andm = bytearray()
    for y in range(size - 1, -1, -1):  # bottom-up rows
        row = bytearray(xor_row)
        mask = bytearray(and_row)
        for x in range(size):
            c, transparent = colour_of(x, y)
            row[x // 2] |= (c << 4) if x % 2 == 0 else c
            if transparent:
                mask[x // 8] |= 0x80 >> (x % 8)
        xor += row
        andm += mask
    return header + pal + bytes(xor) + bytes(andm)

def pattern(seed):
    def colour_of(x, y):
        corner = x < 4 and y < 4  # transparent: black colour under a set mask bit
        return (0 if corner else ((x // 4 + y // 4 + seed) % 15) + 1), corner
    return colour_of

def ico_file(images, kind=1, hotspots=None):
    out = struct.pack('<HHH', 0, kind, len(images))
    offset = 6 + 16 * len(images)
    for i, (size, data) in enumerate(images):
        planes, bits = (1, 4) if kind == 1 else hotspots[i]
        out += struct.pack('<BBBBHHII', size % 256, size % 256, 16, 0, planes, bits, len(data), offset)
        offset += len(data)
    return out + b''.join(d for _, d in images)

def chunk(tag, data):
    pad = b'\0' if len(data) % 2 else b''
    return tag + struct.pack('<I', len(data)) + data + pad

def ani_file(frames):
    anih = struct.pack('<9I', 36, len(frames), len(frames), 0, 0, 0, 0, 10, 1)  # AF_ICON
    fram = b'fram' + b''.join(chunk(b'icon', f) for f in frames)
    body = b'ACON' + chunk(b'anih', anih) + chunk(b'LIST', fram)
    return b'RIFF' + struct.pack('<I', len(body)) + body

def write(name, data):
    with open(os.path.join(here, name), 'wb') as f:
        f.write(data)

write('one32.ico', ico_file([(32, image4(32, pattern(0)))]))
write('two.ico', ico_file([(16, image4(16, pattern(3))), (32, image4(32, pattern(5)))]))
cursors = [ico_file([(32, image4(32, pattern(s)))], kind=2, hotspots=[(16, 16)]) for s in (1, 7)]
write('busy.ani', ani_file(cursors))
