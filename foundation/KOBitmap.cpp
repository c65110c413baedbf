// CKOBitmap and the picture-resource loaders. Packed DIBs are checked by CheckPackedDib before
// GDI reads them; pictures go through OleLoadPicture on a stream over a global block.
#include "KOBitmap.h"

#include <olectl.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "CWnd.h"
#include "GdiHandles.h"
#include "ModuleState.h"
#include "PackedDib.h"
#include "TextUtils.h"
#include "WholeFile.h"

IMPLEMENT_DYNAMIC(CKOBitmap, CBitmap)

namespace {

constexpr size_t kFileHeader = sizeof(BITMAPFILEHEADER);
constexpr int kHimetricPerInch = 2540;

// The picture in the bytes rendered into a screen-compatible bitmap of its size; NULL when the
// picture loader refuses the bytes or the bitmap cannot be made.
HBITMAP PictureToBitmap(const void* data, size_t size)
{
    if (!data || size == 0 || size > 0x7FFFFFFF)
        return nullptr;
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, size);
    if (!block)
        return nullptr;
    void* to = ::GlobalLock(block);
    if (!to) {
        ::GlobalFree(block);
        return nullptr;
    }
    std::memcpy(to, data, size);
    ::GlobalUnlock(block);
    IStream* stream = nullptr;
    // The stream owns the block from here and frees it when released.
    if (FAILED(::CreateStreamOnHGlobal(block, TRUE, &stream))) {
        ::GlobalFree(block);
        return nullptr;
    }
    IPicture* picture = nullptr;
    const HRESULT loaded =
        ::OleLoadPicture(stream, LONG(size), FALSE, IID_IPicture, reinterpret_cast<void**>(&picture));
    HBITMAP result = nullptr;
    if (SUCCEEDED(loaded) && picture) {
        OLE_XSIZE_HIMETRIC hmWidth = 0;
        OLE_YSIZE_HIMETRIC hmHeight = 0;
        picture->get_Width(&hmWidth);
        picture->get_Height(&hmHeight);
        ScreenDC screen;
        const int w = ::MulDiv(hmWidth, ::GetDeviceCaps(screen, LOGPIXELSX), kHimetricPerInch);
        const int h = ::MulDiv(hmHeight, ::GetDeviceCaps(screen, LOGPIXELSY), kHimetricPerInch);
        GdiObject<HBITMAP> bitmap(w > 0 && h > 0 ? ::CreateCompatibleBitmap(screen, w, h) : nullptr);
        bool rendered = false;
        if (bitmap.Get()) {
            MemoryDC dc(screen, bitmap.Get());
            // Picture objects count their source rectangle from the bottom.
            rendered =
                dc.Ready() && SUCCEEDED(picture->Render(dc, 0, 0, w, h, 0, hmHeight, hmWidth, -hmHeight, nullptr));
        }
        if (rendered)
            result = bitmap.Release();
        picture->Release();
    }
    stream->Release();
    return result;
}

// The bytes of a resource; NULL when the module has none of that name and type.
const void* ResourceBytes(HMODULE module, const char* name, const char* type, DWORD* size)
{
    HRSRC found = module ? ::FindResourceA(module, name, type) : nullptr;
    HGLOBAL loaded = found ? ::LoadResource(module, found) : nullptr;
    *size = found ? ::SizeofResource(module, found) : 0;
    return loaded ? ::LockResource(loaded) : nullptr;
}

// The module that holds the named bitmap: the resource module, else the program itself.
HINSTANCE FindBitmapModule(const char* name)
{
    HINSTANCE resources = AfxGetResourceHandle();
    if (::FindResourceA(resources, name, MAKEINTRESOURCEA(2) /* RT_BITMAP */))
        return resources;
    return AfxGetInstanceHandle();
}

bool PathIsBmp(const char* path) { return StrFindNoCase(path, ".bmp") != nullptr; }

}  // namespace

CKOBitmap::CKOBitmap(HINSTANCE module, const char* name) { LoadBitmap(module, name, FALSE); }

CKOBitmap::~CKOBitmap()
{
    DeletePalette();
    DeleteObject();
}

void CKOBitmap::DeletePalette()
{
    if (palette)
        ::DeleteObject(palette);
    palette = nullptr;
}

BOOL CKOBitmap::LoadBitmap(const char* name, BOOL withPalette)
{
    if (!withPalette) {
        HBITMAP loaded = ::LoadBitmapA(FindBitmapModule(name), name);
        if (!loaded)
            return FALSE;
        DeleteObject();
        return Attach(loaded);
    }
    return LoadBitmap(AfxGetResourceHandle(), name, TRUE);
}

BOOL CKOBitmap::LoadBitmap(HINSTANCE module, const char* name, BOOL withPalette)
{
    if (!withPalette) {
        HBITMAP loaded = ::LoadBitmapA(module, name);
        if (!loaded)
            return FALSE;
        DeleteObject();
        return Attach(loaded);
    }
    DWORD size = 0;
    const void* dib = ResourceBytes(module, name, MAKEINTRESOURCEA(2) /* RT_BITMAP */, &size);
    if (!dib)
        return FALSE;
    return CreateFromDIB(static_cast<const BITMAPINFO*>(dib), 0, size);
}

BOOL CKOBitmap::LoadFromFile(const char* path, BOOL /*withPalette*/, DWORD offset, DWORD length)
{
    if (!path)
        return FALSE;
    if (!PathIsBmp(path))
        return LoadPicture(path);
    DWORD got = 0;
    std::unique_ptr<BYTE, decltype(&std::free)> data(ReadFileToBuffer(path, &got, 0, 0, offset, length), &std::free);
    if (!data || (length && got != length))
        return FALSE;
    if (got < kFileHeader || data.get()[0] != 'B' || data.get()[1] != 'M')
        return FALSE;
    return CreateFromDIB(reinterpret_cast<const BITMAPINFO*>(data.get() + kFileHeader), 0, got - kFileHeader);
}

BOOL CKOBitmap::LoadPicture(const char* path)
{
    std::vector<BYTE> bytes;
    if (!path || !ReadFileBytes(path, &bytes))
        return FALSE;
    DeleteObject();
    HBITMAP picture = PictureToBitmap(bytes.data(), bytes.size());
    return picture ? Attach(picture) : FALSE;
}

void CKOBitmap::CreatePaletteFromDIB(const BITMAPINFOHEADER* header)
{
    if (!header)
        return;
    colourCount = int(header->biClrUsed);
    if (colourCount == 0) {
        if (header->biBitCount > 8)
            return;
        colourCount = 1 << header->biBitCount;
    }
    ScreenDC screen;
    if (::GetDeviceCaps(screen, BITSPIXEL) > 8 || colourCount > 256)
        return;
    struct {
        WORD version, entries;
        PALETTEENTRY colours[256];
    } logical = {0x300, WORD(colourCount), {}};
    const auto* table =
        reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const BYTE*>(header) + sizeof(BITMAPINFOHEADER));
    for (int i = 0; i < colourCount; ++i)
        logical.colours[i] = {table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue, 0};
    palette = ::CreatePalette(reinterpret_cast<const LOGPALETTE*>(&logical));
}

BOOL CKOBitmap::CreateFromDIB(const BITMAPINFO* dib, int /*flag*/, size_t size)
{
    DeleteObject();
    DeletePalette();
    PackedDibLayout layout;
    if (!CheckPackedDib(reinterpret_cast<const uint8_t*>(dib), size, 0, &layout))
        return FALSE;
    // A copy on whole words: resource and file data need not be aligned for GDI.
    std::unique_ptr<DWORD[]> aligned(new (std::nothrow) DWORD[(layout.bitsOffset + layout.imageBytes + 3) / 4]);
    if (!aligned)
        return FALSE;
    std::memcpy(aligned.get(), dib, layout.bitsOffset + layout.imageBytes);
    const auto* info = reinterpret_cast<const BITMAPINFO*>(aligned.get());
    if (layout.headerSize == sizeof(BITMAPINFOHEADER) && layout.bitCount <= 8)
        CreatePaletteFromDIB(&info->bmiHeader);
    else
        colourCount = int(layout.colours);
    ScreenDC screen;
    HPALETTE old = nullptr;
    if (palette) {
        old = ::SelectPalette(screen, palette, FALSE);
        ::RealizePalette(screen);
    }
    // The rows lie behind the masks (after a 40-byte header) and the colour table.
    HBITMAP made =
        ::CreateDIBitmap(screen, &info->bmiHeader, CBM_INIT,
                         reinterpret_cast<const BYTE*>(aligned.get()) + layout.bitsOffset, info, DIB_RGB_COLORS);
    if (old)
        ::SelectPalette(screen, old, FALSE);
    return made ? Attach(made) : FALSE;
}

BOOL CKOBitmap::GetSize(SIZE* size) const
{
    BITMAP bm;
    if (!m_hObject || !size || !GetBitmap(&bm))
        return FALSE;
    size->cx = bm.bmWidth;
    size->cy = bm.bmHeight;
    return TRUE;
}

void CKOBitmap::SelectPalette(CDC* dc, BOOL background)
{
    if (!palette || !dc)
        return;
    ::SelectPalette(dc->GetSafeHdc(), palette, background);
    ::RealizePalette(dc->GetSafeHdc());
}

void CKOBitmap::RealizePalette(CWnd* wnd, CDC* dc, BOOL background)
{
    if (!palette)
        return;
    if (dc) {
        SelectPalette(dc, background);
        return;
    }
    if (!wnd)
        return;
    HDC own = ::GetDC(wnd->GetSafeHwnd());
    if (!own)
        return;
    ::SelectPalette(own, palette, background);
    ::RealizePalette(own);
    ::ReleaseDC(wnd->GetSafeHwnd(), own);
}

// One copy of the source size at (x, y): unmasked with the raster operation, masked through
// the work DC so that the device sees a single write.
void CKOBitmap::DrawPlain(HDC hdc, HDC mem, int x, int y, POINT src, POINT mask, SIZE size, bool masked, HDC work)
{
    if (!masked) {
        ::BitBlt(hdc, x, y, size.cx, size.cy, mem, src.x, src.y, rasterOp);
        return;
    }
    ::BitBlt(work, 0, 0, size.cx, size.cy, hdc, x, y, SRCCOPY);
    ::BitBlt(work, 0, 0, size.cx, size.cy, mem, mask.x, mask.y, SRCAND);
    ::BitBlt(work, 0, 0, size.cx, size.cy, mem, src.x, src.y, SRCPAINT);
    ::BitBlt(hdc, x, y, size.cx, size.cy, work, 0, 0, SRCCOPY);
}

BOOL CKOBitmap::Draw(CDC* dc, int x, int y, int width, int height, int mode, const POINT* srcOrigin,
                     const POINT* maskOrigin, const SIZE* srcSize)
{
    if (!m_hObject)
        return FALSE;
    if (!dc || !dc->GetSafeHdc())
        return TRUE;
    const HDC hdc = dc->GetSafeHdc();
    MemoryDC mem(hdc, m_hObject);
    if (!mem.Ready())
        return TRUE;
    HPALETTE oldDevice = nullptr, oldMem = nullptr;
    if (palette) {
        oldDevice = ::SelectPalette(hdc, palette, paletteBackground);
        oldMem = ::SelectPalette(mem, palette, paletteBackground);
        ::RealizePalette(hdc);
        ::RealizePalette(mem);
    }
    const bool masked = mode & Masked;
    POINT src = {0, 0}, mask = {0, 0};
    SIZE size = {0, 0};
    if (srcOrigin) {
        src = *srcOrigin;
        size = srcSize ? *srcSize : SIZE{0, 0};
        if (masked && maskOrigin)
            mask = *maskOrigin;
    } else {
        GetSize(&size);
        if (masked) {
            size.cx /= 2;
            mask = {size.cx, 0};
        }
    }
    const bool clipped = width != 0 && height != 0;
    const int saved = clipped ? ::SaveDC(hdc) : 0;
    if (clipped)
        ::IntersectClipRect(hdc, x, y, x + width, y + height);

    std::unique_ptr<BitmapDC> work;
    if (masked)
        work = std::make_unique<BitmapDC>(
            hdc, ::CreateCompatibleBitmap(hdc, std::max<int>(width, size.cx), std::max<int>(height, size.cy)));

    if (masked && !work->Ready()) {
        // Without a work surface a masked draw would show the mask: draw nothing.
    } else if (mode & Tile) {
        for (int ty = 0; size.cy > 0 && ty < height; ty += size.cy)
            for (int tx = 0; size.cx > 0 && tx < width; tx += size.cx) {
                const RECT tile = {x + tx, y + ty, x + tx + size.cx, y + ty + size.cy};
                if (::RectVisible(hdc, &tile))
                    DrawPlain(hdc, mem, x + tx, y + ty, src, mask, size, masked, work ? HDC(*work) : nullptr);
            }
    } else if (mode & Stretch) {
        ::SetStretchBltMode(hdc, COLORONCOLOR);
        if (masked) {
            ::StretchBlt(hdc, x, y, width, height, mem, mask.x, mask.y, size.cx, size.cy, SRCAND);
            ::StretchBlt(hdc, x, y, width, height, mem, src.x, src.y, size.cx, size.cy, SRCPAINT);
        } else {
            ::StretchBlt(hdc, x, y, width, height, mem, src.x, src.y, size.cx, size.cy, rasterOp);
        }
    } else {
        if (mode & CenterX)
            x += (width - size.cx) / 2;
        if (mode & CenterY)
            y += (height - size.cy) / 2;
        DrawPlain(hdc, mem, x, y, src, mask, size, masked, work ? HDC(*work) : nullptr);
    }

    work.reset();
    if (palette) {
        ::SelectPalette(hdc, oldDevice, TRUE);
        ::SelectPalette(mem, oldMem, TRUE);
        ::RealizePalette(hdc);
        ::RealizePalette(mem);
    }
    if (clipped)
        ::RestoreDC(hdc, saved);
    return TRUE;
}

BOOL CKOBitmap::DrawAt(CDC* dc, int x, int y, int mode, const POINT* srcOrigin, const POINT* maskOrigin,
                       const SIZE* srcSize)
{
    return Draw(dc, x, y, 0, 0, mode, srcOrigin, maskOrigin, srcSize);
}

BOOL CKOBitmap::DrawInRect(CDC* dc, const RECT* rect, int mode, const POINT* srcOrigin, const POINT* maskOrigin,
                           const SIZE* srcSize)
{
    RECT r;
    if (rect) {
        r = *rect;
    } else {
        HWND owner = dc ? ::WindowFromDC(dc->GetSafeHdc()) : nullptr;
        if (!owner)
            return FALSE;
        ::GetClientRect(owner, &r);
    }
    return Draw(dc, r.left, r.top, r.right - r.left + 1, r.bottom - r.top + 1, mode, srcOrigin, maskOrigin, srcSize);
}

BOOL CKOBitmap::DrawFrame(CDC* dc, const RECT* rect, int inflate, BOOL drawCentre)
{
    SIZE whole;
    if (!rect || !GetSize(&whole))
        return TRUE;
    const RECT r = {rect->left - inflate, rect->top - inflate, rect->right + inflate, rect->bottom + inflate};
    const int w = r.right - r.left, h = r.bottom - r.top;
    const SIZE cell = {whole.cx / 3, whole.cy / 3};
    const int cw = cell.cx, ch = cell.cy;
    struct Part {
        int x, y, width, height, mode;
        POINT origin;
        bool centre;
    };
    const Part parts[] = {
        {r.left, r.top, cw, ch, 0, {0, 0}, false},
        {r.left + cw, r.top, w - 2 * cw, ch, Tile, {cw, 0}, false},
        {r.left + w - cw, r.top, cw, ch, 0, {2 * cw, 0}, false},
        {r.left, r.top + ch, cw, h - 2 * ch, Tile, {0, ch}, false},
        {r.left + cw, r.top + ch, w - 2 * cw, h - 2 * ch, Tile, {cw, ch}, true},
        {r.left + w - cw, r.top + ch, cw, h - 2 * ch, Tile, {2 * cw, ch}, false},
        {r.left, r.top + h - ch, cw, ch, 0, {0, 2 * ch}, false},
        {r.left + cw, r.top + h - ch, w - 2 * cw, ch, Tile, {cw, 2 * ch}, false},
        {r.left + w - cw, r.top + h - ch, cw, ch, 0, {2 * cw, 2 * ch}, false},
    };
    for (const Part& p : parts)
        if (!p.centre || drawCentre)
            Draw(dc, p.x, p.y, p.width, p.height, p.mode, &p.origin, nullptr, &cell);
    return TRUE;
}

HBITMAP LoadPictureResource(HMODULE module, const char* name, const char* type)
{
    DWORD size = 0;
    const void* bytes = ResourceBytes(module ? module : AfxGetResourceHandle(), name, type, &size);
    return bytes ? PictureToBitmap(bytes, size) : nullptr;
}

HBITMAP LoadImageResource(HMODULE module, const char* name, int kind)
{
    switch (kind) {
    case 0: return ::LoadBitmapA(module, name);
    case 1: return LoadPictureResource(module, name, "JPG");
    case 2: return LoadPictureResource(module, name, "JPEG");
    case 3: return LoadPictureResource(module, name, "GIF");
    default: return nullptr;
    }
}

HBITMAP LoadImageResource(HMODULE module, UINT id, int kind)
{
    return LoadImageResource(module, MAKEINTRESOURCEA(id), kind);
}
