// CODDib: palette DIB block, its rendering section and its .bmp form.
#include "CODDib.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "BitmapUtil.h"

namespace {

// Keeps a bitmap in one memory block: a 40-byte header, the palette, then the pixel rows from the
// bottom up. Create lays out the block, the palette and pixel methods change it in place, and
// SaveBmp writes it out as it stands. Render copies the pixels into a DIB section, made at first
// use and kept until Clear, and blits from there. Without a block the drawing and changing methods
// do nothing.
WORD PaletteEntriesFor(WORD bitCount)
{
    switch (bitCount) {
    case 1: return 2;
    case 4: return 16;
    case 8: return 256;
    default: return 0;
    }
}

constexpr int kMaxSide = 16384;  // a tooltip background; far below any size that overflows

}  // namespace

BYTE* CODDib::Create(int width, int height, WORD bitCount)
{
    // Clearing first means that refused arguments leave an empty object, not the previous picture.
    Clear();
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide || bitCount == 0 || bitCount > 32)
        return nullptr;
    // Rows are padded to a multiple of four bytes: 10 pixels at 8 bits are 80 bits, which round up
    // to 3 words, so 12 bytes.
    stride = ((bitCount * width + 31) / 32) * 4;
    paletteEntries = PaletteEntriesFor(bitCount);
    header.biSize = 40;
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = bitCount;
    header.biCompression = BI_RGB;
    header.biSizeImage = DWORD(stride) * DWORD(height);
    block.reset(new (std::nothrow) BYTE[GetTotalSize()]);
    if (!block) {
        Clear();
        return nullptr;
    }
    // Only the header is filled in; palette and pixels hold no defined values until the caller
    // sets them.
    std::memcpy(block.get(), &header, sizeof header);
    return block.get();
}

void CODDib::Clear()
{
    // The device context goes before the section, because GDI does not delete a bitmap that is
    // still selected.
    sectionDC.reset();
    section.Reset();
    sectionBits = nullptr;
    block.reset();
    header = BITMAPINFOHEADER{};
    stride = 0;
    paletteEntries = 0;
}

void CODDib::CopyFrom(const CODDib& other)
{
    // Copying from itself changes nothing; copying from an empty object empties this one.
    if (&other == this || !other.block) {
        if (!other.block)
            Clear();
        return;
    }
    if (Create(other.GetWidth(), other.GetHeight(), other.GetBitCount()))
        std::memcpy(block.get(), other.block.get(), GetTotalSize());
}

BYTE* CODDib::GetBits() const { return block ? block.get() + 40 + GetPaletteSize() : nullptr; }

RGBQUAD* CODDib::Palette() const { return block ? reinterpret_cast<RGBQUAD*>(block.get() + 40) : nullptr; }

const RGBQUAD* CODDib::GetPalette() const { return Palette(); }

void CODDib::SetPaletteEntry(BYTE index, BYTE red, BYTE green, BYTE blue)
{
    if (block && index < paletteEntries)
        Palette()[index] = RGBQUAD{blue, green, red, 0};
}

void CODDib::Tint(COLORREF colour, UINT percent)
{
    if (!block)
        return;
    // The limit keeps the unsigned 100 - percent from wrapping. At 25 percent, a channel of 100
    // moves toward 200 as (7500 + 5000) / 100 = 125.
    percent = std::min(percent, 100u);
    auto toward = [percent](BYTE channel, BYTE target) {
        return BYTE((channel * (100 - percent) + target * percent) / 100);
    };
    RGBQUAD* palette = Palette();
    for (int i = 0; i < paletteEntries; ++i) {
        palette[i].rgbRed = toward(palette[i].rgbRed, GetRValue(colour));
        palette[i].rgbGreen = toward(palette[i].rgbGreen, GetGValue(colour));
        palette[i].rgbBlue = toward(palette[i].rgbBlue, GetBValue(colour));
    }
}

void CODDib::MakeGreyPalette()
{
    if (!block || paletteEntries == 0)
        return;
    for (int i = 0; i < paletteEntries; ++i) SetPaletteEntry(BYTE(i), BYTE(i), BYTE(i), BYTE(i));
    SetPaletteEntry(0, 0, 0, 0);
    SetPaletteEntry(BYTE(paletteEntries - 1), 255, 255, 255);
}

RGBQUAD CODDib::RGBToQuad(COLORREF colour)
{
    return RGBQUAD{GetBValue(colour), GetGValue(colour), GetRValue(colour), 0};
}

void CODDib::Fill(BYTE value)
{
    if (block)
        std::memset(GetBits(), value, header.biSizeImage);
}

void CODDib::SetPixel(int x, int y, BYTE value)
{
    if (!block || paletteEntries == 0 || x < 0 || x >= GetWidth() || y < 0 || y >= GetHeight())
        return;
    // Row 0 of the picture is stored last: with a height of 10, y = 0 lies 9 strides in.
    BYTE* row = GetBits() + size_t(GetHeight() - y - 1) * stride;
    switch (header.biBitCount) {
    case 1: {
        // The leftmost pixel is the highest bit: x = 10 is bit 0x20 of byte 1.
        const BYTE bit = BYTE(0x80 >> (x % 8));
        row[x / 8] = (value & 1) ? BYTE(row[x / 8] | bit) : BYTE(row[x / 8] & ~bit);
        break;
    }
    case 4: {
        BYTE& pair = row[x / 2];
        // Even x takes the high half of the byte and odd x the low half; the neighbour's half is
        // kept.
        pair = (x % 2) ? BYTE((pair & 0xF0) | (value & 0x0F)) : BYTE((pair & 0x0F) | (value << 4));
        break;
    }
    default: row[x] = value; break;
    }
}

void CODDib::Render(HDC dc, int x, int y)
{
    if (!block || !dc)
        return;
    if (!section.Get()) {
        void* bits = nullptr;
        section.Reset(::CreateDIBSection(dc, reinterpret_cast<const BITMAPINFO*>(block.get()), DIB_RGB_COLORS, &bits,
                                         nullptr, 0));
        if (!section.Get())
            return;
        sectionBits = bits;
    }
    if (!sectionDC) {
        sectionDC.emplace(dc, section.Get());
        if (!sectionDC->Ready()) {
            // Dropped on failure so that the next Render tries again.
            sectionDC.reset();
            return;
        }
    }
    ::GdiFlush();
    // Copied at each call so that pixel changes show. The flush before it lets batched GDI work on
    // the section finish first.
    std::memcpy(sectionBits, GetBits(), header.biSizeImage);
    ::BitBlt(dc, x, y, GetWidth(), GetHeight(), *sectionDC, 0, 0, SRCCOPY);
}

BOOL CODDib::SaveBmp(LPCSTR fileName) const
{
    if (!fileName || !*fileName || !block)
        return FALSE;
    // The last argument is the pixels' offset within the block, after header and palette.
    return WritePackedDibFile(fileName, block.get(), GetTotalSize(), 40 + GetPaletteSize());
}
