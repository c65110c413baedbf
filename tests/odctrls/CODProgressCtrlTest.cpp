// The skinned progress bar on the stand-in skin: its text, range and wrap arithmetic without a
// window, then each bar mode, the two-colour text and the theme message read back by pixels
// from a control in a test window.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "CODProgressCtrl.h"
#include "ListTestSupport.h"
#include "PixelCanvas.h"
#include "SkinTestSupport.h"
#include "TestColours.h"
#include "TextHost.h"

namespace {

using PV = CODProgressValues;

// No window is needed here, because FormatText works from the range and position held in the
// object. Style 0x100 appends a percentage and 0x200 the position, while 0x300 and 0x000 give the
// caption alone. An empty range has no number, so only the caption is left.
TEST(CODProgressCtrl, FormatTextOfNumberStyles)
{
    struct Case {
        DWORD style;
        const char* caption;
        int lower, upper, pos;
        // Percentages count from the lower bound and are cut, not rounded: 45 of 200 is 22.5 and
        // reads 22%, and 0 in -100 to 100 is 100 of 200, so 50%.
        const char* expected;
    } cases[] = {
        {0x100, "", 0, 100, 0, ""},
        {0x100, "", 0, 100, 45, "45%"},
        {0x100, "Load", 0, 100, 45, "Load : 45%"},
        {0x200, "", 0, 100, 45, "45"},
        {0x200, "Load", 0, 100, 45, "Load : 45"},
        {0x300, "Wait", 0, 100, 45, "Wait"},
        {0x000, "Wait", 0, 100, 45, "Wait"},
        {0x100, "", 0, 200, 45, "22%"},
        {0x100, "", -100, 100, 0, "50%"},
        {0x100, "", 0, 400000, 300000, "75%"},
        {0x200, "", 0, 400000, 300000, "300000"},
        {0x100, "Empty", 7, 7, 7, "Empty"},
        {0x200, "", 7, 7, 7, ""},
    };
    for (const Case& c : cases) {
        CODProgressCtrl bar;
        // The range has to come before the position. SetPos clamps to the range in force, so
        // 300000 would be cut to the default upper bound of 100.
        bar.SetRange32(c.lower, c.upper);
        bar.SetPos(c.pos);
        EXPECT_EQ(std::string(bar.FormatText(c.style, c.caption)), c.expected)
            << c.style << " " << c.caption << " " << c.pos;
    }
}

TEST(CODProgressCtrl, RangesPositionsAndSteps)
{
    CODProgressCtrl bar;
    int lower = -1, upper = -1;
    // Bounds given the wrong way round are swapped, so lower is never above upper afterwards.
    bar.SetRange(100, 0);
    bar.GetRange(&lower, &upper);
    EXPECT_EQ(lower, 0);
    EXPECT_EQ(upper, 100);

    // 32-bit bounds stay whole, and the position is held inside them.
    bar.SetRange32(300000, -70000);
    bar.GetRange(&lower, &upper);
    EXPECT_EQ(lower, -70000);
    EXPECT_EQ(upper, 300000);
    // SetPos and OffsetPos return the position before the call, while the clamped result is read
    // with GetPos. 300000 - 500000 is -200000, which is held at the lower bound of -70000.
    EXPECT_EQ(bar.SetPos(400000), 0);
    EXPECT_EQ(bar.GetPos(), 300000);
    EXPECT_EQ(bar.OffsetPos(-500000), 300000);
    EXPECT_EQ(bar.GetPos(), -70000);

    bar.SetRange(0, 100);
    bar.SetPos(50);
    // SetStep returns the step it replaces, 1 on a new bar. A negative step is kept, and StepIt
    // then moves the position down from 50 to 45.
    EXPECT_EQ(bar.SetStep(-5), 1);
    EXPECT_EQ(bar.StepIt(), 50);
    EXPECT_EQ(bar.GetPos(), 45);
    bar.SetRange(0, 10);
    EXPECT_EQ(bar.GetPos(), 10) << "a narrower range clamps the position";

    // Colour indexes are checked at both ends, and a bad one gives COLORREF(-1) from the setter
    // and the getter alike.
    EXPECT_EQ(bar.SetColor(RGB(1, 2, 3), 5), COLORREF(-1));
    EXPECT_EQ(bar.GetColor(-1), COLORREF(-1));
    EXPECT_EQ(bar.SetTextAngle(90), 90);
    LOGFONTA font;
    bar.GetFont(&font);
    // lfEscapement counts tenths of a degree, so an angle of 90 is stored as 900.
    EXPECT_EQ(font.lfEscapement, 900);
    // Only the number style bits of the tooltip style are kept: 0x1234 & 0x300 is 0x200.
    bar.SetTooltipText("tip", 0x1234);
    EXPECT_EQ(bar.GetTooltipStyle(), 0x200u);
}

// In wrap mode the position is the head of a segment 40 long. The start stays at 0 until the head
// passes 40, then follows it 40 behind. The head reaches 100 after 20 steps and waits there for 8
// more while the start catches up. The next step turns kReverse over and begins again at 5, so a
// pass takes 28 steps: step 29 is the first of the reversed pass and step 57 = 2 * 28 + 1 the
// first of the next forward one.
TEST(CODProgressCtrl, WrapRunsTheSegmentOutAndBackTurned)
{
    CODProgressCtrl bar;
    bar.ModifyStyle(0, CODProgressCtrl::kWrap);
    bar.SetStep(5);
    struct Checkpoint {
        int steps;  // counted from the start
        int pos, segmentStart;
        bool reversed;
    } checkpoints[] = {
        {1, 5, 0, false},      {8, 40, 0, false}, {9, 45, 5, false}, {20, 100, 60, false}, {21, 100, 65, false},
        {28, 100, 100, false}, {29, 5, 0, true},  {37, 45, 5, true}, {57, 5, 0, false},
    };
    // One bar runs through the whole table and done carries over between rows, so the checkpoints
    // must stay in rising order of steps.
    int done = 0;
    for (const Checkpoint& c : checkpoints) {
        for (; done < c.steps; ++done) bar.StepIt();
        EXPECT_EQ(bar.GetPos(), c.pos) << "after " << c.steps;
        EXPECT_EQ(bar.GetSegmentStart(), c.segmentStart) << "after " << c.steps;
        EXPECT_EQ((bar.GetStyle() & CODProgressCtrl::kReverse) != 0, c.reversed) << "after " << c.steps;
    }
}

// Colours far apart, read back within the 16-bit desktop's rounding.
const COLORREF kBack = RGB(240, 240, 240), kYellow = RGB(248, 248, 0);
// The stand-in skin's pictures.
const COLORREF kVertBar = RGB(48, 144, 64), kCapStart = RGB(200, 40, 40), kGrowMiddle = RGB(40, 160, 40),
               kCapEnd = RGB(40, 40, 200);

class ProgressWindowTest : public StandInSkinTest {
protected:
    void SetUp() override
    {
        // A failed ASSERT in the base SetUp only returns from that function. The wrapper stops
        // this one as well, so no window is made without the skin.
        ASSERT_NO_FATAL_FAILURE(StandInSkinTest::SetUp());
        ASSERT_TRUE(host.Make(320, 260));
    }
    // A control with a one-pixel frame: its inside is 200 long and 20 across, from (1, 1).
    void Make(CODProgressCtrl& bar, BOOL vertical)
    {
        const RECT r = vertical ? RECT{10, 10, 32, 212} : RECT{10, 10, 212, 32};
        ASSERT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE | (vertical ? PBS_VERTICAL : 0), r, &host, 100));
        // A known background lets the tests tell bare track from bar. It also counts as a value
        // set on this bar, which the theme message test relies on.
        bar.SetColor(kBack, PV::kBkgndColor);
    }
    static WindowPixels Paint(CODProgressCtrl& bar)
    {
        // UpdateWindow sends WM_PAINT at once for the invalid area, so the drawing is finished
        // before the pixels are read. Without Invalidate there might be nothing to paint.
        bar.Invalidate(FALSE);
        bar.UpdateWindow();
        return WindowPixels(bar.m_hWnd);
    }
    // Pixels near the colour (a 16-bit desktop rounds every channel).
    static int Count(const WindowPixels& pixels, const RECT& area, COLORREF colour)
    {
        int n = 0;
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x) n += PixelCanvas::Near(pixels.At(x, y), colour);
        return n;
    }

    // The bars are locals of the test bodies and so are destroyed before this parent window.
    TextHost host;
};

TEST_F(ProgressWindowTest, TheLoaderPlaceReadsTheSkin)
{
    EXPECT_EQ(std::string(CODProgressCtrl::classValues.images[PV::kGrowImg]), "0,156,-1,3,3");
    EXPECT_EQ(CODProgressCtrl::classValues.colours[PV::kTextOnBarColor], RGB(255, 255, 255));
    CODProgressCtrl bar;
    Make(bar, FALSE);
    // The window properties mark the control's kind for code that has only its handle.
    EXPECT_EQ(UINT_PTR(GetPropA(bar, "ODProgressCtrl")), kODProgressCtrlCode);
    EXPECT_EQ(UINT_PTR(GetPropA(bar, "ODCtrl")), kODCtrlCode);
    EXPECT_EQ(bar.GetStyle() & CODProgressCtrl::kNumberMask, CODProgressCtrl::kNumberMask);
}

// At 50 the filled part is x 1 to 100 inside the frame. By default the gradient is laid over the
// full 200 pixels and uncovered as far as the position, so x 100 shows the even mix of red and
// blue. With kGradientOnBar the end colour is reached at x 100 instead. Adding kReverse fills x
// 101 to 200 and puts the start colour at the right end.
TEST_F(ProgressWindowTest, GradientOverTheFilledPartOrTheWhole)
{
    CODProgressCtrl bar;
    Make(bar, FALSE);
    bar.SetColor(colorref::kRed16, PV::kBarStartColor);
    bar.SetColor(colorref::kBlue16, PV::kBarEndColor);
    bar.SetPos(50);
    {
        const WindowPixels whole = Paint(bar);
        EXPECT_TRUE(PixelCanvas::Near(whole.At(1, 10), colorref::kRed16));
        const COLORREF middle = whole.At(100, 10);
        // An even mix has about half of each channel, near 127, so a limit of 90 leaves room for
        // rounding yet fails for either pure end colour.
        EXPECT_GT(GetRValue(middle), 90) << "the whole length's gradient, uncovered to its middle";
        EXPECT_GT(GetBValue(middle), 90);
        EXPECT_TRUE(PixelCanvas::Near(whole.At(102, 10), kBack));
    }
    bar.ModifyStyle(0, CODProgressCtrl::kGradientOnBar);
    {
        const WindowPixels stretched = Paint(bar);
        EXPECT_TRUE(PixelCanvas::Near(stretched.At(1, 10), colorref::kRed16));
        EXPECT_TRUE(PixelCanvas::Near(stretched.At(100, 10), colorref::kBlue16)) << "stretched over the filled part";
        EXPECT_TRUE(PixelCanvas::Near(stretched.At(102, 10), kBack));
    }
    bar.ModifyStyle(0, CODProgressCtrl::kReverse);
    {
        const WindowPixels reversed = Paint(bar);
        EXPECT_TRUE(PixelCanvas::Near(reversed.At(200, 10), colorref::kRed16));
        EXPECT_TRUE(PixelCanvas::Near(reversed.At(99, 10), kBack));
    }
}

TEST_F(ProgressWindowTest, AnEmptyRangeDrawsNoBarAndNoNumber)
{
    CODProgressCtrl bar;
    Make(bar, FALSE);
    bar.SetColor(colorref::kBlue16, PV::kBarStartColor);
    bar.SetColor(colorref::kBlue16, PV::kBarEndColor);
    // The number style is a field of several bits, so the old value is cleared through the mask
    // before the new one goes in.
    bar.ModifyStyle(CODProgressCtrl::kNumberMask, CODProgressCtrl::kShowPosition);
    bar.SetRange(5, 5);
    bar.SetPos(5);
    const WindowPixels pixels = Paint(bar);
    // A count of all 200 * 20 inside pixels catches a stray bar edge as well as a digit, wherever
    // it falls.
    EXPECT_EQ(Count(pixels, RECT{1, 1, 201, 21}, kBack), 200 * 20);
}

// The image travels with the position and is clipped at the ends. At 0 it has just begun to enter,
// so x 2 shows it and x 4 does not; at 100 it has left completely. Upright bars run from the
// bottom, so their image enters near row 200.
TEST_F(ProgressWindowTest, SlidingImageEntersAndLeaves)
{
    struct Case {
        BOOL vertical;
        int pos;
        // A bar point of (-1, -1) marks a case where no image pixel may be left, and the whole
        // inside is counted instead.
        POINT bar, back;  // a pixel of the image and one of the background beside it
    } cases[] = {
        {FALSE, 0, {2, 10}, {4, 10}},    {FALSE, 50, {103, 10}, {97, 10}}, {FALSE, 100, {-1, -1}, {200, 10}},
        {TRUE, 0, {10, 200}, {10, 197}}, {TRUE, 50, {10, 99}, {10, 93}},   {TRUE, 100, {-1, -1}, {10, 1}},
    };
    for (const Case& c : cases) {
        // The direction is a creation style, so each case needs its own window rather than a
        // change to an earlier one.
        CODProgressCtrl bar;
        Make(bar, c.vertical);
        bar.SetPrgMode(1);
        ASSERT_FALSE(bar.GetBarImage().IsEmpty());
        bar.SetPos(c.pos);
        const WindowPixels pixels = Paint(bar);
        if (c.bar.x >= 0) {
            const COLORREF image = pixels.At(c.bar.x, c.bar.y);
            if (c.vertical)
                EXPECT_TRUE(PixelCanvas::Near(image, kVertBar)) << c.pos;
            else
                EXPECT_GT(GetGValue(image), GetRValue(image) + 40) << "the green strip at " << c.pos;
        } else {
            const RECT inner = c.vertical ? RECT{1, 1, 21, 201} : RECT{1, 1, 201, 21};
            EXPECT_EQ(Count(pixels, inner, kBack), 200 * 20) << "gone past the end at " << c.pos;
        }
        EXPECT_TRUE(PixelCanvas::Near(pixels.At(c.back.x, c.back.y), kBack)) << c.vertical << " " << c.pos;
        // The next case puts its bar at the same corner with the same id, so this one is removed
        // first.
        bar.DestroyWindow();
    }
}

// The caps are 6 pixels each, so the middle has 200 - 12 = 188 pixels to grow in. At 50 it is 94
// long, from x 7 to 100, and the end cap follows at 101 to 106. At 100 it ends at 194 and the cap
// touches the frame at 200. At 0 nothing is drawn, not even the two caps.
TEST_F(ProgressWindowTest, GrowingImageCapsTouchBothEnds)
{
    struct Case {
        int pos;
        std::vector<std::pair<int, COLORREF>> probes;  // x on row 10
    } cases[] = {
        {0, {{1, kBack}, {6, kBack}, {100, kBack}}},
        {50,
         {{1, kCapStart},
          {6, kCapStart},
          {7, kGrowMiddle},
          {100, kGrowMiddle},
          {101, kCapEnd},
          {106, kCapEnd},
          {107, kBack}}},
        {100, {{1, kCapStart}, {7, kGrowMiddle}, {194, kGrowMiddle}, {195, kCapEnd}, {200, kCapEnd}}},
    };
    CODProgressCtrl bar;
    Make(bar, FALSE);
    bar.SetPrgMode(3);
    ASSERT_FALSE(bar.GetGrowImage().IsEmpty());
    for (const auto& c : cases) {
        bar.SetPos(c.pos);
        const WindowPixels pixels = Paint(bar);
        for (const auto& [x, colour] : c.probes)
            EXPECT_TRUE(PixelCanvas::Near(pixels.At(x, 10), colour)) << c.pos << " at " << x;
    }
}

TEST_F(ProgressWindowTest, BlocksLightThePosition)
{
    CODProgressCtrl bar;
    Make(bar, FALSE);
    bar.SetPrgMode(2);
    bar.SetPos(50);
    const WindowPixels pixels = Paint(bar);
    // 20 blocks of 9 pixels and a space: block 9 is the lit one.
    EXPECT_TRUE(PixelCanvas::Near(pixels.At(1 + 94, 10), RGB(190, 220, 255)));
    // Fill is off here, so block 8 keeps its plain face although the position has gone past it.
    // The 1 added to x is the frame.
    EXPECT_TRUE(PixelCanvas::Near(pixels.At(1 + 84, 10), RGB(160, 190, 220)));
}

TEST_F(ProgressWindowTest, TextTakesTheSecondColourOverTheBar)
{
    CODProgressCtrl bar;
    Make(bar, FALSE);
    const LOGFONTA font = SharpTestFont(700);
    bar.SetFont(&font);
    bar.SetColor(colorref::kBlue16, PV::kBarStartColor);
    bar.SetColor(colorref::kBlue16, PV::kBarEndColor);
    bar.SetColor(colorref::kBlack, PV::kTextColor);
    bar.SetColor(kYellow, PV::kTextOnBarColor);
    // The text must reach across x 100, where the bar ends at 50, or one half would hold no text
    // pixels to count.
    bar.SetText("MMMMMMMM");
    bar.SetPos(50);
    const WindowPixels crossing = Paint(bar);
    const RECT onBar = {1, 1, 101, 21}, offBar = {101, 1, 201, 21};
    EXPECT_GT(Count(crossing, onBar, kYellow), 0);
    EXPECT_EQ(Count(crossing, onBar, colorref::kBlack), 0);
    EXPECT_GT(Count(crossing, offBar, colorref::kBlack), 0);
    EXPECT_EQ(Count(crossing, offBar, kYellow), 0);

    // Inside the bar only: a bar shorter than the text shows no text at all.
    bar.ModifyStyle(0, CODProgressCtrl::kTextOnBarOnly);
    // At 10 the bar is only 20 pixels long and at 90 it is 180, so the same text is first too wide
    // for it and then fits.
    bar.SetPos(10);
    const RECT inner = {1, 1, 201, 21};
    const WindowPixels tooShort = Paint(bar);
    EXPECT_EQ(Count(tooShort, inner, kYellow) + Count(tooShort, inner, colorref::kBlack), 0);
    bar.SetPos(90);
    const WindowPixels fits = Paint(bar);
    EXPECT_GT(Count(fits, inner, kYellow), 0);
    EXPECT_EQ(Count(fits, inner, colorref::kBlack), 0);
}

// A bar remembers which values were set on it. The theme message reloads the others from the class
// values, so the background and mode set here stay, while the text colour, not set in this test,
// takes the new class value.
TEST_F(ProgressWindowTest, ThemeMessageKeepsSetValues)
{
    CODProgressCtrl bar;
    Make(bar, FALSE);
    bar.SetPrgMode(2);
    const PV saved = CODProgressCtrl::classValues;
    CODProgressCtrl::classValues.colours[PV::kBkgndColor] = RGB(8, 16, 24);
    CODProgressCtrl::classValues.colours[PV::kTextColor] = RGB(32, 40, 48);
    CODProgressCtrl::classValues.prgMode = 1;
    bar.SendMessage(ODRegisterThemeMsg());
    EXPECT_EQ(bar.GetColor(PV::kBkgndColor), kBack);
    EXPECT_EQ(bar.GetPrgMode(), 2);
    EXPECT_EQ(bar.GetColor(PV::kTextColor), RGB(32, 40, 48)) << "an unset value follows the skin";
    // The class values are shared by later bars, so the altered ones must not outlive the test.
    CODProgressCtrl::classValues = saved;
}

TEST_F(ProgressWindowTest, SizeToContentFitsTheImages)
{
    CODProgressCtrl bar;
    const RECT r = {10, 10, 212, 18};  // 6 pixels inside, less than the bar image's 14
    ASSERT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE, r, &host, 100));
    bar.SetPrgMode(1);
    const SIZE size = bar.SizeToContent();
    // The length is left at 202, and the thickness becomes the image's 14 plus one frame pixel on
    // either side, 16.
    EXPECT_EQ(size.cx, 202);
    EXPECT_EQ(size.cy, 16);
    RECT client;
    bar.GetClientRect(&client);
    EXPECT_EQ(client.bottom, 16);
}

}  // namespace
