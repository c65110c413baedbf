// CKOMemBitmap: storage, colour keys, pixel access, clipping and the bridges to GDI.
#include "KOMemBitmap.h"

#include "GdiHandles.h"
#include "RectMath.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

// Larger surfaces would overflow the 32-bit image size of the DIB header.
constexpr int64_t kMaxImageBytes = 0x7FFFFFFF;

}  // namespace

CKOMemBitmap::CKOMemBitmap() = default;

CKOMemBitmap::~CKOMemBitmap() { Destroy(); }

CKOMemBitmap::DibHeader CKOMemBitmap::MakeHeader(int w, int h)
{
    DibHeader hdr{};
    hdr.info.biSize = sizeof(BITMAPINFOHEADER);
    hdr.info.biWidth = w;
    hdr.info.biHeight = -h;  // top-down rows
    hdr.info.biPlanes = 1;
    hdr.info.biBitCount = 16;
    hdr.info.biCompression = BI_BITFIELDS;
    // Rows are padded to a multiple of 4 bytes, as DIBs require. A width of 3 needs 6 bytes and
    // takes (6 + 3) & ~3 = 8; two such rows make 16.
    hdr.info.biSizeImage = static_cast<DWORD>(h) * ((static_cast<DWORD>(w) * 2 + 3) & ~3u);
    hdr.info.biClrUsed = 3;
    hdr.masks[0] = 0xF800;
    hdr.masks[1] = 0x07E0;
    hdr.masks[2] = 0x001F;
    return hdr;
}

BOOL CKOMemBitmap::Create(int w, int h)
{
    // The old surface goes first, so a failed Create leaves an empty object, not the previous
    // picture. The colour key is reset as well.
    Destroy();
    if (w <= 0 || h <= 0)
        return FALSE;
    const DWORD rowBytes = (static_cast<DWORD>(w) * 2 + 3) & ~3u;
    // Multiplied in 64 bits so that the product itself cannot wrap: 40000 x 40000 pixels need
    // 3200000000 bytes and are refused.
    if (static_cast<int64_t>(rowBytes) * h > kMaxImageBytes)
        return FALSE;
    // Both blocks are held in locals until each allocation has succeeded, so the members never
    // describe a half-made surface.
    std::unique_ptr<DibHeader> hdr(new (std::nothrow) DibHeader(MakeHeader(w, h)));
    std::unique_ptr<BYTE[]> bits(new (std::nothrow) BYTE[static_cast<size_t>(rowBytes) * h]);
    if (!hdr || !bits)
        return FALSE;
    width = w;
    height = h;
    stride = rowBytes;
    header = std::move(hdr);
    pixels = std::move(bits);
    return TRUE;
}

void CKOMemBitmap::Destroy()
{
    // What was drawn into a lent DC is dropped here, as the pixels are about to go. The origin
    // offset and clipRect survive Destroy.
    ReleaseLentDC(false);
    header.reset();
    pixels.reset();
    width = height = 0;
    stride = 0;
    keyColour = 0;
    keyMode = 0;
}

WORD CKOMemBitmap::RGBTo565(COLORREF c)
{
    const unsigned r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
    // The low bits are cut off, not rounded. RGB(255, 128, 0) gives 31, 32 and 0, which pack to
    // 0xFC00.
    return static_cast<WORD>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}

COLORREF CKOMemBitmap::RGB565ToRGB(WORD p)
{
    const unsigned r5 = p >> 11, g6 = (p >> 5) & 0x3F, b5 = p & 0x1F;
    // The top bits are repeated in the low ones so that full intensity comes out as 255: 31 gives
    // 248 | 7. A 565 value converted to RGB and back is unchanged, so keys kept as COLORREF still
    // match their pixels exactly.
    return RGB((r5 << 3) | (r5 >> 2), (g6 << 2) | (g6 >> 4), (b5 << 3) | (b5 >> 2));
}

void CKOMemBitmap::SetColorKey(COLORREF colour)
{
    keyColour = colour;
    keyMode = 1;
}

void CKOMemBitmap::SetColorKey565(WORD colour565) { SetColorKey(RGB565ToRGB(colour565)); }

void CKOMemBitmap::SetColorKeyFromFirstPixel() { keyMode = 2; }

void CKOMemBitmap::SetColorKeyFromPixel(int x, int y)
{
    // A position outside the surface keeps the present key. Inside, the colour is copied once,
    // unlike mode 2, which follows later changes of its pixel.
    if (!pixels || x < 0 || y < 0 || x >= width || y >= height)
        return;
    SetColorKey(RGB565ToRGB(Row(y)[x]));
}

BOOL CKOMemBitmap::GetColorKey(COLORREF* out) const
{
    if (keyMode == 0)
        return FALSE;
    if (out)
        *out = keyMode == 1 ? keyColour : GetPixel(0, 0);
    return TRUE;
}

WORD CKOMemBitmap::Key565() const { return keyMode == 2 ? GetPixel565(0, 0) : RGBTo565(keyColour); }

COLORREF CKOMemBitmap::GetPixel(int x, int y) const
{
    // Outside the surface the result is 0, which cannot be told from a black pixel.
    if (!pixels || x < 0 || y < 0 || x >= width || y >= height)
        return 0;
    return RGB565ToRGB(Row(y)[x]);
}

WORD CKOMemBitmap::GetPixel565(int x, int y) const
{
    if (!pixels || x < 0 || y < 0 || x >= width || y >= height)
        return 0;
    return Row(y)[x];
}

void CKOMemBitmap::SetClipRect(const RECT* r)
{
    // An empty clipRect means no clipping, so NULL lifts the limit, and so does a rectangle that
    // misses the surface. The rectangle is cut to the present size, so the surface has to exist
    // before this call.
    clipRect = {0, 0, 0, 0};
    if (!r)
        return;
    const RECT clamped = IntersectRects(*r, {0, 0, width, height});
    if (!IsEmptyRect(clamped))
        clipRect = clamped;
}

BOOL CKOMemBitmap::ClipBlt(RECT* srcRect, int srcWidth, int srcHeight, int* x, int* y) const
{
    return ClipToBounds(srcRect, srcWidth, srcHeight, x, y, width, height);
}

// The clipping rule of every ordinary blit and of Draw: the destination is placed with the
// origin offset, and each cut of the source or the destination moves the other with it.
BOOL CKOMemBitmap::ClipToBounds(RECT* srcRect, int srcWidth, int srcHeight, int* x, int* y, int dstWidth,
                                int dstHeight) const
{
    // The caller's rectangle and position are written only at the end, so they stay as they were
    // when the result is FALSE.
    const RECT src = *srcRect;
    const int dx = *x + originX, dy = *y + originY;
    const RECT dst = {dx, dy, dx + (src.right - src.left), dy + (src.bottom - src.top)};
    const RECT dstBounds = {0, 0, dstWidth, dstHeight};
    const RECT srcBounds = {0, 0, srcWidth, srcHeight};

    // Example: src {-2, 0, 8, 4} of a 10 x 10 source, placed at (0, 0) on a surface 6 wide. srcCut
    // is {0, 0, 8, 4}, dstMoved {2, 0, 10, 4} and dstCut {2, 0, 6, 4}. The 4 columns lost on the
    // right come off the source too, giving {0, 0, 4, 4} drawn at x = 2.
    const RECT srcCut = IntersectRects(src, srcBounds);
    if (IsEmptyRect(srcCut) || IsEmptyRect(IntersectRects(dst, dstBounds)))
        return FALSE;
    const RECT dstMoved = {dst.left + (srcCut.left - src.left), dst.top + (srcCut.top - src.top),
                           dst.right + (srcCut.right - src.right), dst.bottom + (srcCut.bottom - src.bottom)};
    RECT dstCut = IntersectRects(dstMoved, dstBounds);
    if (IsEmptyRect(dstCut))
        return FALSE;
    // clipRect is in surface coordinates, so it is applied after the origin offset has been added.
    if (!IsEmptyRect(clipRect)) {
        dstCut = IntersectRects(dstCut, clipRect);
        if (IsEmptyRect(dstCut))
            return FALSE;
    }
    const RECT srcFinal = IntersectRects(
        {srcCut.left + (dstCut.left - dstMoved.left), srcCut.top + (dstCut.top - dstMoved.top),
         srcCut.right + (dstCut.right - dstMoved.right), srcCut.bottom + (dstCut.bottom - dstMoved.bottom)},
        srcBounds);
    if (IsEmptyRect(srcFinal))
        return FALSE;
    *srcRect = srcFinal;
    *x = dstCut.left;
    *y = dstCut.top;
    return TRUE;
}

BOOL CKOMemBitmap::CreateFromBitmap(HBITMAP bitmap)
{
    BITMAP info;
    if (!bitmap || !::GetObject(bitmap, sizeof(info), &info))
        return FALSE;
    // From here on a failure leaves a surface of the bitmap's size whose pixels are undefined.
    if (!Create(info.bmWidth, info.bmHeight))
        return FALSE;
    ScreenDC screen;
    if (!screen)
        return FALSE;
    void* bits = nullptr;
    // Made from the surface's own header, so the section has the same stride and row order and can
    // be copied over in one block.
    HBITMAP section = ::CreateDIBSection(screen, GetHeader(), DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!section || !bits) {
        if (section)
            ::DeleteObject(section);
        return FALSE;
    }
    BOOL ok = FALSE;
    {
        BitmapDC to(screen, section);  // owns the section
        MemoryDC from(screen, bitmap);
        if (to.Ready() && from.Ready()) {
            ok = ::BitBlt(to, 0, 0, width, height, from, 0, 0, SRCCOPY);
            ::GdiFlush();
            // GDI has converted the bitmap's format into the section's RGB565 rows.
            if (ok)
                std::memcpy(pixels.get(), bits, static_cast<size_t>(stride) * height);
        }
    }
    return ok;
}

HBITMAP CKOMemBitmap::CreateBitmap()
{
    if (!pixels)
        return nullptr;
    ScreenDC screen;
    if (!screen)
        return nullptr;
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, width, height);
    if (!bitmap)
        return nullptr;
    MemoryDC mem(screen, bitmap);
    if (!mem.Ready()) {
        ::DeleteObject(bitmap);
        return nullptr;
    }
    Draw(mem, nullptr, 0, 0);
    return bitmap;
}

BOOL CKOMemBitmap::Draw(HDC hdc, const RECT* src, int x, int y)
{
    if (!pixels)
        return FALSE;
    RECT r = src ? *src : RECT{0, 0, width, height};
    // The extent of the device is not known here, so 65535 stands in as a bound that only cuts
    // negative or very large positions. Being clipped away completely counts as success.
    if (!ClipToBounds(&r, width, height, &x, &y, 65535, 65535))
        return TRUE;
    // For a surface 10 rows high and source rows 2 up to 5, the source y passed below is 10 - 5 =
    // 5.
    const int w = r.right - r.left, h = r.bottom - r.top;
    // A top-down DIB counts its source rows from the bottom, hence height - bottom.
    const int lines = ::SetDIBitsToDevice(hdc, x, y, w, h, r.left, height - r.bottom, 0, height, pixels.get(),
                                          GetHeader(), DIB_RGB_COLORS);
    return lines > 0;
}

BOOL CKOMemBitmap::StretchDraw(HDC hdc, const RECT* src, const RECT* dst)
{
    if (!pixels || !src || !dst)
        return FALSE;
    // StretchBlt reads from a DC, so the surface is first drawn whole into a temporary bitmap of
    // the device's format. The colour key plays no part.
    BitmapDC mem(hdc, ::CreateCompatibleBitmap(hdc, width, height));
    if (!mem.Ready())
        return FALSE;
    const BOOL drawn = Draw(mem, nullptr, 0, 0);
    if (drawn) {
        ::SetStretchBltMode(hdc, COLORONCOLOR);
        ::SetStretchBltMode(mem, COLORONCOLOR);
        ::StretchBlt(hdc, dst->left, dst->top, dst->right - dst->left, dst->bottom - dst->top, mem, src->left, src->top,
                     src->right - src->left, src->bottom - src->top, SRCCOPY);
    }
    return drawn;
}

namespace {

// Restores a device's background and text colours when it goes out of scope.
struct SavedColours {
    HDC hdc;
    COLORREF bk, text;
    // Both GDI calls return the colour they replace, so one call saves the old value and sets the
    // new one.
    SavedColours(HDC h, COLORREF newBk, COLORREF newText)
        : hdc(h), bk(::SetBkColor(h, newBk)), text(::SetTextColor(h, newText))
    {
    }
    ~SavedColours()
    {
        ::SetBkColor(hdc, bk);
        ::SetTextColor(hdc, text);
    }
};

}  // namespace

BOOL CKOMemBitmap::DrawTransparent(HDC hdc, const RECT* src, int x, int y)
{
    if (keyMode == 0)
        return Draw(hdc, src, x, y);
    if (!pixels)
        return FALSE;
    RECT r = src ? *src : RECT{0, 0, width, height};
    if (!ClipToBounds(&r, width, height, &x, &y, 65535, 65535))
        return TRUE;
    const int w = r.right - r.left, h = r.bottom - r.top;

    // A 16-bit device is handled in memory by comparing pixels directly; other depths go through
    // GDI mask operations further down.
    if (::GetDeviceCaps(hdc, BITSPIXEL) == 16) {
        // Same format as the device: merge the opaque pixels into a copy of the device area.
        const DibHeader areaHeader = MakeHeader(w, h);
        void* bits = nullptr;
        HBITMAP section = ::CreateDIBSection(hdc, reinterpret_cast<const BITMAPINFO*>(&areaHeader), DIB_RGB_COLORS,
                                             &bits, nullptr, 0);
        BitmapDC area(hdc, section);
        if (!area.Ready() || !bits)
            return FALSE;
        ::BitBlt(area, 0, 0, w, h, hdc, x, y, SRCCOPY);
        ::GdiFlush();
        const WORD key = Key565();
        // The copy is only as wide as the clipped area, so its row length differs from stride: 5
        // pixels take 12 bytes.
        const DWORD areaStride = (static_cast<DWORD>(w) * 2 + 3) & ~3u;
        for (int row = 0; row < h; ++row) {
            const WORD* from = Row(r.top + row) + r.left;
            WORD* to = reinterpret_cast<WORD*>(static_cast<BYTE*>(bits) + row * areaStride);
            for (int col = 0; col < w; ++col)
                if (from[col] != key)
                    to[col] = from[col];
        }
        ::BitBlt(hdc, x, y, w, h, area, 0, 0, SRCCOPY);
        return TRUE;
    }

    // Any other depth: a monochrome mask of the key colour as the device shows it.
    SavedColours deviceColours(hdc, RGB(255, 255, 255), RGB(0, 0, 0));
    // The key is looked for in the device's own rendering, so the surface is converted to that
    // format first.
    BitmapDC image(hdc, ::CreateCompatibleBitmap(hdc, width, height));
    if (!image.Ready() || !Draw(image, nullptr, 0, 0))
        return FALSE;
    COLORREF maskColour = keyColour;
    if (keyMode == 2) {
        maskColour = ::GetPixel(image, 0, 0);
    } else {
        // The device may have made the key a slightly different colour: take the nearest one.
        int64_t best = -1;
        // Only the part to be drawn is searched. An exact match ends the inner loop by the break
        // and the outer one by best being 0.
        for (int row = r.top; row < r.bottom && best != 0; ++row) {
            for (int col = r.left; col < r.right; ++col) {
                const COLORREF c = ::GetPixel(image, col, row);
                const int64_t distance = c > keyColour ? int64_t(c) - keyColour : int64_t(keyColour) - c;
                if (best < 0 || distance < best) {
                    best = distance;
                    maskColour = c;
                    if (distance == 0)
                        break;
                }
            }
        }
    }
    // Copying colour to monochrome turns pixels of the source DC's background colour into 1 and
    // the others into 0, so key pixels become 1. Copied back, 1 takes the background colour and 0
    // the text colour. The image is thus blackened where the key was, the device is blackened
    // where the image is opaque, and the final OR joins the two. The order of the colour settings
    // and blits matters.
    BitmapDC mask(hdc, ::CreateBitmap(width, height, 1, 1, nullptr));
    if (!mask.Ready())
        return FALSE;
    ::SetMapMode(image, MM_TEXT);
    ::SetMapMode(mask, MM_TEXT);
    ::SetBkColor(image, maskColour);
    ::SetTextColor(image, RGB(0, 0, 0));
    ::BitBlt(mask, 0, 0, width, height, image, 0, 0, SRCCOPY);
    ::SetBkColor(image, RGB(0, 0, 0));
    ::SetTextColor(image, RGB(255, 255, 255));
    ::BitBlt(image, 0, 0, width, height, mask, 0, 0, SRCAND);
    ::BitBlt(hdc, x, y, w, h, mask, r.left, r.top, SRCAND);
    ::BitBlt(hdc, x, y, w, h, image, r.left, r.top, SRCPAINT);
    return TRUE;
}

HDC CKOMemBitmap::GetDC()
{
    // Only one DC can be lent at a time, because dc, oldBitmap and dcBits describe a single loan.
    if (dc) {
        ::OutputDebugStringA("\r\nError:在没有释放先前GetDC得到的句柄情况下又调用了CKOMemBitmap的GetDC()\r\n");
        return nullptr;
    }
    if (!pixels)
        return nullptr;
    {
        ScreenDC screen;
        dc = ::CreateCompatibleDC(screen);
    }
    if (!dc)
        return nullptr;
    HBITMAP section = ::CreateDIBSection(dc, GetHeader(), DIB_RGB_COLORS, &dcBits, nullptr, 0);
    // dc is set back to null on failure; otherwise the next GetDC would take the failed attempt
    // for a loan still open.
    if (!section || !dcBits) {
        if (section)
            ::DeleteObject(section);
        ::DeleteDC(dc);
        dc = nullptr;
        dcBits = nullptr;
        return nullptr;
    }
    // The DC's original bitmap is kept because it must be selected again before the section can be
    // deleted.
    oldBitmap = ::SelectObject(dc, section);
    // The DC starts out with the present picture, since the whole section is copied back on
    // release, including parts GDI never touched.
    Draw(dc, nullptr, 0, 0);
    return dc;
}

BOOL CKOMemBitmap::ReleaseDC(HDC hdc)
{
    if (hdc != dc) {
        ::OutputDebugStringA("\r\nError:在CKOMemBitmap的ReleaseDC中释放的HDC与开始分配的句柄不同\r\n");
        return FALSE;
    }
    // Reached with NULL when nothing is lent: NULL equals dc and so passes the comparison above.
    if (!dc)
        return FALSE;
    // The copy replaces all pixels, so anything written to the surface directly while the DC was
    // out is lost.
    ReleaseLentDC(true);
    return TRUE;
}

// Ends the loan of the DC; with copyBack what GDI drew into it lands in the pixels.
void CKOMemBitmap::ReleaseLentDC(bool copyBack)
{
    if (!dc)
        return;
    ::GdiFlush();
    // SelectObject hands back the section that was selected, which is why no member has to
    // remember it.
    HGDIOBJ section = ::SelectObject(dc, oldBitmap);
    if (section && dcBits) {
        // The sizes agree because the section came from this surface's header, and Create and
        // Destroy end the loan before they change the size.
        if (copyBack && pixels)
            std::memcpy(pixels.get(), dcBits, static_cast<size_t>(stride) * height);
        ::DeleteObject(section);
    }
    ::DeleteDC(dc);
    // With dc null again, a further call returns at once and GetDC can lend anew.
    dc = nullptr;
    oldBitmap = nullptr;
    dcBits = nullptr;
}
