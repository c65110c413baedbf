// CKOMemBitmap's storage, colour keys and pixel access, and its bridges to GDI, with pixels
// read back from memory DCs. The GDI cases also run on a 24-bit display (see the CTest list).
#include "KOMemBitmap.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Checks a 16-bit RGB565 surface by writing known pixels straight into its memory and comparing
// what its own calls and GDI give back. Row adds y strides to the byte pointer before the cast,
// because the stride counts bytes. Pattern fills a surface with position-dependent colours through
// Row. The first cases look at the surface alone; the GDI cases draw into a Target and read single
// pixels with At, or borrow the surface's own DC.
WORD* Row(CKOMemBitmap& bmp, int y) { return reinterpret_cast<WORD*>(bmp.GetBits() + y * bmp.GetStride()); }

// A memory DC over a 16-bit RGB565 DIB section whose pixels the test reads directly.
struct Target {
    HDC dc = nullptr;
    HBITMAP section = nullptr;
    HGDIOBJ old = nullptr;
    WORD* bits = nullptr;
    int width, height;
    Target(int w, int h, WORD fill) : width(w), height(h)
    {
        struct {
            BITMAPINFOHEADER h;
            DWORD masks[3];
        } bi{};
        // The negative height makes the section top-down, so row 0 comes first in memory and At
        // can index with y directly. BI_BITFIELDS makes GDI read the three masks after the header.
        bi.h = {sizeof(BITMAPINFOHEADER), w, -h, 1, 16, BI_BITFIELDS, 0, 0, 0, 3, 0};
        bi.masks[0] = 0xF800;
        bi.masks[1] = 0x07E0;
        bi.masks[2] = 0x001F;
        HDC screen = ::GetDC(nullptr);
        dc = ::CreateCompatibleDC(screen);
        ::ReleaseDC(nullptr, screen);
        void* p = nullptr;
        section = ::CreateDIBSection(dc, reinterpret_cast<BITMAPINFO*>(&bi), DIB_RGB_COLORS, &p, nullptr, 0);
        bits = static_cast<WORD*>(p);
        // The DC's first bitmap is kept because the destructor must select it back: GDI will not
        // delete a bitmap that is still selected into a DC.
        old = ::SelectObject(dc, section);
        for (int i = 0; i < Stride() * h; ++i) bits[i] = fill;
    }
    ~Target()
    {
        ::SelectObject(dc, old);
        ::DeleteObject(section);
        ::DeleteDC(dc);
    }
    // Pixels, not bytes, from one row to the next, with rows padded to four bytes: a width of 5
    // takes 10 bytes, rounds up to 12 and gives 6.
    int Stride() const { return ((w2() + 3) & ~3) / 2; }
    int w2() const { return width * 2; }
    // GDI may still hold batched drawing calls, so they are flushed before the section's memory is
    // read directly.
    WORD At(int x, int y)
    {
        ::GdiFlush();
        return bits[y * Stride() + x];
    }
};

// A w x h surface whose pixel (x, y) is a distinct, exactly representable colour.
void Pattern(CKOMemBitmap& bmp, int w, int h)
{
    ASSERT_TRUE(bmp.Create(w, h));
    // Red follows the column, blue the row and green both: pixel (2, 1) gets red 6, green 7 and
    // blue 2, which is 0x30E2. Red wraps past 31 in the cast to WORD, yet columns below 32 stay
    // distinct.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) Row(bmp, y)[x] = WORD(((x * 3) << 11) | ((y * 5 + x) << 5) | (y + 1));
}

}  // namespace

TEST(MemBitmapSurface, NewSurfaceIsEmpty)
{
    CKOMemBitmap bmp;
    EXPECT_EQ(bmp.GetWidth(), 0);
    EXPECT_EQ(bmp.GetBits(), nullptr);
    EXPECT_EQ(bmp.GetKeyMode(), 0);
    EXPECT_FALSE(bmp.GetColorKey(nullptr));
    EXPECT_EQ(bmp.GetPixel(0, 0), 0u);
    CKOMemBitmap src;
    Pattern(src, 2, 2);
    EXPECT_FALSE(bmp.Blt(&src, nullptr, 0, 0));
}

TEST(MemBitmapSurface, CreateLaysOutTopDownRowsOfFourByteMultiples)
{
    const struct {
        int w, h;
        DWORD stride;
    } cases[] = {{5, 3, 12}, {4, 3, 8}, {1, 1, 4}, {800, 600, 1600}};
    for (const auto& c : cases) {
        CKOMemBitmap bmp;
        ASSERT_TRUE(bmp.Create(c.w, c.h));
        EXPECT_EQ(bmp.GetStride(), c.stride);
        const BITMAPINFOHEADER& h = bmp.GetHeader()->bmiHeader;
        EXPECT_EQ(h.biSize, 40u);
        EXPECT_EQ(h.biWidth, c.w);
        EXPECT_EQ(h.biHeight, -c.h);
        EXPECT_EQ(h.biBitCount, 16);
        EXPECT_EQ(h.biCompression, DWORD(BI_BITFIELDS));
        EXPECT_EQ(h.biSizeImage, c.stride * c.h);
        EXPECT_EQ(h.biClrUsed, 3u);
        const DWORD* masks = reinterpret_cast<const DWORD*>(&h + 1);
        EXPECT_EQ(masks[0], 0xF800u);
        EXPECT_EQ(masks[1], 0x07E0u);
        EXPECT_EQ(masks[2], 0x001Fu);
    }
    CKOMemBitmap bad;
    EXPECT_FALSE(bad.Create(0, 5));
    EXPECT_FALSE(bad.Create(5, -1));
    // At two bytes per pixel this needs 7,200,000,000 bytes, more than a 32-bit size can hold, so
    // it must be refused rather than wrapped to a smaller allocation.
    EXPECT_FALSE(bad.Create(60000, 60000));
    EXPECT_EQ(bad.GetBits(), nullptr);
}

TEST(MemBitmapSurface, ColourConversion)
{
    // COLORREF keeps blue above green and red. In 0x808000 blue and green are both 0x80, cut to 16
    // of 31 and 32 of 63, which pack to 0x0410. On the way back the top bits are repeated below,
    // giving 0x84 and 0x82.
    const struct {
        COLORREF rgb;
        WORD p;
        COLORREF back;
    } cases[] = {{0xFFFFFF, 0xFFFF, 0xFFFFFF}, {0x808000, 0x0410, 0x848200}, {0x0000FF, 0xF800, 0x0000FF}, {0, 0, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(CKOMemBitmap::RGBTo565(c.rgb), c.p);
        EXPECT_EQ(CKOMemBitmap::RGB565ToRGB(c.p), c.back);
    }
    for (unsigned p = 0; p < 0x10000; ++p) ASSERT_EQ(CKOMemBitmap::RGBTo565(CKOMemBitmap::RGB565ToRGB(WORD(p))), p);
}

TEST(MemBitmapSurface, ColourKeyModes)
{
    CKOMemBitmap bmp;
    Pattern(bmp, 4, 3);
    COLORREF key = 0;
    bmp.SetColorKey(RGB(1, 2, 3));
    ASSERT_TRUE(bmp.GetColorKey(&key));
    EXPECT_EQ(key, RGB(1, 2, 3));
    bmp.SetColorKeyFromPixel(9, 0);  // outside: the previous key stays
    EXPECT_TRUE(bmp.GetColorKey(&key));
    EXPECT_EQ(key, RGB(1, 2, 3));
    bmp.SetColorKeyFromPixel(2, 1);
    bmp.GetColorKey(&key);
    EXPECT_EQ(key, bmp.GetPixel(2, 1));
    bmp.SetColorKeyFromFirstPixel();
    // The key is looked up when asked for, not copied when set, so rewriting pixel (0, 0) changes
    // it.
    Row(bmp, 0)[0] = 0x1234;
    bmp.GetColorKey(&key);
    EXPECT_EQ(key, CKOMemBitmap::RGB565ToRGB(0x1234));
    // A key pixel changed after the key was set: the next keyed blit follows it.
    CKOMemBitmap dst;
    ASSERT_TRUE(dst.Create(4, 3));
    dst.FillRect(0, 0, 4, 3, 0);
    // An ordinary pixel takes the key colour too and must be left out; dst was cleared to 0, so a
    // 0 there means nothing was copied.
    Row(bmp, 2)[3] = 0x1234;
    dst.BltKeyed(&bmp, nullptr, 0, 0);
    EXPECT_EQ(dst.GetPixel565(3, 2), 0);
    EXPECT_EQ(dst.GetPixel565(1, 0), bmp.GetPixel565(1, 0));
    // Destroy clears the key.
    bmp.Destroy();
    EXPECT_FALSE(bmp.GetColorKey(nullptr));
}

TEST(MemBitmapSurface, ClipRectIsClampedToTheSurface)
{
    CKOMemBitmap bmp;
    ASSERT_TRUE(bmp.Create(10, 8));
    // A rectangle that is empty or wholly outside comes back as zeros, not as inverted edges. The
    // cases share one surface, so the second also shows that a new clip replaces the last.
    const struct {
        RECT in, out;
    } cases[] = {{{-5, -5, 4, 3}, {0, 0, 4, 3}},
                 {{2, 3, 50, 50}, {2, 3, 10, 8}},
                 {{5, 5, 5, 9}, {0, 0, 0, 0}},
                 {{20, 0, 30, 5}, {0, 0, 0, 0}}};
    for (const auto& c : cases) {
        bmp.SetClipRect(&c.in);
        const RECT r = bmp.GetClipRect();
        EXPECT_TRUE(EqualRect(&r, &c.out)) << r.left << "," << r.top << "," << r.right << "," << r.bottom;
    }
}

TEST(MemBitmapGdi, DrawCopiesTheClippedRectangle)
{
    CKOMemBitmap bmp;
    Pattern(bmp, 20, 6);
    Target t(16, 8, 0x0001);
    ASSERT_TRUE(bmp.Draw(t.dc, nullptr, -10, 1));  // the 10 leftmost columns are cut
    EXPECT_EQ(t.At(0, 1), bmp.GetPixel565(10, 0));
    EXPECT_EQ(t.At(9, 6), bmp.GetPixel565(19, 5));
    EXPECT_EQ(t.At(10, 1), 0x0001);
    EXPECT_EQ(t.At(0, 0), 0x0001);

    const RECT part = {2, 1, 5, 3};
    ASSERT_TRUE(bmp.Draw(t.dc, &part, 12, 5));
    EXPECT_EQ(t.At(12, 5), bmp.GetPixel565(2, 1));
    EXPECT_EQ(t.At(14, 6), bmp.GetPixel565(4, 2));
    EXPECT_EQ(t.At(15, 5), 0x0001);

    EXPECT_TRUE(bmp.Draw(t.dc, nullptr, -100, 0));  // nothing left: still TRUE
    CKOMemBitmap empty;
    EXPECT_FALSE(empty.Draw(t.dc, nullptr, 0, 0));
}

TEST(MemBitmapGdi, DrawTransparentLeavesKeyPixelsOut)
{
    for (int mode : {1, 2}) {
        CKOMemBitmap bmp;
        Pattern(bmp, 6, 4);
        const WORD key = 0xF81F;
        Row(bmp, 0)[0] = key;
        Row(bmp, 2)[3] = key;
        Row(bmp, 1)[5] = key;
        if (mode == 1)
            bmp.SetColorKey(RGB(255, 0, 255));
        else
            bmp.SetColorKeyFromFirstPixel();
        Target t(8, 6, 0x07E0);
        // Column 0 is cut off, so in mode 2 the key comes from a pixel outside the part being
        // drawn. Source x lands on x + 1 and source y on y + 1.
        const RECT part = {1, 0, 6, 4};
        ASSERT_TRUE(bmp.DrawTransparent(t.dc, &part, 2, 1));
        for (int y = 0; y < 4; ++y)
            for (int x = 1; x < 6; ++x) {
                const WORD s = bmp.GetPixel565(x, y);
                EXPECT_EQ(t.At(x + 1, y + 1), s == key ? 0x07E0 : s) << "mode " << mode << " at " << x << "," << y;
            }
        EXPECT_EQ(t.At(2, 0), 0x07E0);
        EXPECT_EQ(t.At(1, 1), 0x07E0);
    }
}

// Through a screen-compatible bitmap. Wine keeps 16-bit screen bitmaps as RGB555, so the
// pattern uses even greens, which both formats carry exactly.
TEST(MemBitmapGdi, BitmapRoundTrip)
{
    CKOMemBitmap bmp, copy;
    Pattern(bmp, 7, 5);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x) Row(bmp, y)[x] &= 0xFFDF;
    HBITMAP h = bmp.CreateBitmap();
    ASSERT_NE(h, nullptr);
    ASSERT_TRUE(copy.CreateFromBitmap(h));
    ::DeleteObject(h);
    ASSERT_EQ(copy.GetWidth(), 7);
    ASSERT_EQ(copy.GetHeight(), 5);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x) ASSERT_EQ(copy.GetPixel565(x, y), bmp.GetPixel565(x, y)) << x << "," << y;
    EXPECT_FALSE(copy.CreateFromBitmap(nullptr));
    CKOMemBitmap empty;
    EXPECT_EQ(empty.CreateBitmap(), nullptr);
}

TEST(MemBitmapGdi, StretchDrawDoublesPixels)
{
    CKOMemBitmap bmp;
    Pattern(bmp, 3, 2);
    Target t(6, 4, 0);
    const RECT src = {0, 0, 3, 2}, dst = {0, 0, 6, 4};
    // Each source pixel must fill a 2 x 2 block with its exact colour, with no blending: target
    // (5, 3) reads source (2, 1).
    ASSERT_TRUE(bmp.StretchDraw(t.dc, &src, &dst));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) EXPECT_EQ(t.At(x, y), bmp.GetPixel565(x / 2, y / 2)) << x << "," << y;
    EXPECT_FALSE(bmp.StretchDraw(t.dc, nullptr, &dst));
}

TEST(MemBitmapGdi, LentDCReachesThePixelsOnRelease)
{
    CKOMemBitmap bmp;
    Pattern(bmp, 8, 8);
    HDC dc = bmp.GetDC();
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(bmp.GetDC(), nullptr);  // strictly paired
    HBRUSH white = ::CreateSolidBrush(RGB(255, 255, 255));
    const RECT r = {0, 0, 4, 4};
    ::FillRect(dc, &r, white);
    ::DeleteObject(white);
    EXPECT_NE(bmp.GetPixel565(1, 1), 0xFFFF);  // not before the release
    // A foreign handle is refused and must not end the loan, since the real release below still
    // has to succeed.
    EXPECT_FALSE(bmp.ReleaseDC(reinterpret_cast<HDC>(0x1234)));
    ASSERT_TRUE(bmp.ReleaseDC(dc));
    EXPECT_EQ(bmp.GetPixel565(1, 1), 0xFFFF);
    EXPECT_EQ(bmp.GetPixel565(5, 5), WORD(((15) << 11) | ((30) << 5) | 6));
    EXPECT_FALSE(bmp.ReleaseDC(nullptr));
}

TEST(MemBitmapGdi, DestroyReleasesALentDC)
{
    CKOMemBitmap bmp;
    Pattern(bmp, 4, 4);
    HDC dc = bmp.GetDC();
    ASSERT_NE(dc, nullptr);
    bmp.Destroy();
    // GetObjectType gives 0 for a handle that is no longer valid, so the lent DC went with the
    // surface.
    EXPECT_EQ(::GetObjectType(dc), 0u);
    Pattern(bmp, 4, 4);
    HDC again = bmp.GetDC();
    EXPECT_NE(again, nullptr);
    EXPECT_TRUE(bmp.ReleaseDC(again));
}
