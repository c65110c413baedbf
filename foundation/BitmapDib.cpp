// DIB sections and packed DIBs: the one DIB-section maker, top-down sections, bitmap copies
// and sizes, the BMP-file reader, and the conversion of bitmaps to DIB blocks.
#include "BitmapUtil.h"
#include "ByteOrder.h"
#include "GdiHandles.h"
#include "PackedDib.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// The ceiling for the image bytes of one bitmap. It is 64-bit, so sizes computed in 64 bits can be
// compared with it before being narrowed to size_t or DWORD.
constexpr uint64_t kMaxDibBytes = kMaxPackedDibImage;

// A BITMAPINFO with room for any colour table or mask set.
struct FullBitmapInfo {
    BITMAPINFOHEADER header;
    RGBQUAD colours[256];
};

// The switch lists the accepted depths. Values such as 0 or 15 are refused before they reach the
// shift that sizes the colour table or the header's biBitCount.
bool IsDibDepth(int bitCount)
{
    switch (bitCount) {
    case 1:
    case 2:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32: return true;
    default: return false;
    }
}

}  // namespace

// Rounds a row up to whole 32-bit words, as DIB rows require. Three pixels at 24 bits are 72 bits:
// (72 + 31) / 32 = 3 words, so 12 bytes. A width or depth of zero or less gives 0.
size_t DibRowBytes(int width, int bitCount)
{
    if (width <= 0 || bitCount <= 0)
        return 0;
    return size_t((uint64_t(width) * uint64_t(bitCount) + 31) / 32 * 4);
}

// A null dc falls back to the screen's. When bits is given it receives the section's pixel
// pointer, or null on failure. The pixels belong to the section and go away with it.
HBITMAP CreateDIBSectionOn(HDC dc, const BITMAPINFO* info, void** bits)
{
    ScreenDC screen;
    if (!dc)
        dc = screen;
    if (!dc)
        return nullptr;
    void* pixels = nullptr;
    HBITMAP section = ::CreateDIBSection(dc, info, DIB_RGB_COLORS, &pixels, nullptr, 0);
    // A section without a pixel pointer counts as a failure, so callers may write through the
    // pointer whenever the handle is not null.
    if (section && !pixels) {
        ::DeleteObject(section);
        section = nullptr;
    }
    if (bits)
        *bits = section ? pixels : nullptr;
    return section;
}

HBITMAP CreateDIBSectionOnScreen(const BITMAPINFO* info, void** bits)
{
    return CreateDIBSectionOn(nullptr, info, bits);
}

// Builds the header and the masks or colour table from shape, then creates the section. A refused
// depth, size or byte total returns before bits or header is written, so callers should initialise
// both.
HBITMAP CreateShapedDIBSection(const DibSectionShape& shape, void** bits, BITMAPINFOHEADER* header)
{
    const int width = shape.width, height = shape.height, bitCount = shape.bitCount;
    if (!IsDibDepth(bitCount) || width <= 0 || height <= 0)
        return nullptr;
    const size_t rowBytes = DibRowBytes(width, bitCount);
    // The product is taken in 64 bits because size_t is 32 bits wide on the 32-bit platform and
    // could wrap to a small value that passes the limit.
    if (uint64_t(rowBytes) * uint64_t(height) > kMaxDibBytes)
        return nullptr;

    FullBitmapInfo info{};
    // Only depths up to 8 use a colour table: 1 bit gives 2 entries, 4 bits 16 and 8 bits 256.
    // Deeper formats give 0.
    const DWORD entries = bitCount <= 8 ? 1u << bitCount : 0;
    info.header.biSize = sizeof(BITMAPINFOHEADER);
    info.header.biWidth = width;
    // A negative biHeight makes the first row in memory the top row of the picture; a positive one
    // stores the bottom row first.
    info.header.biHeight = shape.topDown ? -height : height;
    info.header.biPlanes = 1;
    info.header.biBitCount = WORD(bitCount);
    const bool masks = bitCount == 16 && shape.masks565;
    info.header.biCompression = masks ? BI_BITFIELDS : BI_RGB;
    if (shape.sizeAndColours) {
        info.header.biSizeImage = DWORD(rowBytes * height);
        // The count is 3 only for counted masks. Uncounted masks fall through to entries, which is
        // 0 at 16 bits.
        info.header.biClrUsed = masks && shape.masksCounted ? 3 : entries;
    }
    if (masks) {
        // Five bits of red, six of green and five of blue, from the top of the pixel down.
        // BI_BITFIELDS reads them as three DWORDs directly after the header, where the colour
        // table would otherwise begin.
        const DWORD rgb565[3] = {0xF800, 0x07E0, 0x001F};
        std::memcpy(info.colours, rgb565, sizeof(rgb565));
    } else if (entries && shape.table == DibSectionShape::stockPalette) {
        PALETTEENTRY stock[256] = {};
        const UINT got =
            ::GetPaletteEntries(static_cast<HPALETTE>(::GetStockObject(DEFAULT_PALETTE)), 0, entries, stock);
        // PALETTEENTRY holds red first and RGBQUAD blue first, so the fields are swapped one by
        // one. Entries beyond those the stock palette supplied stay black from the zeroed info.
        for (UINT i = 0; i < got && i < entries; ++i)
            info.colours[i] = {stock[i].peBlue, stock[i].peGreen, stock[i].peRed, 0};
    }
    void* pixels = nullptr;
    HBITMAP section = CreateDIBSectionOn(shape.dc, reinterpret_cast<BITMAPINFO*>(&info), &pixels);
    if (header)
        *header = info.header;
    if (!section) {
        if (bits)
            *bits = nullptr;
        return nullptr;
    }
    // A caller that takes the pointer fills the pixels itself; one that passes null gets an image
    // cleared to zero.
    if (bits)
        *bits = pixels;
    else
        std::memset(pixels, 0, rowBytes * height);
    return section;
}

HBITMAP CreateTopDownDIBSection(int width, int height, int bitCount, void** bits)
{
    return CreateShapedDIBSection({width, height, bitCount}, bits, nullptr);
}

HBITMAP CreateBlankDIBSection(int width, int height, int bitCount, void** bits)
{
    DibSectionShape shape{width, height, bitCount};
    shape.table = DibSectionShape::black;
    shape.masksCounted = false;
    return CreateShapedDIBSection(shape, bits, nullptr);
}

HBITMAP CreateDIBSectionFromRGBA(const uint8_t* rgba, int width, int height)
{
    void* bits = nullptr;
    HBITMAP section = rgba ? CreateTopDownDIBSection(width, height, 32, &bits) : nullptr;
    if (!section)
        return nullptr;
    auto* out = static_cast<uint8_t*>(bits);
    // Source pixels are R, G, B, A bytes and a 32-bit DIB stores B, G, R, A, so 10 20 30 40
    // becomes 30 20 10 40. Alpha is copied as it is, without premultiplying. Rows at 32 bits need
    // no padding, so one running index covers the image.
    for (size_t i = 0, n = size_t(width) * height; i < n; ++i, rgba += 4, out += 4) {
        out[0] = rgba[2];
        out[1] = rgba[1];
        out[2] = rgba[0];
        out[3] = rgba[3];
    }
    return section;
}

// Either output may be null. On failure neither is written.
BOOL GetBitmapSize(HBITMAP bitmap, int* width, int* height)
{
    BITMAP info;
    if (!bitmap || !::GetObject(bitmap, sizeof(info), &info))
        return FALSE;
    if (width)
        *width = info.bmWidth;
    if (height)
        *height = info.bmHeight;
    return TRUE;
}

// Null rectangles mean the whole bitmap. Equal sizes are copied with BitBlt and different ones
// stretched.
BOOL CopyBitmapToBitmap(HBITMAP dst, HBITMAP src, HPALETTE pal, const RECT* srcRect, const RECT* dstRect)
{
    int sw = 0, sh = 0, dw = 0, dh = 0;
    if (!GetBitmapSize(src, &sw, &sh) || !GetBitmapSize(dst, &dw, &dh))
        return FALSE;
    const RECT s = srcRect ? *srcRect : RECT{0, 0, sw, sh};
    const RECT d = dstRect ? *dstRect : RECT{0, 0, dw, dh};
    ScreenDC screen;
    MemoryDC from(screen, src), to(screen, dst);
    if (!from.Ready() || !to.Ready())
        return FALSE;
    HPALETTE oldPalette = nullptr;
    // The palette matters only on a palette-based display. It is selected into the source DC, and
    // oldPalette stays null when this step is skipped, which also skips the restore at the end.
    if (pal && (::GetDeviceCaps(screen, RASTERCAPS) & RC_PALETTE)) {
        oldPalette = ::SelectPalette(from, pal, FALSE);
        ::RealizePalette(from);
    }
    const int cw = s.right - s.left, ch = s.bottom - s.top;
    const int tw = d.right - d.left, th = d.bottom - d.top;
    BOOL ok;
    if (cw == tw && ch == th) {
        ok = ::BitBlt(to, d.left, d.top, tw, th, from, s.left, s.top, SRCCOPY);
    } else {
        ::SetStretchBltMode(to, COLORONCOLOR);
        ok = ::StretchBlt(to, d.left, d.top, tw, th, from, s.left, s.top, cw, ch, SRCCOPY);
    }
    if (oldPalette)
        ::SelectPalette(from, oldPalette, FALSE);
    return ok;
}

// Takes over both handles: the palette goes to its holder before any early return, and decoded is
// either returned or deleted once replaced. Callers must go on with the returned bitmap only.
// Without a palette, or when no compatible bitmap can be made, decoded itself comes back.
HBITMAP ToScreenBitmap(HBITMAP decoded, HPALETTE palette, int width, int height)
{
    GdiObject<HPALETTE> ownedPalette(palette);
    if (!decoded || !palette)
        return decoded;
    ScreenDC screen;
    HBITMAP compatible = screen ? ::CreateCompatibleBitmap(screen, width, height) : nullptr;
    if (!compatible)
        return decoded;
    CopyBitmapToBitmap(compatible, decoded, palette, nullptr, nullptr);
    ::DeleteObject(decoded);
    return compatible;
}

HBITMAP CreateBitmapFromBmpData(const void* data, size_t size)
{
    constexpr size_t kFileHeader = 14;
    const auto* bytes = static_cast<const uint8_t*>(data);
    // The smallest input accepted is 14 + 40 = 54 bytes, which makes the fixed-offset header reads
    // below stay inside the data.
    if (!bytes || size < kFileHeader + sizeof(BITMAPINFOHEADER) || bytes[0] != 'B' || bytes[1] != 'M')
        return nullptr;
    // The file size stored at offset 2 must match the buffer exactly, so truncated data and
    // trailing bytes are both refused.
    if (LoadU32(bytes + 2) != size)
        return nullptr;
    const size_t offBits = LoadU32(bytes + 10);
    if (offBits > size || offBits < kFileHeader + sizeof(BITMAPINFOHEADER))
        return nullptr;
    PackedDibLayout dib;
    // The pixel offset in the file counts from its first byte, while a packed DIB starts at the
    // info header. Both the size and the offset therefore lose 14: a stored offset of 54 becomes
    // 40.
    if (!CheckPackedDib(bytes + kFileHeader, size - kFileHeader, offBits - kFileHeader, &dib))
        return nullptr;

    // The header goes to an aligned copy: CreateDIBSection reads it as a BITMAPINFO.
    std::unique_ptr<DWORD[]> info(new (std::nothrow) DWORD[(dib.bitsOffset + 3) / 4]);
    if (!info)
        return nullptr;
    std::memcpy(info.get(), bytes + kFileHeader, dib.bitsOffset);
    void* pixels = nullptr;
    HBITMAP section = CreateDIBSectionOnScreen(reinterpret_cast<BITMAPINFO*>(info.get()), &pixels);
    if (!section)
        return nullptr;
    // The section was created from the same header, so the rows already have its stride and
    // direction and are copied as one block.
    std::memcpy(pixels, bytes + kFileHeader + dib.bitsOffset, dib.imageBytes);
    return section;
}

WORD DibNumColors(const BITMAPINFOHEADER* header)
{
    if (!header)
        return 0;
    WORD bits;
    // The core header has to be told apart first: it is only 12 bytes long and has no biClrUsed to
    // read. For the larger headers a nonzero biClrUsed overrides the count implied by the depth.
    if (header->biSize == sizeof(BITMAPCOREHEADER)) {
        bits = reinterpret_cast<const BITMAPCOREHEADER*>(header)->bcBitCount;
    } else {
        if (header->biClrUsed)
            return WORD(header->biClrUsed);
        bits = header->biBitCount;
    }
    switch (bits) {
    case 1: return 2;
    case 4: return 16;
    case 8: return 256;
    default: return 0;
    }
}

// Size of the colour table in bytes. With 256 colours it is 768 after a core header, whose entries
// take 3 bytes, and 1024 otherwise.
WORD DibPaletteSize(const BITMAPINFOHEADER* header)
{
    if (!header)
        return 0;
    const WORD entrySize = header->biSize == sizeof(BITMAPCOREHEADER) ? sizeof(RGBTRIPLE) : sizeof(RGBQUAD);
    return WORD(DibNumColors(header) * entrySize);
}

// Asks GDI for the bitmap's format, then allocates a header block and, if bits is given, fetches
// the pixels. On success the caller owns both blocks and releases them with free; on failure both
// outputs are null.
BOOL GetDibFromBitmap(HBITMAP bitmap, BITMAPINFO** header, void** bits)
{
    if (header)
        *header = nullptr;
    if (bits)
        *bits = nullptr;
    if (!bitmap || !header)
        return FALSE;
    HDC display = ::CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
    if (!display)
        return FALSE;
    // Room for a colour table or masks, should GDI write them along with the format.
    FullBitmapInfo query{};
    query.header.biSize = sizeof(BITMAPINFOHEADER);
    // With biBitCount at 0 and no pixel buffer, GetDIBits only fills in the header with the
    // bitmap's own format.
    BOOL ok = ::GetDIBits(display, bitmap, 0, 0, nullptr, reinterpret_cast<BITMAPINFO*>(&query), DIB_RGB_COLORS);
    const BITMAPINFOHEADER format = query.header;
    BITMAPINFO* info = nullptr;
    void* pixels = nullptr;
    if (ok) {
        const size_t tableEntries = format.biClrUsed         ? format.biClrUsed
                                    : format.biBitCount <= 8 ? 1u << format.biBitCount
                                                             : 0;
        info = static_cast<BITMAPINFO*>(std::calloc(1, sizeof(BITMAPINFOHEADER) + 4 * tableEntries));
        ok = info != nullptr;
    }
    if (ok) {
        info->bmiHeader = format;
        // The block allocated above has no room set aside for colour masks, so 16 and 32 bits are
        // requested as plain BI_RGB. At 16 bits that means 5-5-5 pixels, even from a 5-6-5 bitmap.
        if (format.biBitCount == 16 || format.biBitCount == 32)
            info->bmiHeader.biCompression = BI_RGB;
        if (bits) {
            const int rows = format.biHeight < 0 ? -format.biHeight : format.biHeight;
            if (info->bmiHeader.biCompression == BI_RGB)
                info->bmiHeader.biSizeImage = DWORD(DibRowBytes(format.biWidth, format.biBitCount) * rows);
            // At least one byte is requested, so a null result always means that memory ran out.
            pixels = std::calloc(1, info->bmiHeader.biSizeImage ? info->bmiHeader.biSizeImage : 1);
            ok = pixels && ::GetDIBits(display, bitmap, 0, rows, pixels, info, DIB_RGB_COLORS) != 0;
        }
    }
    ::DeleteDC(display);
    if (!ok) {
        std::free(info);
        std::free(pixels);
        return FALSE;
    }
    *header = info;
    if (bits)
        *bits = pixels;
    return TRUE;
}

// Returns one global block holding header, colour table and pixels, which the caller owns.
// BI_BITFIELDS is refused because headerBytes leaves no space for masks. A null palette means the
// stock one.
HGLOBAL BitmapToPackedDib(HBITMAP bitmap, DWORD compression, HPALETTE palette)
{
    BITMAP bm;
    if (!bitmap || compression == BI_BITFIELDS || !::GetObject(bitmap, sizeof(bm), &bm))
        return nullptr;
    if (!palette)
        palette = static_cast<HPALETTE>(::GetStockObject(DEFAULT_PALETTE));

    BITMAPINFOHEADER h{};
    h.biSize = sizeof(h);
    h.biWidth = bm.bmWidth;
    h.biHeight = bm.bmHeight;
    h.biPlanes = 1;
    h.biBitCount = WORD(bm.bmPlanes * bm.bmBitsPixel);
    h.biCompression = compression;
    const size_t entries = h.biBitCount <= 8 ? size_t(1) << h.biBitCount : 0;
    const size_t headerBytes = sizeof(h) + 4 * entries;

    ScreenDC screen;
    if (!screen)
        return nullptr;
    HPALETTE oldPalette = ::SelectPalette(screen, palette, FALSE);
    ::RealizePalette(screen);
    // A GMEM_FIXED handle is itself the address, so the header can be written and the first
    // GetDIBits run without locking. After the reallocation below the block has to be locked.
    HGLOBAL block = ::GlobalAlloc(GMEM_FIXED, headerBytes);
    bool ok = block != nullptr;
    if (ok) {
        std::memcpy(block, &h, sizeof(h));
        ok = ::GetDIBits(screen, bitmap, 0, bm.bmHeight, nullptr, static_cast<BITMAPINFO*>(block), DIB_RGB_COLORS) != 0;
    }
    if (ok) {
        h = *static_cast<BITMAPINFOHEADER*>(block);
        uint64_t image = h.biSizeImage;
        if (image == 0) {
            // Used when GDI reports no image size. At 8 bits, 100 by 10 pixels give 100 bytes a
            // row and 1000 in all; a compressed format gets half as much again, 1500, since
            // run-length data can outgrow the plain rows.
            image = uint64_t((h.biBitCount * uint64_t(h.biWidth) + 31) & ~uint64_t(31)) / 8 * uint64_t(h.biHeight);
            if (compression != BI_RGB)
                image = image * 3 / 2;
        }
        HGLOBAL grown =
            image <= kMaxDibBytes ? ::GlobalReAlloc(block, headerBytes + size_t(image), GMEM_MOVEABLE) : nullptr;
        ok = grown != nullptr;
        if (ok) {
            // block changes only after the reallocation succeeds. If it fails the old block is
            // still valid and is freed at the end.
            block = grown;
            auto* info = static_cast<BITMAPINFO*>(::GlobalLock(block));
            ok = info && ::GetDIBits(screen, bitmap, 0, bm.bmHeight, reinterpret_cast<BYTE*>(info) + headerBytes, info,
                                     DIB_RGB_COLORS) != 0;
            if (info)
                ::GlobalUnlock(block);
        }
    }
    ::SelectPalette(screen, oldPalette, FALSE);
    if (!ok && block) {
        ::GlobalFree(block);
        block = nullptr;
    }
    return block;
}
