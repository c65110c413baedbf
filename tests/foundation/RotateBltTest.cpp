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
    ASSERT_TRUE(src.Create(5, 3));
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
    const RECT part = {1, 0, 5, 3};
    struct Case {
        const char* what;
        double angle;
        int blit;  // 0 Blt, 1 left, 2 180, 3 right
    };
    const Case cases[] = {{"0", 0, 0},       {"360", 360, 0},   {"90", 90, 1},   {"-270", -270, 1},
                          {"180", 180, 2},   {"270", 270, 3},   {"-90", -90, 3}, {"450", 450, 1}};
    for (const Case& c : cases) {
        for (const RECT* rect : {static_cast<const RECT*>(nullptr), &part}) {
            CKOMemBitmap rotated, expected;
            ASSERT_TRUE(rotated.Create(9, 9));
            ASSERT_TRUE(expected.Create(9, 9));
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
    ASSERT_TRUE(a.RotateBlt(-30, &src, nullptr, 1, 1, RGB(0, 0, 255)));
    ASSERT_TRUE(b.RotateBlt(330, &src, nullptr, 1, 1, RGB(0, 0, 255)));
    EXPECT_EQ(PixelsOf(a), PixelsOf(b));
    EXPECT_EQ(0, a.GetPixel565(0, 0)) << "outside the box: untouched";
}

TEST(RotateBlt, RefusesWhatItCannotDraw)
{
    CKOMemBitmap src, dst, empty;
    MakeSource(src);
    ASSERT_TRUE(dst.Create(4, 4));
    EXPECT_FALSE(dst.RotateBlt(30, nullptr, nullptr, 0, 0, 0));
    EXPECT_FALSE(dst.RotateBlt(30, &empty, nullptr, 0, 0, 0));
    EXPECT_FALSE(empty.ShearRotateBlt(30, &src, nullptr, 0, 0, 0));
    EXPECT_FALSE(dst.RotateBlt(std::numeric_limits<double>::quiet_NaN(), &src, nullptr, 0, 0, 0));
    EXPECT_FALSE(dst.RotateBlt(std::numeric_limits<double>::infinity(), &src, nullptr, 0, 0, 0));
    EXPECT_TRUE(dst.RotateBlt(1e300, &src, nullptr, -100, -100, 0)) << "reduced, drawn wholly outside";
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
    const Case cases[] = {{0, {15, 27}, {5, 7}}, {90, {15, 27}, {7, 35}}, {180, {15, 27}, {35, 13}}, {270, {15, 27}, {13, 5}}};
    for (const Case& c : cases) {
        POINT p = c.in;
        GetRotatedPoint(c.angle, &r, &p);
        EXPECT_EQ(c.out.x, p.x) << c.angle;
        EXPECT_EQ(c.out.y, p.y) << c.angle;
    }
    POINT p = {15, 27};
    GetRotatedPoint(std::numeric_limits<double>::quiet_NaN(), &r, &p);
    EXPECT_EQ(15, p.x);
}
