// CKOMemBitmap::RotateBlt and ShearRotateBlt against the turned blits, and GetRotatedPoint.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "KOMemBitmap.h"
#include "KOMemBitmapRotate.h"

namespace {

// A 5 x 3 source whose every pixel differs.
void MakeSource(CKOMemBitmap& src)
{
    // A fatal assertion here leaves only this helper, and the calling test runs on.
    ASSERT_TRUE(src.Create(5, 3));
    // Blue, y * 9, names the row and green, x + y, then names the column, so a misplaced pixel
    // cannot pass for another. Red can outgrow its 5 bits, as 35 does at the last pixel, and the
    // cast to WORD drops the excess.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) src.FillRect(x, y, 1, 1, WORD((x * 7 + y * 3 + 1) << 11 | (x + y) << 5 | y * 9));
}

std::vector<WORD> PixelsOf(const CKOMemBitmap& s)
{
    std::vector<WORD> out;
    for (int y = 0; y < s.GetHeight(); ++y)
        for (int x = 0; x < s.GetWidth(); ++x) out.push_back(s.GetPixel565(x, y));
    return out;
}

}  // namespace

TEST(RotateBlt, QuarterTurnsAndNoTurnEqualTheBlits)
{
    CKOMemBitmap src;
    MakeSource(src);
    // Leaves out the first column, so a source offset that is ignored or applied on the wrong axis
    // shows.
    const RECT part = {1, 0, 5, 3};
    struct Case {
        const char* what;
        double angle;
        int blit;  // 0 Blt, 1 left, 2 180, 3 right
    };
    // Angles turn counterclockwise: 90 matches the left turn. -270 and 450 come to the same turn
    // once whole circles are taken off.
    const Case cases[] = {{"0", 0, 0},     {"360", 360, 0}, {"90", 90, 1},   {"-270", -270, 1},
                          {"180", 180, 2}, {"270", 270, 3}, {"-90", -90, 3}, {"450", 450, 1}};
    for (const Case& c : cases) {
        // A null rectangle means the whole source. The cast gives both list entries one type,
        // without which the list could not be deduced.
        for (const RECT* rect : {static_cast<const RECT*>(nullptr), &part}) {
            CKOMemBitmap rotated, expected;
            ASSERT_TRUE(rotated.Create(9, 9));
            ASSERT_TRUE(expected.Create(9, 9));
            // Both surfaces start with the same fill and are compared whole, so a write outside
            // the turned image fails too. The white background must not show, since a quarter turn
            // covers its box exactly.
            rotated.FillRect(0, 0, 9, 9, 0x1234);
            expected.FillRect(0, 0, 9, 9, 0x1234);
            EXPECT_TRUE(rotated.RotateBlt(c.angle, &src, rect, 2, 1, RGB(255, 255, 255))) << c.what;
            switch (c.blit) {
            case 0: expected.Blt(&src, rect, 2, 1); break;
            case 1: expected.BltRotateLeft(&src, rect, 2, 1); break;
            case 2: expected.BltRotate180(&src, rect, 2, 1); break;
            case 3: expected.BltRotateRight(&src, rect, 2, 1); break;
            }
            EXPECT_EQ(PixelsOf(expected), PixelsOf(rotated)) << c.what << (rect ? " of a part" : "");
        }
    }
}

TEST(RotateBlt, NegativeAnglesEqualTheirTurnFromAFullCircle)
{
    CKOMemBitmap src;
    MakeSource(src);
    CKOMemBitmap a, b;
    ASSERT_TRUE(a.Create(12, 12));
    ASSERT_TRUE(b.Create(12, 12));
    a.FillRect(0, 0, 12, 12, 0);
    b.FillRect(0, 0, 12, 12, 0);
    // Blue as background makes a stray background write at (0, 0) differ from the black fill
    // checked below.
    ASSERT_TRUE(a.RotateBlt(-30, &src, nullptr, 1, 1, RGB(0, 0, 255)));
    ASSERT_TRUE(b.RotateBlt(330, &src, nullptr, 1, 1, RGB(0, 0, 255)));
    EXPECT_EQ(PixelsOf(a), PixelsOf(b));
    EXPECT_EQ(0, a.GetPixel565(0, 0)) << "outside the box: untouched";
}

TEST(RotateBlt, RefusesWhatItCannotDraw)
{
    // The bitmap named empty is never created, so it stands for a missing surface both as source
    // and as target.
    CKOMemBitmap src, dst, empty;
    MakeSource(src);
    ASSERT_TRUE(dst.Create(4, 4));
    EXPECT_FALSE(dst.RotateBlt(30, nullptr, nullptr, 0, 0, 0));
    EXPECT_FALSE(dst.RotateBlt(30, &empty, nullptr, 0, 0, 0));
    EXPECT_FALSE(empty.ShearRotateBlt(30, &src, nullptr, 0, 0, 0));
    // NaN and infinity cannot be reduced to a turn, so they are refused; a large finite angle such
    // as 1e300 can be and is accepted.
    EXPECT_FALSE(dst.RotateBlt(std::numeric_limits<double>::quiet_NaN(), &src, nullptr, 0, 0, 0));
    EXPECT_FALSE(dst.RotateBlt(std::numeric_limits<double>::infinity(), &src, nullptr, 0, 0, 0));
    EXPECT_TRUE(dst.RotateBlt(1e300, &src, nullptr, -100, -100, 0)) << "reduced, drawn wholly outside";
    // The rectangle misses the 5 x 3 source altogether. Having nothing to draw counts as success,
    // unlike a missing bitmap.
    const RECT outside = {10, 10, 20, 20};
    EXPECT_TRUE(dst.RotateBlt(30, &src, &outside, 0, 0, 0)) << "nothing of the source left";
}

TEST(RotateBlt, RotatedPointsOfARectangle)
{
    const RECT r = {10, 20, 50, 40};  // 40 x 20
    struct Case {
        double angle;
        POINT in, out;
    };
    // The point is (5, 7) from the rectangle's corner. At 90 degrees it becomes (7, 40 - 5) = (7,
    // 35), at 270 (20 - 7, 5) = (13, 5). Results count from the turned box's corner, without the
    // 10 and 20 of r.
    const Case cases[] = {
        {0, {15, 27}, {5, 7}}, {90, {15, 27}, {7, 35}}, {180, {15, 27}, {35, 13}}, {270, {15, 27}, {13, 5}}};
    for (const Case& c : cases) {
        // The call overwrites its point, so each case works on a copy.
        POINT p = c.in;
        GetRotatedPoint(c.angle, &r, &p);
        EXPECT_EQ(c.out.x, p.x) << c.angle;
        EXPECT_EQ(c.out.y, p.y) << c.angle;
    }
    POINT p = {15, 27};
    GetRotatedPoint(std::numeric_limits<double>::quiet_NaN(), &r, &p);
    // A refused angle leaves the point where it was.
    EXPECT_EQ(15, p.x);
}

TEST(RotateBlt, ClipRotatedBltCutsBothRectanglesToTheirSurfaces)
{
    CKOMemBitmap src, dst;
    ASSERT_TRUE(src.Create(5, 3));
    ASSERT_TRUE(dst.Create(8, 6));
    // Neither takes part in the turned blits' clipping.
    dst.originX = 2;
    dst.originY = 1;
    const RECT clip = {1, 1, 3, 3};
    // Were this rectangle obeyed, the first case's destination, 2 to 5 each way, would shrink to a
    // single pixel.
    dst.SetClipRect(&clip);
    // The two rectangles are cut independently. In the top-left case the destination shrinks to 1
    // x 2 while the source stays 5 x 3, so after the call their sizes need not match.
    struct Case {
        const char* what;
        RECT src, dst;
        bool drawn;
        RECT srcOut, dstOut;
    } const cases[] = {
        {"inside", {1, 0, 4, 3}, {2, 2, 5, 5}, true, {1, 0, 4, 3}, {2, 2, 5, 5}},
        {"past the source's edges", {-2, -1, 7, 2}, {0, 0, 3, 9}, true, {0, 0, 5, 2}, {0, 0, 3, 6}},
        {"over the destination's top left", {0, 0, 5, 3}, {-2, -3, 1, 2}, true, {0, 0, 5, 3}, {0, 0, 1, 2}},
        {"over its bottom right", {0, 0, 5, 3}, {6, 4, 11, 7}, true, {0, 0, 5, 3}, {6, 4, 8, 6}},
        {"wholly left of the destination", {0, 0, 5, 3}, {-4, 0, 0, 3}, false, {}, {}},
        {"wholly below it", {0, 0, 5, 3}, {0, 6, 3, 9}, false, {}, {}},
        {"source wholly outside", {5, 0, 9, 3}, {0, 0, 3, 4}, false, {}, {}},
        {"empty source", {2, 1, 2, 3}, {0, 0, 3, 3}, false, {}, {}},
    };
    for (const Case& c : cases) {
        RECT s = c.src, d = c.dst;
        ASSERT_EQ(dst.ClipRotatedBlt(&src, &s, &d) != FALSE, c.drawn) << c.what;
        // When nothing is left to draw the contents of the rectangles are not checked, and the
        // expected ones are left empty.
        if (!c.drawn)
            continue;
        EXPECT_TRUE(EqualRect(&s, &c.srcOut))
            << c.what << ": source " << s.left << "," << s.top << "," << s.right << "," << s.bottom;
        EXPECT_TRUE(EqualRect(&d, &c.dstOut))
            << c.what << ": destination " << d.left << "," << d.top << "," << d.right << "," << d.bottom;
    }
}

// A shear rotation cut by the destination's edges writes, inside, what the uncut one writes
// there, and the destination's origin offset and clip rectangle change nothing.
TEST(RotateBlt, ShearRotationCutAtTheEdgesKeepsItsInsidePixels)
{
    CKOMemBitmap src;
    MakeSource(src);
    // The width is in the high 16 bits and the height in the low 16.
    const DWORD size = GetRotatedSize(30, 5, 3);
    const int w = int(size >> 16), h = int(size & 0xFFFF);
    CKOMemBitmap whole;
    // Drawn at (2, 2) with a margin of 2 on each side, the image is uncut here and serves as the
    // reference.
    ASSERT_TRUE(whole.Create(w + 4, h + 4));
    whole.FillRect(0, 0, w + 4, h + 4, 0x1234);
    ASSERT_TRUE(whole.ShearRotateBlt(30, &src, nullptr, 2, 2, RGB(0, 0, 255)));
    struct Case {
        const char* what;
        // At (-2, -1) the first two columns and the first row fall away; at (w - 3, h - 2) only
        // the first 3 columns and 2 rows remain.
        int x, y;
    } const cases[] = {{"left and top cut", -2, -1}, {"right and bottom cut", w - 3, h - 2}, {"inside", 1, 1}};
    for (const Case& c : cases) {
        CKOMemBitmap part;
        ASSERT_TRUE(part.Create(w, h));
        part.FillRect(0, 0, w, h, 0x1234);
        part.originX = 3;
        part.originY = -2;
        // If this one-pixel clip rectangle were obeyed, nothing but pixel (0, 0) could change.
        const RECT clip = {0, 0, 1, 1};
        part.SetClipRect(&clip);
        ASSERT_TRUE(part.ShearRotateBlt(30, &src, nullptr, c.x, c.y, RGB(0, 0, 255))) << c.what;
        for (int py = 0; py < h; ++py)
            for (int px = 0; px < w; ++px) {
                // With c.x = -2, column 0 of the part shows column 2 of the rotated image, which
                // lies in column 4 of the reference.
                const int rx = px - c.x, ry = py - c.y;  // in the rotated image
                // Outside the rotated box the fill must survive, so stray writes are caught as
                // well as wrong pixels.
                const WORD expected =
                    rx >= 0 && ry >= 0 && rx < w && ry < h ? whole.GetPixel565(rx + 2, ry + 2) : 0x1234;
                ASSERT_EQ(part.GetPixel565(px, py), expected) << c.what << " at " << px << "," << py;
            }
    }
}
