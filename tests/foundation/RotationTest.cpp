// The rotation core: the quarter-turn plan, sizes and points, one skew line against the sound
// carry, and whole rotations of uniform sources checked for range and for writes outside.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "Rotation.h"
#include "TestColours.h"

namespace {

// Red is the top 5 bits, so the shift alone isolates it; green and blue need a mask, green with 6
// bits and blue with 5.
int Red(WORD p) { return p >> 11; }
int Green(WORD p) { return (p >> 5) & 63; }
int Blue(WORD p) { return p & 31; }

// Each channel of p lies between those of a and b.
bool Between(WORD p, WORD a, WORD b)
{
    // The bounds come in either order, because the background may be brighter or darker than the
    // fill.
    auto in = [](int v, int x, int y) { return v >= std::min(x, y) && v <= std::max(x, y); };
    return in(Red(p), Red(a), Red(b)) && in(Green(p), Green(a), Green(b)) && in(Blue(p), Blue(a), Blue(b));
}

}  // namespace

TEST(Rotation, AnglesBecomeQuarterTurnsAndARest)
{
    struct Case {
        double angle;
        int quarters;
        double rest;
    };
    // A tie stays with the lower quarter: 45 is 0 quarters and 45, whereas 45.5 is 1 quarter and
    // -44.5. 316 is nearest to the fourth quarter, which wraps to 0 and leaves -44, while -90
    // wraps upward to 3.
    const Case cases[] = {{0, 0, 0},     {45, 0, 45}, {45.5, 1, -44.5}, {90, 1, 0},    {135, 1, 45}, {180, 2, 0},
                          {225, 2, 45},  {270, 3, 0}, {315, 3, 45},     {316, 0, -44}, {360, 0, 0},  {-30, 0, -30},
                          {330, 0, -30}, {-90, 3, 0}, {720 + 90, 1, 0}, {1e300, -1, 0}};
    for (const Case& c : cases) {
        RotationPlan plan;
        ASSERT_TRUE(PlanRotation(c.angle, &plan)) << c.angle;
        // A quarters value of -1 marks the row where only the bound on the rest is checked.
        if (c.quarters < 0) {  // a huge angle is reduced, not looped on
            EXPECT_LE(std::fabs(plan.rest), 45.0);
            continue;
        }
        EXPECT_EQ(c.quarters, plan.quarters) << c.angle;
        // The rest comes from floating-point reduction, so it is compared with a small tolerance.
        EXPECT_NEAR(c.rest, plan.rest, 1e-9) << c.angle;
    }
    RotationPlan plan;
    EXPECT_FALSE(PlanRotation(std::numeric_limits<double>::quiet_NaN(), &plan));
    EXPECT_FALSE(PlanRotation(std::numeric_limits<double>::infinity(), &plan));
    EXPECT_FALSE(PlanRotation(-std::numeric_limits<double>::infinity(), &plan));
}

TEST(Rotation, SizesAndPoints)
{
    EXPECT_EQ((20u << 16) | 40u, GetRotatedSize(90, 40, 20));
    // The exact box would be 111.6 by 93.3, so neither side of the result is smaller than the true
    // extent.
    EXPECT_EQ((112u << 16) | 94u, GetRotatedSize(30, 100, 50));
    EXPECT_EQ((40u << 16) | 20u, GetRotatedSize(360, 40, 20));
    EXPECT_EQ(GetRotatedSize(330, 100, 50), GetRotatedSize(-30, 100, 50));
    // A size of 0 stands for refusal. For 100000 square at 30 degrees each side would be about
    // 136603, which does not fit its 16-bit half.
    EXPECT_EQ(0u, GetRotatedSize(std::numeric_limits<double>::quiet_NaN(), 4, 4));
    EXPECT_EQ(0u, GetRotatedSize(30, 100000, 100000)) << "a side past 16 bits";
    // The diagonal of 3 x 4 is 5, and the result is one more on both sides.
    EXPECT_EQ((6u << 16) | 6u, GetMaxRotatedSize(3, 4));

    struct Case {
        double angle;
        int x, y;  // in a 40 x 20 source
        int rx, ry;
    };
    // A quarter turn swaps the axes and measures one from the far edge: at 90 degrees (5, 7)
    // becomes (7, 40 - 5) = (7, 35), at 180 (40 - 5, 20 - 7) = (35, 13).
    const Case cases[] = {
        {0, 5, 7, 5, 7}, {90, 5, 7, 7, 35}, {180, 5, 7, 35, 13}, {270, 5, 7, 13, 5}, {360, 5, 7, 5, 7},
    };
    for (const Case& c : cases) {
        int x = c.x, y = c.y;
        ASSERT_TRUE(RotatePoint(c.angle, 40, 20, &x, &y));
        EXPECT_EQ(c.rx, x) << c.angle;
        EXPECT_EQ(c.ry, y) << c.angle;
    }
    // Sheared: every point lands inside the result.
    for (double angle : {10.0, 30.0, -30.0, 44.0, 200.0}) {
        // Corners and middles of the source are tried, 39 and 19 being its last column and row.
        // The angle 200 adds a rest of 20 to a half turn, so both stages take part.
        const DWORD size = GetRotatedSize(angle, 40, 20);
        for (int sx : {0, 20, 39})
            for (int sy : {0, 10, 19}) {
                int x = sx, y = sy;
                ASSERT_TRUE(RotatePoint(angle, 40, 20, &x, &y));
                EXPECT_TRUE(x >= 0 && x < int(size >> 16) && y >= 0 && y < int(size & 0xFFFF))
                    << angle << ": " << sx << "," << sy << " -> " << x << "," << y;
            }
    }
    int x = 1, y = 2;
    EXPECT_FALSE(RotatePoint(std::numeric_limits<double>::infinity(), 4, 4, &x, &y));
    // A refused angle must leave the caller's coordinates alone.
    EXPECT_EQ(1, x);
}

TEST(Rotation, SkewRowCarriesAFractionOnward)
{
    // The width is that of the destination line, offset says where the source begins in it, and
    // weight is the share of each pixel that moves on to the next one.
    struct Case {
        const char* what;
        std::vector<WORD> src;
        int width, offset;
        double weight;
        WORD bg;
        std::vector<WORD> dst;
    };
    // Red 31 at weight 0.5 splits into 15 carried on and 16 left behind, which add up to 31 again.
    const WORD r16 = WORD(16 << 11), r15 = WORD(15 << 11);
    // What stays is the value less its truncated carry, so a uniform colour is kept: white at 0.7
    // carries 21, leaves 10 and receives 21. At offset -1 the dropped red pixel still hands its 15
    // to the first visible one. At 0.25 red carries 7 and leaves 24, and the last carry falls past
    // the two-pixel line.
    const Case cases[] = {
        {"no weight: a plain move",
         {rgb565::kRed, rgb565::kRed},
         5,
         1,
         0.0,
         rgb565::kBlack,
         {rgb565::kBlack, rgb565::kRed, rgb565::kRed, rgb565::kBlack, rgb565::kBlack}},
        // Over black: 31 - trunc(15.5) = 16, then 31 - 15 + 15 = 31, the trailing pixel 15.
        {"half over black",
         {rgb565::kRed, rgb565::kRed},
         4,
         1,
         0.5,
         rgb565::kBlack,
         {rgb565::kBlack, r16, rgb565::kRed, r15}},
        // Over white the first pixel takes trunc(31 x 0.5) = 15 of the background's red; the
        // trailing one the other 16: red never passes 31.
        {"half over white",
         {rgb565::kBlack, rgb565::kBlack},
         4,
         0,
         0.5,
         rgb565::kWhite,
         {WORD(15 << 11 | 31 << 5 | 15), rgb565::kBlack, WORD(16 << 11 | 32 << 5 | 16), rgb565::kWhite}},
        {"white over white stays white",
         {rgb565::kWhite, rgb565::kWhite, rgb565::kWhite},
         5,
         1,
         0.7,
         rgb565::kWhite,
         {rgb565::kWhite, rgb565::kWhite, rgb565::kWhite, rgb565::kWhite, rgb565::kWhite}},
        {"a negative offset drops the first pixels",
         {rgb565::kRed, rgb565::kBlack, rgb565::kBlack},
         3,
         -1,
         0.5,
         rgb565::kBlack,
         {r15, rgb565::kBlack, rgb565::kBlack}},
        {"an offset past the line fills it",
         {rgb565::kRed},
         3,
         7,
         0.25,
         rgb565::kGrey,
         {rgb565::kGrey, rgb565::kGrey, rgb565::kGrey}},
        {"far before the line fills it",
         {rgb565::kRed},
         3,
         -50,
         0.25,
         rgb565::kGrey,
         {rgb565::kGrey, rgb565::kGrey, rgb565::kGrey}},
        {"the trailing pixel cut at the end",
         {rgb565::kRed, rgb565::kRed},
         2,
         0,
         0.25,
         rgb565::kBlack,
         {WORD(24 << 11), rgb565::kRed}},
    };
    for (const Case& c : cases) {
        // Prefilled with a value no case expects, so a pixel that SkewRow fails to write shows.
        std::vector<WORD> dst(size_t(c.width), 0x1234);
        SkewRow(dst.data(), c.src.data(), c.width, int(c.src.size()), c.offset, c.weight, c.bg);
        EXPECT_EQ(c.dst, dst) << c.what;
    }
    // The column form walks its steps.
    const WORD column[3] = {rgb565::kRed, 0, 0};
    std::vector<WORD> dst(8, 0x1234);
    // One source pixel goes to position 1 of a line of four. The destination step of 2 writes
    // indexes 0, 2, 4 and 6, and the odd ones must keep 0x1234. With a single source pixel the
    // source step of 3 is never needed to reach another.
    SkewColumn(dst.data(), column, 4, 1, 1, 0.0, rgb565::kBlack, 2, 3);
    EXPECT_EQ((std::vector<WORD>{rgb565::kBlack, 0x1234, rgb565::kRed, 0x1234, rgb565::kBlack, 0x1234, rgb565::kBlack,
                                 0x1234}),
              dst);
}

TEST(Rotation, UniformSourcesStayInRangeAndInsideTheirTarget)
{
    struct Case {
        const char* what;
        double angle;
        WORD fill, bg;
        int x, y;
    };
    // A uniform source over one background allows only mixtures of two colours, so a channel
    // outside their range reveals an overflow or a wrong carry. The last two cases push the box
    // over the edges of the 40 x 40 target.
    const Case cases[] = {
        {"red over white, 30", 30, rgb565::kRed, rgb565::kWhite, 2, 3},
        {"red over black, -30", -30, rgb565::kRed, rgb565::kBlack, 2, 3},
        {"grey over white, 44", 44, rgb565::kGrey, rgb565::kWhite, 0, 0},
        {"white over black, 10", 10, rgb565::kWhite, rgb565::kBlack, 1, 1},
        {"partly left and above", 20, rgb565::kRed, rgb565::kWhite, -9, -7},
        {"partly right and below", -20, rgb565::kRed, rgb565::kBlack, 30, 25},
    };
    constexpr int kW = 16, kH = 10, kCanvas = 40, kGuard = 3;
    for (const Case& c : cases) {
        std::vector<WORD> source(size_t(kW) * kH, c.fill);
        // The target with a guard band of sentinels around it.
        const int side = kCanvas + 2 * kGuard;
        std::vector<WORD> canvas(size_t(side) * side, 0x0841);
        const Pixels565 src = {source.data(), kW, kW, kH};
        // The target begins three rows and three columns inside the canvas. Its stride is the full
        // 46 pixels while its width is 40, so each row steps over the guard band.
        const Pixels565 dst = {canvas.data() + kGuard * side + kGuard, side, kCanvas, kCanvas};
        ASSERT_TRUE(ShearRotate(c.angle, src, dst, c.x, c.y, c.bg)) << c.what;
        const DWORD size = GetRotatedSize(c.angle, kW, kH);
        const int w = int(size >> 16), h = int(size & 0xFFFF);
        // Counts pixels of the pure fill colour; without it, a rotation that drew only background
        // would pass the range check.
        int filled = 0;
        for (int py = 0; py < side; ++py)
            for (int px = 0; px < side; ++px) {
                const WORD p = canvas[size_t(py) * side + px];
                // Takes off the guard and the drawing position to get coordinates in the rotated
                // box.
                const int tx = px - kGuard - c.x, ty = py - kGuard - c.y;
                const bool inTarget = px >= kGuard && px < kGuard + kCanvas && py >= kGuard && py < kGuard + kCanvas;
                const bool inBox = tx >= 0 && tx < w && ty >= 0 && ty < h;
                // Only where the target and the box overlap may pixels change; elsewhere, guard
                // band included, the sentinel must remain.
                if (inTarget && inBox) {
                    EXPECT_TRUE(Between(p, c.fill, c.bg))
                        << c.what << " at " << tx << "," << ty << ": " << std::hex << p;
                    filled += p == c.fill;
                } else {
                    ASSERT_EQ(0x0841, p) << c.what << ": written outside at " << px << "," << py;
                }
            }
        EXPECT_GT(filled, 0) << c.what;
    }
    std::vector<WORD> one(1, rgb565::kRed), out(4, 0);
    const Pixels565 src = {one.data(), 1, 1, 1}, dst = {out.data(), 2, 2, 2};
    EXPECT_FALSE(ShearRotate(std::numeric_limits<double>::quiet_NaN(), src, dst, 0, 0, 0));
    // Claims sides of 100000 over a single stored pixel, so the refusal has to come before the
    // source is read.
    const Pixels565 huge = {one.data(), 1, 100000, 100000};
    EXPECT_FALSE(ShearRotate(30, huge, dst, 0, 0, 0)) << "a result past the largest side";
}
