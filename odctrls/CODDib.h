// CODDib: a palette DIB of 1, 4 or 8 bits per pixel, kept as one packed block (header,
// palette, bottom-up rows), rendered through a DIB section made at the first render and saved
// as a .bmp file. Rests on Win32 GDI and the foundation's safe file replace.
#pragma once
#include <windows.h>

#include <memory>
#include <optional>

#include "GdiHandles.h"

class CODDib {
public:
    CODDib() = default;
    virtual ~CODDib() { Clear(); }
    CODDib(const CODDib&) = delete;
    CODDib& operator=(const CODDib&) = delete;

    // The block, or NULL; palette and pixels are left as they come.
    BYTE* Create(int width, int height, WORD bitCount);
    void Clear();
    void CopyFrom(const CODDib& other);

    int GetWidth() const { return header.biWidth; }
    int GetHeight() const { return header.biHeight; }
    int GetStride() const { return stride; }
    WORD GetBitCount() const { return header.biBitCount; }
    WORD GetPaletteEntryCount() const { return paletteEntries; }
    int GetPaletteSize() const { return paletteEntries * 4; }
    DWORD GetTotalSize() const { return 40 + GetPaletteSize() + header.biSizeImage; }
    // The first stored row (the bottom one), NULL without block.
    BYTE* GetBits() const;
    const RGBQUAD* GetPalette() const;

    void SetPaletteEntry(BYTE index, BYTE red, BYTE green, BYTE blue);
    // Moves every entry toward the colour by percent (above 100 counts as 100).
    void Tint(COLORREF colour, UINT percent);
    void MakeGreyPalette();
    static RGBQUAD RGBToQuad(COLORREF colour);
    void Fill(BYTE value);
    // y counted from the top; the value is a palette index of the image's bit count.
    void SetPixel(int x, int y, BYTE value);
    // Palette changes after the first render do not reach the section.
    void Render(HDC dc, int x, int y);
    // Written whole beside the file, then put in its place; FALSE leaves an old file as it was.
    BOOL SaveBmp(LPCSTR fileName) const;

private:
    RGBQUAD* Palette() const;

    std::unique_ptr<BYTE[]> block;
    BITMAPINFOHEADER header = {};
    int stride = 0;
    WORD paletteEntries = 0;
    GdiObject<HBITMAP> section;  // declared before the DC that holds it, so it goes after
    std::optional<MemoryDC> sectionDC;
    void* sectionBits = nullptr;
};
