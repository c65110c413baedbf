// CKODrawHelper's copies, keyed draws and blends on 32-bit DIB sections read back by pixel;
// the DIB makers' headers, tables and rows; XorBytes.
#include "KODrawHelper.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "BitmapUtil.h"
#include "TestColours.h"

namespace {

// A top-down 32-bit section in a memory DC; pixels as the DIB stores them (0x00RRGGBB).
class Surface {
public:
    // Members initialise in declaration order, so bits is null until CreateTopDownDIBSection
    // writes the address of the pixel memory into it. The fill writes straight to that memory,
    // before any GDI drawing.
    Surface(int w, int h, DWORD fill = 0) : width(w)
    {
        bitmap.Attach(CreateTopDownDIBSection(w, h, 32, reinterpret_cast<void**>(&bits)));
        dc.Attach(::CreateCompatibleDC(nullptr));
        // The bitmap the DC came with is kept, as both the destructor and Bitmap() select it to
        // free the section.
        old = ::SelectObject(dc, bitmap);
        std::fill_n(bits, w * h, fill);
    }
    // The section is deselected before it is released, since GDI does not delete a bitmap that is
    // still selected into a DC. Detach leaves the CDC member empty, so the handle is deleted once.
    ~Surface()
    {
        ::SelectObject(dc, old);
        ::DeleteDC(dc.Detach());
    }
    CDC* Dc() { return &dc; }
    HDC Hdc() { return dc.GetSafeHdc(); }
    // GDI may batch drawing calls, so the flush makes them reach the memory before it is read.
    // Top-down order and unpadded 32-bit rows make the index plain: in a surface 4 wide, (1, 1) is
    // bits[5]. The reference also lets a test write the pixel.
    DWORD& At(int x, int y)
    {
        ::GdiFlush();
        return bits[y * width + x];
    }
    // Copies the first n pixels of row y; n must not exceed the width, or the copy runs into the
    // next row.
    std::vector<DWORD> Row(int y, int n)
    {
        ::GdiFlush();
        return std::vector<DWORD>(bits + y * width, bits + y * width + n);
    }
    // The bitmap, deselected for the bitmap forms; Select puts it back.
    CBitmap* Bitmap()
    {
        ::SelectObject(dc, old);
        return &bitmap;
    }
    void Select() { ::SelectObject(dc, bitmap); }

private:
    int width;
    CDC dc;
    CBitmap bitmap;
    HGDIOBJ old = nullptr;
    // Points into the section's own memory, so it is valid only as long as bitmap holds the
    // section.
    DWORD* bits = nullptr;
};

}  // namespace

TEST(KODrawHelper, CopiesAndStretches)
{
    Surface src(4, 2);
    for (int x = 0; x < 4; ++x) {
        src.At(x, 0) = x < 2 ? rgb24::kRed : rgb24::kBlue;
        // No expected row holds green, so a copy that takes the wrong row shows. The stretch of
        // the whole bitmap squeezes two rows into one and must drop this one: mixing it in would
        // spoil the plain red and blue.
        src.At(x, 1) = rgb24::kGreen;
    }
    // The right edge is exclusive, so this covers columns 1 and 2. With the source point (2, 0)
    // they receive source columns 2 and 3, both blue.
    const RECT two = {1, 0, 3, 1};
    const POINT at = {2, 0};
    struct Case {
        const char* what;
        int form;
        std::vector<DWORD> row0;
    };
    // Zeros are pixels the call must leave alone. In the stretches the 4 source columns become 8,
    // two pixels each, while the 2 columns of the blue half become four pixels each.
    const Case cases[] = {
        {"BltDC from (0, 0)", 0, {0, rgb24::kRed, rgb24::kRed, 0, 0, 0, 0, 0}},
        {"BltDC from a point", 1, {0, rgb24::kBlue, rgb24::kBlue, 0, 0, 0, 0, 0}},
        {"BltBitmap from a point", 2, {0, rgb24::kBlue, rgb24::kBlue, 0, 0, 0, 0, 0}},
        {"StretchBitmap, whole bitmap into 8 x 1",
         3,
         {rgb24::kRed, rgb24::kRed, rgb24::kRed, rgb24::kRed, rgb24::kBlue, rgb24::kBlue, rgb24::kBlue, rgb24::kBlue}},
        {"StretchDC of the blue half into 8 x 1",
         4,
         {rgb24::kBlue, rgb24::kBlue, rgb24::kBlue, rgb24::kBlue, rgb24::kBlue, rgb24::kBlue, rgb24::kBlue,
          rgb24::kBlue}},
    };
    for (const Case& c : cases) {
        // A fresh black destination for each case keeps one draw's pixels from passing for
        // another's.
        Surface dst(8, 1);
        const RECT eight = {0, 0, 8, 1};
        const RECT blueHalf = {2, 0, 4, 1};
        BOOL ok = FALSE;
        switch (c.form) {
        case 0: ok = CKODrawHelper::BltDC(dst.Dc(), &two, src.Dc(), SRCCOPY); break;
        case 1: ok = CKODrawHelper::BltDC(dst.Dc(), &two, src.Dc(), &at, SRCCOPY); break;
        case 2: ok = CKODrawHelper::BltBitmap(dst.Dc(), &two, src.Bitmap(), &at, SRCCOPY); break;
        case 3: ok = CKODrawHelper::StretchBitmap(dst.Dc(), &eight, src.Bitmap(), SRCCOPY); break;
        case 4: ok = CKODrawHelper::StretchDC(dst.Dc(), &eight, src.Dc(), &blueHalf, SRCCOPY); break;
        }
        // Forms 2 and 3 leave the source bitmap deselected, and a later case drawing from src.Dc()
        // would find the wrong bitmap there. After the other forms this selects what is already
        // selected and changes nothing.
        src.Select();
        EXPECT_TRUE(ok) << c.what;
        EXPECT_EQ(c.row0, dst.Row(0, 8)) << c.what;
    }
    // Starts green so that black pixels prove the call drew. BLACKNESS takes nothing from a
    // source, which is why a null source DC is acceptable here.
    Surface dst(2, 1, rgb24::kGreen);
    const RECT all = {0, 0, 2, 1};
    EXPECT_TRUE(CKODrawHelper::BltDC(dst.Dc(), &all, nullptr, BLACKNESS)) << "no source DC";
    EXPECT_EQ((std::vector<DWORD>{0, 0}), dst.Row(0, 2));
}

TEST(KODrawHelper, KeyedDrawsLeaveTheKeyColourOut)
{
    // A sprite on magenta: magenta, red, magenta, blue.
    Surface sprite(4, 1);
    const DWORD pixels[4] = {rgb24::kMagenta, rgb24::kRed, rgb24::kMagenta, rgb24::kBlue};
    for (int x = 0; x < 4; ++x) sprite.At(x, 0) = pixels[x];
    // A COLORREF has red in its low byte and the DIB pixel has blue there; for magenta both orders
    // give 0xFF00FF.
    const COLORREF magenta = RGB(255, 0, 255);
    // The sprite's pixel here is magenta, so the forms that read their key from a point must give
    // the same rows as those given the colour.
    const POINT corner = {0, 0};
    const RECT four = {1, 0, 5, 1}, eight = {0, 0, 8, 1};
    const DWORD g = rgb24::kGreen;
    struct Case {
        const char* what;
        int form;
        std::vector<DWORD> row;
    };
    // At normal size sprite pixels 0 to 3 land on columns 1 to 4: the magenta ones leave green at
    // 1 and 3, red lands on 2 and blue on 4. Stretched, each pixel covers two columns, and the
    // edges must stay free of mixed colours.
    const Case cases[] = {
        {"DrawTransparent", 0, {g, g, rgb24::kRed, g, rgb24::kBlue, g, g, g}},
        {"DrawTransparentKeyAt the corner", 1, {g, g, rgb24::kRed, g, rgb24::kBlue, g, g, g}},
        {"DrawBitmapTransparent", 2, {g, g, rgb24::kRed, g, rgb24::kBlue, g, g, g}},
        {"DrawBitmapTransparentKeyAt", 3, {g, g, rgb24::kRed, g, rgb24::kBlue, g, g, g}},
        {"StretchTransparent to twice the width",
         4,
         {g, g, rgb24::kRed, rgb24::kRed, g, g, rgb24::kBlue, rgb24::kBlue}},
        {"StretchBitmapTransparentKeyAt", 5, {g, g, rgb24::kRed, rgb24::kRed, g, g, rgb24::kBlue, rgb24::kBlue}},
    };
    const RECT whole = {0, 0, 4, 1};
    for (const Case& c : cases) {
        Surface dst(8, 1, rgb24::kGreen);
        switch (c.form) {
        case 0: CKODrawHelper::DrawTransparent(dst.Dc(), &four, sprite.Dc(), &magenta); break;
        case 1: CKODrawHelper::DrawTransparentKeyAt(dst.Dc(), &four, sprite.Dc(), &corner); break;
        case 2: CKODrawHelper::DrawBitmapTransparent(dst.Dc(), &four, sprite.Bitmap(), &magenta); break;
        case 3: CKODrawHelper::DrawBitmapTransparentKeyAt(dst.Dc(), &four, sprite.Bitmap(), &corner); break;
        case 4: CKODrawHelper::StretchTransparent(dst.Dc(), &eight, sprite.Dc(), &whole, &magenta); break;
        case 5: CKODrawHelper::StretchBitmapTransparentKeyAt(dst.Dc(), &eight, sprite.Bitmap(), &corner); break;
        }
        sprite.Select();
        EXPECT_EQ(c.row, dst.Row(0, 8)) << c.what;
    }
}

TEST(KODrawHelper, BlendsWeighTheSourceByThePercent)
{
    struct Case {
        int percent;
        DWORD expected;
    };
    // Destination 0xC8 (200), source 0x64 (100) in every byte.
    const Case cases[] = {{0, 0xC8C8C8}, {100, 0x646464}, {50, 0x969696}, {25, 0xAFAFAF}};
    for (const Case& c : cases) {
        Surface dst(3, 2, 0xC8C8C8), src(3, 2, 0x646464);
        CKODrawHelper::BlendDC(dst.Hdc(), 0, 0, 3, 2, src.Hdc(), 0, 0, c.percent);
        // The last column of the last row shows that the blend covers the whole rectangle. The
        // mask drops the unused top byte, whose value after a blend is not part of the check.
        EXPECT_EQ(c.expected, dst.At(2, 1) & 0xFFFFFF) << c.percent;
    }
    // Weights count in 256ths: 50 * 256 / 100 = 128, and the full weight is 256, not 255.
    EXPECT_EQ(128, BlendWeight(50));
    EXPECT_EQ(256, BlendWeight(100));

    // Keyed on red as the DIB stores it (0x00FF0000): red source pixels are skipped.
    Surface dst(3, 1, 0x000000), src(3, 1, 0xFFFFFF);
    src.At(1, 0) = rgb24::kRed;
    const RECT r = {0, 0, 3, 1};
    // This key is in DIB order, unlike the COLORREF keys of the transparent draws: RGB(255, 0, 0)
    // would be 0x000000FF and match blue. The null source point means the source's origin, so its
    // red column 1 is the one skipped.
    CKODrawHelper::BlendRectKeyed(dst.Hdc(), &r, src.Hdc(), nullptr, 100, 0x00FF0000);
    EXPECT_EQ((std::vector<DWORD>{rgb24::kWhite, 0, rgb24::kWhite}), dst.Row(0, 3));
    // Part of the destination, from a point of the source.
    Surface part(4, 1, 0), from(4, 1, 0);
    from.At(3, 0) = rgb24::kBlue;
    const RECT one = {1, 0, 2, 1};
    const POINT three = {3, 0};
    // Only source column 3 is blue, so blue in column 1 proves that the source point was used;
    // reading from the origin would leave the row black.
    CKODrawHelper::BlendRect(part.Hdc(), &one, from.Hdc(), &three, 100);
    EXPECT_EQ((std::vector<DWORD>{0, rgb24::kBlue, 0, 0}), part.Row(0, 4));
}

TEST(KODrawHelper, DibMakersShapeTheirHeaders)
{
    struct Case {
        const char* what;
        int width, height, bits;
        bool made;
        int stride;
        DWORD compression, clrUsed;
    };
    // (2 bits is a DIB depth the system's GDI does not make sections of.)
    const Case cases[] = {
        {"1 bit, 33 wide", 33, 10, 1, true, 8, BI_RGB, 2}, {"4 bits", 9, 2, 4, true, 8, BI_RGB, 16},
        {"8 bits", 3, 2, 8, true, 4, BI_RGB, 256},         {"16 bits", 3, 2, 16, true, 8, BI_BITFIELDS, 0},
        {"24 bits", 3, 2, 24, true, 12, BI_RGB, 0},        {"32 bits", 3, 2, 32, true, 12, BI_RGB, 0},
        {"12 bits", 10, 10, 12, false, 0, 0, 0},           {"width 0", 0, 10, 8, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        HBITMAP section = CreateBlankDIBSection(c.width, c.height, c.bits, nullptr);
        EXPECT_EQ(c.made, section != nullptr) << c.what;
        if (!section)
            continue;
        DIBSECTION ds;
        // GetObject fills a whole DIBSECTION only for a DIB section; for any other bitmap it
        // returns a smaller size, and the fields read below would be undefined.
        ASSERT_EQ(int(sizeof(ds)), ::GetObject(section, sizeof(ds), &ds)) << c.what;
        EXPECT_EQ(c.stride, ds.dsBm.bmWidthBytes) << c.what;
        EXPECT_EQ(c.compression, ds.dsBmih.biCompression) << c.what;
        EXPECT_EQ(c.clrUsed, ds.dsBmih.biClrUsed) << c.what;
        const auto* bytes = static_cast<const uint8_t*>(ds.dsBm.bmBits);
        // Counts by stride, not width, so the padding at the end of each row is checked as well.
        EXPECT_TRUE(std::all_of(bytes, bytes + c.stride * c.height, [](uint8_t b) { return b == 0; })) << c.what;
        if (c.bits == 8) {
            // The colour table can be read only through a DC that has the section selected.
            HDC dc = ::CreateCompatibleDC(nullptr);
            HGDIOBJ old = ::SelectObject(dc, section);
            RGBQUAD table[256];
            EXPECT_EQ(256u, ::GetDIBColorTable(dc, 0, 256, table));
            EXPECT_TRUE(
                std::all_of(table, table + 256, [](RGBQUAD q) { return !q.rgbRed && !q.rgbGreen && !q.rgbBlue; }));
            ::SelectObject(dc, old);
            ::DeleteDC(dc);
        }
        // Plain BI_RGB at 16 bits means 5-5-5, so the 5-6-5 layout needs these explicit masks for
        // red, green and blue.
        if (c.bits == 16) {
            EXPECT_EQ(0xF800u, ds.dsBitfields[0]);
            EXPECT_EQ(0x07E0u, ds.dsBitfields[1]);
            EXPECT_EQ(0x001Fu, ds.dsBitfields[2]);
        }
        ::DeleteObject(section);
    }
    // CreateDib32: bottom-up, on the given DC, with its header handed back.
    HDC screen = ::GetDC(nullptr);
    BITMAPINFO info;
    // The junk fill makes a header field that CreateDib32 leaves unset fail the checks below, the
    // zero biSizeImage included.
    std::memset(&info, 0xAB, sizeof(info));
    void* bits = nullptr;
    HBITMAP dib = CKODrawHelper::CreateDib32(screen, 5, 3, &info, &bits);
    ::ReleaseDC(nullptr, screen);
    ASSERT_TRUE(dib);
    EXPECT_TRUE(bits);
    EXPECT_EQ(40u, info.bmiHeader.biSize);
    // A positive height marks a bottom-up bitmap; a top-down one would report -3.
    EXPECT_EQ(3, info.bmiHeader.biHeight);
    EXPECT_EQ(32, info.bmiHeader.biBitCount);
    EXPECT_EQ(DWORD(BI_RGB), info.bmiHeader.biCompression);
    EXPECT_EQ(0u, info.bmiHeader.biSizeImage);
    ::DeleteObject(dib);
}

TEST(KODrawHelper, QueriesOfBitmaps)
{
    Surface s(3, 2, rgb24::kGreen);
    s.At(2, 1) = rgb24::kRed;
    // A bitmap can be selected into only one DC at a time, so it is taken out of the surface's DC
    // before the queries.
    CBitmap* bitmap = s.Bitmap();
    SIZE size;
    EXPECT_EQ(&size, CKODrawHelper::GetBitmapSize(&size, bitmap));
    EXPECT_EQ(3, size.cx);
    EXPECT_EQ(2, size.cy);
    const POINT pt = {2, 1};
    EXPECT_EQ(RGB(255, 0, 0), CKODrawHelper::GetBitmapPixel(bitmap, &pt));
    CBitmap none;
    // size still holds 3 x 2 from the first query, so a zero shows that the call wrote it for a
    // bitmap without a handle.
    CKODrawHelper::GetBitmapSize(&size, &none);
    EXPECT_EQ(0, size.cx);
    const BITMAP record = {0, 7, 9, 0, 1, 1, nullptr};
    CKODrawHelper::GetBitmapSizeOf(&size, &record);
    EXPECT_EQ(7, size.cx);
    EXPECT_EQ(9, size.cy);
    s.Select();
}

TEST(KODrawHelper, XorBytesTwiceRestores)
{
    uint8_t data[] = {0x00, 0x5A, 0xFF, 0x10};
    const std::vector<uint8_t> before(data, data + 4);
    XorBytes(data, 4, 0x5A);
    EXPECT_EQ((std::vector<uint8_t>{0x5A, 0x00, 0xA5, 0x4A}), std::vector<uint8_t>(data, data + 4));
    XorBytes(data, 4, 0x5A);
    EXPECT_EQ(before, std::vector<uint8_t>(data, data + 4));
    char text[] = "abc";
    // Length 0 stands for the string's own length, 3 here. 0x20 is the bit that separates ASCII
    // cases: 'a' 0x61 becomes 'A' 0x41. The terminator must stay untouched for the comparison to
    // hold.
    XorBytes(reinterpret_cast<uint8_t*>(text), 0, 0x20);  // the text's length
    EXPECT_STREQ("ABC", text);
    // There is nothing to compare here: the call passes by returning without touching the null
    // pointer.
    XorBytes(nullptr, 4, 1);
}
