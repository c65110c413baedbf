// The framework's small drawing and display helpers, over GDI.
#include "UiHelpers.h"

#include "GdiHandles.h"
#include "LinkOpener.h"

#include <vector>

BOOL OpenUrl(LPCSTR text) { return OpenWebAddress(text); }

BOOL IsLowColour()
{
    HWND desktop = ::GetDesktopWindow();
    if (!desktop) return TRUE;
    HDC dc = ::GetDC(desktop);
    if (!dc) return TRUE;
    const int bits = ::GetDeviceCaps(dc, BITSPIXEL) * ::GetDeviceCaps(dc, PLANES);
    ::ReleaseDC(desktop, dc);
    return bits <= 8;
}

int GetFullScreenWidth() { return ::GetSystemMetrics(SM_CXFULLSCREEN); }
int GetFullScreenHeight() { return ::GetSystemMetrics(SM_CYFULLSCREEN); }

void TransparentBltDC(HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
                      COLORREF key)
{
    if (!dest || !source || width <= 0 || height <= 0) return;
    BitmapDC mask(dest, ::CreateBitmap(width, height, 1, 1, nullptr));
    BitmapDC work(dest, ::CreateCompatibleBitmap(dest, width, height));
    if (!mask.Ready() || !work.Ready()) return;
    // Mask: white where the source has the key colour.
    const COLORREF oldBack = ::SetBkColor(source, key);
    ::BitBlt(mask, 0, 0, width, height, source, sourceX, sourceY, SRCCOPY);
    ::SetBkColor(source, oldBack);
    // Work = (destination AND mask) OR (source AND NOT mask), copied back once.
    ::BitBlt(work, 0, 0, width, height, source, sourceX, sourceY, SRCCOPY);
    ::SetBkColor(work, RGB(255, 255, 255));
    ::SetTextColor(work, RGB(0, 0, 0));
    ::BitBlt(work, 0, 0, width, height, mask, 0, 0, 0x00220326);  // source AND NOT mask
    BitmapDC back(dest, ::CreateCompatibleBitmap(dest, width, height));
    if (!back.Ready()) return;
    ::BitBlt(back, 0, 0, width, height, dest, x, y, SRCCOPY);
    ::SetBkColor(back, RGB(255, 255, 255));
    ::SetTextColor(back, RGB(0, 0, 0));
    ::BitBlt(back, 0, 0, width, height, mask, 0, 0, SRCAND);
    ::BitBlt(back, 0, 0, width, height, work, 0, 0, SRCPAINT);
    ::BitBlt(dest, x, y, width, height, back, 0, 0, SRCCOPY);
}

uint8_t BlendByte(uint8_t dest, uint8_t source, int percent)
{
    const int a = (percent * 256 + 50) / 100;
    return uint8_t(source + (((int(dest) - int(source)) * a) >> 8));
}

HBITMAP CreateDib32(HDC dc, int width, int height, BITMAPINFOHEADER* header, void** bits)
{
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* pixels = nullptr;
    HBITMAP bitmap = ::CreateDIBSection(dc, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
    if (header) *header = info.bmiHeader;
    if (bits) *bits = bitmap ? pixels : nullptr;
    return bitmap;
}

void BlendBltDC(HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY, int percent)
{
    if (!dest || !source || width <= 0 || height <= 0) return;
    const int evenWidth = (width + 1) & ~1;
    void* destBits = nullptr;
    void* sourceBits = nullptr;
    BitmapDC d(dest, CreateDib32(dest, evenWidth, height, nullptr, &destBits));
    BitmapDC s(dest, CreateDib32(dest, evenWidth, height, nullptr, &sourceBits));
    if (!d.Ready() || !s.Ready()) return;
    ::BitBlt(d, 0, 0, width, height, dest, x, y, SRCCOPY);
    ::BitBlt(s, 0, 0, width, height, source, sourceX, sourceY, SRCCOPY);
    ::GdiFlush();
    uint8_t* out = static_cast<uint8_t*>(destBits);
    const uint8_t* in = static_cast<const uint8_t*>(sourceBits);
    const size_t bytes = size_t(evenWidth) * size_t(height) * 4;
    for (size_t i = 0; i < bytes; ++i) out[i] = BlendByte(out[i], in[i], percent);
    ::BitBlt(dest, x, y, width, height, d, 0, 0, SRCCOPY);
}

HFONT CreateUiFont()
{
    CString face;
    face.LoadString(29931);
    LOGFONTA font = {};
    font.lfHeight = 14;
    font.lfWidth = 7;
    font.lfWeight = 500;
    font.lfCharSet = DEFAULT_CHARSET;
    lstrcpynA(font.lfFaceName, face, LF_FACESIZE);
    return ::CreateFontIndirectA(&font);
}

void ResetUiFont(CFont& font)
{
    font.DeleteObject();
    font.Attach(CreateUiFont());
}
