// CKODrawHelper: copies, stretches, colour-keyed draws and software alpha blends between
// device contexts and bitmaps; XorBytes. Rests on classlib's CDC and CBitmap and Win32 GDI.
// (CreateBlankDIBSection and CreateBitmapFromBmpData are in BitmapUtil.h.)
#pragma once
#include <windows.h>

#include <cstdint>

#include "DeviceContexts.h"
#include "GdiObjects.h"

class CKODrawHelper {
public:
    CKODrawHelper() = default;
    virtual ~CKODrawHelper() = default;

    // Copies of the rectangle's size to its corner; no source point: (0, 0); no source
    // rectangle: the whole bitmap. A NULL src passes no source DC.
    static BOOL BltDC(CDC* dst, const RECT* dstRect, CDC* src, const POINT* srcPt, DWORD rop);
    static BOOL BltDC(CDC* dst, const RECT* dstRect, CDC* src, DWORD rop);
    static BOOL BltBitmap(CDC* dst, const RECT* dstRect, CBitmap* bitmap, const POINT* srcPt, DWORD rop);
    static BOOL BltBitmap(CDC* dst, const RECT* dstRect, CBitmap* bitmap, DWORD rop);
    static BOOL StretchDC(CDC* dst, const RECT* dstRect, CDC* src, const RECT* srcRect, DWORD rop);
    static BOOL StretchBitmap(CDC* dst, const RECT* dstRect, CBitmap* bitmap, const RECT* srcRect, DWORD rop);
    static BOOL StretchBitmap(CDC* dst, const RECT* dstRect, CBitmap* bitmap, DWORD rop);

    // Colour-keyed draws: source pixels of the key leave the destination as it was. The one
    // keyed copy between DCs is DrawTransparent; KeyAt forms take the key from a source pixel.
    static void DrawTransparent(CDC* dst, const RECT* dstRect, CDC* src, const POINT* srcPt, const COLORREF* key);
    static void DrawTransparent(CDC* dst, const RECT* dstRect, CDC* src, const COLORREF* key);
    static void DrawTransparentKeyAt(CDC* dst, const RECT* dstRect, CDC* src, const POINT* srcPt,
                                     const POINT* keyPixel);
    static void DrawTransparentKeyAt(CDC* dst, const RECT* dstRect, CDC* src, const POINT* keyPixel);
    static void DrawBitmapTransparent(CDC* dst, const RECT* dstRect, CBitmap* bitmap, const POINT* srcPt,
                                      const COLORREF* key);
    static void DrawBitmapTransparent(CDC* dst, const RECT* dstRect, CBitmap* bitmap, const COLORREF* key);
    static void DrawBitmapTransparentKeyAt(CDC* dst, const RECT* dstRect, CBitmap* bitmap, const POINT* srcPt,
                                           const POINT* keyPixel);
    static void DrawBitmapTransparentKeyAt(CDC* dst, const RECT* dstRect, CBitmap* bitmap, const POINT* keyPixel);
    static void StretchTransparent(CDC* dst, const RECT* dstRect, CDC* src, const RECT* srcRect, const COLORREF* key);
    static void StretchTransparentKeyAt(CDC* dst, const RECT* dstRect, CDC* src, const RECT* srcRect,
                                        const POINT* keyPixel);
    static void StretchBitmapTransparent(CDC* dst, const RECT* dstRect, CBitmap* bitmap, const RECT* srcRect,
                                         const COLORREF* key);
    static void StretchBitmapTransparent(CDC* dst, const RECT* dstRect, CBitmap* bitmap, const COLORREF* key);
    static void StretchBitmapTransparentKeyAt(CDC* dst, const RECT* dstRect, CBitmap* bitmap, const RECT* srcRect,
                                              const POINT* keyPixel);
    static void StretchBitmapTransparentKeyAt(CDC* dst, const RECT* dstRect, CBitmap* bitmap, const POINT* keyPixel);

    // dst = src x a + dst x (256 - a), a = (percent x 256 + 50) / 100, over every byte of the
    // 32-bit pixels. The keyed forms skip source pixels whose DIB value (blue in the low byte)
    // equals key.
    static void BlendDC(HDC dst, int x, int y, int width, int height, HDC src, int xs, int ys, int percent);
    static void BlendDCKeyed(HDC dst, int x, int y, int width, int height, HDC src, int xs, int ys, int percent,
                             DWORD key);
    static void BlendRect(HDC dst, const RECT* dstRect, HDC src, const POINT* srcPt, int percent);
    static void BlendRectKeyed(HDC dst, const RECT* dstRect, HDC src, const POINT* srcPt, int percent, DWORD key);
    // A bottom-up 32-bit BI_RGB DIB section on dc; info (when given) receives its header.
    static HBITMAP CreateDib32(HDC dc, int width, int height, BITMAPINFO* info, void** bits);

    static SIZE* GetBitmapSize(SIZE* out, CBitmap* bitmap);
    static SIZE* GetBitmapSizeOf(SIZE* out, const BITMAP* info);
    static COLORREF GetBitmapPixel(CBitmap* bitmap, const POINT* pt);
};

// The blend weight of a percentage: (percent x 256 + 50) / 100.
int BlendWeight(int percent);
// The one 32-bit blend: the areas copied into 32-bit DIB sections, every byte of dst's
// becoming (src x sourceWeight + dst x (256 - sourceWeight)) >> 8 (sourceWeight 0..256),
// except at source pixels equal to *key when key is given; then copied back to dst.
void BlendDCWeighted(HDC dst, int x, int y, int width, int height, HDC src, int xs, int ys, int sourceWeight,
                     const DWORD* key);

// Every one of length bytes XORed with key; a length below 1 means the text length of buffer.
void XorBytes(uint8_t* buffer, int length, uint8_t key);
