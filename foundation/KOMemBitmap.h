// CKOMemBitmap: the 16-bit RGB565 off-screen surface every window of the program draws through,
// with its software blitters and its bridges to GDI. Rests on Win32 GDI only.
#pragma once
#include <windows.h>

#include <memory>

class CKOMemBitmap {
public:
    CKOMemBitmap();
    // Destroys the surface; a device context still lent out by GetDC is released with it.
    virtual ~CKOMemBitmap();
    CKOMemBitmap(const CKOMemBitmap&) = delete;
    CKOMemBitmap& operator=(const CKOMemBitmap&) = delete;

    // Storage. The pixels after Create are undefined. Sizes of zero or less fail.
    BOOL Create(int width, int height);
    void Destroy();
    BYTE* GetBits() { return pixels.get(); }
    const BYTE* GetBits() const { return pixels.get(); }
    int GetWidth() const { return width; }
    int GetHeight() const { return height; }
    DWORD GetStride() const { return stride; }
    const BITMAPINFO* GetHeader() const { return reinterpret_cast<const BITMAPINFO*>(header.get()); }

    static WORD RGBTo565(COLORREF c);
    static COLORREF RGB565ToRGB(WORD p);

    // Colour key: mode 0 none, 1 keyColour, 2 the surface's own pixel (0, 0) at each use.
    void SetColorKey(COLORREF colour);
    void SetColorKey565(WORD colour565);
    void SetColorKeyFromFirstPixel();
    void SetColorKeyFromPixel(int x, int y);
    BOOL GetColorKey(COLORREF* out) const;
    int GetKeyMode() const { return keyMode; }

    COLORREF GetPixel(int x, int y) const;
    WORD GetPixel565(int x, int y) const;
    void SetClipRect(const RECT* r);
    const RECT& GetClipRect() const { return clipRect; }

    // Clips a blit of srcRect of a srcWidth x srcHeight source to (x, y) of this surface,
    // in place; FALSE when nothing is left to draw. On TRUE, (x, y) is the top-left
    // destination pixel and srcRect the part of the source to copy there.
    BOOL ClipBlt(RECT* srcRect, int srcWidth, int srcHeight, int* x, int* y) const;

    // GDI bridges.
    BOOL CreateFromBitmap(HBITMAP bitmap);
    HBITMAP CreateBitmap();  // the caller deletes the bitmap

    // Loaders of images (KOMemBitmapLoad.cpp): the bitmap decoded and copied in, then deleted;
    // FALSE when no bitmap can be obtained.
    BOOL CreateFromBitmapFile(HINSTANCE instance, const char* path);
    BOOL CreateFromImageData(const void* data, int size);
    BOOL CreateFromImage(HMODULE module, const char* nameOrPath, const char* type, WORD language);
    BOOL CreateFromImageFile(const char* path);  // GIF, PNG, BMP or JPEG
    BOOL Draw(HDC hdc, const RECT* src, int x, int y);
    BOOL StretchDraw(HDC hdc, const RECT* src, const RECT* dst);
    BOOL DrawTransparent(HDC hdc, const RECT* src, int x, int y);
    HDC GetDC();  // a memory DC over a copy of the surface; hand it back with ReleaseDC
    BOOL ReleaseDC(HDC hdc);

    // Blitters: this surface is written, src is read. srcRect NULL = the whole source.
    BOOL Blt(const CKOMemBitmap* src, const RECT* srcRect, int x, int y);
    BOOL BltKeyed(const CKOMemBitmap* src, const RECT* srcRect, int x, int y);
    BOOL BltRotateLeft(const CKOMemBitmap* src, const RECT* srcRect, int x, int y);
    BOOL BltRotateRight(const CKOMemBitmap* src, const RECT* srcRect, int x, int y);
    BOOL BltRotate180(const CKOMemBitmap* src, const RECT* srcRect, int x, int y);
    BOOL BltMirror(const CKOMemBitmap* src, const RECT* srcRect, int x, int y);
    BOOL BltFlip(const CKOMemBitmap* src, const RECT* srcRect, int x, int y);
    BOOL AlphaBlt(const CKOMemBitmap* src, const RECT* srcRect, int x, int y, int alpha);
    BOOL AlphaBltMasked(const CKOMemBitmap* alphaMap, const CKOMemBitmap* src, const RECT* srcRect, int x, int y);
    BOOL AlphaBltKeyed(const CKOMemBitmap* src, const RECT* srcRect, int x, int y, int alpha);
    BOOL AddBlt(const CKOMemBitmap* src, const RECT* srcRect, int x, int y);
    BOOL AddBltKeyed(const CKOMemBitmap* src, const RECT* srcRect, int x, int y);
    BOOL AddBltScaled(const CKOMemBitmap* src, const RECT* srcRect, int x, int y, int alpha);
    BOOL AddBltScaledKeyed(const CKOMemBitmap* src, const RECT* srcRect, int x, int y, int alpha);

    // Rotation by any angle in degrees, counter-clockwise (KOMemBitmapRotate.cpp): the rotated
    // source rectangle with its bounding box's top-left corner at (x, y), the box's corners in
    // the background. RotateBlt turns by quarters first; ShearRotateBlt shears alone (0: Blt).
    // No origin offset or clip rectangle takes part; FALSE for a missing source, a NaN or
    // infinite angle, or a result too large.
    BOOL RotateBlt(double angle, const CKOMemBitmap* src, const RECT* srcRect, int x, int y, COLORREF background);
    BOOL ShearRotateBlt(double angle, const CKOMemBitmap* src, const RECT* srcRect, int x, int y, COLORREF background);

    void FillRect(int x, int y, int w, int h, WORD colour565);
    void ReplaceColor(WORD from565, WORD to565);
    BOOL BlendColor(COLORREF colour, const RECT* rect, int alpha, BOOL skipKey);
    BOOL Grayscale(const RECT* rect);
    BOOL StretchBltFrom(const CKOMemBitmap* src, const RECT* srcRect, const RECT* dstRect);

    // Clipping of the scaled copy, in place: FALSE when nothing is to be drawn.
    BOOL ClipScaledBlt(const CKOMemBitmap* src, RECT* srcRect, RECT* dstRect) const;
    // Clipping of the quarter turns and the free-angle rotation, in place: srcRect cut to the
    // source, dstRect (the placed image's rectangle) cut to this surface; FALSE when nothing
    // is left to draw. Neither the origin offset nor the clip rectangle takes part.
    BOOL ClipRotatedBlt(const CKOMemBitmap* src, RECT* srcRect, RECT* dstRect) const;

    // Added to every destination position of blits and fills into this surface and of
    // Draw of it. A public setting; nothing in the class changes it.
    int originX = 0;
    int originY = 0;

private:
    // The 52-byte DIB header: BITMAPINFOHEADER and the three RGB565 masks.
    struct DibHeader {
        BITMAPINFOHEADER info;
        DWORD masks[3];
    };
    static_assert(sizeof(DibHeader) == 52);

    WORD* Row(int y) { return reinterpret_cast<WORD*>(pixels.get() + y * stride); }
    const WORD* Row(int y) const { return reinterpret_cast<const WORD*>(pixels.get() + y * stride); }
    // The key as compared with pixels; only meaningful when keyMode is not 0.
    WORD Key565() const;
    static DibHeader MakeHeader(int width, int height);
    BOOL ClipToBounds(RECT* srcRect, int srcWidth, int srcHeight, int* x, int* y, int dstWidth, int dstHeight) const;
    void ReleaseLentDC(bool copyBack);
    // Runs rowOp(dst, src, w, srcY, srcX) over each row of a blit clipped as by ClipBlt, the source
    // further limited to limitWidth x limitHeight. FALSE when either surface has no pixels.
    template <class RowOp>
    BOOL BlitRows(const CKOMemBitmap* src, const RECT* srcRect, int x, int y, int limitWidth, int limitHeight,
                  RowOp rowOp);
    // Copies each destination pixel of a turned or mirrored blit from the source pixel that
    // map(srcRect, w, h, i, j) assigns to row i, column j of the placed image, where it exists.
    template <class Mapping>
    BOOL TransformedBlt(const CKOMemBitmap* src, const RECT* srcRect, int x, int y, bool swapAxes,
                        bool useOriginAndClip, Mapping map);
    // The rectangle of this surface that a rect-limited, per-pixel operation covers: cut
    // to the surface, without origin or clip rectangle. FALSE when empty.
    BOOL CutToSurface(const RECT* rect, RECT* out) const;

    int width = 0;
    int height = 0;
    DWORD stride = 0;
    std::unique_ptr<BYTE[]> pixels;
    std::unique_ptr<DibHeader> header;
    HDC dc = nullptr;
    HGDIOBJ oldBitmap = nullptr;
    void* dcBits = nullptr;
    RECT clipRect = {0, 0, 0, 0};
    COLORREF keyColour = 0;
    int keyMode = 0;
};

// The code the constant-alpha blends run on: the widest the processor has, chosen at the first
// blend, or one forced (tests and benchmarks measure or check each). Every path gives the same
// pixels; scalar is always there.
enum class BlendPath : int { scalar, sse2, avx2 };
BlendPath ActiveBlendPath();
bool BlendPathAvailable(BlendPath path);
// False, changing nothing, when this processor or build lacks the path.
bool ForceBlendPath(BlendPath path);
// The best path again.
void ChooseBlendPath();
