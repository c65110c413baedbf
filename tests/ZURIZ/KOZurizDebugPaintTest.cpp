// The model's plain board drawing, read back from a 32-bit DIB: the seat's quarter, the grid's
// placing and lines, marked cells with their item, the body, and the other quarters untouched.
#include "KOZuriz.h"

#include "ClassLib.h"
#include "PixelCanvas.h"
#include "ZurizFixture.h"

#include <gtest/gtest.h>

namespace {

constexpr int kWidth = 800, kHeight = 600;
constexpr DWORD kUntouched = 0x000000FF;  // blue, 0x00RRGGBB in the DIB
constexpr DWORD kWhite = 0x00FFFFFF, kYellow = 0x00FFFF00, kBlack = 0;

// How many pixels of the cell's inside (within its lines) have the colour.
int CountInside(const PixelCanvas& canvas, int left, int top, int cell, DWORD colour)
{
    int n = 0;
    for (int y = top + 1; y < top + cell; ++y)
        for (int x = left + 1; x < left + cell; ++x) n += canvas.Pixel(x, y) == colour;
    return n;
}

TEST(ZurizDebugPaint, DrawsTheBoardInTheSeatsQuarter)
{
    // A wall at (0, 0), a bean at (4, 2), the body from (9, 6) to (5, 6).
    const std::string map = Lines({"[Datas]", "Row01=3"}) + StraightZuriz(9, 6, DIR_RIGHT, 5);
    // 400 x 300 quarters: 22-pixel cells (300 / 13 would allow 23, 400 / 18 only 22), the
    // 396 x 286 board centred.
    constexpr int kCell = 22, kInsetX = 2, kInsetY = 7;
    struct Case {
        BYTE seat;
        int quarterX, quarterY;
    };
    const Case cases[] = {{0, 0, 0}, {1, 400, 0}, {2, 0, 300}, {3, 400, 300}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "seat " << int(c.seat));
        TestZuriz z;
        PlaceMap(z, map);
        z.SetSeat(c.seat);
        ASSERT_TRUE(z.SetCellItem(4, 2, PROP_ADD1));
        PixelCanvas canvas(kWidth, kHeight, kUntouched);
        ASSERT_TRUE(canvas.Hdc());
        z.DebugPaintQuarter(canvas.Dc(), kWidth, kHeight);
        GdiFlush();

        const int boardX = c.quarterX + kInsetX, boardY = c.quarterY + kInsetY;
        auto cellX = [&](int x) { return boardX + x * kCell; };
        auto cellY = [&](int y) { return boardY + y * kCell; };
        EXPECT_EQ(canvas.Pixel(c.quarterX, c.quarterY), kWhite);
        EXPECT_EQ(canvas.Pixel(c.quarterX + 399, c.quarterY + 299), kWhite);
        // The outer lines of the 19 x 14 grid.
        EXPECT_EQ(canvas.Pixel(cellX(0), cellY(6) + 5), kBlack);
        EXPECT_EQ(canvas.Pixel(cellX(18), cellY(6) + 5), kBlack);
        EXPECT_EQ(canvas.Pixel(cellX(6) + 5, cellY(0)), kBlack);
        EXPECT_EQ(canvas.Pixel(cellX(6) + 5, cellY(13)), kBlack);
        EXPECT_EQ(canvas.Pixel(cellX(18) + 1, cellY(6) + 5), kWhite);
        // Marked cells are yellow with their item written in black; free cells stay white.
        for (auto [x, y] : Cells{{0, 0}, {4, 2}}) {
            SCOPED_TRACE(testing::Message() << "cell " << x << "," << y);
            EXPECT_EQ(canvas.Pixel(cellX(x) + 1, cellY(y) + 1), kYellow);
            EXPECT_GT(CountInside(canvas, cellX(x), cellY(y), kCell, kBlack), 0);
            EXPECT_EQ(CountInside(canvas, cellX(x), cellY(y), kCell, kWhite), 0);
        }
        EXPECT_EQ(CountInside(canvas, cellX(3), cellY(3), kCell, kWhite), (kCell - 1) * (kCell - 1));
        for (int x = 5; x <= 9; ++x)
            EXPECT_EQ(CountInside(canvas, cellX(x), cellY(6), kCell, kBlack), (kCell - 1) * (kCell - 1)) << x;
        // The other quarters are left as they were.
        const int otherX = c.quarterX ? 0 : 400, otherY = c.quarterY ? 0 : 300;
        EXPECT_EQ(canvas.Pixel(otherX + 200, c.quarterY + 150), kUntouched);
        EXPECT_EQ(canvas.Pixel(c.quarterX + 200, otherY + 150), kUntouched);
    }
}

}  // namespace
