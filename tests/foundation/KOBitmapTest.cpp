// CKOBitmap: loads from files, packed DIBs and the resource module, and its drawing modes read
// back from a 32-bit canvas; LoadImageResource and LoadPictureResource on the test module.
#include "KOBitmap.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "BitmapTestUtil.h"
#include "BitmapUtil.h"
#include "PackedDibStream.h"
#include "PixelCanvas.h"
#include "TempFolder.h"
#include "TestColours.h"
#include "WholeFile.h"

namespace {

using dibtest::DibSpec;

// Loaded on the first call and kept for the whole run, as resource handles and data depend on the
// module staying loaded. The result is null when the DLL cannot be found.
HMODULE TestModule()
{
    static HMODULE module = ::LoadLibraryA("foundation_draw_testres.dll");
    return module;
}

// A 32-bit BI_RGB .bmp file (top-down) whose pixels come from pixel(x, y) as 0x00RRGGBB.
template <class Pixel>
std::vector<uint8_t> Bmp32(int w, int h, Pixel pixel, uint32_t compression = 0)
{
    // A negative height marks the rows as top-down, so the pixel callback's y is also the stored
    // row.
    DibSpec s;
    s.width = w;
    s.height = -h;
    s.bitCount = 32;
    s.compression = compression;
    if (compression == 3)
        s.masks = {0xFF0000, 0xFF00, 0xFF};
    // Rows of 32-bit pixels are multiples of four bytes by nature, so no padding is added.
    s.pixels.resize(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) dibtest::Put32(s.pixels, (size_t(y) * w + x) * 4, pixel(x, y));
    return dibtest::BmpFile(s);
}

// Loads a .bmp file's bytes as a CKOBitmap through a scratch file.
bool LoadBmp(CKOBitmap& bitmap, const std::vector<uint8_t>& file, const char* name = "picture.bmp")
{
    const TempFolder folder;
    const std::string path = folder / name;
    // The file name matters as well as the bytes, because the loader picks its reader by name. The
    // two zeros ask for the whole file from its start.
    return WriteNewFileBytes(path.c_str(), file.data(), file.size()) && bitmap.LoadFromFile(path.c_str(), TRUE, 0, 0);
}

// Returns a copy of the resource's bytes, or an empty vector when there is no such resource; the
// locked pointer belongs to the module and is not freed.
std::vector<uint8_t> ResourceData(const char* type, int id)
{
    HRSRC found = ::FindResourceA(TestModule(), MAKEINTRESOURCEA(id), type);
    if (!found)
        return {};
    const auto* p = static_cast<const uint8_t*>(::LockResource(::LoadResource(TestModule(), found)));
    return std::vector<uint8_t>(p, p + ::SizeofResource(TestModule(), found));
}

}  // namespace

// The name alone chooses the reader, in any letter case, so the same JPEG bytes load or fail
// depending on what the file is called.
TEST(KOBitmap, FilesTakeThePathTheirNameSays)
{
    const std::vector<uint8_t> bmp = Bmp32(3, 2, [](int x, int) { return x ? rgb24::kBlue : rgb24::kRed; });
    const std::vector<uint8_t> jpeg = ResourceData("JPG", 2);
    ASSERT_FALSE(jpeg.empty());
    struct Case {
        const char* name;
        const std::vector<uint8_t>* bytes;
        BOOL loads;
        LONG width;
    };
    const Case cases[] = {
        {"skin.BMP", &bmp, TRUE, 3},        {"photo.jpg", &jpeg, TRUE, 16},
        {"photo.bmp.jpg", &jpeg, FALSE, 0},  // ".bmp" anywhere: read as a .bmp file
        {"skinbmp", &bmp, TRUE, 3},          // no dot: the picture loader, which reads BMP too
        {"jpegbmp", &jpeg, TRUE, 16},
    };
    for (const Case& c : cases) {
        CKOBitmap bitmap;
        EXPECT_EQ(c.loads, LoadBmp(bitmap, *c.bytes, c.name)) << c.name;
        // Starts at zero because the failing case expects a width of 0, which GetSize must leave
        // or set.
        SIZE size = {0, 0};
        EXPECT_EQ(c.loads, bitmap.GetSize(&size)) << c.name;
        EXPECT_EQ(c.width, size.cx) << c.name;
    }
    CKOBitmap none;
    EXPECT_FALSE(none.LoadFromFile("no such folder\\missing.bmp", TRUE, 0, 0));
    EXPECT_FALSE(none.LoadFromFile("no such folder\\missing.jpg", TRUE, 0, 0));
}

// Reads a bitmap from the middle of a file by offset and length, as from a pack of several
// pictures. The filler on both sides would spoil the result if either bound were ignored.
TEST(KOBitmap, BitmapInsideALargerFile)
{
    const std::vector<uint8_t> bmp = Bmp32(2, 2, [](int, int y) { return y ? rgb24::kGreen : rgb24::kRed; });
    // 100 bytes before the bitmap and 8 after it. Made at its size: growing the vector draws a
    // false array-bounds warning from the i686 GCC 12 where its inlining reaches that far.
    std::vector<uint8_t> file(100 + bmp.size() + 8, 'y');
    std::fill_n(file.begin(), 100, 'x');
    std::copy(bmp.begin(), bmp.end(), file.begin() + 100);
    const TempFolder folder;
    const std::string path = folder / "pack.bmp";
    ASSERT_TRUE(WriteNewFileBytes(path.c_str(), file.data(), file.size()));
    struct Case {
        DWORD offset, length;
        BOOL loads;
    };
    // Length 0 reads to the end; more than the file holds, or data not starting "BM", fails.
    const Case cases[] = {{100, 0, TRUE},
                          {100, DWORD(bmp.size()), TRUE},
                          {100, DWORD(bmp.size() + 9), FALSE},
                          {101, 0, FALSE},
                          {0, 0, FALSE},
                          {DWORD(file.size()), 0, FALSE},
                          {100, 20, FALSE}};
    for (const Case& c : cases) {
        CKOBitmap bitmap;
        EXPECT_EQ(c.loads, bitmap.LoadFromFile(path.c_str(), TRUE, c.offset, c.length)) << c.offset << " " << c.length;
    }
    // Loading alone does not show that the right bytes were used, so the pixels are checked: top
    // row red, bottom row green.
    CKOBitmap bitmap;
    ASSERT_TRUE(bitmap.LoadFromFile(path.c_str(), TRUE, 100, 0));
    PixelCanvas canvas(2, 2, rgb24::kGrey);
    bitmap.DrawAt(canvas.Dc(), 0, 0, 0, nullptr, nullptr, nullptr);
    EXPECT_EQ(rgb24::kRed, canvas.Pixel(1, 0));
    EXPECT_EQ(rgb24::kGreen, canvas.Pixel(0, 1));
}

// The colour count comes from biClrUsed when that is set, otherwise from the depth: 4 bits give 16
// and 8 bits give 256. A 24-bit bitmap has no table and reports 0.
TEST(KOBitmap, ColourCountAndPaletteOnDeepScreens)
{
    struct Case {
        const char* what;
        uint16_t bits;
        uint32_t clrUsed;
        int colours;
    };
    const Case cases[] = {{"8 bits, biClrUsed 0", 8, 0, 256},
                          {"8 bits, 5 colours", 8, 5, 5},
                          {"24 bits", 24, 0, 0},
                          {"4 bits", 4, 0, 16}};
    for (const Case& c : cases) {
        DibSpec s;
        s.width = 2;
        s.height = 1;
        s.bitCount = c.bits;
        s.clrUsed = c.clrUsed;
        // The table must have as many entries as the header implies, or the pixels behind it would
        // be looked for in the wrong place.
        if (c.bits <= 8)
            s.table.assign(c.clrUsed ? c.clrUsed : 1u << c.bits, 0x0000FF);
        const std::vector<uint8_t> dib = dibtest::PackedDib(s);
        CKOBitmap bitmap;
        ASSERT_TRUE(bitmap.CreateFromDIB(reinterpret_cast<const BITMAPINFO*>(dib.data()), 0, dib.size())) << c.what;
        EXPECT_EQ(c.colours, bitmap.GetColourCount()) << c.what;
        EXPECT_EQ(nullptr, bitmap.GetPalette()) << c.what;  // the test screens have 16 and 24 bits
    }
}

// Stores one checkerboard in three ways, as plain 32-bit pixels, as 32 bits with masks and as 16
// bits with masks, and expects the same pixels from all of them.
TEST(KOBitmap, BitfieldFilesLoadAsTheirPlainForm)
{
    auto pixel = [](int x, int y) { return (x + y) % 2 ? rgb24::kWhite : rgb24::kBlue; };
    CKOBitmap plain, fields;
    ASSERT_TRUE(LoadBmp(plain, Bmp32(4, 3, pixel)));
    ASSERT_TRUE(LoadBmp(fields, Bmp32(4, 3, pixel, 3)));
    // 16 bits RGB565 with its masks behind the 40-byte header.
    DibSpec s;
    s.width = 4;
    s.height = -3;
    s.bitCount = 16;
    s.compression = 3;
    s.masks = {0xF800, 0x07E0, 0x001F};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) {
            // White sets all 16 bits and blue just the five lowest. Both survive the shorter
            // channels without rounding, so the comparison below can be exact.
            const uint16_t p = pixel(x, y) == rgb24::kWhite ? 0xFFFF : 0x001F;
            // Low byte first. Four pixels take 8 bytes, so these rows need no padding either.
            s.pixels.insert(s.pixels.end(), {uint8_t(p), uint8_t(p >> 8)});
        }
    CKOBitmap fields16;
    ASSERT_TRUE(LoadBmp(fields16, dibtest::BmpFile(s)));
    for (CKOBitmap* b : {&plain, &fields, &fields16}) {
        PixelCanvas canvas(4, 3, rgb24::kGrey);
        b->DrawAt(canvas.Dc(), 0, 0, 0, nullptr, nullptr, nullptr);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x) EXPECT_EQ(pixel(x, y), canvas.Pixel(x, y)) << x << "," << y;
    }
}

// Each DIB has a header that its data or depth does not bear out, and creation must fail instead
// of reading past the given size.
TEST(KOBitmap, LyingDibsAreRefused)
{
    auto spec = [](uint16_t bits) { return dibtest::Spec(2, 2, bits); };
    struct Case {
        const char* what;
        DibSpec spec;
        size_t cut;
    };
    // A 4-bit image can name 16 colours at most. The table really has 17 entries, so the count is
    // what is wrong and not the amount of data.
    DibSpec tooMany = spec(4);
    tooMany.clrUsed = 17;
    tooMany.table.resize(17);
    const Case cases[] = {
        {"a cut header", spec(24), 30}, {"too many colours", tooMany, 0}, {"rows past the end", spec(24), 2},
        {"depth 2", spec(2), 0},        {"depth 12", spec(12), 0},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> dib = dibtest::PackedDib(c.spec);
        dib.resize(dib.size() - c.cut);
        CKOBitmap bitmap;
        // A valid bitmap is loaded first to show that a failed creation also drops what the object
        // held before.
        ASSERT_TRUE(LoadBmp(bitmap, Bmp32(1, 1, [](int, int) { return rgb24::kRed; })));
        EXPECT_FALSE(bitmap.CreateFromDIB(reinterpret_cast<const BITMAPINFO*>(dib.data()), 0, dib.size())) << c.what;
        SIZE size;
        EXPECT_FALSE(bitmap.GetSize(&size)) << c.what << ": the old bitmap is gone";
    }
}

// Each case draws a solid red 40 x 10 bitmap on grey and compares the bounds of all changed
// pixels, which checks position, centring and clipping at once.
TEST(KOBitmap, PlainCentredAndClippedDraws)
{
    CKOBitmap bitmap;
    ASSERT_TRUE(LoadBmp(bitmap, Bmp32(40, 10, [](int, int) { return rgb24::kRed; })));
    struct Case {
        const char* what;
        int x, y, width, height, mode;
        RECT touched;
    };
    // With no width or height the point itself is the centre: x 50 gives 50 - 20 = 30 to 70. With
    // an area the bitmap is centred inside it: 10 + (60 - 40) / 2 = 20 and 10 + (20 - 10) / 2 =
    // 15. Tiles are cut at the area's edge, so 90 wide is two whole tiles and 10 pixels. The last
    // rectangle, with its left beyond its right, stands for an untouched canvas, and that draw
    // still succeeds.
    const Case cases[] = {
        {"DrawAt, CenterX on x", 50, 5, 0, 0, CKOBitmap::CenterX, {30, 5, 70, 15}},
        {"DrawAt, CenterY on y", 5, 20, 0, 0, CKOBitmap::CenterY, {5, 15, 45, 25}},
        {"centred in 60 x 20", 10, 10, 60, 20, CKOBitmap::CenterX | CKOBitmap::CenterY, {20, 15, 60, 25}},
        {"clipped to 15 x 5", 3, 4, 15, 5, 0, {3, 4, 18, 9}},
        {"stretched to 80 x 4", 0, 0, 80, 4, CKOBitmap::Stretch, {0, 0, 80, 4}},
        {"tiled over 90 x 25", 2, 2, 90, 25, CKOBitmap::Tile | CKOBitmap::Stretch, {2, 2, 92, 27}},
        {"tiled over nothing", 2, 2, 0, 25, CKOBitmap::Tile, {100, 40, 0, 0}},
    };
    for (const Case& c : cases) {
        PixelCanvas canvas(100, 40, rgb24::kGrey);
        EXPECT_TRUE(bitmap.Draw(canvas.Dc(), c.x, c.y, c.width, c.height, c.mode, nullptr, nullptr, nullptr)) << c.what;
        const RECT r = canvas.BoundsOfOthers(rgb24::kGrey);
        EXPECT_TRUE(EqualRect(&r, &c.touched))
            << c.what << ": " << r.left << "," << r.top << "," << r.right << "," << r.bottom;
    }
    CKOBitmap square;
    ASSERT_TRUE(LoadBmp(square, Bmp32(20, 20, [](int, int) { return rgb24::kBlue; })));
    PixelCanvas canvas(20, 20, rgb24::kGrey);
    // DrawInRect counts the right and bottom edges as inside, so 0 to 10 covers 11 pixels. The
    // bitmap is larger than that, so the rectangle sets the bounds.
    const RECT inclusive = {0, 0, 10, 10};
    EXPECT_TRUE(square.DrawInRect(canvas.Dc(), &inclusive, 0, nullptr, nullptr, nullptr));
    const RECT r = canvas.BoundsOfOthers(rgb24::kGrey);
    EXPECT_EQ(11, r.right);
    EXPECT_EQ(11, r.bottom);
    EXPECT_FALSE(bitmap.DrawInRect(canvas.Dc(), nullptr, 0, nullptr, nullptr, nullptr)) << "a DC of no window";
    // An object that holds no bitmap refuses to draw.
    CKOBitmap empty;
    EXPECT_FALSE(empty.Draw(canvas.Dc(), 0, 0, 0, 0, 0, nullptr, nullptr, nullptr));
}

// Without origins the bitmap is taken as two halves, image left and mask right. Black in the mask
// lets the image through and white keeps the background.
TEST(KOBitmap, MaskedDrawsShowTheImageWhereTheMaskIsBlack)
{
    // 80 x 20: the image (a red square over black) on the left, its mask on the right.
    CKOBitmap bitmap;
    ASSERT_TRUE(LoadBmp(bitmap, Bmp32(80, 20, [](int x, int y) {
                            // Taking x modulo 40 puts the same square, columns 10 to 29 and rows 5
                            // to 14, into both halves.
                            const bool inSquare = (x % 40) >= 10 && (x % 40) < 30 && y >= 5 && y < 15;
                            return x < 40 ? (inSquare ? rgb24::kRed : rgb24::kBlack)
                                          : (inSquare ? rgb24::kBlack : rgb24::kWhite);
                        })));
    struct Case {
        const char* what;
        int mode, width, height;
        DWORD inside, outside;
    };
    const Case cases[] = {
        {"plain", CKOBitmap::Masked, 0, 0, rgb24::kRed, rgb24::kGrey},
        {"stretched twice as wide", CKOBitmap::Masked | CKOBitmap::Stretch, 80, 20, rgb24::kRed, rgb24::kGrey},
    };
    for (const Case& c : cases) {
        PixelCanvas canvas(100, 30, rgb24::kGrey);
        bitmap.Draw(canvas.Dc(), 0, 0, c.width, c.height, c.mode, nullptr, nullptr, nullptr);
        // The image half is 40 wide, so a width of 80 gives a scale of 2 and the probe moves from
        // column 20 to 40, still inside the square. The last probe lies just right of the drawn
        // image, where the mask half would appear if the whole bitmap were drawn.
        const int scale = c.width ? c.width / 40 : 1;
        EXPECT_EQ(c.inside, canvas.Pixel(20 * scale, 10)) << c.what;
        EXPECT_EQ(c.outside, canvas.Pixel(2, 2)) << c.what;
        EXPECT_EQ(rgb24::kGrey, canvas.Pixel(40 * scale + 5, 10)) << c.what << ": the mask is never shown";
    }
    // Image and mask named by their origins: image at (0, 0), mask at (40, 0), 40 x 20.
    PixelCanvas canvas(60, 30, rgb24::kGrey);
    const POINT src = {0, 0}, mask = {40, 0};
    const SIZE size = {40, 20};
    bitmap.DrawAt(canvas.Dc(), 5, 5, CKOBitmap::Masked, &src, &mask, &size);
    // Drawn at (5, 5), the square covers columns 15 to 34 and rows 10 to 19. The point (7, 7) is
    // image pixel (2, 2), where the mask is white.
    EXPECT_EQ(rgb24::kRed, canvas.Pixel(25, 15));
    EXPECT_EQ(rgb24::kGrey, canvas.Pixel(7, 7));
}

// The bitmap is a frame of nine cells: corners drawn once, edges repeated along the sides, and the
// middle filled only on request.
TEST(KOBitmap, FrameOfThreeByThreeCellsTiles)
{
    // 30 x 30: each 10 x 10 cell in a colour of its own, with a black first column, so that a
    // tiled edge shows black every 10 pixels and a stretched one would not.
    const DWORD cells[9] = {rgb24::kRed, rgb24::kGreen, rgb24::kBlue, 0xFFFF00,   0xFF00FF,
                            0x00FFFF,    rgb24::kWhite, rgb24::kBlue, rgb24::kRed};
    CKOBitmap bitmap;
    ASSERT_TRUE(LoadBmp(
        bitmap, Bmp32(30, 30, [&](int x, int y) { return x % 10 == 0 ? rgb24::kBlack : cells[y / 10 * 3 + x / 10]; })));
    for (BOOL centre : {FALSE, TRUE}) {
        PixelCanvas canvas(120, 70, rgb24::kGrey);
        // Here the right and bottom edges are outside, unlike in DrawInRect: (110, 60) must stay
        // grey. Taking off the corners leaves the top edge columns 20 to 99 and the sides rows 20
        // to 49.
        const RECT target = {10, 10, 110, 60};
        EXPECT_TRUE(bitmap.DrawFrame(canvas.Dc(), &target, 0, centre));
        struct Probe {
            int x, y;
            DWORD colour;
        };
        // Edge tiles start at column 20, so their black columns fall on 20, 30 and so on to 90.
        // The point (55, 35) lies in the middle and shows cell 4 or the untouched grey, depending
        // on the flag.
        const Probe probes[] = {
            {15, 15, cells[0]},
            {105, 15, cells[2]},
            {15, 55, cells[6]},
            {105, 55, cells[8]},  // corners
            {25, 15, cells[1]},
            {95, 15, cells[1]},
            {30, 15, rgb24::kBlack},
            {90, 15, rgb24::kBlack},  // top edge tiled
            {25, 55, cells[7]},
            {40, 55, rgb24::kBlack},  // bottom edge
            {15, 25, cells[3]},
            {15, 45, cells[3]},
            {105, 35, cells[5]},  // side edges over 30
            {55, 35, centre ? cells[4] : rgb24::kGrey},
            {9, 9, rgb24::kGrey},
            {110, 60, rgb24::kGrey},  // centre, outside
        };
        for (const Probe& p : probes)
            EXPECT_EQ(p.colour, canvas.Pixel(p.x, p.y)) << "centre " << centre << " at " << p.x << "," << p.y;
    }
}

TEST(KOBitmap, ResourcesOfTheModule)
{
    // A missing resource DLL ends the test here, before its null handle is passed on.
    ASSERT_TRUE(TestModule());
    CKOBitmap plain(TestModule(), MAKEINTRESOURCEA(1));
    SIZE size = {0, 0};
    ASSERT_TRUE(plain.GetSize(&size));
    EXPECT_EQ(4, size.cx);
    CKOBitmap withPalette;
    // The same resource through the loader that is asked for a palette; a colour count of 0 shows
    // that the image has no table.
    ASSERT_TRUE(withPalette.LoadBitmap(TestModule(), MAKEINTRESOURCEA(1), TRUE));
    EXPECT_EQ(0, withPalette.GetColourCount());
    PixelCanvas canvas(4, 2, rgb24::kGrey);
    withPalette.DrawAt(canvas.Dc(), 0, 0, 0, nullptr, nullptr, nullptr);
    // Read row by row, so the list holds the four pixels of the top row and then those of the
    // bottom row.
    EXPECT_EQ((std::vector<DWORD>{rgb24::kRed, rgb24::kGreen, rgb24::kBlue, rgb24::kWhite, rgb24::kBlack, rgb24::kBlack,
                                  rgb24::kWhite, rgb24::kWhite}),
              (std::vector<DWORD>{canvas.Pixel(0, 0), canvas.Pixel(1, 0), canvas.Pixel(2, 0), canvas.Pixel(3, 0),
                                  canvas.Pixel(0, 1), canvas.Pixel(1, 1), canvas.Pixel(2, 1), canvas.Pixel(3, 1)}));
    // An unknown id fails whether or not a palette is asked for.
    EXPECT_FALSE(withPalette.LoadBitmap(TestModule(), MAKEINTRESOURCEA(99), TRUE));
    EXPECT_FALSE(withPalette.LoadBitmap(TestModule(), MAKEINTRESOURCEA(99), FALSE));
}

// The kind selects the resource type and decoder, and the id is looked up only within that type:
// id 3 loads as kind 2 but not as kind 1. Failures must give NULL, for which the expected sizes
// are 0.
TEST(KOBitmap, ImageResourcesByKind)
{
    struct Case {
        int kind;
        UINT id;
        int width, height;  // 0: NULL expected
    };
    const Case cases[] = {
        {0, 1, 4, 2},  {1, 2, 16, 8}, {2, 3, 16, 8}, {3, 4, 3, 2}, {4, 1, 0, 0},  // no such kind
        {1, 3, 0, 0},                                                             // a JPEG resource of the other type
        {3, 99, 0, 0},
    };
    for (const Case& c : cases) {
        HBITMAP bitmap = LoadImageResource(TestModule(), c.id, c.kind);
        int w = 0, h = 0;
        const std::vector<uint32_t> pixels = bmptest::ReadPixels(bitmap, &w, &h);
        EXPECT_EQ(c.width, w) << "kind " << c.kind;
        EXPECT_EQ(c.height, h) << "kind " << c.kind;
        if ((c.kind == 1 || c.kind == 2) && c.width) {
            // Reddish on the left, bluish on the right, as the JPEG was made.
            ASSERT_EQ(16u * 8, pixels.size());
            // Probes row 2 near the left and right edges, away from where the colours meet. Lossy
            // coding shifts the values, so only a lower bound is asked of the strong channel.
            EXPECT_GT((pixels[2 * 16 + 2] >> 16) & 0xFF, 150u);
            EXPECT_GT(pixels[2 * 16 + 13] & 0xFF, 150u);
        }
        if (bitmap)
            ::DeleteObject(bitmap);
    }
    // An unknown kind gives NULL even without a module.
    EXPECT_EQ(nullptr, LoadImageResource(nullptr, 2u, 4));
    // Resource 4 exists only under the GIF type, so asking for it as a JPG finds nothing, while
    // the next call loads it. The caller deletes the bitmap it gets.
    EXPECT_EQ(nullptr, LoadPictureResource(TestModule(), MAKEINTRESOURCEA(4), "JPG"));
    HBITMAP gif = LoadPictureResource(TestModule(), MAKEINTRESOURCEA(4), "GIF");
    EXPECT_TRUE(gif);
    if (gif)
        ::DeleteObject(gif);
}
