// The bitmap and region utilities, with pixels read back from 32-bit DIB sections: section
// rows, frame layouts, transparent drawing, regions rectangle by rectangle, .bmp files, the
// clipboard and image lists.
#include "BitmapUtil.h"

#include "BitmapTestUtil.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>

using bmptest::Rgb;

namespace {

// A 32-bit top-down DIB section in a memory DC, its pixels (0x00RRGGBB) read directly.
struct Dib32 {
    // Memory DC that keeps the section selected between construction and Free(), so tests can pass
    // it straight to drawing functions.
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    // The bitmap the new DC came with. It has to go back in before the DC and the section are
    // deleted, because GDI will not delete a bitmap that is still selected.
    HGDIOBJ old = nullptr;
    // Points into the section's own memory, so it is valid only as long as the bitmap lives.
    uint32_t* bits = nullptr;
    int width, height;
    // Calls fill once per pixel, row by row. The section is top-down and 32-bit rows need no
    // padding, so pixel (x, y) is simply bits[y * w + x].
    Dib32(int w, int h, std::function<uint32_t(int, int)> fill) : width(w), height(h)
    {
        void* p = nullptr;
        bitmap = CreateTopDownDIBSection(w, h, 32, &p);
        bits = static_cast<uint32_t*>(p);
        HDC screen = ::GetDC(nullptr);
        dc = ::CreateCompatibleDC(screen);
        ::ReleaseDC(nullptr, screen);
        old = ::SelectObject(dc, bitmap);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) bits[y * w + x] = fill(x, y);
    }
    Dib32(int w, int h, uint32_t colour) : Dib32(w, h, [colour](int, int) { return colour; }) {}
    ~Dib32()
    {
        ::SelectObject(dc, old);
        ::DeleteDC(dc);
        ::DeleteObject(bitmap);
    }
    // GDI may batch drawing calls, so the batch is flushed before the memory is read directly;
    // without that a test could see old pixels. The top byte is masked off because it carries no
    // colour.
    uint32_t At(int x, int y)
    {
        ::GdiFlush();
        return bits[y * width + x] & 0xFFFFFF;
    }
    // The bitmap deselected, for functions that select it themselves.
    HBITMAP Free()
    {
        ::SelectObject(dc, old);
        // Ownership stays here: the destructor still deletes the bitmap, so callers must not. GDI
        // lets a bitmap be selected into only one DC at a time, hence the step out of this one.
        return bitmap;
    }
    // Undoes Free(), so the DC draws on the section again.
    void Select() { ::SelectObject(dc, bitmap); }
};

// A source whose pixel (x, y) carries x in red and y in green.
uint32_t Coordinates(int x, int y) { return Rgb(uint8_t(x), uint8_t(y), 0); }

// Unpacks a region into its rectangles, in the order GDI stores them: top to bottom, then left to
// right.
std::vector<RECT> RegionRects(HRGN region)
{
    // With a null buffer the call only reports how many bytes the data needs; the second call
    // fills them.
    const DWORD size = ::GetRegionData(region, 0, nullptr);
    std::vector<uint8_t> data(size);
    ::GetRegionData(region, size, reinterpret_cast<RGNDATA*>(data.data()));
    const auto* header = reinterpret_cast<const RGNDATAHEADER*>(data.data());
    // The rectangles start right after the header, whose own size is in dwSize.
    const auto* rects = reinterpret_cast<const RECT*>(data.data() + header->dwSize);
    return std::vector<RECT>(rects, rects + header->nCount);
}

}  // namespace

TEST(DibSections, RowsTablesAndClearing)
{
    // Rows are padded to whole 32-bit units: 33 pixels of 1 bit take 33 bits, rounded up to 64, so
    // 8 bytes; 5 pixels of 24 bits take 120 bits, rounded up to 128, so 16 bytes.
    struct Case {
        int width, bits;
        LONG rowBytes;
        DWORD colours;
    } cases[] = {{3, 16, 8, 3}, {33, 1, 8, 2}, {9, 4, 8, 16}, {7, 8, 8, 256}, {5, 24, 16, 0}, {3, 32, 12, 0}};
    for (const Case& c : cases) {
        HBITMAP section = CreateTopDownDIBSection(c.width, 2, c.bits, nullptr);
        ASSERT_TRUE(section) << c.bits;
        DIBSECTION dib;
        // GetObject fills a whole DIBSECTION only for a DIB section; for another bitmap it returns
        // the smaller size of a BITMAP, so this also proves the kind.
        ASSERT_EQ(int(sizeof(dib)), ::GetObject(section, sizeof(dib), &dib));
        EXPECT_EQ(c.rowBytes, dib.dsBm.bmWidthBytes) << c.bits;
        // GDI reports the masks of a 16-bit section apart from its colour count.
        if (c.bits <= 8) {
            EXPECT_EQ(c.colours, dib.dsBmih.biClrUsed) << c.bits;
        }
        EXPECT_EQ(size_t(c.rowBytes), DibRowBytes(c.width, c.bits));
        const auto* p = static_cast<const uint8_t*>(dib.dsBm.bmBits);
        // Covers both rows in full, padding bytes included.
        EXPECT_TRUE(std::all_of(p, p + 2 * c.rowBytes, [](uint8_t b) { return b == 0; }));
        if (c.bits == 16) {
            // A red mask of F800 is the top five bits, which means 5-6-5 pixels and not the 5-5-5
            // layout GDI assumes for BI_RGB.
            EXPECT_EQ(0xF800u, dib.dsBitfields[0]);
        }
        ::DeleteObject(section);
    }
    // Depths outside the six above give a null handle, and so does a zero width.
    for (int bits : {0, 3, 12, 64}) EXPECT_FALSE(CreateTopDownDIBSection(4, 4, bits, nullptr)) << bits;
    EXPECT_FALSE(CreateTopDownDIBSection(0, 4, 24, nullptr));
}

TEST(BitmapCopy, CopiesStretchesAndDraws)
{
    Dib32 src(2, 2, Coordinates);
    Dib32 dst(4, 4, 0u);
    HBITMAP s = src.Free(), d = dst.Free();
    // Null rectangles stand for the whole bitmaps, so 2 x 2 is stretched to 4 x 4 and each source
    // pixel covers a 2 x 2 block: (2, 1) comes from (1, 0).
    ASSERT_TRUE(CopyBitmapToBitmap(d, s, nullptr, nullptr, nullptr));
    dst.Select();
    EXPECT_EQ(Coordinates(1, 0), dst.At(2, 1));
    EXPECT_EQ(Coordinates(1, 1), dst.At(3, 3));
    int w = 0, h = 0;
    EXPECT_TRUE(GetBitmapSize(s, &w, &h));
    EXPECT_EQ(2, w);
    EXPECT_FALSE(GetBitmapSize(nullptr, &w, &h));

    Dib32 canvas(5, 5, 0u);
    // Drawn at (2, 3) in its own size, source pixel (1, 1) lands on (3, 4), while column 1 lies
    // just left of the picture and stays black.
    ASSERT_TRUE(DrawBitmap(canvas.dc, s, 2, 3));
    EXPECT_EQ(Coordinates(1, 1), canvas.At(3, 4));
    EXPECT_EQ(0u, canvas.At(1, 3));
    // Twice as wide but the same height: columns 2 and 3 show source column 1, and row 1 stays row
    // 1.
    ASSERT_TRUE(DrawBitmapStretched(canvas.dc, s, RECT{0, 0, 4, 2}));
    EXPECT_EQ(Coordinates(1, 1), canvas.At(3, 1));
    EXPECT_FALSE(DrawBitmap(canvas.dc, nullptr, 0, 0));

    // Darkened: white AND grey 7F, then OR the source's red 0x80.
    Dib32 white(2, 2, 0xFFFFFFu), red(2, 2, 0x800000u);
    DrawOverDarkened(white.dc, 0, 0, 2, 2, red.dc);
    // Red is 7F OR 80 = FF; green and blue have nothing added and stay 7F.
    EXPECT_EQ(0xFF7F7Fu, white.At(1, 1));
}

TEST(BitmapFrame, NinePiecesFromThirds)
{
    // Which source row (or column) lands on each destination row, from the frame's examples.
    auto expectAxis = [](int span, std::function<int(int)> sourceOf) {
        // Thirds of 90 are 30 pixels each, and coordinates below 90 fit in a colour byte, so each
        // drawn pixel tells exactly where it came from.
        Dib32 src(90, 90, Coordinates);
        Dib32 dst(span, span, 0u);
        const RECT all = {0, 0, span, span};
        DrawBitmapFrame(dst.dc, &all, src.Free(), 5, nullptr, -1);
        for (int i = 0; i < span; ++i) {
            // Going down column 0 only green, the source row, is compared; the next check does the
            // same with red along row 0.
            ASSERT_EQ(Coordinates(0, sourceOf(i)), dst.At(0, i) & 0x00FF00) << "row " << i;
            ASSERT_EQ(Coordinates(sourceOf(i), 0), dst.At(i, 0) & 0xFF0000) << "column " << i;
        }
    };
    // In a span of 100 the ends take 30 each and the middle 40 is tiled: rows 30 to 59 show the
    // middle third once, rows 60 to 69 start it again at 30, and rows 70 to 99 show source rows 60
    // to 89.
    expectAxis(100, [](int r) { return r < 60 ? r : r < 70 ? r - 30 : r - 10; });
    // 45 is too short for both ends. The first keeps its full 30 rows and the last gets the
    // remaining 15, filled from its far edge: row 30 shows source row 75 and row 44 shows row 89.
    expectAxis(45, [](int r) { return r < 30 ? r : r + 45; });
}

TEST(BitmapFrame, TiledClippedAndStretchedModes)
{
    Dib32 src(30, 20, Coordinates);
    HBITMAP s = src.Free();
    const RECT dst = {0, 0, 70, 50};
    {
        Dib32 out(70, 50, 0u);
        // Mode 3 repeats the whole 30 x 20 bitmap from the top-left corner, cutting the last tiles
        // at the edge.
        DrawBitmapFrame(out.dc, &dst, s, 3, nullptr, -1);
        for (int y = 0; y < 50; y += 7)
            for (int x = 0; x < 70; x += 3) ASSERT_EQ(Coordinates(x % 30, y % 20), out.At(x, y)) << x << "," << y;
    }
    {
        Dib32 out(70, 50, 0u);
        DrawBitmapFrame(out.dc, &dst, s, 4, nullptr, -1);  // thirds of 10 across, whole rows down
        for (int y = 0; y < 50; y += 7) {
            EXPECT_EQ(Coordinates(5, y % 20), out.At(5, y));
            // The middle third, source columns 10 to 19, repeats from column 10 to 59, so column
            // 35 shows 10 + (35 - 10) % 10 = 15. The right third fills columns 60 to 69, which
            // puts source column 29 at 69.
            EXPECT_EQ(Coordinates(15, y % 20), out.At(35, y));
            EXPECT_EQ(Coordinates(29, y % 20), out.At(69, y));
        }
    }
    {
        Dib32 out(70, 50, 0u);
        const RECT part = {10, 5, 30, 20};
        // The part's corner (10, 5) goes to the destination's corner, so its last pixel (29, 19)
        // lands on (19, 14).
        DrawBitmapFrame(out.dc, &dst, s, 1, &part, -1);
        EXPECT_EQ(Coordinates(10, 5), out.At(0, 0));
        EXPECT_EQ(Coordinates(29, 19), out.At(19, 14));
    }
    {
        Dib32 out(60, 40, 0u);
        const RECT twice = {0, 0, 60, 40};
        // Mode 0 stretches the bitmap over the rectangle, here to double size: (31, 21) halves to
        // (15, 10).
        DrawBitmapFrame(out.dc, &twice, s, 0, nullptr, -1);
        EXPECT_EQ(Coordinates(15, 10), out.At(31, 21));
    }
}

TEST(TransparentBitmap, MaskedInvertedMirroredAndRefused)
{
    // Rgb() gives 0x00RRGGBB as stored in the section, while the RGB macro gives a COLORREF with
    // red in the low byte. Magenta has equal red and blue, so it reads the same in both.
    const uint32_t magenta = Rgb(255, 0, 255), red = Rgb(255, 0, 0), blue = Rgb(0, 0, 255);
    Dib32 image(32, 32, [&](int x, int) { return x < 16 ? magenta : red; });
    HBITMAP bitmap = image.Free();
    {
        Dib32 out(64, 32, blue);
        // A width and height of 0 mean the bitmap's own 32 x 32, so column 40 is outside the
        // picture and stays blue.
        EXPECT_TRUE(DrawTransparentBitmap(bitmap, RGB(255, 0, 255), 1, out.dc, 0, 0, 0, 0, FALSE));
        EXPECT_EQ(blue, out.At(3, 5));
        EXPECT_EQ(red, out.At(20, 5));
        EXPECT_EQ(blue, out.At(40, 5));
    }
    {
        Dib32 out(64, 32, blue);
        // Mode 3 is refused before anything is drawn, as the untouched blue pixel shows.
        EXPECT_FALSE(DrawTransparentBitmap(bitmap, RGB(255, 0, 255), 3, out.dc, 0, 0, 0, 0, FALSE));
        EXPECT_EQ(blue, out.At(20, 5));
        EXPECT_FALSE(DrawTransparentBitmap(nullptr, 0, 1, out.dc, 0, 0, 0, 0, FALSE));
    }
    {
        Dib32 out(64, 32, blue);
        // Mode 2 inverts the destination through the image: key pixels leave it alone, the others
        // are XORed into it.
        EXPECT_TRUE(DrawTransparentBitmap(bitmap, RGB(255, 0, 255), 2, out.dc, 0, 0, 0, 0, FALSE));
        EXPECT_EQ(blue, out.At(3, 5));
        EXPECT_EQ(Rgb(255, 0, 255), out.At(20, 5));  // red XOR blue
    }
    {
        // Mirrored: the opaque half comes first.
        Dib32 out(64, 32, blue);
        // Starting at 32 with width -32 fills columns 0 to 31 backwards: column 4 shows source
        // column 27, which is red, and column 28 shows source column 3, which is the key.
        EXPECT_TRUE(DrawTransparentBitmap(bitmap, RGB(255, 0, 255), 1, out.dc, 32, 0, -32, 32, FALSE));
        EXPECT_EQ(red, out.At(4, 5));
        EXPECT_EQ(blue, out.At(28, 5));
        EXPECT_EQ(blue, out.At(40, 5));
    }
    {
        // Stretched to twice the size.
        Dib32 out(64, 64, blue);
        // Column 20 comes from source column 10, in the key half, and column 40 from column 20, in
        // the red half.
        EXPECT_TRUE(DrawTransparentBitmap(bitmap, RGB(255, 0, 255), 1, out.dc, 0, 0, 64, 64, FALSE));
        EXPECT_EQ(blue, out.At(20, 40));
        EXPECT_EQ(red, out.At(40, 40));
    }
}

TEST(BitmapRegion, RectanglesOfTheOpaqueRuns)
{
    // 6 x 3, magenta the key: each row's runs of other colours become rectangles.
    const char* rows[3] = {"..##.#", "######", "#....."};
    const uint32_t magenta = Rgb(255, 0, 255);
    Dib32 shape(6, 3, [&](int x, int y) { return rows[y][x] == '#' ? Rgb(0, 128, 0) : magenta; });
    HBITMAP bitmap = shape.Free();
    HRGN region = CreateRegionFromBitmap(bitmap, RGB(255, 0, 255));
    ASSERT_TRUE(region);
    const std::vector<RECT> rects = RegionRects(region);
    // Right and bottom edges are exclusive: the run in columns 2 and 3 of row 0 becomes {2, 0, 4,
    // 1}.
    const RECT expected[] = {{2, 0, 4, 1}, {5, 0, 6, 1}, {0, 1, 6, 2}, {0, 2, 1, 3}};
    ASSERT_EQ(std::size(expected), rects.size());
    for (size_t i = 0; i < rects.size(); ++i) EXPECT_TRUE(::EqualRect(&expected[i], &rects[i])) << i;
    ::DeleteObject(region);

    // Keyed on the bottom-right pixel (magenta here), the same region.
    region = CreateRegionFromBitmapAt(bitmap, -1, -1);
    ASSERT_TRUE(region);
    EXPECT_EQ(4u, RegionRects(region).size());
    ::DeleteObject(region);
    // Keyed on a green pixel, the magenta pixels.
    region = CreateRegionFromBitmapAt(bitmap, 0, 1);
    ASSERT_TRUE(region);
    // Pixel (0, 1) is green, so the roles swap: magenta (0, 0) is now inside the region and green
    // (2, 0) outside.
    EXPECT_TRUE(::PtInRegion(region, 0, 0));
    EXPECT_FALSE(::PtInRegion(region, 2, 0));
    ::DeleteObject(region);

    // Column 6 and row 3 are each one past the end. Unlike -1, which picks the last column or row,
    // they are refused.
    EXPECT_FALSE(CreateRegionFromBitmapAt(bitmap, 6, 0));
    EXPECT_FALSE(CreateRegionFromBitmapAt(bitmap, 0, 3));
    Dib32 allKey(4, 4, magenta);
    // A bitmap made up only of the key colour gives null, not an empty region.
    EXPECT_FALSE(CreateRegionFromBitmap(allKey.Free(), RGB(255, 0, 255)));
    EXPECT_FALSE(CreateRegionFromBitmap(nullptr, 0));
}

TEST(BitmapRegion, MoreRectanglesThanOneBlockHolds)
{
    // Even columns are opaque and odd ones are the key, so no two runs touch and GDI cannot merge
    // them: 2000 columns make exactly 1000 rectangles.
    Dib32 stripes(2000, 1, [](int x, int) { return x % 2 ? Rgb(255, 0, 255) : Rgb(0, 0, 0); });
    HRGN region = CreateRegionFromBitmap(stripes.Free(), RGB(255, 0, 255));
    ASSERT_TRUE(region);
    const std::vector<RECT> rects = RegionRects(region);
    ASSERT_EQ(1000u, rects.size());
    for (int i = 0; i < 1000; ++i) {
        const RECT want = {2 * i, 0, 2 * i + 1, 1};
        ASSERT_TRUE(::EqualRect(&want, &rects[i])) << i;
    }
    ::DeleteObject(region);
}

// A .bmp that cannot be replaced keeps its old bytes, and no temporary is left beside it; once
// it can be, the new file replaces it whole.
TEST(DibFiles, FailedWriteKeepsTheOldFile)
{
    HBITMAP bitmap24 = CreateTopDownDIBSection(2, 2, 24, nullptr);
    HGLOBAL dib = BitmapToPackedDib(bitmap24, BI_RGB, nullptr);
    ASSERT_TRUE(dib);
    struct Case {
        const char* what;
        // Returns a handle to close afterwards, or INVALID_HANDLE_VALUE when the obstacle is a
        // file attribute and there is nothing to close.
        std::function<HANDLE(const std::string&)> hold;  // what stands in the way; released after
    };
    const Case cases[] = {
        {"read-only file",
         [](const std::string& path) {
             ::SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY);
             return INVALID_HANDLE_VALUE;
         }},
        {"file held open by another program",
         [](const std::string& path) {
             // Sharing allows reading and writing but not deletion, so the file cannot be replaced
             // while this handle is open, although writing into it in place would still be
             // possible.
             return ::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, 0, nullptr);
         }},
    };
    // Longer than the 70-byte .bmp, so both a partial overwrite and a leftover tail would show.
    const std::string old(500, 'o');
    for (const Case& c : cases) {
        TempFolder folder;
        const std::string path = folder / "picture.bmp";
        ASSERT_TRUE(WriteFileText(path, old));
        const HANDLE held = c.hold(path);
        EXPECT_FALSE(WriteDibFile(path.c_str(), dib)) << c.what;
        if (held != INVALID_HANDLE_VALUE)
            ::CloseHandle(held);
        ::SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        EXPECT_EQ(ReadFileText(path), old) << c.what;
        EXPECT_EQ(folder.Names(), std::vector<std::string>{"picture.bmp"}) << c.what;

        // With the handle closed and the attribute cleared, the same call has to succeed.
        ASSERT_TRUE(WriteDibFile(path.c_str(), dib)) << c.what;
        // File header, info header and two rows of 2 x 3 = 6 bytes, each padded to 8.
        EXPECT_EQ(ReadFileText(path).size(), 14u + 40u + 16u) << c.what;
    }
    FreeGlobal(dib);
    ::DeleteObject(bitmap24);
}

TEST(DibFiles, PackedDibWrittenAndReadBack)
{
    // Red is 8 or 48 by column and green 8 or 88 by row, so all four pixels differ and a flipped
    // or mirrored result would be noticed.
    Dib32 picture(2, 2, [](int x, int y) { return Rgb(uint8_t(40 * x + 8), uint8_t(80 * y + 8), 200); });
    HBITMAP source = picture.Free();
    // A 24-bit bitmap of the picture, packed as a DIB.
    HBITMAP bitmap24 = CreateTopDownDIBSection(2, 2, 24, nullptr);
    ASSERT_TRUE(CopyBitmapToBitmap(bitmap24, source, nullptr, nullptr, nullptr));
    HGLOBAL dib = BitmapToPackedDib(bitmap24, BI_RGB, nullptr);
    ASSERT_TRUE(dib);
    EXPECT_EQ(SIZE_T(40 + 16), ::GlobalSize(dib));
    EXPECT_FALSE(BitmapToPackedDib(bitmap24, BI_BITFIELDS, nullptr));

    const TempFolder folder;
    const std::string file = folder / "written.bmp";
    ASSERT_TRUE(WriteDibFile(file.c_str(), dib));
    const std::vector<uint8_t> bytes = ReadFileData(file);
    ASSERT_EQ(70u, bytes.size());
    BITMAPFILEHEADER header;
    std::memcpy(&header, bytes.data(), sizeof(header));
    // The letters BM read as a little-endian word: B is 42 in the low byte, M is 4D in the high
    // one.
    EXPECT_EQ(0x4D42, header.bfType);
    EXPECT_EQ(70u, header.bfSize);
    // 14 + 40: a 24-bit picture has no colour table, so the pixels follow the headers directly.
    EXPECT_EQ(54u, header.bfOffBits);
    HBITMAP back = CreateBitmapFromBmpData(bytes.data(), bytes.size());
    // ReadPixels converts both to top-down 32-bit colour, so the different depths and row orders
    // do not affect the comparison.
    EXPECT_EQ(bmptest::ReadPixels(source), bmptest::ReadPixels(back));
    HBITMAP loaded = LoadBitmapFile(nullptr, file.c_str());
    EXPECT_TRUE(loaded);

    EXPECT_FALSE(WriteDibFile("C:\\no such folder\\x.bmp", dib));
    EXPECT_FALSE(WriteDibFile(file.c_str(), nullptr));

    BITMAPINFO* info = nullptr;
    void* bits = nullptr;
    // Header and pixels come back as two separate blocks, each released by the caller with
    // std::free.
    ASSERT_TRUE(GetDibFromBitmap(bitmap24, &info, &bits));
    EXPECT_EQ(2, info->bmiHeader.biWidth);
    EXPECT_TRUE(bits);
    std::free(info);
    std::free(bits);
    EXPECT_FALSE(GetDibFromBitmap(nullptr, &info, &bits));
    // The failed call has reset the pointer, which still held the address of the block freed
    // above.
    EXPECT_FALSE(info);

    FreeGlobal(dib);
    FreeGlobal(nullptr);
    for (HBITMAP b : {back, loaded, bitmap24}) ::DeleteObject(b);
}

TEST(DibFiles, ColourTableSizes)
{
    BITMAPCOREHEADER core = {sizeof(BITMAPCOREHEADER), 4, 4, 1, 4};
    // Both header kinds begin with their own size, which is how the functions can tell them apart
    // behind one pointer type.
    const auto* coreAsInfo = reinterpret_cast<const BITMAPINFOHEADER*>(&core);
    EXPECT_EQ(16, DibNumColors(coreAsInfo));
    // The old core header uses 3-byte table entries, 16 x 3 = 48; the info header below uses
    // 4-byte ones, 256 x 4 = 1024.
    EXPECT_EQ(48, DibPaletteSize(coreAsInfo));
    BITMAPINFOHEADER info = {sizeof(BITMAPINFOHEADER), 4, 4, 1, 8, BI_RGB, 0, 0, 0, 0, 0};
    EXPECT_EQ(256, DibNumColors(&info));
    EXPECT_EQ(1024, DibPaletteSize(&info));
    // A non-zero biClrUsed overrides the count implied by the depth.
    info.biClrUsed = 7;
    EXPECT_EQ(7, DibNumColors(&info));
    info.biClrUsed = 0;
    info.biBitCount = 24;
    EXPECT_EQ(0, DibNumColors(&info));
}

TEST(Clipboard, BitmapInAndOut)
{
    HDC screen = ::GetDC(nullptr);
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, 7, 5);
    ::ReleaseDC(nullptr, screen);
    ASSERT_TRUE(SetClipboardBitmap(bitmap));  // the clipboard owns it now
    // This handle still belongs to the clipboard, so the test does not delete it.
    HBITMAP got = GetClipboardBitmap();
    int w = 0, h = 0;
    ASSERT_TRUE(GetBitmapSize(got, &w, &h));
    EXPECT_EQ(7, w);
    EXPECT_EQ(5, h);
    EXPECT_FALSE(SetClipboardBitmap(nullptr));
    EXPECT_FALSE(GetClipboardBitmap());  // emptied by the refused set
}

TEST(ImageListStrip, CellsWithTheTopLeftColourMasked)
{
    const uint32_t white = Rgb(255, 255, 255), black = 0, blue = Rgb(0, 0, 255);
    // Three 4 x 4 cells; the top-left pixel (white) is the mask colour, each cell has one black column.
    Dib32 strip(12, 4, [&](int x, int) { return x % 4 == x / 4 + 1 ? black : white; });
    HIMAGELIST list = CreateImageListFromStrip(strip.Free(), 4, 0, TRUE);
    ASSERT_TRUE(list);
    EXPECT_EQ(3, ::ImageList_GetImageCount(list));
    int cx = 0, cy = 0;
    ::ImageList_GetIconSize(list, &cx, &cy);
    EXPECT_EQ(4, cx);
    EXPECT_EQ(4, cy);
    Dib32 out(4, 4, blue);
    ASSERT_TRUE(::ImageList_Draw(list, 2, out.dc, 0, 0, ILD_TRANSPARENT));
    // Cell 2 has its black column at 2 + 1 = 3; its other columns are white, hence masked, and let
    // the blue through.
    EXPECT_EQ(black, out.At(3, 1));
    EXPECT_EQ(blue, out.At(0, 1));
    EXPECT_EQ(blue, out.At(2, 3));
    ::ImageList_Destroy(list);
    EXPECT_FALSE(CreateImageListFromStrip(nullptr, 4, 0, FALSE));
    Dib32 any(8, 4, white);
    // A cell width of 0 cannot divide the strip and is refused.
    EXPECT_FALSE(CreateImageListFromStrip(any.Free(), 0, 0, FALSE));
}
