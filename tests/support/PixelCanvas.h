// A 32-bit top-down DIB section in a memory DC, filled with one colour (white unless told),
// whose pixels a test reads back.
#pragma once
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "BitmapUtil.h"
#include "DeviceContexts.h"

class PixelCanvas {
public:
    // fill as 0x00RRGGBB.
    PixelCanvas(int w, int h, DWORD fill = 0x00FFFFFF) : width(w), height(h)
    {
        dc = CreateCompatibleDC(nullptr);
        bitmap = CreateTopDownDIBSection(w, h, 32, reinterpret_cast<void**>(&bits));
        old = SelectObject(dc, bitmap);
        for (int i = 0; i < w * h; ++i) bits[i] = fill;
    }
    ~PixelCanvas()
    {
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    PixelCanvas(const PixelCanvas&) = delete;
    PixelCanvas& operator=(const PixelCanvas&) = delete;

    CDC* Dc() { return CDC::FromHandle(dc); }
    HDC Hdc() const { return dc; }
    COLORREF At(int x, int y) const
    {
        const DWORD p = Pixel(x, y);
        return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    }
    // The pixel as 0x00RRGGBB.
    DWORD Pixel(int x, int y) const
    {
        GdiFlush();
        return bits[y * width + x] & 0xFFFFFF;
    }
    // The bounding box of the pixels that are not fill (0x00RRGGBB); empty (left > right) when
    // every pixel is.
    RECT BoundsOfOthers(DWORD fill) const
    {
        GdiFlush();
        RECT r = {width, height, 0, 0};
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if ((bits[y * width + x] & 0xFFFFFF) != fill)
                    r = {std::min<LONG>(r.left, x), std::min<LONG>(r.top, y), std::max<LONG>(r.right, x + 1),
                         std::max<LONG>(r.bottom, y + 1)};
        return r;
    }
    // A colour as 0x00RRGGBB, the order of the canvas's pixels and of the tests' colour constants.
    static DWORD Packed(COLORREF c) { return DWORD(GetRValue(c)) << 16 | DWORD(GetGValue(c)) << 8 | GetBValue(c); }
    // Each channel within tolerance; the default is the rounding of a 16-bit surface. The
    // channels are compared alike, so it serves colours written as 0x00RRGGBB as well.
    static bool Near(COLORREF a, COLORREF b, int tolerance = 8)
    {
        return std::abs(GetRValue(a) - GetRValue(b)) <= tolerance &&
               std::abs(GetGValue(a) - GetGValue(b)) <= tolerance && std::abs(GetBValue(a) - GetBValue(b)) <= tolerance;
    }

private:
    int width, height;
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ old = nullptr;
    DWORD* bits = nullptr;
};

// The skins' face, 宋体, drawn without smoothing, so that text colours read back exactly.
inline LOGFONTA SharpTestFont(LONG weight = 400)
{
    LOGFONTA f = {};
    f.lfHeight = -14;
    f.lfWeight = weight;
    f.lfCharSet = GB2312_CHARSET;
    f.lfQuality = NONANTIALIASED_QUALITY;
    std::strcpy(f.lfFaceName, "宋体");
    return f;
}
