// The tooltip mark-up measured against the font's metrics and drawn on a memory canvas (runs
// in a font without smoothing, so colours read back exactly; never exact glyph shapes).
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "CODTooltip.h"
#include "PixelCanvas.h"
#include "TooltipTestRes.h"

namespace {

const COLORREF kWhite = RGB(255, 255, 255);

class Markup : public ::testing::Test {
protected:
    void SetUp() override
    {
        LOGFONTA f = SharpTestFont();
        tip.SetFont(&f);
        font.CreateFontIndirect(&f);
        f.lfWeight = 800;
        bold.CreateFontIndirect(&f);
        CFont* old = canvas.Dc()->SelectObject(&font);
        TEXTMETRICA tm;
        canvas.Dc()->GetTextMetrics(&tm);
        H0 = tm.tmHeight;
        A = tm.tmAveCharWidth;
        canvas.Dc()->SelectObject(old);
    }
    int Width(const char* text, CFont& f)
    {
        CFont* old = canvas.Dc()->SelectObject(&f);
        const int w = canvas.Dc()->GetTextExtent(text, int(strlen(text))).cx;
        canvas.Dc()->SelectObject(old);
        return w;
    }
    SIZE Measure(const char* text) { return tip.DrawMarkup(canvas.Dc(), area, text, TRUE); }
    void Draw(const char* text)
    {
        canvas.Dc()->FillSolidRect(0, 0, 300, 100, kWhite);
        canvas.Dc()->SetBkMode(TRANSPARENT);
        canvas.Dc()->SetTextColor(RGB(0, 0, 0));
        Measure(text);
        tip.DrawMarkup(canvas.Dc(), area, text, FALSE);
    }
    int Count(RECT r, COLORREF colour)
    {
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) n += canvas.At(x, y) == colour;
        return n;
    }
    // The leftmost column of line band [top, bottom) holding a pixel that is not white.
    int LeftmostInk(int top, int bottom)
    {
        for (int x = 0; x < 300; ++x)
            for (int y = top; y < bottom; ++y)
                if (canvas.At(x, y) != kWhite)
                    return x;
        return -1;
    }

    CODTooltip tip;
    PixelCanvas canvas{300, 100};
    CFont font, bold;
    RECT area = {0, 0, 300, 100};
    int H0 = 0, A = 0;
};

TEST_F(Markup, MeasuredSizes)
{
    ASSERT_GT(A, 0);
    struct Case {
        const char* text;
        int width, height;
    } cases[] = {
        {"a<<b", Width("a<b", font), H0},
        {"a<", Width("a<", font), H0},
        {"a<br>bb", Width("bb", font), 2 * H0},
        {"a<br=x>bb", Width("bb", font), 2 * H0},  // not a number: one break
        {"a<br=2>bb", Width("bb", font), 3 * H0},
        {"a\nbb\r", Width("bb", font), 2 * H0},
        {"<b>W</b>W", Width("W", bold) + Width("W", font), H0},
        {"<b><b>W</b>W", Width("W", bold) + Width("W", font), H0},  // bold never compounds
        {"<hr=1><t>", 4 * A, H0},
        {"<hr=1><t=2>", 8 * A, H0},
        {"<hr=1>\t", 4 * A, H0},
        {"a<img=nothing>b", Width("ab", font), H0},
        {"a<zz>b", Width("ab", font), H0},
        {"a<ct=0x0000FF", Width("a", font), H0},  // a cut-off tag swallows the rest
        {"a<i", Width("a", font), H0},
        {"<hr=40>", 40, H0},
        {"", 0, 0},
    };
    for (const Case& c : cases) {
        const SIZE size = Measure(c.text);
        EXPECT_EQ(size.cx, c.width) << c.text;
        EXPECT_EQ(size.cy, c.height) << c.text;
    }
    const int step = 4 * A;
    std::string atStop = "<hr=" + std::to_string(step) + "><t=2>";
    EXPECT_EQ(Measure(atStop.c_str()).cx, 3 * step) << "a tab from a stop moves whole stops";
}

// The caller's font is selected again after each pass, however many fonts the tags made, and
// the runs are still measured in the tooltip's own font.
TEST_F(Markup, CallersFontBackAfterEachPass)
{
    struct Case {
        const char* text;
        int width;
    } cases[] = {
        {"ab", Width("ab", font)},
        {"<b>W</b>W", Width("W", bold) + Width("W", font)},
        {"<b><b>W</b>W", Width("W", bold) + Width("W", font)},
        {"<b>W", Width("W", bold)},  // left open at the end
    };
    CDC* dc = canvas.Dc();
    CFont* before = dc->SelectObject(&bold);
    for (const Case& c : cases) {
        EXPECT_EQ(Measure(c.text).cx, c.width) << c.text;
        EXPECT_EQ(::GetCurrentObject(canvas.Hdc(), OBJ_FONT), bold.m_hObject) << "after measuring " << c.text;
        tip.DrawMarkup(dc, area, c.text, FALSE);
        EXPECT_EQ(::GetCurrentObject(canvas.Hdc(), OBJ_FONT), bold.m_hObject) << "after drawing " << c.text;
    }
    dc->SelectObject(before);
}

// A br or t count is any 32-bit number: a larger one never gives a smaller size, and the size
// stays within the coordinates of a window.
TEST_F(Markup, HugeCountsNeitherWrapNorLeaveTheWindowRange)
{
    const SIZE hundredLines = Measure("a<br=100>b"), hundredStops = Measure("a<t=100>");
    ASSERT_GT(hundredLines.cy, 100 * H0);
    ASSERT_GT(hundredStops.cx, 100 * 4 * A - 4 * A);
    for (const char* count : {"0x40000000", "0x7FFFFFFF", "0x80000000", "4000000000", "0xFFFFFFFF"}) {
        const std::string lines = std::string("a<br=") + count + ">b", stops = std::string("a<t=") + count + ">";
        const SIZE down = Measure(lines.c_str()), across = Measure(stops.c_str());
        EXPECT_GE(down.cy, hundredLines.cy) << lines;
        EXPECT_LE(down.cy, 0x7FFF) << lines;
        EXPECT_GE(across.cx, hundredStops.cx) << stops;
        EXPECT_LE(across.cx, 0x7FFF) << stops;
    }
}

TEST_F(Markup, ColourTagsDrawn)
{
    const COLORREF fg = RGB(0, 0, 160);
    tip.SetColor(16, fg);
    const int w = Width("WW", font);
    const RECT first = {0, 0, w, H0}, second = {w, 0, 2 * w, H0};
    struct Case {
        const char* text;
        COLORREF firstColour, secondColour;
    } cases[] = {
        {"<ct=0x0000FF>WW</ct>WW", RGB(255, 0, 0), fg},
        {"<cti=11>WW</cti>WW", RGB(255, 0, 0), fg},
        {"<cti=30>WW<cti=9>WW", RGB(0, 0, 0), RGB(0, 255, 0)},  // index 30 changes nothing
        {"<ct=red>WW", RGB(0, 0, 0), kWhite},                   // not a number: black
    };
    for (const Case& c : cases) {
        Draw(c.text);
        EXPECT_GT(Count(first, c.firstColour), 0) << c.text;
        if (c.secondColour != kWhite) {
            EXPECT_GT(Count(second, c.secondColour), 0) << c.text;
        }
    }
    Draw("<cb=0x00FF00>WW</cb>WW");
    EXPECT_GT(Count(first, RGB(0, 255, 0)), w * H0 / 2) << "the cell behind the run is painted";
    EXPECT_EQ(Count(second, RGB(0, 255, 0)), 0);
}

TEST_F(Markup, AlignmentAndRules)
{
    Draw("<al_c>ab<br>abcdabcd");
    const int shortWidth = Width("ab", font), longWidth = Width("abcdabcd", font);
    EXPECT_NEAR(LeftmostInk(0, H0), (300 - shortWidth) / 2, 2);
    EXPECT_NEAR(LeftmostInk(H0, 2 * H0), (300 - longWidth) / 2, 2);

    Draw("<hr=50%>");
    EXPECT_EQ(canvas.At(140, H0 / 2), RGB(0, 0, 0)) << "half of the 300-pixel rectangle";
    EXPECT_EQ(canvas.At(160, H0 / 2), kWhite);
    const SIZE rule = Measure("<hr=50%>");
    EXPECT_EQ(rule.cx, 0) << "a percentage rule takes no width while measuring";
}

TEST_F(Markup, NamedImagesTable)
{
    tip.AddNamedImage("", 1, 0, 0);
    tip.AddNamedImage("x", 0, 0, 0);
    tip.AddNamedImage("x", 1, 3, 0);
    tip.AddNamedImage("Star", 7, 1, 0);
    tip.AddNamedImage("star", 8, 2, RGB(255, 0, 255));
    EXPECT_EQ(tip.FindNamedImage("STAR"), 0) << "the first of the names";
    EXPECT_EQ(tip.FindNamedImageById(8), 1);
    EXPECT_EQ(tip.FindNamedImage("x"), -1);
    EXPECT_EQ(tip.RemoveNamedImage(5), 2);
    EXPECT_EQ(tip.RemoveNamedImage(0), 1);
    EXPECT_EQ(Measure("a<img=star>b").cx, Width("ab", font)) << "an image that cannot be loaded takes no room";
}

// The program's own icon (32 x 32, red with a clear bottom-right quarter) and bitmap (12 x 6,
// blue left half, magenta right half), inline, measured and drawn with their bottom on the line.
TEST_F(Markup, ResourceImages)
{
    tip.AddNamedImage("red", IDI_RED, 0, 0);
    tip.AddNamedImage("flag", IDB_FLAG, 1, 0);
    tip.AddNamedImage("maskedflag", IDB_FLAG, 2, RGB(255, 0, 255));
    const int ab = Width("ab", font);
    struct Case {
        std::string text;
        int width, height;
    } cases[] = {
        {"a<icon=" + std::to_string(IDI_RED) + ">b", ab + 32, std::max(H0, 32)},
        {"a<icon=" + std::to_string(IDI_RED) + " cx=16 cy=16>b", ab + 16, std::max(H0, 16)},
        {"a<bmp=" + std::to_string(IDB_FLAG) + ">b", ab + 12, std::max(H0, 6)},
        {"a<bmp=" + std::to_string(IDB_FLAG) + " cx=24 cy=40>b", ab + 24, std::max(H0, 40)},
        {"a<img=red>b", ab + 32, std::max(H0, 32)},
        {"a<img=FLAG>b", ab + 12, std::max(H0, 6)},
        {"a<icon=999>b", ab, H0},
        {"a<bmp=999>b", ab, H0},
    };
    for (const Case& c : cases) {
        const SIZE size = Measure(c.text.c_str());
        EXPECT_EQ(size.cx, c.width) << c.text;
        EXPECT_EQ(size.cy, c.height) << c.text;
    }

    const COLORREF blue = RGB(0, 0, 255), magenta = RGB(255, 0, 255), red = RGB(255, 0, 0);
    struct Drawn {
        std::string text;
        POINT at;
        COLORREF colour;
    } drawn[] = {
        {"<img=flag>", {2, 40 - 3}, blue},
        {"<img=flag>", {9, 40 - 3}, magenta},
        {"<img=maskedflag>", {2, 40 - 3}, blue},
        {"<img=maskedflag>", {9, 40 - 3}, kWhite},  // the mask colour is left out
        {"<bmp=" + std::to_string(IDB_FLAG) + " mask=0xFF00FF>", {9, 40 - 3}, kWhite},
        {"<bmp=" + std::to_string(IDB_FLAG) + " cx=24 cy=12>", {20, 40 - 2}, magenta},  // stretched
        {"<img=red>", {4, 40 - 28}, red},
        {"<img=red>", {28, 40 - 2}, kWhite},  // the icon's clear quarter
    };
    for (const Drawn& d : drawn) {
        // A 40-pixel line: a rule of the canvas height pushes nothing, so a spacer image sets it.
        Draw((d.text + "<bmp=" + std::to_string(IDB_FLAG) + " cx=1 cy=40>").c_str());
        EXPECT_EQ(canvas.At(d.at.x, d.at.y), d.colour) << d.text << " at " << d.at.x << "," << d.at.y;
    }
}

}  // namespace
