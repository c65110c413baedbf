// Drawing bitmaps: plain, stretched, as nine-piece and tiled frames, transparent through a
// monochrome mask, and over a darkened background.
#include "BitmapUtil.h"
#include "GdiHandles.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

// One piece of a frame along one axis: where it goes, how long it is, where it comes from.
struct Piece {
    int dst, length, src;
};

// The three-piece layout of [a, b) from a source of thirds t: the first third once, the middle
// third repeated, the last third placed so that it ends with the source's last third.
std::vector<Piece> ThreePieces(int a, int b, int t)
{
    std::vector<Piece> pieces;
    if (t <= 0 || b <= a)
        return pieces;
    pieces.push_back({a, std::min(t, b - a), 0});
    if (b - a <= t)
        return pieces;
    int p = a + t;
    while (p < b - t) {
        const int length = std::min(t, b - t - p);
        pieces.push_back({p, length, t});
        p += length;
    }
    pieces.push_back({p, b - p, 2 * t + std::max(a + 2 * t - b, 0)});
    return pieces;
}

// Tiles of `size` from a, the last one cut at b.
std::vector<Piece> Tiles(int a, int b, int size)
{
    std::vector<Piece> pieces;
    if (size <= 0)
        return pieces;
    for (int p = a; p < b; p += size) pieces.push_back({p, std::min(size, b - p), 0});
    return pieces;
}

void BlitPieces(HDC dc, HDC from, int sx, int sy, const std::vector<Piece>& rows, const std::vector<Piece>& columns)
{
    for (const Piece& r : rows)
        for (const Piece& c : columns)
            ::BitBlt(dc, c.dst, r.dst, c.length, r.length, from, sx + c.src, sy + r.src, SRCCOPY);
}

// Copies or stretches from (sx, sy, sw, sh) to (x, y, w, h): a plain copy when the sizes agree.
BOOL CopyArea(HDC to, int x, int y, int w, int h, HDC from, int sx, int sy, int sw, int sh, DWORD rop)
{
    if (w == sw && h == sh)
        return ::BitBlt(to, x, y, w, h, from, sx, sy, rop);
    return ::StretchBlt(to, x, y, w, h, from, sx, sy, sw, sh, rop);
}

}  // namespace

BOOL DrawBitmap(HDC hdc, HBITMAP bitmap, int x, int y)
{
    int w = 0, h = 0;
    if (!hdc || !GetBitmapSize(bitmap, &w, &h))
        return FALSE;
    ::SetStretchBltMode(hdc, COLORONCOLOR);
    MemoryDC from(hdc, bitmap);
    return from.Ready() && ::BitBlt(hdc, x, y, w, h, from, 0, 0, SRCCOPY);
}

BOOL DrawBitmapStretched(HDC hdc, HBITMAP bitmap, RECT dst)
{
    int w = 0, h = 0;
    if (!hdc || !GetBitmapSize(bitmap, &w, &h))
        return FALSE;
    ::SetStretchBltMode(hdc, COLORONCOLOR);
    MemoryDC from(hdc, bitmap);
    if (from.Ready())
        CopyArea(hdc, dst.left, dst.top, dst.right - dst.left, dst.bottom - dst.top, from, 0, 0, w, h, SRCCOPY);
    return TRUE;
}

void DrawBitmapFrame(HDC hdc, const RECT* dst, HBITMAP bitmap, int mode, const RECT* src, int /*reserved*/)
{
    int bw = 0, bh = 0;
    if (!hdc || !dst || !GetBitmapSize(bitmap, &bw, &bh))
        return;
    MemoryDC from(hdc, bitmap);
    if (!from.Ready())
        return;
    const RECT s = src ? *src : RECT{0, 0, bw, bh};
    const int sx = s.left, sy = s.top, sw = s.right - s.left, sh = s.bottom - s.top;
    const RECT& d = *dst;
    switch (mode) {
    case 5:
        BlitPieces(hdc, from, sx, sy, ThreePieces(d.top, d.bottom, sh / 3), ThreePieces(d.left, d.right, sw / 3));
        break;
    case 4: BlitPieces(hdc, from, sx, sy, Tiles(d.top, d.bottom, sh), ThreePieces(d.left, d.right, sw / 3)); break;
    case 3: BlitPieces(hdc, from, sx, sy, Tiles(d.top, d.bottom, sh), Tiles(d.left, d.right, sw)); break;
    case 1: ::BitBlt(hdc, d.left, d.top, d.right - d.left, d.bottom - d.top, from, sx, sy, SRCCOPY); break;
    default: ::StretchBlt(hdc, d.left, d.top, d.right - d.left, d.bottom - d.top, from, sx, sy, sw, sh, SRCCOPY); break;
    }
}

BOOL DrawTransparentBitmap(HBITMAP bitmap, COLORREF key, int mode, HDC hdc, int x, int y, int width, int height,
                           BOOL grey)
{
    int bw = 0, bh = 0;
    if ((mode != 1 && mode != 2) || !hdc || !GetBitmapSize(bitmap, &bw, &bh))
        return FALSE;
    ::SetBkColor(hdc, RGB(255, 255, 255));
    ::SetTextColor(hdc, grey ? ::GetSysColor(COLOR_GRAYTEXT) : RGB(0, 0, 0));
    const bool sized = width != 0 && height != 0;
    const int pw = sized ? std::abs(width) : bw, ph = sized ? std::abs(height) : bh;
    const int dw = sized ? width : bw, dh = sized ? height : bh;

    const HWND desktop = ::GetDesktopWindow();
    HDC screen = ::GetDC(desktop);
    if (!screen)
        return FALSE;
    GdiObject<HBITMAP> image(::CreateCompatibleBitmap(screen, pw, ph));
    GdiObject<HBITMAP> mask(::CreateBitmap(pw, ph, 1, 1, nullptr));
    BOOL ok = FALSE;
    {
        MemoryDC source(screen, bitmap), imageDC(screen, image.Get()), maskDC(screen, mask.Get());
        if (source.Ready() && imageDC.Ready() && maskDC.Ready()) {
            for (HDC dc : {HDC(source), HDC(imageDC), HDC(maskDC)}) ::SetMapMode(dc, MM_TEXT);
            ::SetStretchBltMode(imageDC, COLORONCOLOR);
            CopyArea(imageDC, 0, 0, pw, ph, source, 0, 0, bw, bh, SRCCOPY);
            // Key pixels become 1 in the mask, then black in the image.
            ::SetBkColor(imageDC, key);
            ::SetTextColor(imageDC, RGB(0, 0, 0));
            ::BitBlt(maskDC, 0, 0, pw, ph, imageDC, 0, 0, SRCCOPY);
            ::SetBkColor(imageDC, RGB(0, 0, 0));
            ::SetTextColor(imageDC, RGB(255, 255, 255));
            ::BitBlt(imageDC, 0, 0, pw, ph, maskDC, 0, 0, SRCAND);
            if (mode == 1) {
                CopyArea(hdc, x, y, dw, dh, maskDC, 0, 0, pw, ph, SRCAND);
                CopyArea(hdc, x, y, dw, dh, imageDC, 0, 0, pw, ph, SRCPAINT);
            } else {
                CopyArea(hdc, x, y, dw, dh, imageDC, 0, 0, pw, ph, SRCINVERT);
            }
            ok = TRUE;
        }
    }
    ::ReleaseDC(desktop, screen);
    return ok;
}

void DrawOverDarkened(HDC hdc, int x, int y, int w, int h, HDC src)
{
    if (!hdc || !src)
        return;
    GdiObject<HBITMAP> grey(::CreateCompatibleBitmap(hdc, w, h));
    MemoryDC greyDC(hdc, grey.Get());
    if (!greyDC.Ready())
        return;
    GdiObject<HBRUSH> brush(::CreateSolidBrush(RGB(0x7F, 0x7F, 0x7F)));
    const RECT all = {0, 0, w, h};
    ::FillRect(greyDC, &all, brush.Get());
    ::BitBlt(hdc, x, y, w, h, greyDC, 0, 0, SRCAND);
    ::BitBlt(hdc, x, y, w, h, src, 0, 0, SRCPAINT);
}
