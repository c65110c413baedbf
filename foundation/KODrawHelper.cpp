// CKODrawHelper over GDI: the keyed copy through a monochrome mask (XOR, AND, XOR into a work
// copy of the destination, so the device sees one write), the blends on 32-bit DIB sections.
#include "KODrawHelper.h"

#include <algorithm>
#include <cstring>

#include "BitmapUtil.h"
#include "CWinApp.h"
#include "CWnd.h"
#include "GdiHandles.h"

namespace {

constexpr POINT kOrigin = {0, 0};

HDC Hdc(CDC* dc) { return dc ? dc->GetSafeHdc() : nullptr; }

SIZE BitmapSize(CBitmap* bitmap)
{
    BITMAP bm;
    if (!bitmap || !bitmap->GetSafeHandle() || !bitmap->GetBitmap(&bm))
        return {0, 0};
    return {bm.bmWidth, bm.bmHeight};
}

RECT WholeBitmap(CBitmap* bitmap)
{
    const SIZE s = BitmapSize(bitmap);
    return {0, 0, s.cx, s.cy};
}

COLORREF PixelOf(HDC dc, const POINT* pt) { return dc && pt ? ::GetPixel(dc, pt->x, pt->y) : CLR_INVALID; }

// The keyed copy between device contexts.
void KeyedCopy(HDC dst, const RECT& r, HDC src, POINT at, COLORREF key)
{
    const int w = r.right - r.left, h = r.bottom - r.top;
    if (!dst || !src || w <= 0 || h <= 0)
        return;
    BitmapDC work(dst, ::CreateCompatibleBitmap(dst, w, h));
    BitmapDC mask(src, ::CreateBitmap(w, h, 1, 1, nullptr));
    if (!work.Ready() || !mask.Ready())
        return;
    ::BitBlt(work, 0, 0, w, h, dst, r.left, r.top, SRCCOPY);
    // Mask bits are 1 where the source has the key colour.
    const COLORREF oldSourceBack = ::SetBkColor(src, key);
    ::BitBlt(mask, 0, 0, w, h, src, at.x, at.y, SRCCOPY);
    ::SetBkColor(src, oldSourceBack);
    // A monochrome source becomes white for 1 bits (background) and black for 0 bits (text).
    const COLORREF oldBack = ::SetBkColor(work, RGB(255, 255, 255));
    const COLORREF oldText = ::SetTextColor(work, RGB(0, 0, 0));
    const int oldMode = ::SetStretchBltMode(work, COLORONCOLOR);
    ::BitBlt(work, 0, 0, w, h, src, at.x, at.y, SRCINVERT);
    ::BitBlt(work, 0, 0, w, h, mask, 0, 0, SRCAND);
    ::BitBlt(work, 0, 0, w, h, src, at.x, at.y, SRCINVERT);
    ::BitBlt(dst, r.left, r.top, w, h, work, 0, 0, SRCCOPY);
    ::SetBkColor(work, oldBack);
    ::SetTextColor(work, oldText);
    ::SetStretchBltMode(work, oldMode);
}

// A stretch of srcRect into a work bitmap of the destination's size, then the keyed copy.
void StretchKeyed(HDC dst, const RECT& r, HDC src, const RECT& s, COLORREF key)
{
    const int w = r.right - r.left, h = r.bottom - r.top;
    if (!dst || !src || w <= 0 || h <= 0)
        return;
    BitmapDC work(src, ::CreateCompatibleBitmap(src, w, h));
    if (!work.Ready())
        return;
    ::SetStretchBltMode(work, COLORONCOLOR);
    ::StretchBlt(work, 0, 0, w, h, src, s.left, s.top, s.right - s.left, s.bottom - s.top, SRCCOPY);
    KeyedCopy(dst, r, work, kOrigin, key);
}

}  // namespace

BOOL CKODrawHelper::BltDC(CDC* dst, const RECT* r, CDC* src, const POINT* srcPt, DWORD rop)
{
    if (!dst || !r)
        return FALSE;
    const POINT at = srcPt ? *srcPt : kOrigin;
    return ::BitBlt(Hdc(dst), r->left, r->top, r->right - r->left, r->bottom - r->top, Hdc(src), at.x, at.y, rop);
}

BOOL CKODrawHelper::BltDC(CDC* dst, const RECT* r, CDC* src, DWORD rop) { return BltDC(dst, r, src, &kOrigin, rop); }

BOOL CKODrawHelper::BltBitmap(CDC* dst, const RECT* r, CBitmap* bitmap, const POINT* srcPt, DWORD rop)
{
    if (!dst || !r || !bitmap)
        return FALSE;
    MemoryDC mem(Hdc(dst), bitmap->GetSafeHandle());
    if (!mem.Ready())
        return FALSE;
    const POINT at = srcPt ? *srcPt : kOrigin;
    return ::BitBlt(Hdc(dst), r->left, r->top, r->right - r->left, r->bottom - r->top, mem, at.x, at.y, rop);
}

BOOL CKODrawHelper::BltBitmap(CDC* dst, const RECT* r, CBitmap* bitmap, DWORD rop)
{
    return BltBitmap(dst, r, bitmap, &kOrigin, rop);
}

BOOL CKODrawHelper::StretchDC(CDC* dst, const RECT* r, CDC* src, const RECT* s, DWORD rop)
{
    if (!dst || !r || !s)
        return FALSE;
    return ::StretchBlt(Hdc(dst), r->left, r->top, r->right - r->left, r->bottom - r->top, Hdc(src), s->left, s->top,
                        s->right - s->left, s->bottom - s->top, rop);
}

BOOL CKODrawHelper::StretchBitmap(CDC* dst, const RECT* r, CBitmap* bitmap, const RECT* s, DWORD rop)
{
    if (!dst || !r || !bitmap || !s)
        return FALSE;
    MemoryDC mem(Hdc(dst), bitmap->GetSafeHandle());
    if (!mem.Ready())
        return FALSE;
    return ::StretchBlt(Hdc(dst), r->left, r->top, r->right - r->left, r->bottom - r->top, mem, s->left, s->top,
                        s->right - s->left, s->bottom - s->top, rop);
}

BOOL CKODrawHelper::StretchBitmap(CDC* dst, const RECT* r, CBitmap* bitmap, DWORD rop)
{
    const RECT whole = WholeBitmap(bitmap);
    return StretchBitmap(dst, r, bitmap, &whole, rop);
}

void CKODrawHelper::DrawTransparent(CDC* dst, const RECT* r, CDC* src, const POINT* srcPt, const COLORREF* key)
{
    if (!r || !key)
        return;
    KeyedCopy(Hdc(dst), *r, Hdc(src), srcPt ? *srcPt : kOrigin, *key);
}

void CKODrawHelper::DrawTransparent(CDC* dst, const RECT* r, CDC* src, const COLORREF* key)
{
    DrawTransparent(dst, r, src, &kOrigin, key);
}

void CKODrawHelper::DrawTransparentKeyAt(CDC* dst, const RECT* r, CDC* src, const POINT* srcPt, const POINT* keyPixel)
{
    const COLORREF key = PixelOf(Hdc(src), keyPixel);
    if (key != CLR_INVALID)
        DrawTransparent(dst, r, src, srcPt, &key);
}

void CKODrawHelper::DrawTransparentKeyAt(CDC* dst, const RECT* r, CDC* src, const POINT* keyPixel)
{
    DrawTransparentKeyAt(dst, r, src, &kOrigin, keyPixel);
}

void CKODrawHelper::DrawBitmapTransparent(CDC* dst, const RECT* r, CBitmap* bitmap, const POINT* srcPt,
                                          const COLORREF* key)
{
    if (!dst || !r || !bitmap || !key)
        return;
    MemoryDC mem(Hdc(dst), bitmap->GetSafeHandle());
    if (mem.Ready())
        KeyedCopy(Hdc(dst), *r, mem, srcPt ? *srcPt : kOrigin, *key);
}

void CKODrawHelper::DrawBitmapTransparent(CDC* dst, const RECT* r, CBitmap* bitmap, const COLORREF* key)
{
    DrawBitmapTransparent(dst, r, bitmap, &kOrigin, key);
}

void CKODrawHelper::DrawBitmapTransparentKeyAt(CDC* dst, const RECT* r, CBitmap* bitmap, const POINT* srcPt,
                                               const POINT* keyPixel)
{
    if (!dst || !r || !bitmap)
        return;
    MemoryDC mem(Hdc(dst), bitmap->GetSafeHandle());
    const COLORREF key = mem.Ready() ? PixelOf(mem, keyPixel) : CLR_INVALID;
    if (key != CLR_INVALID)
        KeyedCopy(Hdc(dst), *r, mem, srcPt ? *srcPt : kOrigin, key);
}

void CKODrawHelper::DrawBitmapTransparentKeyAt(CDC* dst, const RECT* r, CBitmap* bitmap, const POINT* keyPixel)
{
    DrawBitmapTransparentKeyAt(dst, r, bitmap, &kOrigin, keyPixel);
}

void CKODrawHelper::StretchTransparent(CDC* dst, const RECT* r, CDC* src, const RECT* s, const COLORREF* key)
{
    if (r && s && key)
        StretchKeyed(Hdc(dst), *r, Hdc(src), *s, *key);
}

void CKODrawHelper::StretchTransparentKeyAt(CDC* dst, const RECT* r, CDC* src, const RECT* s, const POINT* keyPixel)
{
    const COLORREF key = PixelOf(Hdc(src), keyPixel);
    if (key != CLR_INVALID)
        StretchTransparent(dst, r, src, s, &key);
}

void CKODrawHelper::StretchBitmapTransparent(CDC* dst, const RECT* r, CBitmap* bitmap, const RECT* s,
                                             const COLORREF* key)
{
    if (!dst || !r || !bitmap || !key)
        return;
    MemoryDC mem(Hdc(dst), bitmap->GetSafeHandle());
    const RECT whole = WholeBitmap(bitmap);
    if (mem.Ready())
        StretchKeyed(Hdc(dst), *r, mem, s ? *s : whole, *key);
}

void CKODrawHelper::StretchBitmapTransparent(CDC* dst, const RECT* r, CBitmap* bitmap, const COLORREF* key)
{
    StretchBitmapTransparent(dst, r, bitmap, nullptr, key);
}

void CKODrawHelper::StretchBitmapTransparentKeyAt(CDC* dst, const RECT* r, CBitmap* bitmap, const RECT* s,
                                                  const POINT* keyPixel)
{
    if (!dst || !r || !bitmap)
        return;
    MemoryDC mem(Hdc(dst), bitmap->GetSafeHandle());
    const COLORREF key = mem.Ready() ? PixelOf(mem, keyPixel) : CLR_INVALID;
    const RECT whole = WholeBitmap(bitmap);
    if (key != CLR_INVALID)
        StretchKeyed(Hdc(dst), *r, mem, s ? *s : whole, key);
}

void CKODrawHelper::StretchBitmapTransparentKeyAt(CDC* dst, const RECT* r, CBitmap* bitmap, const POINT* keyPixel)
{
    StretchBitmapTransparentKeyAt(dst, r, bitmap, nullptr, keyPixel);
}

int BlendWeight(int percent) { return (percent * 256 + 50) / 100; }

void BlendDCWeighted(HDC dst, int x, int y, int width, int height, HDC src, int xs, int ys, int sourceWeight,
                     const DWORD* key)
{
    if (!dst || !src || width <= 0 || height <= 0)
        return;
    const int a = std::clamp(sourceWeight, 0, 256);
    const int evenWidth = (width + 1) & ~1;
    void* dstBits = nullptr;
    void* srcBits = nullptr;
    BitmapDC d(dst, CKODrawHelper::CreateDib32(dst, evenWidth, height, nullptr, &dstBits));
    BitmapDC s(src, CKODrawHelper::CreateDib32(src, evenWidth, height, nullptr, &srcBits));
    if (!d.Ready() || !s.Ready() || !dstBits || !srcBits)
        return;
    ::BitBlt(d, 0, 0, width, height, dst, x, y, SRCCOPY);
    ::BitBlt(s, 0, 0, width, height, src, xs, ys, SRCCOPY);
    ::GdiFlush();
    uint8_t* out = static_cast<uint8_t*>(dstBits);
    const uint8_t* in = static_cast<const uint8_t*>(srcBits);
    const size_t pixels = size_t(evenWidth) * size_t(height);
    for (size_t p = 0; p < pixels; ++p, out += 4, in += 4) {
        if (key) {
            uint32_t value;
            std::memcpy(&value, in, 4);
            if (value == *key)
                continue;
        }
        for (int i = 0; i < 4; ++i) out[i] = uint8_t((in[i] * a + out[i] * (256 - a)) >> 8);
    }
    ::BitBlt(dst, x, y, width, height, d, 0, 0, SRCCOPY);
}

void CKODrawHelper::BlendDC(HDC dst, int x, int y, int width, int height, HDC src, int xs, int ys, int percent)
{
    BlendDCWeighted(dst, x, y, width, height, src, xs, ys, BlendWeight(percent), nullptr);
}

void CKODrawHelper::BlendDCKeyed(HDC dst, int x, int y, int width, int height, HDC src, int xs, int ys, int percent,
                                 DWORD key)
{
    BlendDCWeighted(dst, x, y, width, height, src, xs, ys, BlendWeight(percent), &key);
}

void CKODrawHelper::BlendRect(HDC dst, const RECT* r, HDC src, const POINT* srcPt, int percent)
{
    if (!r)
        return;
    const POINT at = srcPt ? *srcPt : kOrigin;
    BlendDC(dst, r->left, r->top, r->right - r->left, r->bottom - r->top, src, at.x, at.y, percent);
}

void CKODrawHelper::BlendRectKeyed(HDC dst, const RECT* r, HDC src, const POINT* srcPt, int percent, DWORD key)
{
    if (!r)
        return;
    const POINT at = srcPt ? *srcPt : kOrigin;
    BlendDCKeyed(dst, r->left, r->top, r->right - r->left, r->bottom - r->top, src, at.x, at.y, percent, key);
}

HBITMAP CKODrawHelper::CreateDib32(HDC dc, int width, int height, BITMAPINFO* info, void** bits)
{
    DibSectionShape shape{width, height, 32};
    shape.topDown = false;
    shape.sizeAndColours = false;
    shape.dc = dc;
    BITMAPINFOHEADER header{};
    void* pixels = nullptr;
    HBITMAP section = CreateShapedDIBSection(shape, &pixels, &header);
    if (bits)
        *bits = pixels;
    if (info) {
        std::memset(info, 0, sizeof(BITMAPINFOHEADER));
        info->bmiHeader = header;
    }
    return section;
}

SIZE* CKODrawHelper::GetBitmapSize(SIZE* out, CBitmap* bitmap)
{
    if (out)
        *out = BitmapSize(bitmap);
    return out;
}

SIZE* CKODrawHelper::GetBitmapSizeOf(SIZE* out, const BITMAP* info)
{
    if (out)
        *out = info ? SIZE{info->bmWidth, info->bmHeight} : SIZE{0, 0};
    return out;
}

COLORREF CKODrawHelper::GetBitmapPixel(CBitmap* bitmap, const POINT* pt)
{
    if (!bitmap || !pt)
        return CLR_INVALID;
    CWnd* main = AfxGetMainWnd();
    HWND window = main ? main->GetSafeHwnd() : nullptr;
    HDC like = ::GetDC(window);
    COLORREF pixel = CLR_INVALID;
    {
        MemoryDC mem(like, bitmap->GetSafeHandle());
        if (mem.Ready())
            pixel = ::GetPixel(mem, pt->x, pt->y);
    }
    if (like)
        ::ReleaseDC(window, like);
    return pixel;
}

void XorBytes(uint8_t* buffer, int length, uint8_t key)
{
    if (!buffer)
        return;
    const size_t n = length < 1 ? std::strlen(reinterpret_cast<const char*>(buffer)) : size_t(length);
    for (size_t i = 0; i < n; ++i) buffer[i] ^= key;
}
