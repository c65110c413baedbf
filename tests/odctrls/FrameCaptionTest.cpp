// The frame and caption mixins with the stand-in skin's images: strip and piece colours, keyed
// corners, button places by the built-in positions (also y = 0 and y = -20), the restore image
// rule, hit tests at the places drawn, colours, and regions point by point.
#include <gtest/gtest.h>

#include <windows.h>

#include <vector>

#include "CODBorder.h"
#include "CODTitleBar.h"
#include "ODCtrlLib.h"
#include "ODSkin.h"
#include "PixelCanvas.h"
#include "SkinTestSupport.h"
#include "TestColours.h"

namespace {

// The frame pictures run from dark at the outer edge to light at the inner one, so a probe tells
// which way round a strip was drawn.
const COLORREF kDark = RGB(40, 88, 168), kLight = RGB(96, 144, 216);

struct Probe {
    int x, y;
    COLORREF colour;
};

class FrameCaption : public StandInSkinTest {
protected:
    // The class values are shared by all captions and some tests overwrite them, so they go back
    // to the defaults here and do not reach the next test.
    void TearDown() override { CODTitleBar::classValues = CODTitleBarValues(); }
    void LoadFrame(CODBorder& border)
    {
        // The order has to match the piece numbers of CODBorder, since entry i is loaded into
        // image i.
        const char* const specs[] = {"0,210", "0,211", "0,212",          "0,213",
                                     "0,214", "0,215", "0,216,16711935", "0,217,16711935"};
        for (int i = 0; i < CODBorder::kPieceCount; ++i) ODLoadSkinImage(specs[i], &border.images[i]);
    }
};

TEST_F(FrameCaption, BorderStripsPiecesAndKeyedCorners)
{
    CODBorder border;
    const RECT widths = {3, 3, 3, 3};
    // Setting the widths gives back the old ones, so this also shows that a new border starts with
    // 2 on each side. The other form stores them through its pointer.
    EXPECT_EQ(CRect(border.SetBorderWidth(&widths)), CRect(2, 2, 2, 2));
    RECT previous;
    border.SetBorderWidth(&previous, 4, 4, 4, 4);
    EXPECT_EQ(CRect(previous), CRect(3, 3, 3, 3));
    border.SetColor(RGB(200, 0, 0), 0);
    // Index 4 is out of range and is answered with COLORREF(-1) instead of an old colour.
    EXPECT_EQ(border.SetColor(0, 4), COLORREF(-1));
    const RECT frame = {0, 0, 40, 30};

    PixelCanvas plain(40, 30);
    // Four-pixel strips cover x 0 to 3 and y 26 to 29 among others, so (1, 15) and (20, 27) are
    // filled and the middle stays white.
    border.Draw(plain.Dc(), &frame, 1);
    EXPECT_EQ(plain.At(1, 15), RGB(200, 0, 0)) << "strips in colour 0 without images";
    EXPECT_EQ(plain.At(20, 27), RGB(200, 0, 0));
    EXPECT_EQ(plain.At(20, 15), colorref::kWhite);

    LoadFrame(border);
    PixelCanvas canvas(40, 30);
    border.Draw(canvas.Dc(), &frame, 1);
    // Opposite sides mirror each other: x 0 and 39 are dark, x 2 and 37 light. The two white
    // probes lie inside the frame, which Draw must leave alone.
    const Probe probes[] = {
        {0, 15, kDark},
        {2, 15, kLight},
        {39, 15, kDark},
        {37, 15, kLight},
        {20, 0, kDark},
        {20, 2, kLight},
        {20, 29, kDark},
        {20, 27, kLight},
        {3, 3, kLight},
        {36, 2, kLight},
        {20, 15, colorref::kWhite},
        {5, 15, colorref::kWhite},
    };
    for (const Probe& p : probes) EXPECT_TRUE(PixelCanvas::Near(canvas.At(p.x, p.y), p.colour)) << p.x << "," << p.y;
    EXPECT_FALSE(PixelCanvas::Near(canvas.At(0, 29), colorref::kMagenta)) << "the rounded corner is keyed";
    EXPECT_FALSE(PixelCanvas::Near(canvas.At(39, 29), colorref::kMagenta));

    CODBorder none;
    none.SetBorderWidth(nullptr, 0, 0, 0, 0);
    LoadFrame(none);
    PixelCanvas blank(40, 30);
    none.Draw(blank.Dc(), &frame, 1);
    EXPECT_EQ(blank.At(0, 15), colorref::kWhite) << "widths of 0 draw nothing, not even the images";
}

// The regions are 4 pixels deep, x 3 inside and x 4 outside, although the widths were left at
// their initial 2, so they do not follow the border widths.
TEST_F(FrameCaption, BorderRegionsPieceByPiece)
{
    CODBorder border;
    LoadFrame(border);
    border.images[CODBorder::kLeft].SetDrawMode(1);
    const RECT frame = {0, 0, 40, 30};
    HRGN opaque = border.GetOpaqueRegion(&frame);
    HRGN clear = border.GetTransparentRegion(&frame);
    ASSERT_NE(opaque, nullptr);
    ASSERT_NE(clear, nullptr);
    // The two regions do not add up to the frame: a keyed corner pixel is in the transparent one,
    // a solid pixel in the opaque one, and the middle in neither.
    struct Point {
        int x, y;
        BOOL opaque, clear;
    } points[] = {
        {0, 29, FALSE, TRUE}, {39, 29, FALSE, TRUE}, {5, 29, TRUE, FALSE},  {0, 0, TRUE, FALSE},
        {3, 6, TRUE, FALSE},  {3, 23, TRUE, FALSE},  {4, 10, FALSE, FALSE}, {20, 15, FALSE, FALSE},
        {39, 0, TRUE, FALSE}, {20, 3, TRUE, FALSE},  {20, 4, FALSE, FALSE}, {36, 26, TRUE, FALSE},
    };
    for (const Point& p : points) {
        EXPECT_EQ(PtInRegion(opaque, p.x, p.y), p.opaque) << "opaque " << p.x << "," << p.y;
        EXPECT_EQ(PtInRegion(clear, p.x, p.y), p.clear) << "transparent " << p.x << "," << p.y;
    }
    // The caller owns the regions it is given and has to delete them.
    DeleteObject(opaque);
    DeleteObject(clear);

    const RECT moved = {10, 10, 50, 40};
    opaque = border.GetOpaqueRegion(&moved);
    // The region moves with the rectangle: the keyed corner pixel (0, 29) becomes (10, 39).
    EXPECT_FALSE(PtInRegion(opaque, 10, 39));
    EXPECT_TRUE(PtInRegion(opaque, 10, 25));
    DeleteObject(opaque);

    CODBorder edgesOnly;
    ODLoadSkinImage("0,210", &edgesOnly.images[CODBorder::kLeft]);
    // Nothing transparent gives a null handle and not an empty region, so callers have to check
    // before they use it.
    EXPECT_EQ(edgesOnly.GetTransparentRegion(&frame), nullptr) << "no piece has a transparent part";
}

// A caption of the skin's pictures with the built-in positions.
void BuiltInCaption(CODTitleBar& bar, int exitY)
{
    CODTitleBarValues v;
    v.points[CODTitleBarValues::kExitPos].y = exitY;
    strcpy(v.images[CODTitleBarValues::kSysMenuImg], "0,117,16711935");
    strcpy(v.images[CODTitleBarValues::kMinImg], "0,113,16711935,3,3");
    strcpy(v.images[CODTitleBarValues::kMaxImg], "0,114,16711935,3,3");
    strcpy(v.images[CODTitleBarValues::kExitImg], "0,115,16711935,3,3");
    // The bars are constructed before this helper runs, so the values have to be in place by the
    // time ApplySkin reads them.
    CODTitleBar::classValues = v;
    bar.SetStyle(WS_SYSMENU | WS_MAXIMIZEBOX | WS_MINIMIZEBOX);
    bar.ApplySkin();
}

TEST_F(FrameCaption, ButtonsAtTheBuiltInPositionsAndHitTestsThere)
{
    // Caption 200 x 30, buttons 16 x 16: close 180..196, maximise 162..178, minimise 144..160,
    // icon 14..30; centred: top 7.
    struct Hit {
        // The expected part is 0 for the icon, 1 for close, 2 for maximise, 3 for minimise and -1
        // for none of them.
        int x, y, expected;
    };
    struct Case {
        int exitY;
        std::vector<Hit> hits;
    } cases[] = {
        {65535,
         {{188, 15, 1},
          {180, 7, 1},
          {195, 22, 1},
          {179, 15, -1},
          {196, 15, -1},
          {188, 6, -1},
          {170, 15, 2},
          {150, 15, 3},
          {20, 15, 0},
          {100, 15, -1}}},
        {0, {{188, 0, 1}, {188, 15, 1}, {188, 16, -1}, {170, 15, 2}}},
        {-20, {{188, 9, -1}, {188, 10, 1}, {188, 25, 1}, {188, 26, -1}}},
    };
    const RECT caption = {0, 0, 200, 30};
    for (const Case& c : cases) {
        CODTitleBar bar;
        BuiltInCaption(bar, c.exitY);
        for (const Hit& h : c.hits)
            EXPECT_EQ(bar.HitTest(&caption, POINT{h.x, h.y}), h.expected)
                << "y " << c.exitY << " at " << h.x << "," << h.y;
        // The close cell's fill, two pixels into the button, where Paint put it.
        PixelCanvas canvas(200, 30);
        // Painting and hit testing have to agree on the place, so the close button is looked for
        // at the top worked out from the same y.
        bar.Paint(canvas.Dc(), &caption);
        const int top = c.exitY == 65535 ? 7 : c.exitY >= 0 ? c.exitY : 30 + c.exitY;
        EXPECT_TRUE(PixelCanvas::Near(canvas.At(182, top + 8), RGB(200, 64, 48))) << "y " << c.exitY;
        // With y 0 the button touches the edge and there is no row above it to look at.
        if (top > 0) {
            EXPECT_FALSE(PixelCanvas::Near(canvas.At(182, top - 1), RGB(200, 64, 48))) << "y " << c.exitY;
        }
    }
}

TEST_F(FrameCaption, ButtonStatesAndTheRestoreImage)
{
    CODTitleBar bar;
    BuiltInCaption(bar, 65535);
    const RECT caption = {0, 0, 200, 30};
    // The call returns the state it replaces, 0 for a button not touched before.
    EXPECT_EQ(bar.SetButtonState(CODTitleBar::kButtonClose, 2), 0);
    EXPECT_EQ(bar.SetButtonState(5, 1), 0);
    PixelCanvas pressed(200, 30);
    bar.Paint(pressed.Dc(), &caption);
    EXPECT_TRUE(PixelCanvas::Near(pressed.At(182, 15), RGB(144, 32, 24)));

    // Maximise glyph pixel (8, 5) of the button is white; the restore glyph leaves it filled.
    bar.SetZoomed(TRUE);
    // The maximise button starts at (162, 7), so its pixel (8, 5) is caption pixel (170, 12).
    PixelCanvas zoomed(200, 30);
    bar.Paint(zoomed.Dc(), &caption);
    EXPECT_TRUE(PixelCanvas::Near(zoomed.At(170, 12), colorref::kWhite)) << "no restore states: the maximise image";
    ODLoadSkinImage("0,116,16711935,3,3", &bar.images[CODTitleBarValues::kZoomImg]);
    bar.Paint(zoomed.Dc(), &caption);
    EXPECT_TRUE(PixelCanvas::Near(zoomed.At(170, 12), RGB(64, 96, 176))) << "the restore image";
    // The picture changes when zoomed, but the part keeps its number 2.
    EXPECT_EQ(bar.HitTest(&caption, POINT{170, 15}), 2);

    CClientDC screen(nullptr);
    bar.text.SetText("Title");
    const int textWidth = bar.text.Measure(&screen).cx;
    // Apart from the 6 and the text, this follows the built-in positions: 14 and a 16-wide icon on
    // the left, then 4, close, 2, maximise, 2 and minimise on the right, 92 plus the text in
    // total.
    EXPECT_EQ(bar.GetMinWidth(&screen), 6 + textWidth + 14 + 16 + 4 + 16 + 2 + 16 + 2 + 16);
}

TEST_F(FrameCaption, CaptionImagesGradientAndRegions)
{
    // LoadSkin fills the shared class values, so it has to come before ApplySkin takes them over.
    CODTitleBar::LoadSkin("ODDialog");
    CODTitleBar bar;
    bar.SetStyle(WS_SYSMENU);
    bar.ApplySkin();
    // The checks below rely on the image mode, so a skin without it stops the test here.
    ASSERT_EQ(bar.GetTitleBkMode(), 1);
    const RECT caption = {0, 0, 200, 30};
    PixelCanvas canvas(200, 30);
    bar.Paint(canvas.Dc(), &caption);
    EXPECT_TRUE(PixelCanvas::Near(canvas.At(100, 0), RGB(96, 144, 216))) << "the centre image, top-aligned";
    EXPECT_EQ(canvas.At(100, 28), colorref::kWhite) << "26 pixels high";
    EXPECT_EQ(canvas.At(0, 0), colorref::kWhite) << "the start image's keyed corner";

    HRGN clear = bar.GetTransparentRegion(&caption);
    ASSERT_NE(clear, nullptr);
    EXPECT_TRUE(PtInRegion(clear, 0, 0));
    EXPECT_TRUE(PtInRegion(clear, 199, 0));
    EXPECT_FALSE(PtInRegion(clear, 100, 0));
    DeleteObject(clear);
    HRGN opaque = bar.GetOpaqueRegion(&caption);
    // The region centres the 26-pixel image in the 30-pixel caption, (30 - 26) / 2 = 2, so rows 2
    // to 27 are inside, whereas Paint starts at row 0.
    struct Point {
        int x, y;
        BOOL inside;
    } points[] = {{100, 2, TRUE}, {100, 27, TRUE}, {100, 1, FALSE}, {100, 28, FALSE}, {0, 2, FALSE}, {4, 6, TRUE}};
    for (const Point& p : points)
        EXPECT_EQ(PtInRegion(opaque, p.x, p.y), p.inside) << "centred opaque region at " << p.x << "," << p.y;
    DeleteObject(opaque);

    bar.images[CODTitleBarValues::kCenterImg].Release();  // mode 1 without a centre image: the gradient
    // Equal end colours make the gradient a single colour, so one pixel can be compared exactly.
    // It fills the full height, row 29 included.
    bar.SetTitleColors(RGB(0, 0, 200), RGB(0, 0, 200));
    bar.Paint(canvas.Dc(), &caption);
    EXPECT_EQ(canvas.At(100, 29), RGB(0, 0, 200));
    EXPECT_EQ(bar.GetTransparentRegion(&caption), nullptr);
    opaque = bar.GetOpaqueRegion(&caption);
    EXPECT_TRUE(PtInRegion(opaque, 100, 29));
    DeleteObject(opaque);

    // Leaving the image mode returns the old mode 1 and also lets go of the caption images.
    EXPECT_EQ(bar.SetTitleBkMode(0), 1);
    EXPECT_TRUE(bar.images[CODTitleBarValues::kStartImg].IsEmpty());
}

TEST_F(FrameCaption, TitleColours)
{
    // A start of -1 keeps the current start, and an end of -1 takes over the new start, not the
    // old end: with both at -1 the end becomes 0x112233 and 0x445566 is lost.
    struct Case {
        COLORREF start, end, expectedStart, expectedEnd;
    } cases[] = {
        {COLORREF(-1), 0x0000FF, 0x112233, 0x0000FF},
        {COLORREF(-1), COLORREF(-1), 0x112233, 0x112233},
        {0x00FF00, COLORREF(-1), 0x00FF00, 0x00FF00},
        {0x00FF00, 0x0000FF, 0x00FF00, 0x0000FF},
    };
    for (const Case& c : cases) {
        CODTitleBar bar;
        bar.SetTitleColors(0x112233, 0x445566);
        bar.SetTitleColors(c.start, c.end);
        COLORREF start = 0, end = 0;
        bar.GetTitleColors(&start, &end);
        EXPECT_EQ(start, c.expectedStart);
        EXPECT_EQ(end, c.expectedEnd);
        // The marker -1 must not be stored as a colour.
        EXPECT_NE(end, COLORREF(-1));
    }
}

}  // namespace
