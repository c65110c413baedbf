// Builds packed DIBs (info header, masks, colour table, rows) and .bmp files around them for
// the tests and the fuzz seeds. Plain C++; no Windows header.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace dibtest {

struct DibSpec {
    uint32_t headerSize = 40;
    int32_t width = 2, height = 2;
    uint16_t planes = 1, bitCount = 24;
    uint32_t compression = 0;  // 0 BI_RGB, 3 BI_BITFIELDS
    uint32_t clrUsed = 0;
    std::vector<uint32_t> masks;  // written behind a 40-byte header, inside a longer one
    std::vector<uint32_t> table;  // RGBQUADs as 0x00RRGGBB
    std::vector<uint8_t> pixels;  // the rows as stored; cut or padded to the rows' size
    int64_t rowsSize = -1;        // bytes of rows to write; -1: exactly what the header needs
};

// A BI_RGB DIB of that size and depth, with a whole colour table of one colour up to 8 bits.
inline DibSpec Spec(int32_t width, int32_t height, uint16_t bits, uint32_t tableColour = 0x102030)
{
    DibSpec s;
    s.width = width;
    s.height = height;
    s.bitCount = bits;
    if (bits <= 8)
        s.table.assign(size_t(1) << bits, tableColour);
    return s;
}

inline void Put32(std::vector<uint8_t>& v, size_t at, uint32_t x)
{
    for (int i = 0; i < 4; ++i) v[at + i] = uint8_t(x >> (8 * i));
}

inline uint32_t RowBytes(int32_t width, uint16_t bits) { return uint32_t((uint64_t(width) * bits + 31) / 32 * 4); }

// The packed DIB: header, masks (behind a 40-byte header), table, rows.
inline std::vector<uint8_t> PackedDib(const DibSpec& s)
{
    const uint32_t rows = uint32_t(s.height < 0 ? -int64_t(s.height) : s.height);
    const size_t image = s.rowsSize >= 0 ? size_t(s.rowsSize) : size_t(RowBytes(s.width, s.bitCount)) * rows;
    const size_t behind = s.headerSize == 40 ? 4 * s.masks.size() : 0;
    // A shorter (core) header still gets the 40 bytes of fields written, for the check to refuse.
    const size_t header = std::max<size_t>(s.headerSize, 40);
    std::vector<uint8_t> v(header + behind + 4 * s.table.size() + image);
    Put32(v, 0, s.headerSize);
    Put32(v, 4, uint32_t(s.width));
    Put32(v, 8, uint32_t(s.height));
    v[12] = uint8_t(s.planes);
    v[13] = uint8_t(s.planes >> 8);
    v[14] = uint8_t(s.bitCount);
    v[15] = uint8_t(s.bitCount >> 8);
    Put32(v, 16, s.compression);
    Put32(v, 20, uint32_t(image));
    Put32(v, 32, s.clrUsed);
    for (size_t i = 0; i < s.masks.size() && 40 + 4 * i + 4 <= v.size(); ++i) Put32(v, 40 + 4 * i, s.masks[i]);
    size_t at = header + behind;
    for (uint32_t c : s.table) {
        Put32(v, at, c);
        at += 4;
    }
    if (!s.pixels.empty())
        std::memcpy(v.data() + at, s.pixels.data(), std::min(s.pixels.size(), image));
    return v;
}

// A .bmp file: the 14-byte file header in front of the packed DIB, bits right behind it.
inline std::vector<uint8_t> BmpFile(const DibSpec& s)
{
    const std::vector<uint8_t> dib = PackedDib(s);
    const size_t behind = s.headerSize == 40 ? 4 * s.masks.size() : 0;
    std::vector<uint8_t> f(14 + dib.size());
    f[0] = 'B';
    f[1] = 'M';
    std::copy(dib.begin(), dib.end(), f.begin() + 14);
    Put32(f, 2, uint32_t(f.size()));
    Put32(f, 10, uint32_t(14 + s.headerSize + behind + 4 * s.table.size()));
    return f;
}

}  // namespace dibtest
