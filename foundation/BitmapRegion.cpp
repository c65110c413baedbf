// Regions of a bitmap's opaque pixels: every pixel whose RGB565 value differs from a key,
// gathered row by row into runs and joined 800 rectangles at a time.
#include "BitmapUtil.h"
#include "GdiHandles.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

// Turns a bitmap into a region that leaves out one key colour. Both entry points load the pixels
// into a 16-bit section, settle the key as a 565 value and scan the rows. The runs found go
// through a RegionBuilder, which hands over the joined region at the end.
constexpr DWORD kRectsPerBlock = 800;

// The bitmap's pixels as RGB565, through a 16-bit top-down section of its size.
struct Pixels565 {
    GdiObject<HBITMAP> section;
    const uint8_t* bits = nullptr;
    int width = 0, height = 0;
    size_t stride = 0;

    bool Load(HBITMAP bitmap)
    {
        if (!GetBitmapSize(bitmap, &width, &height) || width <= 0 || height <= 0)
            return false;
        void* p = nullptr;
        section.Reset(CreateTopDownDIBSection(width, height, 16, &p));
        // The section's memory exists before the copy but holds the bitmap's pixels only after it,
        // so bits stays null until both steps succeed.
        if (!section.Get() || !CopyBitmapToBitmap(section.Get(), bitmap, nullptr, nullptr, nullptr))
            return false;
        ::GdiFlush();
        bits = static_cast<const uint8_t*>(p);
        stride = DibRowBytes(width, 16);
        return true;
    }
    WORD At(int x, int y) const { return reinterpret_cast<const WORD*>(bits + size_t(y) * stride)[x]; }
};

// Rectangles gathered into region-data blocks of 800, each block joined into the result.
class RegionBuilder {
public:
    RegionBuilder() : block(sizeof(RGNDATAHEADER) + kRectsPerBlock * sizeof(RECT)) { Start(); }
    ~RegionBuilder()
    {
        if (result)
            ::DeleteObject(result);
    }
    // The run ends before x1. The block has room for exactly 800 rectangles, so it is flushed as
    // soon as it is full and the next call finds space.
    void Add(int x0, int x1, int y)
    {
        RECT* rects = reinterpret_cast<RECT*>(block.data() + sizeof(RGNDATAHEADER));
        rects[Header().nCount++] = {x0, y, x1, y + 1};
        RECT& bound = Header().rcBound;
        bound = {std::min<LONG>(bound.left, x0), std::min<LONG>(bound.top, y), std::max<LONG>(bound.right, x1),
                 std::max<LONG>(bound.bottom, y + 1)};
        if (Header().nCount == kRectsPerBlock)
            Flush();
    }
    // The joined region, now the caller's; NULL when no rectangle was added.
    HRGN Finish()
    {
        Flush();
        HRGN r = result;
        // Clearing result keeps the destructor from deleting the region just handed over.
        result = nullptr;
        return r;
    }

private:
    RGNDATAHEADER& Header() { return *reinterpret_cast<RGNDATAHEADER*>(block.data()); }
    // The bounds start inverted, so the first rectangle replaces them: a run from 3 to 9 in row 7
    // gives {3, 7, 9, 8}.
    void Start() { Header() = {sizeof(RGNDATAHEADER), RDH_RECTANGLES, 0, 0, {32767, 32767, 0, 0}}; }
    void Flush()
    {
        const DWORD count = Header().nCount;
        if (count == 0)
            return;
        HRGN part = ::ExtCreateRegion(nullptr, sizeof(RGNDATAHEADER) + count * sizeof(RECT),
                                      reinterpret_cast<const RGNDATA*>(block.data()));
        Start();
        if (!part)
            return;
        if (!result) {
            result = part;
            return;
        }
        ::CombineRgn(result, result, part, RGN_OR);
        ::DeleteObject(part);
    }

    std::vector<uint8_t> block;
    HRGN result = nullptr;
};

// With key K, a row K K A A K A adds the runs 2 to 4 and 5 to 6.
HRGN RegionOfPixelsOtherThan(const Pixels565& pixels, WORD key)
{
    RegionBuilder builder;
    for (int y = 0; y < pixels.height; ++y) {
        int x = 0;
        while (x < pixels.width) {
            while (x < pixels.width && pixels.At(x, y) == key) ++x;
            const int start = x;
            while (x < pixels.width && pixels.At(x, y) != key) ++x;
            if (x > start)
                builder.Add(start, x, y);
        }
    }
    return builder.Finish();
}

}  // namespace

HRGN CreateRegionFromBitmap(HBITMAP bitmap, COLORREF key)
{
    Pixels565 pixels;
    if (!pixels.Load(bitmap))
        return nullptr;
    // RGB(255, 128, 8) gives 0xF800 | 0x0400 | 0x0001 = 0xFC01. The low bits are lost, so blue
    // values 8 to 15 all match this key.
    const WORD key565 = WORD(((GetRValue(key) >> 3) << 11) | ((GetGValue(key) >> 2) << 5) | (GetBValue(key) >> 3));
    return RegionOfPixelsOtherThan(pixels, key565);
}

HRGN CreateRegionFromBitmapAt(HBITMAP bitmap, int x, int y)
{
    Pixels565 pixels;
    if (!pixels.Load(bitmap))
        return nullptr;
    // Each coordinate is settled on its own, so (-1, 0) picks the top right pixel.
    if (x < 0)
        x = pixels.width - 1;
    if (y < 0)
        y = pixels.height - 1;
    if (x >= pixels.width || y >= pixels.height)
        return nullptr;
    return RegionOfPixelsOtherThan(pixels, pixels.At(x, y));
}
