// Helpers of the bitmap tests: pixels of a bitmap read back as RGB and .bmp files built in
// memory. Rests on Win32 GDI.
#pragma once
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace bmptest {

// The pixels of any bitmap as 0x00RRGGBB, top row first; empty when it cannot be read.
inline std::vector<uint32_t> ReadPixels(HBITMAP bitmap, int* width = nullptr, int* height = nullptr)
{
    BITMAP bm;
    if (!bitmap || !::GetObject(bitmap, sizeof(bm), &bm))
        return {};
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), bm.bmWidth, -bm.bmHeight, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    std::vector<uint32_t> pixels(size_t(bm.bmWidth) * bm.bmHeight);
    HDC screen = ::GetDC(nullptr);
    const int rows = ::GetDIBits(screen, bitmap, 0, bm.bmHeight, pixels.data(), &info, DIB_RGB_COLORS);
    ::ReleaseDC(nullptr, screen);
    if (rows != bm.bmHeight)
        return {};
    for (auto& p : pixels) p &= 0xFFFFFF;
    if (width)
        *width = bm.bmWidth;
    if (height)
        *height = bm.bmHeight;
    return pixels;
}

inline uint32_t Rgb(uint8_t r, uint8_t g, uint8_t b) { return (uint32_t(r) << 16) | (uint32_t(g) << 8) | b; }

// A .bmp file: BITMAPFILEHEADER, a 40-byte header, the colour table (RGBQUADs) and rows, each
// row made by row(y, rowBytes) in stored order (bottom-up when height > 0).
template <class RowMaker>
std::vector<uint8_t> BmpFile(int width, int height, int bits, const std::vector<uint32_t>& table, RowMaker row)
{
    const uint32_t rowBytes = ((uint32_t(width) * bits + 31) / 32) * 4;
    const uint32_t rows = uint32_t(height < 0 ? -height : height);
    const uint32_t offBits = 14 + 40 + 4 * uint32_t(table.size());
    std::vector<uint8_t> f(offBits + rowBytes * rows);
    auto put32 = [&](size_t at, uint32_t v) { std::memcpy(&f[at], &v, 4); };
    f[0] = 'B';
    f[1] = 'M';
    put32(2, uint32_t(f.size()));
    put32(10, offBits);
    BITMAPINFOHEADER h = {40, width, height, 1, WORD(bits), BI_RGB, rowBytes * rows, 0, 0, DWORD(table.size()), 0};
    std::memcpy(&f[14], &h, 40);
    for (size_t i = 0; i < table.size(); ++i) put32(54 + 4 * i, table[i]);
    for (uint32_t y = 0; y < rows; ++y) {
        const std::vector<uint8_t> r = row(y, rowBytes);
        std::memcpy(&f[offBits + y * rowBytes], r.data(), std::min<size_t>(r.size(), rowBytes));
    }
    return f;
}

}  // namespace bmptest
