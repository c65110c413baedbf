// New icons from old ones and from bitmaps: the grey copy and the icon of a 16-bit bitmap.
#include "IconUtils.h"

#include "GdiHandles.h"

#include <cstdint>
#include <cstring>

namespace {

// A top-down DIB section of width x height at 16 bits (RGB565) or 1 bit (black, white).
HBITMAP CreateIconSection(int width, int height, int bitCount, void** bits)
{
    // BITMAPINFO declares room for one colour entry only, so this struct adds space for the three
    // masks or the two palette entries.
    struct {
        BITMAPINFOHEADER header;
        DWORD colours[3];
    } info = {};
    info.header.biSize = sizeof info.header;
    info.header.biWidth = width;
    // A negative height puts the top row first in memory; CreateIconFromBitmap16 relies on it to
    // find pixel (0, 0) at the start of the bits.
    info.header.biHeight = -height;
    info.header.biPlanes = 1;
    info.header.biBitCount = WORD(bitCount);
    if (bitCount == 16) {
        // Plain BI_RGB at 16 bits would mean 5-5-5 pixels, so the 5-6-5 layout has to be given as
        // masks.
        info.header.biCompression = BI_BITFIELDS;
        info.colours[0] = 0xF800, info.colours[1] = 0x07E0, info.colours[2] = 0x001F;
    } else {
        info.header.biCompression = BI_RGB;
        info.header.biClrUsed = 2;
        info.colours[0] = 0x000000, info.colours[1] = 0xFFFFFF;
    }
    return ::CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, bits, nullptr, 0);
}

}  // namespace

HICON CreateGrayIcon(HICON icon)
{
    ICONINFO info = {};
    if (!icon || !::GetIconInfo(icon, &info))
        return nullptr;
    // GetIconInfo creates both bitmaps for the caller, so they get owners before any early return.
    GdiObject<HBITMAP> colour(info.hbmColor), mask(info.hbmMask);
    BITMAP bm = {};
    // A monochrome icon has no colour bitmap to turn grey.
    if (!info.hbmColor || !::GetObjectA(info.hbmColor, sizeof bm, &bm))
        return nullptr;
    // For an icon the system reports the hot spot at its centre, so twice that is the size: 16
    // gives 32.
    int width = int(info.xHotspot) * 2, height = int(info.yHotspot) * 2;
    if (width <= 0 || height <= 0)
        return nullptr;
    GdiObject<HBITMAP> grey(::CreateBitmap(width, height, bm.bmPlanes, bm.bmBitsPixel, nullptr));
    if (!grey.Get())
        return nullptr;
    {
        // The inner block ends the use of both device contexts before the grey bitmap goes into
        // the icon.
        MemoryDC from(nullptr, info.hbmColor), to(nullptr, grey.Get());
        if (!from.Ready() || !to.Ready())
            return nullptr;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                COLORREF c = ::GetPixel(from, x, y);
                // CLR_INVALID has all its channel bytes at 255 and would otherwise come out as
                // white.
                if (c == CLR_INVALID)
                    c = 0;
                // Weighted brightness, cut down to a whole number: pure red gives 0.299 * 255 =
                // 76.245, so 76.
                int g = c == 0 ? 0 : int(0.587 * GetGValue(c) + 0.114 * GetBValue(c) + 0.299 * GetRValue(c));
                ::SetPixel(to, x, y, RGB(g, g, g));  // black too: a new bitmap's pixels are undefined
            }
        }
    }
    // CreateIconIndirect copies the bitmaps, so the local owners may still release theirs
    // afterwards.
    ICONINFO made = {TRUE, 0, 0, info.hbmMask, grey.Get()};
    return ::CreateIconIndirect(&made);
}

HICON CreateIconFromBitmap16(HBITMAP bitmap)
{
    BITMAP bm = {};
    if (!bitmap || !::GetObjectA(bitmap, sizeof bm, &bm) || bm.bmBitsPixel != 16)
        return nullptr;
    int width = bm.bmWidth, height = bm.bmHeight;
    void* colourBits = nullptr;
    void* maskBits = nullptr;
    GdiObject<HBITMAP> colour(CreateIconSection(width, height, 16, &colourBits));
    GdiObject<HBITMAP> mask(CreateIconSection(width, height, 1, &maskBits));
    if (!colour.Get() || !mask.Get())
        return nullptr;
    {
        MemoryDC from(nullptr, bitmap), to(nullptr, colour.Get());
        // Copying through GDI converts the source to the 5-6-5 section, so the code below can rely
        // on one known pixel layout.
        if (!from.Ready() || !to.Ready() || !::BitBlt(to, 0, 0, width, height, from, 0, 0, SRCCOPY))
            return nullptr;
    }
    ::GdiFlush();
    // DIB rows are padded to four bytes: at width 5 a colour row takes 12 bytes, not 10, and at
    // width 33 a mask row takes 8.
    const size_t colourRow = size_t(width * 2 + 3) & ~size_t(3);
    const size_t maskRow = size_t((width + 31) / 32) * 4;
    auto* pixels = static_cast<BYTE*>(colourBits);
    auto* maskBytes = static_cast<BYTE*>(maskBits);
    std::memset(maskBytes, 0, maskRow * size_t(height));
    uint16_t key;
    // The key is taken before the loop because the loop blackens pixel (0, 0) itself.
    std::memcpy(&key, pixels, sizeof key);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<uint16_t*>(pixels + size_t(y) * colourRow);
        BYTE* maskLine = maskBytes + size_t(y) * maskRow;
        for (int x = 0; x < width; ++x) {
            if (row[x] != key)
                continue;
            // A set mask bit keeps the screen pixel and the colour is then XORed onto it, so the
            // colour must be 0 to leave the screen unchanged.
            row[x] = 0;
            // The leftmost pixel is the highest bit: x = 10 sets 0x20 in byte 1.
            maskLine[x / 8] |= BYTE(0x80 >> (x % 8));
        }
    }
    ICONINFO made = {TRUE, DWORD(width / 2), DWORD(height / 2), mask.Get(), colour.Get()};
    return ::CreateIconIndirect(&made);
}
