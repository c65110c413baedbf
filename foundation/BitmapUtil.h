// Free functions over GDI bitmaps: DIB sections, copies, plain, stretched, framed and
// transparent drawing, regions from opaque pixels, packed DIBs and .bmp files, image lists cut
// from strips, the clipboard. Rests on Win32 GDI. Bitmaps, regions, image lists and global
// blocks returned belong to the caller.
#pragma once
#include <windows.h>
#include <commctrl.h>

#include <cstddef>
#include <cstdint>

// Bytes per row of a DIB of this width and depth: rows are padded to 32 bits.
size_t DibRowBytes(int width, int bitCount);
// The one maker of DIB sections: on dc (NULL: the screen DC), DIB_RGB_COLORS. NULL on failure.
HBITMAP CreateDIBSectionOn(HDC dc, const BITMAPINFO* info, void** bits);
HBITMAP CreateDIBSectionOnScreen(const BITMAPINFO* info, void** bits);

// The form of a DIB section of 1, 2, 4, 8, 16, 24 or 32 bits with rows padded to 32 bits.
struct DibSectionShape {
    int width = 0, height = 0, bitCount = 0;
    bool topDown = true;
    // The colour table of 1 to 8 bits: the stock default palette's first entries, or black.
    enum Table { stockPalette, black } table = stockPalette;
    bool masks565 = true;        // 16 bits as BI_BITFIELDS with the RGB565 masks, else BI_RGB (555)
    bool masksCounted = true;    // biClrUsed 3 for the masks (else 0)
    bool sizeAndColours = true;  // biSizeImage and biClrUsed filled in (else 0)
    HDC dc = nullptr;            // made on this DC; NULL: the screen DC
};
// The one maker of DIB sections by form. With bits NULL the pixels are cleared; otherwise
// *bits receives them. *header (when given) receives the header used. NULL on failure.
HBITMAP CreateShapedDIBSection(const DibSectionShape& shape, void** bits, BITMAPINFOHEADER* header);
// A top-down DIB section of 1, 2, 4, 8, 16 (RGB565 masks), 24 or 32 bits; the colour table of
// a palette depth starts with the stock default palette. With bits NULL the pixels are
// cleared; otherwise *bits receives them.
HBITMAP CreateTopDownDIBSection(int width, int height, int bitCount, void** bits);
// The same with an all-black colour table for the caller to fill, and biClrUsed the table's
// entries (0 for 16, 24 and 32 bits).
HBITMAP CreateBlankDIBSection(int width, int height, int bitCount, void** bits);
BOOL CopyBitmapToBitmap(HBITMAP dst, HBITMAP src, HPALETTE pal, const RECT* srcRect, const RECT* dstRect);
BOOL GetBitmapSize(HBITMAP bitmap, int* width, int* height);
// A 32-bit top-down DIB section of width x height pixels given as red, green, blue, alpha bytes.
HBITMAP CreateDIBSectionFromRGBA(const uint8_t* rgba, int width, int height);
// A decoded bitmap made compatible with the screen through its palette, as the codecs hand
// them over: takes both handles; the palette is always deleted; when no compatible bitmap can
// be made the decoded bitmap itself is returned.
HBITMAP ToScreenBitmap(HBITMAP decoded, HPALETTE palette, int width, int height);

// A bitmap from the bytes of a .bmp file (BITMAPFILEHEADER onwards): a whole info header,
// colour table and rows must lie inside the data, and the stored file size must equal size.
HBITMAP CreateBitmapFromBmpData(const void* data, size_t size);
HBITMAP LoadBitmapFile(HINSTANCE instance, const char* path);

BOOL DrawBitmap(HDC hdc, HBITMAP bitmap, int x, int y);
BOOL DrawBitmapStretched(HDC hdc, HBITMAP bitmap, RECT dst);
// Modes: 5 nine pieces, 4 three across tiled down, 3 tiled, 1 clipped copy, others stretched.
// reserved has no effect (callers pass -1).
void DrawBitmapFrame(HDC hdc, const RECT* dst, HBITMAP bitmap, int mode, const RECT* src, int reserved);
// Mode 1 masked, 2 inverted; width and height 0 draw at the natural size, negative ones mirror.
BOOL DrawTransparentBitmap(HBITMAP bitmap, COLORREF key, int mode, HDC hdc, int x, int y, int width, int height,
                           BOOL grey);
void DrawOverDarkened(HDC hdc, int x, int y, int w, int h, HDC src);

// Regions of the pixels that differ, in RGB565 form, from the key or from the pixel at (x, y)
// (negative: the last column or row). NULL when no pixel differs or (x, y) lies outside.
HRGN CreateRegionFromBitmap(HBITMAP bitmap, COLORREF key);
HRGN CreateRegionFromBitmapAt(HBITMAP bitmap, int x, int y);

// *header and *bits are malloc blocks that the caller frees with free.
BOOL GetDibFromBitmap(HBITMAP bitmap, BITMAPINFO** header, void** bits);
HGLOBAL BitmapToPackedDib(HBITMAP bitmap, DWORD compression, HPALETTE palette);
WORD DibNumColors(const BITMAPINFOHEADER* header);
WORD DibPaletteSize(const BITMAPINFOHEADER* header);
BOOL WriteDibFile(const char* path, HGLOBAL dib);
// A .bmp file of a packed DIB (info header, palette, bits) whose bits start bitsOffset bytes in;
// the old file of that name stays whole when the write fails.
BOOL WritePackedDibFile(const char* path, const void* packedDib, size_t size, DWORD bitsOffset);
UINT WriteBitmapFileHeader(HFILE file, const BITMAPFILEHEADER* header);
DWORD WriteLarge(HFILE file, const void* data, DWORD size);
void FreeGlobal(HGLOBAL block);

HIMAGELIST CreateImageListFromStrip(HBITMAP strip, int cx, COLORREF mask, BOOL maskFromTopLeft);
HBITMAP GetClipboardBitmap();
BOOL SetClipboardBitmap(HBITMAP bitmap);
