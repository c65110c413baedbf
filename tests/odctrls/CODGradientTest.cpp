// The colour gradient: band runs as tables of cases, the shift rotation and clipping, then the
// bands drawn along each direction and read back.
#include <gtest/gtest.h>

#include <windows.h>

#include <vector>

#include "CODGradient.h"
#include "PixelCanvas.h"

namespace {

// One band as a plain value: the equality lets a whole computed run be compared with an expected
// list in a single check, order and widths included.
struct Band {
    COLORREF colour;
    int width;
    bool operator==(const Band& o) const { return colour == o.colour && width == o.width; }
};

std::vector<Band> Bands(const ODGradientRun& run)
{
    std::vector<Band> out;
    for (INT_PTR i = 0; i < run.GetSize(); ++i) out.push_back(Band{run[i].colour, run[i].width});
    return out;
}

// An end of -1 stands for the full length, so the defaults return the run unclipped. With other
// values, begin and end are pixel positions in the shifted run.
std::vector<Band> Shifted(CODGradient& g, int shift, int length, int begin = 0, int end = -1)
{
    ODGradientRun run;
    g.ComputeShiftedBands(&run, shift, length, begin, end);
    return Bands(run);
}

CODGradient Stops(std::vector<COLORREF> colours)
{
    CODGradient g;
    g.SetColorList(int(colours.size()), colours.data());
    return g;
}

TEST(CODGradient, RunsOfTwoStops)
{
    // 0 -> 255 over 100 pixels: one band per pixel, red truncated from k x 2.55.
    CODGradient wide = Stops({RGB(0, 0, 0), RGB(255, 0, 0)});
    const std::vector<Band> steps = Shifted(wide, 0, 100);
    ASSERT_EQ(steps.size(), 100u);
    for (const Band& b : steps) EXPECT_EQ(b.width, 1);
    EXPECT_EQ(steps[0].colour, RGB(0, 0, 0));
    EXPECT_EQ(steps[1].colour, RGB(2, 0, 0));
    EXPECT_EQ(steps[2].colour, RGB(5, 0, 0));
    // Pixel 99 gives 99 x 2.55 = 252.45, truncated to 252; the end colour itself would fall on
    // pixel 100.
    EXPECT_EQ(steps[99].colour, RGB(252, 0, 0)) << "one step short of the end colour";

    // A stretch between two stops gets one band per colour step, but no more than one per pixel:
    // 200 steps on 2 pixels leave 0 and 100. Where several stretches follow each other, the first
    // ends one pixel before its share and the last takes the rest, so halves of 100 become 49 and
    // 51, and halves of 10 become 4 and 6.
    struct Case {
        const char* name;
        std::vector<COLORREF> stops;
        // One width per stretch between stops, so one fewer than the stops.
        std::vector<float> widths;  // empty: equal
        int length;
        std::vector<Band> expected;
    } cases[] = {
        {"0 to 4",
         {RGB(0, 0, 0), RGB(4, 0, 0)},
         {},
         100,
         {{RGB(0, 0, 0), 25}, {RGB(1, 0, 0), 25}, {RGB(2, 0, 0), 25}, {RGB(3, 0, 0), 25}}},
        {"equal stops", {RGB(9, 9, 9), RGB(9, 9, 9), RGB(9, 9, 9)}, {}, 100, {{RGB(9, 9, 9), 49}, {RGB(9, 9, 9), 51}}},
        {"50/50 ends at 49",
         {RGB(0, 0, 0), RGB(1, 0, 0), RGB(1, 0, 0)},
         {50, 50},
         100,
         {{RGB(0, 0, 0), 49}, {RGB(1, 0, 0), 51}}},
        {"blue falls", {RGB(0, 0, 3), RGB(0, 0, 0)}, {}, 6, {{RGB(0, 0, 3), 2}, {RGB(0, 0, 2), 2}, {RGB(0, 0, 1), 2}}},
        {"more steps than pixels", {RGB(0, 0, 0), RGB(0, 200, 0)}, {}, 2, {{RGB(0, 0, 0), 1}, {RGB(0, 100, 0), 1}}},
        {"widths summing to 0 are equal",
         {RGB(5, 5, 5), RGB(5, 5, 5), RGB(5, 5, 5)},
         {0, 0},
         10,
         {{RGB(5, 5, 5), 4}, {RGB(5, 5, 5), 6}}},
        {"one stop", {RGB(7, 0, 0)}, {}, 30, {{RGB(7, 0, 0), 30}}},
    };
    for (const Case& c : cases) {
        CODGradient g;
        for (COLORREF colour : c.stops) g.AddColor(colour);
        if (!c.widths.empty())
            g.SetWidths(int(c.widths.size()), c.widths.data());
        ODGradientRun run;
        g.ComputeBands(&run, c.length, 0, -1);
        EXPECT_EQ(Bands(run), c.expected) << c.name;
    }
}

TEST(CODGradient, ShiftRotatesTheEndToTheStartAndClips)
{
    CODGradient g = Stops({RGB(0, 0, 0), RGB(4, 0, 0)});
    const std::vector<Band> plain = Shifted(g, 0, 100);
    EXPECT_EQ(Shifted(g, 100, 100), plain);
    // The last 10 pixels move to the front, which splits the band of colour 3 into 10 at the start
    // and 15 at the end.
    EXPECT_EQ(Shifted(g, 10, 100),
              (std::vector<Band>{
                  {RGB(3, 0, 0), 10}, {RGB(0, 0, 0), 25}, {RGB(1, 0, 0), 25}, {RGB(2, 0, 0), 25}, {RGB(3, 0, 0), 15}}));
    // A negative shift wraps round the length: -1 and 99 are the same rotation.
    EXPECT_EQ(Shifted(g, -1, 100), Shifted(g, 99, 100));
    EXPECT_EQ(Shifted(g, 99, 100),
              (std::vector<Band>{
                  {RGB(0, 0, 0), 24}, {RGB(1, 0, 0), 25}, {RGB(2, 0, 0), 25}, {RGB(3, 0, 0), 25}, {RGB(0, 0, 0), 1}}));
    // After a shift of 10, colour 0 covers pixels 10 to 35 and colour 1 covers 35 to 60; clipping
    // to 20 to 60 leaves 15 and 25.
    EXPECT_EQ(Shifted(g, 10, 100, 20, 60), (std::vector<Band>{{RGB(0, 0, 0), 15}, {RGB(1, 0, 0), 25}}));

    CODGradient flat = Stops({RGB(6, 6, 6), RGB(6, 6, 6)});
    EXPECT_EQ(Shifted(flat, 30, 50, 0, 50), (std::vector<Band>{{RGB(6, 6, 6), 50}})) << "a single band is not rotated";
}

TEST(CODGradient, StopsWidthsAndScale)
{
    CODGradient g;
    // Start values other than -1 show that GetColors writes both results even without stops.
    COLORREF a = 0, b = 0;
    g.GetColors(&a, &b);
    EXPECT_EQ(a, COLORREF(-1));
    EXPECT_EQ(b, COLORREF(-1));
    g.AddColor(RGB(1, 0, 0));
    g.GetColors(&a, &b);
    EXPECT_EQ(b, RGB(1, 0, 0));
    g.AddColor(RGB(2, 0, 0));
    g.AddColor(RGB(3, 0, 0));
    ASSERT_EQ(g.GetWidths().GetSize(), 2);
    EXPECT_FLOAT_EQ(g.GetWidths()[0] + g.GetWidths()[1], 100.0f);
    // A scale below 1 leaves the scale at 1.
    g.SetScale(0.5f);
    EXPECT_EQ(g.GetScale(), 1.0f);
    g.SetScale(2.0f);
    EXPECT_EQ(g.GetScale(), 2.0f);
}

TEST(CODGradient, DrawnAlongEachDirection)
{
    struct Case {
        // 0 runs left to right, 1 right to left, 2 top to bottom and 3 bottom to top.
        int direction;
        POINT first, last;  // pixels of the first and the last band
    } cases[] = {{0, {0, 5}, {99, 5}}, {1, {99, 5}, {0, 5}}, {2, {5, 0}, {5, 99}}, {3, {5, 99}, {5, 0}}};
    for (const Case& c : cases) {
        PixelCanvas canvas(100, 100);
        CODGradient g = Stops({RGB(0, 0, 0), RGB(4, 0, 0)});
        g.SetDirection(c.direction);
        g.Draw(canvas.Dc(), RECT{0, 0, 100, 100}, 0, -1, 0);
        EXPECT_EQ(canvas.At(c.first.x, c.first.y), RGB(0, 0, 0)) << c.direction;
        EXPECT_EQ(canvas.At(c.last.x, c.last.y), RGB(3, 0, 0)) << c.direction;
    }

    PixelCanvas canvas(100, 10);
    CODGradient g = Stops({RGB(0, 0, 0), RGB(200, 0, 0)});
    g.Draw(canvas.Dc(), RECT{0, 0, 100, 10}, 0, -1, 0);
    EXPECT_EQ(canvas.At(99, 0), RGB(198, 0, 0));
    // Doubled, the gradient spans 200 pixels, so red rises by 1 per pixel instead of 2.
    g.SetScale(2.0f);
    g.Draw(canvas.Dc(), RECT{0, 0, 100, 10}, 0, -1, 0);
    EXPECT_EQ(canvas.At(99, 0), RGB(99, 0, 0)) << "only the first half of a doubled gradient shows";
    PixelCanvas part(50, 10);
    // The scale of 2 still holds: 50 pixels show half of a 100 pixel gradient, red rises by 2 per
    // pixel and pixel 15 is 30. The end position 20 is exclusive.
    g.Draw(part.Dc(), RECT{0, 0, 50, 10}, 10, 20, 0);
    EXPECT_EQ(part.At(5, 0), RGB(255, 255, 255)) << "only pixels 10 to 20 are painted";
    EXPECT_EQ(part.At(15, 0), RGB(30, 0, 0));
    EXPECT_EQ(part.At(20, 0), RGB(255, 255, 255));

    PixelCanvas blank(20, 20);
    g.Draw(blank.Dc(), RECT{10, 10, 0, 20}, 0, -1, 0);
    g.Draw(blank.Dc(), RECT{0, 0, 0, 20}, 0, -1, 0);
    // The point lies between the swapped edges, so a rectangle put in order before drawing would
    // colour it.
    EXPECT_EQ(blank.At(5, 15), RGB(255, 255, 255)) << "an inverted or empty rectangle draws nothing";
    // The begin offset counts from the left edge, 10 + 5 = 15, and -1 keeps the right edge.
    EXPECT_EQ(CRect(g.BandRect(RECT{10, 20, 110, 40}, 5, -1)), CRect(15, 20, 110, 40));
}

}  // namespace
