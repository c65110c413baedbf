// A 32-bit top-down DIB section in a memory DC, filled white, whose pixels a test reads back.
#pragma once
#include <windows.h>

#include <cstdlib>
#include <cstring>

#include "BitmapUtil.h"
#include "DeviceContexts.h"

class PixelCanvas {
public:
    PixelCanvas(int w, int h) : width(w), height(h)
    {
        dc = CreateCompatibleDC(nullptr);
        bitmap = CreateTopDownDIBSection(w, h, 32, reinterpret_cast<void**>(&bits));
        old = SelectObject(dc, bitmap);
        for (int i = 0; i < w * h; ++i)
            bits[i] = 0x00FFFFFF;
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
        GdiFlush();
        const DWORD p = bits[y * width + x];
        return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    }
    // Within the rounding of a 16-bit surface.
    static bool Near(COLORREF a, COLORREF b)
    {
        return std::abs(GetRValue(a) - GetRValue(b)) <= 8 && std::abs(GetGValue(a) - GetGValue(b)) <= 8 &&
               std::abs(GetBValue(a) - GetBValue(b)) <= 8;
    }

private:
    int width, height;
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ old = nullptr;
    DWORD* bits = nullptr;
};

// The skin's face drawn without smoothing, so that text colours read back exactly.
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
