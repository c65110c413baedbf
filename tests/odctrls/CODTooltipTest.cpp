// The tooltip window: tools, options and colours; under the mouse in a test window with two
// tools: the delayed show below the cursor, hiding on clicks and keys, behaviours, the display
// notification, the free tip, placement flips and the balloon region; and the backgrounds:
// palette images against their formulas with a seeded rand(), bitmaps and gradients.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "CODTooltip.h"
#include "CountedDestroys.h"
#include "ODCtrlLib.h"
#include "PixelCanvas.h"
#include "SkinTestSupport.h"
#include "TextHost.h"
#include "ToolHost.h"
#include "TooltipTestRes.h"

namespace {

// The cursor at a point of a child's client area, and that move relayed.
POINT MoveOnto(CODTooltip& tip, HWND child, POINT local)
{
    // ClientToScreen rewrites its point in place, so a copy is converted: the message needs the
    // client point in lParam, while SetCursorPos and the message's pt take the screen point.
    POINT screen = local;
    ClientToScreen(child, &screen);
    SetCursorPos(screen.x, screen.y);
    // The message is built by hand and handed straight to RelayEvent. The real cursor has been
    // moved first, so the message and the cursor position agree whichever of them is read.
    MSG msg = {child, WM_MOUSEMOVE, 0, MAKELPARAM(local.x, local.y), 0, screen};
    tip.RelayEvent(&msg);
    return screen;
}

// Relays a bare message with zero parameters and the point (0, 0), for clicks and keys where the
// tests need nothing beyond the window and the message number.
void Relay(CODTooltip& tip, HWND hwnd, UINT message)
{
    MSG msg = {hwnd, message, 0, 0, 0, {0, 0}};
    tip.RelayEvent(&msg);
}

// The tip appears after a delay, so messages have to be pumped while waiting. Answers PumpUntil's
// result, which callers assert on before they look at the window.
bool Shown(CODTooltip& tip)
{
    return PumpUntil([&] { return tip.IsWindowVisible() != FALSE; });
}

TEST(CODTooltip, ToolsOptionsAndColours)
{
    CODTooltip tip;
    ToolHost host;
    ASSERT_TRUE(tip.Create(&host, TRUE));
    EXPECT_TRUE(GetPropA(tip, "ODCtrl") == HANDLE(INT_PTR(kODCtrlCode)));
    EXPECT_TRUE(GetPropA(tip, "ODToolTip") == HANDLE(INT_PTR(kODToolTipCode)));
    EXPECT_EQ(tip.GetBehaviour(), DWORD(CODTooltip::kReshowOnMove));
    EXPECT_EQ(tip.GetStyles(), DWORD(0x27));
    EXPECT_EQ(tip.GetDelayTime(3), 500);
    EXPECT_EQ(tip.GetDelayTime(2), 5000);

    // The third call names the window of the first, so it replaces that record instead of adding
    // one: tool 0 becomes "again" with id 7, and id 5 is gone.
    ASSERT_TRUE(tip.AddTool(host.Child(0), "one", nullptr, 5));
    ASSERT_TRUE(tip.AddTool(host.Child(1), "two", nullptr, 6));
    ASSERT_TRUE(tip.AddTool(host.Child(0), "again", nullptr, 7));
    EXPECT_EQ(tip.GetToolCount(), 2) << "one tool per window";
    // Window and id must both match when a window is given: child 0 now has id 7, so id 99 changes
    // nothing. With a null window the id alone decides, and id 6 finds tool 1.
    tip.UpdateTipText("nobody", host.Child(0), 99);
    tip.UpdateTipText("by id", nullptr, 6);
    ODToolInfo info;
    ASSERT_TRUE(tip.GetTool(0, &info));
    EXPECT_EQ(std::string(info.text), "again");
    ASSERT_TRUE(tip.GetTool(1, &info));
    EXPECT_EQ(std::string(info.text), "by id");
    EXPECT_EQ(tip.FindToolById(7), 0);
    // Two tools have the indices 0 and 1, so index 2 is the first one past the end and is refused.
    EXPECT_FALSE(tip.GetTool(2, &info));

    // Per tool with its mask bit, else the defaults.
    tip.SetDirection(1, 0);
    // Index 9 names no tool and the call has no effect: tool 0 keeps the direction 1 just set, and
    // tool 1 still answers the default 3.
    tip.SetDirection(9, 0);
    EXPECT_EQ(tip.GetDirection(0), 1u);
    EXPECT_EQ(tip.GetDirection(1), 3u);
    EXPECT_EQ(tip.GetToolMask(0), DWORD(0x08));
    // The bits to add come first, then the bits to remove, then the tool. From the default 0x27,
    // removing 0x04 leaves 0x23, and adding 0x100 gives 0x123.
    tip.ModifyStyles(0x100, 0x04, 1);
    EXPECT_EQ(tip.GetStyles(1), DWORD(0x123));
    // The three colours land in consecutive indices from 17, so the middle one is read back at 18.
    // An index outside the table, such as 99, answers the same as index 16.
    tip.SetBkColors(RGB(1, 1, 1), RGB(2, 2, 2), RGB(3, 3, 3));
    EXPECT_EQ(tip.GetColor(18), RGB(2, 2, 2));
    EXPECT_EQ(tip.GetColor(99), tip.GetColor(16));
    // A number that is no size index answers 0 and does not fail.
    EXPECT_EQ(tip.GetSize(kODCtrlCode), 0);
    // Removing a tool moves the later ones down: child 1 was tool 1 and is now found at index 0.
    // Indices kept across a removal are therefore stale.
    EXPECT_TRUE(tip.RemoveTool(0));
    EXPECT_EQ(tip.FindToolByWnd(host.Child(1)), 0);

    // With FALSE as the second argument the sizes are those of a plain tip: small margins and an
    // anchor of height 0, so no balloon pointer.
    CODTooltip plain;
    ASSERT_TRUE(plain.Create(&host, FALSE));
    EXPECT_EQ(plain.GetSize(CODTooltip::kMarginX), 3);
    EXPECT_EQ(plain.GetSize(CODTooltip::kMarginY), 1);
    EXPECT_EQ(plain.GetSize(CODTooltip::kAnchorH), 0);
}

TEST(CODTooltip, ShowsBelowTheCursorAfterTheDelayAndHidesOnClicks)
{
    CODTooltip tip;
    ToolHost host;
    ASSERT_TRUE(tip.Create(&host, TRUE));
    tip.ModifyStyles(CODTooltip::kShowInactive, 0);
    tip.AddTool(host.Child(0), "first tool");
    tip.AddTool(host.Child(1), "second <b>tool</b>");
    const POINT cursor = MoveOnto(tip, host.children[0], POINT{30, 40});
    EXPECT_FALSE(tip.IsWindowVisible()) << "the initial delay runs first";
    ASSERT_TRUE(Shown(tip));
    RECT window;
    tip.GetWindowRect(&window);
    EXPECT_EQ(window.top, cursor.y + 20) << "direction 3: below the cursor";
    // The window starts kAnchorMargin to the left of the cursor, which puts the anchor's tip at
    // the cursor's own column.
    EXPECT_EQ(window.left, cursor.x - tip.GetSize(CODTooltip::kAnchorMargin));
    // The window can be visible before the tool counts as shown, so this is a second wait. Its
    // result is dropped because the next line reports the actual index if the wait runs out.
    PumpUntil([&] { return tip.GetShownTool() == 0; });
    EXPECT_EQ(tip.GetShownTool(), 0);

    // The balloon: anchor tip at the display point, rounded corners cut away.
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    // GetWindowRgn copies the window's region into the handle passed in, so the test still owns
    // that handle and deletes it below. ERROR would mean that the window has no region.
    ASSERT_NE(GetWindowRgn(tip, region), ERROR);
    // Region points are relative to the window's top-left corner, not the screen, hence cursor.x -
    // window.left below. The size is taken two pixels short to keep the probes near the right side
    // off the very edge.
    const int w = window.right - window.left - 2, h = window.bottom - window.top - 2;
    const int shadowX = tip.GetSize(CODTooltip::kShadowX);
    EXPECT_TRUE(PtInRegion(region, w / 2, h / 2));
    EXPECT_TRUE(PtInRegion(region, cursor.x - window.left + 2, 10)) << "inside the anchor";
    // Taking the shadow's width off the right side gives the body's right edge, and the anchor's
    // height is the body's first row. Together they name the body's top-right corner, which the
    // rounding cuts off.
    EXPECT_FALSE(PtInRegion(region, w - shadowX - 1, tip.GetSize(CODTooltip::kAnchorH))) << "a rounded corner";
    EXPECT_TRUE(PtInRegion(region, w - 2, h / 2)) << "the shadow beside the body";
    DeleteObject(region);

    Relay(tip, host.children[0], WM_LBUTTONUP);
    EXPECT_TRUE(tip.IsWindowVisible()) << "a release does not hide";
    Relay(tip, host.children[0], WM_LBUTTONDOWN);
    EXPECT_FALSE(tip.IsWindowVisible());

    // Onto the other tool while hidden: the delay again; a key hides it.
    MoveOnto(tip, host.children[1], POINT{10, 10});
    ASSERT_TRUE(Shown(tip));
    EXPECT_EQ(std::string(tip.GetCurrentTool().text), "second <b>tool</b>");
    Relay(tip, host.children[1], WM_KEYDOWN);
    EXPECT_FALSE(tip.IsWindowVisible());
    // The tip is already hidden here, so nothing is expected; the call checks that a click message
    // with no tip showing passes without harm.
    Relay(tip, host.children[1], WM_NCLBUTTONDOWN);
}

// A move within the tool whose tip is showing hides the tip under both behaviours. What differs is
// what follows: with kReshowOnMove tool 0 is pending again, without it nothing is pending and the
// answer is -1.
TEST(CODTooltip, MovesInsideTheShownToolByBehaviour)
{
    struct Case {
        DWORD behaviour;
        int pendingAfterMove;
    } cases[] = {{CODTooltip::kReshowOnMove, 0}, {0, -1}};
    for (const Case& c : cases) {
        CODTooltip tip;
        ToolHost host;
        ASSERT_TRUE(tip.Create(&host, TRUE));
        tip.ModifyStyles(CODTooltip::kShowInactive, 0);
        tip.SetBehaviour(c.behaviour);
        tip.AddTool(host.Child(0), "tip");
        MoveOnto(tip, host.children[0], POINT{30, 40});
        ASSERT_TRUE(Shown(tip));
        // Visibility alone is not enough here: the move has to arrive once tool 0 counts as the
        // shown tool, or it would test the waiting state instead.
        PumpUntil([&] { return tip.GetShownTool() == 0; });
        // One pixel to the right, still inside the same child, is already a move.
        MoveOnto(tip, host.children[0], POINT{31, 40});
        EXPECT_FALSE(tip.IsWindowVisible()) << c.behaviour;
        EXPECT_EQ(tip.GetPendingTool(), c.pendingAfterMove) << "behaviour " << c.behaviour;
    }
}

TEST(CODTooltip, NotificationMayChangeTheToolAndMoveThePoint)
{
    CODTooltip tip;
    ToolHost host;
    ASSERT_TRUE(tip.Create(&host, TRUE));
    tip.SetNotify(TRUE);
    EXPECT_TRUE(tip.GetNotify());
    // Makes the host shift the display point during the notification. The expectations below show
    // the shift as 40 pixels to the right and none down.
    host.movePoint = true;
    POINT at = {50, 50};
    tip.ShowHelpTooltip(&at, CString("free tip"));
    EXPECT_TRUE(tip.IsWindowVisible()) << "the free tip shows at once";
    EXPECT_EQ(host.notifications, 1);
    EXPECT_EQ(std::string(tip.GetCurrentTool().text), "changed");
    RECT window;
    tip.GetWindowRect(&window);
    // ShowHelpTooltip takes its point in the client coordinates of the tooltip's parent, so the
    // test converts it through the host before comparing it with the window's screen rectangle.
    POINT screen = at;
    ClientToScreen(host, &screen);
    EXPECT_EQ(window.left, screen.x + 40 - tip.GetSize(CODTooltip::kAnchorMargin)) << "the moved point";
    EXPECT_EQ(window.top, screen.y + 20);
    PumpUntil([&] { return tip.GetShownTool() == CODTooltip::kFreeTip; });
    EXPECT_EQ(tip.GetShownTool(), int(CODTooltip::kFreeTip));
    tip.AddTool(host.Child(0), "tool");
    // The free tip belongs to no tool, so entering tool 0 neither hides nor replaces it. It takes
    // Pop to end it, after which the shown tool is -1.
    MoveOnto(tip, host.children[0], POINT{30, 40});
    EXPECT_TRUE(tip.IsWindowVisible()) << "moves do not end the free tip";
    tip.Pop();
    EXPECT_FALSE(tip.IsWindowVisible());
    EXPECT_EQ(tip.GetShownTool(), -1);
}

TEST(CODTooltip, PlacementFlipsAtTheScreenEdges)
{
    CODTooltip tip;
    ToolHost host;
    ASSERT_TRUE(tip.Create(&host, TRUE));
    // Without the shadow style the placed rectangles keep exactly the 100 x 50 size passed in, so
    // the expected values need no shadow offsets.
    tip.ModifyStyles(0, CODTooltip::kShadow);
    // A real show followed by Pop gives the tooltip a current record before ComputePlacement is
    // called directly.
    POINT start = {10, 10};
    tip.ShowHelpTooltip(&start, CString("x"));
    tip.Pop();
    // The screen size is read at run time, so the cases near the right and bottom edges hold at
    // any resolution.
    const int W = GetDeviceCaps(CClientDC(nullptr), HORZRES), H = GetDeviceCaps(CClientDC(nullptr), VERTRES);
    struct Case {
        POINT p;
        UINT direction;
        RECT expected;
    } cases[] = {
        {{200, 200}, 3, {184, 200, 284, 250}},
        {{W - 5, 200}, 2, {W - 100, 200, W, 250}},
        {{200, H - 10}, 1, {184, H - 60, 284, H - 10}},
        {{W - 5, H - 10}, 0, {W - 100, H - 60, W, H - 10}},
        {{5, 200}, 3, {0, 200, 100, 250}},
    };
    // Bit 0 of the direction means to the right, bit 1 below. From (200, 200) the tip starts 16
    // pixels left, at 184. At x = W - 5 a width of 100 does not fit, so bit 0 is cleared and the
    // right side is held at W. At y = H - 10 bit 1 is cleared and the tip ends at that row,
    // starting at H - 60. From x = 5 the left side would be -11 and is held at 0.
    for (const Case& c : cases) {
        RECT r = {0, 0, 100, 50};
        // The rectangle goes in as a size at the origin and comes back placed, so each case starts
        // from a new one.
        tip.ComputePlacement(c.p, &r);
        EXPECT_EQ(tip.GetEffectiveDirection(), c.direction) << c.p.x << "," << c.p.y;
        EXPECT_EQ(CRect(r), CRect(c.expected)) << c.p.x << "," << c.p.y;
    }
}

// The palette image of an effect at 13 x 7 against its formula, rand() seeded alike.
TEST(CODTooltip, EffectImagesFollowTheirFormulas)
{
    CODTooltip tip;
    ToolHost host;
    ASSERT_TRUE(tip.Create(&host, TRUE));
    tip.SetBkColors(RGB(250, 0, 0), RGB(0, 250, 0), RGB(0, 0, 250));
    POINT at = {10, 10};
    tip.ShowHelpTooltip(&at, CString("x"));
    tip.Pop();
    const int W = 13, H = 7, g = 3;
    // Divisor that turns rand() into noise of plus or minus g. With g = 3 it is 32767 / 6 = 5461,
    // so rand() / D runs from 0 to 6, and taking off g leaves -3 to 3.
    const int D = 32767 / (2 * g);
    struct Case {
        int effect;
        bool columns;
        // The formula without its noise. The ramps run within g and 255 - g so that adding the
        // noise cannot leave the byte range: for effect 9 row 0 gives 3, and row 6 of 7 gives 6 *
        // 249 / 7 + 3 = 216.
        int (*value)(int x, int b, int W, int H, int g);
    } cases[] = {
        {7, false, [](int, int, int, int, int) { return 128; }},
        {9, false, [](int, int b, int, int H, int g) { return (b * (255 - 2 * g)) / H + g; }},
        {10, true, [](int x, int, int W, int, int g) { return ((255 - 2 * g) * (W - x)) / W + g; }},
        {11, false,
         [](int, int b, int, int H, int g) {
             // The divisions truncate one after another, so their order is part of the expected
             // value and they cannot be merged. For row 0 t is -127: its cube -2048383 becomes
             // -16002, then -125, then -125 * 125 / 128 = -122, and the result is 6.
             const int t = (255 * b) / H - 127;
             return ((((t * t * t) / 128) / 128) * (128 - g)) / 128 + 128;
         }},
    };
    for (const Case& c : cases) {
        // The same seed is set before rendering and again before checking, so both draw the same
        // sequence. Any other rand() call in between would shift every later pixel.
        srand(42);
        tip.RenderEffect(RECT{0, 0, W, H}, c.effect, BYTE(g), 0, 0);
        const CODDib& image = tip.GetEffectImage();
        ASSERT_NE(image.GetBits(), nullptr);
        srand(42);
        // The loop must visit the pixels in the order in which the effect draws its random
        // numbers: effect 10 goes column by column, the others here row by row.
        for (int outer = 0; outer < (c.columns ? W : H); ++outer)
            for (int inner = 0; inner < (c.columns ? H : W); ++inner) {
                const int x = c.columns ? outer : inner, b = c.columns ? inner : outer;
                const BYTE expected = BYTE(c.value(x, b, W, H, g) + rand() / D - g);
                // Rows are addressed by the stride and not by W, because the rows of a DIB are
                // padded to a multiple of four bytes: 13 one-byte pixels take 16.
                ASSERT_EQ(image.GetBits()[b * image.GetStride() + x], expected) << c.effect << " at " << x << "," << b;
            }
    }
    const RGBQUAD* palette = tip.GetEffectImage().GetPalette();
    EXPECT_EQ(palette[0].rgbBlue, 250) << "entry 0 is the end colour";
    EXPECT_EQ(palette[255].rgbRed, 250) << "entry 255 the begin colour";
    // Entry 64 lies halfway between the blue end colour and the green middle colour, so each
    // contributes 250 / 2 = 125.
    EXPECT_EQ(palette[64].rgbBlue, 125);
    EXPECT_EQ(palette[64].rgbGreen, 125);

    // Effect 12 with g 0: the leftmost column's 256 wraps to index 0; a narrow effect 14 and
    // the strokes of 15 stay inside the image; a size below 1 renders nothing.
    srand(1);
    tip.RenderEffect(RECT{0, 0, 5, 3}, 12, 0, 0, 0);
    for (int b = 0; b < 3; ++b) EXPECT_LE(tip.GetEffectImage().GetBits()[b * tip.GetEffectImage().GetStride()], 1);
    tip.RenderEffect(RECT{0, 0, 4, 40}, 14, 2, 5, RGB(250, 0, 0));
    EXPECT_NE(tip.GetEffectImage().GetBits(), nullptr);
    tip.RenderEffect(RECT{0, 0, 2, 2}, 15, 2, 5, 0);
    EXPECT_NE(tip.GetEffectImage().GetBits(), nullptr);
    // The rectangle has no width. The image of the previous call must go as well, since the next
    // line expects no bits at all.
    tip.RenderEffect(RECT{0, 0, 0, 10}, 7, 2, 5, 0);
    EXPECT_EQ(tip.GetEffectImage().GetBits(), nullptr);
}

TEST(CODTooltip, BackgroundsOfBitmapsAndGradients)
{
    CODTooltip tip;
    ToolHost host;
    ASSERT_TRUE(tip.Create(&host, TRUE));
    DWORD pixels[2] = {0x00FF0000, 0x000000FF};  // red, blue
    BITMAPINFO bi = {};
    // The negative height makes the bitmap top-down. Each 32-bit pixel reads as 0x00RRGGBB, which
    // is why 0x00FF0000 is red here although a COLORREF of that value would be blue.
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), 2, -1, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    std::memcpy(bits, pixels, sizeof pixels);
    tip.AddTool(host.Child(0), CString("x"), nullptr, nullptr, 0, bitmap);  // the tooltip owns it now
    tip.SetColor(17, RGB(0, 0, 0));
    tip.SetColor(19, RGB(252, 0, 0));
    // Showing tool 0 makes its record the current one, and DrawBackground then takes the bitmap
    // from there. The tool still holds the bitmap, so Pop does not take it away.
    tip.ShowTool(0, TRUE);
    tip.Pop();
    PixelCanvas canvas(40, 20);
    const RECT r = {0, 0, 40, 20};
    tip.DrawBackground(canvas.Dc(), &r);
    // Two pixels stretched over 40 columns cover 20 each. The probes at 5 and 35 stay well away
    // from the seam, where stretching could mix the colours.
    EXPECT_EQ(canvas.At(5, 10), RGB(255, 0, 0)) << "effect 0 with a bitmap stretches it";
    EXPECT_EQ(canvas.At(35, 10), RGB(0, 0, 255));

    PixelCanvas wide(64, 20);
    // Band i has red 64 * i / 64 = i, and here each band is one column wide. The last band is
    // number 63, so the end colour 64 itself is not reached.
    tip.DrawGradient(wide.Dc(), RECT{0, 0, 64, 20}, RGB(0, 0, 0), RGB(64, 0, 0), TRUE);
    EXPECT_EQ(wide.At(0, 5), RGB(0, 0, 0));
    EXPECT_EQ(wide.At(63, 5), RGB(63, 0, 0)) << "64 bands, the last one step short";
    PixelCanvas narrow(10, 20);
    tip.DrawGradient(narrow.Dc(), RECT{0, 0, 10, 20}, RGB(0, 0, 0), RGB(64, 0, 0), FALSE);
    // Top to bottom this time, with 64 bands over 20 rows. Several bands share a row, and the last
    // row must still end on the final band's 63.
    EXPECT_EQ(narrow.At(5, 19), RGB(63, 0, 0));
}

TEST(CODTooltip, SkinColoursFollowTheThemeUnlessSet)
{
    LibraryGuard guard;
    // The class colours are static and shared by all tooltips, so they are copied here and put
    // back at the end; later tests would otherwise start from changed defaults.
    COLORREF saved[9];
    std::memcpy(saved, CODTooltip::classColors, sizeof saved);
    ASSERT_TRUE(ODInitCtrlLib(StandInSkin().c_str(), 1));  // the reload runs the tooltip's loader
    EXPECT_EQ(CODTooltip::classColors[1], RGB(255, 255, 231)) << "ColorBkBegin";
    CODTooltip tip;
    ToolHost host;
    ASSERT_TRUE(tip.Create(&host, TRUE));
    tip.SetColor(17, RGB(1, 2, 3));
    // Entry 0 of the class colours stands behind colour index 16 and entry 1 behind index 17. Both
    // are changed, so the two checks below differ just in whether SetColor was called for the
    // index.
    CODTooltip::classColors[0] = RGB(9, 9, 9);
    CODTooltip::classColors[1] = RGB(8, 8, 8);
    tip.SendMessage(ODRegisterThemeMsg());
    EXPECT_EQ(tip.GetColor(16), RGB(9, 9, 9)) << "an unset colour follows";
    EXPECT_EQ(tip.GetColor(17), RGB(1, 2, 3)) << "a set colour stays";
    std::memcpy(CODTooltip::classColors, saved, sizeof saved);
}

// A shown tip as it is on screen: the border colour on the balloon's edge, the background
// inside, the anchor above the body and nothing drawn outside the region.
TEST(CODTooltip, ShownTipPixels)
{
    CODTooltip tip;
    ToolHost host;
    ASSERT_TRUE(tip.Create(&host, TRUE));
    tip.ModifyStyles(0, CODTooltip::kShadow);
    // The three background colours are set alike below, so whatever blend the effect makes of them
    // is that one colour and each background pixel can be compared with it.
    tip.SetEffectBk(1);
    const COLORREF body = RGB(0, 0, 255), border = RGB(255, 0, 0);
    for (int index : {17, 18, 19}) tip.SetColor(index, body);
    tip.SetColor(24, border);
    POINT at = {60, 60};
    tip.ShowHelpTooltip(&at, CString("<t=4><br=2>"));  // room without ink
    ASSERT_TRUE(tip.IsWindowVisible());
    tip.UpdateWindow();
    RECT window;
    tip.GetWindowRect(&window);
    // These are the last column and row, one less than the window's size. The body begins below
    // the anchor, so its middle row is counted from there and not from the top of the window.
    const int w = window.right - window.left - 1, h = window.bottom - window.top - 1;
    const int anchor = tip.GetSize(CODTooltip::kAnchorH);
    const int bodyMid = anchor + (h - anchor) / 2;
    POINT cursor = at;
    ClientToScreen(host, &cursor);
    // A window DC has its origin at the window's top-left corner, the same origin as the points
    // computed from the window rectangle.
    CWindowDC dc(&tip);
    // From the middle of the body outward: body pixels up to the border, never another colour.
    struct Walk {
        int dx, dy;
        const char* what;
    } walks[] = {{-1, 0, "left"}, {1, 0, "right"}, {0, 1, "bottom"}};
    // Each walk stops at the first pixel that is not the body's colour, or at the window's edge if
    // there is none. That pixel has to be the border, so a stray colour inside the body fails too.
    for (const Walk& walk : walks) {
        POINT p = {w / 2, bodyMid};
        while (p.x > 0 && p.x < w && p.y < h && PixelCanvas::Near(dc.GetPixel(p.x, p.y), body)) {
            p.x += walk.dx;
            p.y += walk.dy;
        }
        const COLORREF seen = dc.GetPixel(p.x, p.y);
        EXPECT_TRUE(PixelCanvas::Near(seen, border))
            << walk.what << " edge at " << p.x << "," << p.y << ": " << std::hex << seen;
        // The walk must have gone more than two pixels, so that a border colour found right beside
        // the middle does not pass as the edge.
        EXPECT_GT(walk.dx ? std::abs(p.x - w / 2) : p.y - bodyMid, 2) << walk.what;
    }
    struct Case {
        POINT p;
        const char* what;
    } inside[] = {
        {{w / 2, bodyMid}, "inside"},
        {{6, anchor + 6}, "inside near a corner"},
        {{int(cursor.x - window.left) + 1, anchor - 2}, "inside the anchor"},
    };
    for (const Case& c : inside) {
        const COLORREF seen = dc.GetPixel(c.p.x, c.p.y);
        EXPECT_TRUE(PixelCanvas::Near(seen, body))
            << c.what << " at " << c.p.x << "," << c.p.y << ": " << std::hex << seen;
    }
    tip.Pop();
}

// Texts, icons and bitmaps by resource id from the program's own module.
TEST(CODTooltip, ToolsFromResources)
{
    CODTooltip tip;
    ToolHost host;
    ASSERT_TRUE(tip.Create(&host, TRUE));
    // The UINT cast picks the overload that loads the text from the string table; a CString in
    // that place is taken as the text itself.
    ASSERT_TRUE(tip.AddTool(host.Child(0), UINT(IDS_TIP), nullptr, 1));
    ASSERT_TRUE(tip.AddTool(host.Child(1), CString("own"), UINT(IDI_RED), 16, 16, nullptr, 2, UINT(IDB_FLAG)));
    ODToolInfo info;
    ASSERT_TRUE(tip.GetTool(0, &info));
    EXPECT_EQ(std::string(info.text), "tip from the string table");
    EXPECT_EQ(info.hIcon, nullptr);
    ASSERT_TRUE(tip.GetTool(1, &info));
    ASSERT_NE(info.hIcon, nullptr);
    EXPECT_EQ(ODGetIconSize(info.hIcon).cx, 16) << "loaded at the asked size";
    ASSERT_NE(info.hBkBitmap, nullptr);
    BITMAP bitmap = {};
    GetObjectA(info.hBkBitmap, sizeof bitmap, &bitmap);
    EXPECT_EQ(bitmap.bmWidth, 12);

    POINT at = {10, 10};
    tip.ShowHelpTooltip(&at, UINT(IDS_TIP), UINT(IDI_RED));
    EXPECT_EQ(std::string(tip.GetCurrentTool().text), "tip from the string table");
    ASSERT_NE(tip.GetCurrentTool().hIcon, nullptr);
    // No size is given in this call, so the icon comes at 32 x 32, unlike the 16 x 16 asked for
    // tool 1.
    EXPECT_EQ(ODGetIconSize(tip.GetCurrentTool().hIcon).cx, 32);
    tip.Pop();
    // Neither id exists. The tip must take an empty text and no icon, not keep those of the
    // previous show.
    tip.ShowHelpTooltip(&at, UINT(999), UINT(999));
    EXPECT_EQ(std::string(tip.GetCurrentTool().text), "") << "a missing string";
    EXPECT_EQ(tip.GetCurrentTool().hIcon, nullptr);
    tip.Pop();
}

// Handles that tools hold live until the last record holding them goes, and go then.
bool IconAlive(HICON icon)
{
    // GetIconInfo fails for a destroyed icon, which is the test for being alive. On success it
    // creates bitmaps that the caller must delete, and the colour one is null for a monochrome
    // icon.
    ICONINFO info = {};
    if (!icon || !GetIconInfo(icon, &info))
        return false;
    DeleteObject(info.hbmMask);
    if (info.hbmColor)
        DeleteObject(info.hbmColor);
    return true;
}
// GetObjectType answers 0 for a handle that no longer names a GDI object.
bool BitmapAlive(HBITMAP bitmap) { return bitmap && GetObjectType(bitmap) == OBJ_BITMAP; }
HICON NewIcon()
{
    // Loaded without LR_SHARED, so each call gives a separate icon that someone must destroy. With
    // a shared icon the counts of living handles below would mean nothing.
    return HICON(LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDI_RED), IMAGE_ICON, 16, 16, 0));
}

TEST(CODTooltip, ToolHandlesGoOnceWithTheirLastHolder)
{
    CODTooltip tip;
    ToolHost host;
    ASSERT_TRUE(tip.Create(&host, TRUE));
    const HICON first = NewIcon(), second = NewIcon(), shared = NewIcon();
    const HBITMAP bitmap = CreateBitmap(4, 4, 1, 32, nullptr);
    ASSERT_TRUE(first && second && shared && bitmap);
    ASSERT_TRUE(tip.AddTool(host.Child(0), CString("zero"), first, nullptr, 0, bitmap));
    ASSERT_TRUE(tip.AddTool(host.Child(1), CString("one"), second, nullptr, 1, nullptr));

    // SetTool takes the new record's handles and lets the old record's go.
    ODToolInfo info;
    // GetTool fills a copy of the record. Changing the copy touches nothing until SetTool passes
    // it back, and its window stays that of tool 0.
    ASSERT_TRUE(tip.GetTool(0, &info));
    info.hIcon = shared;
    info.hBkBitmap = nullptr;
    tip.SetTool(0, &info);
    EXPECT_FALSE(IconAlive(first)) << "the replaced icon";
    EXPECT_FALSE(BitmapAlive(bitmap)) << "the replaced bitmap";
    EXPECT_TRUE(IconAlive(shared));

    // A copy of tool 0's record set on tool 1: both hold one icon, which goes with the last.
    info.hWnd = host.children[1];
    tip.SetTool(1, &info);
    EXPECT_FALSE(IconAlive(second));
    ASSERT_TRUE(tip.RemoveTool(0));
    EXPECT_TRUE(IconAlive(shared)) << "still held by the other tool";
    // The former tool 1 moved down to index 0 with the first removal, so the same index now
    // removes the last holder.
    ASSERT_TRUE(tip.RemoveTool(0));
    EXPECT_FALSE(IconAlive(shared));

    // A tool added again for its window with the icon it holds keeps that icon.
    const HICON kept = NewIcon();
    ASSERT_TRUE(tip.AddTool(host.Child(0), CString("a"), kept, nullptr, 0, nullptr));
    // The old and the new record name the same icon. Letting go of the old record must notice
    // this, or the new one would be left with a destroyed handle.
    ASSERT_TRUE(tip.AddTool(host.Child(0), CString("b"), kept, nullptr, 0, nullptr));
    EXPECT_TRUE(IconAlive(kept));
    tip.RemoveAllTools();
    EXPECT_FALSE(IconAlive(kept));

    // The help tip by id loads its icon each time; only the one it may still show lives.
    std::vector<HICON> loaded;
    POINT at = {10, 10};
    // Each round loads another icon and replaces the one before. Pop does not release the last,
    // because the tip's record still names it, so one of the four is alive at the end.
    for (int i = 0; i < 4; ++i) {
        tip.ShowHelpTooltip(&at, UINT(IDS_TIP), UINT(IDI_RED));
        loaded.push_back(tip.GetCurrentTool().hIcon);
        tip.Pop();
    }
    int alive = 0;
    for (HICON icon : loaded) alive += IconAlive(icon);
    EXPECT_EQ(alive, 1);
    EXPECT_TRUE(IconAlive(loaded.back()));
}

// The shown tip paints with its copy of the tool's record: a handle that leaves its tool while
// the tip shows stays until the tip hides, and goes then.
TEST(CODTooltip, TheShownTipsHandlesOutliveTheirToolUntilItHides)
{
    ToolHost host;
    struct Case {
        const char* name;
        void (*change)(CODTooltip& tip, ToolHost& host, HICON other);
    } cases[] = {
        {"SetTool with other handles",
         [](CODTooltip& tip, ToolHost&, HICON other) {
             ODToolInfo info;
             ASSERT_TRUE(tip.GetTool(0, &info));
             info.hIcon = other;
             info.hBkBitmap = nullptr;
             tip.SetTool(0, &info);
         }},
        {"AddTool again for its window",
         [](CODTooltip& tip, ToolHost& host, HICON other) {
             ASSERT_TRUE(tip.AddTool(host.Child(0), CString("again"), other, nullptr, 0, nullptr));
         }},
        {"RemoveTool", [](CODTooltip& tip, ToolHost&, HICON) { ASSERT_TRUE(tip.RemoveTool(0)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CODTooltip tip;
        ASSERT_TRUE(tip.Create(&host, TRUE));
        tip.ModifyStyles(CODTooltip::kShowInactive, 0);
        const HICON icon = NewIcon(), other = NewIcon();
        const HBITMAP bitmap = CreateBitmap(4, 4, 1, 32, nullptr);
        ASSERT_TRUE(icon && other && bitmap);
        ASSERT_TRUE(tip.AddTool(host.Child(0), CString("shown"), icon, nullptr, 0, bitmap));
        MoveOnto(tip, host.children[0], POINT{30, 40});
        ASSERT_TRUE(Shown(tip));
        ASSERT_EQ(tip.GetCurrentTool().hIcon, icon);

        // From here no tool holds the old icon and bitmap; the shown tip's copy is what keeps
        // them.
        c.change(tip, host, other);
        EXPECT_TRUE(tip.IsWindowVisible());
        EXPECT_TRUE(IconAlive(icon)) << "the shown tip still paints with it";
        EXPECT_TRUE(BitmapAlive(bitmap));
        // RDW_UPDATENOW paints before the call returns, so the tip really draws with the kept
        // handles and is not just marked for painting.
        tip.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        EXPECT_TRUE(IconAlive(icon)) << "and after a repaint";

        tip.Pop();
        EXPECT_FALSE(IconAlive(icon)) << "gone with the tip";
        EXPECT_FALSE(BitmapAlive(bitmap));
        EXPECT_EQ(tip.GetCurrentTool().hIcon, nullptr) << "the tip's copy lets go of it too";
        // RemoveTool is the case that leaves no tool, and there the second icon was never handed
        // over, so the test destroys it. In the other cases tool 0 holds it and the tooltip
        // destroys it.
        if (tip.GetToolCount() == 0)
            DestroyIcon(other);
    }
}

// A tooltip on its own host whose tool 0 holds an icon and a bitmap, shown after a short delay;
// the destroys are counted until the fixture goes.
struct HeldHandles {
    // Members are destroyed in reverse order, so the counter, declared first, outlives the tooltip
    // and its host. The tooltip goes before the host window it was created on.
    CountedDestroys destroys;
    ToolHost host;
    std::unique_ptr<CODTooltip> tip = std::make_unique<CODTooltip>();
    HICON icon = NewIcon();
    HBITMAP bitmap = CreateBitmap(4, 4, 1, 32, nullptr);

    // Has to succeed before the other methods are used: it creates the window and hands the icon
    // and bitmap to tool 0. The delay before showing is cut from the default 500 to 50, as each
    // case waits for it.
    bool Ready()
    {
        if (!destroys.Ready() || !icon || !bitmap || !tip->Create(&host, TRUE))
            return false;
        tip->ModifyStyles(CODTooltip::kShowInactive, 0);
        tip->SetDelayTime(3, 50);
        return tip->AddTool(host.Child(0), CString("shown"), icon, nullptr, 0, bitmap) != FALSE;
    }
    void MoveOntoTool() { MoveOnto(*tip, host.children[0], POINT{30, 40}); }
    // Tool 0 takes other handles (none); while the tip shows it, the old ones are kept for it.
    void Replace() { tip->AddTool(host.Child(0), CString("other"), nullptr, nullptr, 0, nullptr); }
    // Another tool takes the handles again.
    void HoldAgain() { tip->AddTool(host.Child(1), CString("again"), icon, nullptr, 1, bitmap); }
    // Looks the index up by window, because the removal of another tool could have shifted it.
    void RemoveHolder() { tip->RemoveTool(tip->FindToolByWnd(host.Child(1))); }
    // What minimising the owner does to the tip: hidden, without a Pop.
    void HideWithOwner() { ShowOwnedPopups(host, FALSE); }
};

// Each icon and bitmap that a tool held is destroyed exactly once, whichever way it leaves, and
// the tip's copy never names one that has gone; a handle kept for the shown tip may come back to
// a tool before it goes.
TEST(CODTooltip, EachToolHandleIsDestroyedOnce)
{
    // With shownFirst the tip is on screen before the steps run; without it the steps start the
    // delay themselves and act while it runs.
    struct Case {
        const char* name;
        bool shownFirst;
        void (*steps)(HeldHandles& h);
    } cases[] = {
        {"kept, held again, the tooltip destroyed", true,
         [](HeldHandles& h) {
             // Replace leaves the handles with the shown tip alone, then HoldAgain gives them to
             // tool 1 as well. Destroying the tooltip meets them in both places and must still
             // destroy each once.
             h.Replace();
             h.HoldAgain();
         }},
        {"kept and held again by SetTool, the tooltip destroyed", true,
         [](HeldHandles& h) {
             // The first copy keeps naming the handles after SetTool has taken them off the tool,
             // so setting it again brings the same handles back to tool 0.
             ODToolInfo info;
             ASSERT_TRUE(h.tip->GetTool(0, &info));
             ODToolInfo without = info;
             without.hIcon = nullptr;
             without.hBkBitmap = nullptr;
             h.tip->SetTool(0, &without);
             h.tip->SetTool(0, &info);
         }},
        {"kept, held again, the owner minimised, the holder removed, Pop", true,
         [](HeldHandles& h) {
             // The tip is hidden here but not popped, so the handles may still count as kept when
             // their last tool goes. Removal and the late Pop must not both destroy them.
             h.Replace();
             h.HoldAgain();
             h.HideWithOwner();
             ASSERT_FALSE(h.tip->IsWindowVisible());
             h.RemoveHolder();
             h.tip->Pop();
         }},
        {"kept, held again, the holder removed while shown, Pop", true,
         [](HeldHandles& h) {
             h.Replace();
             h.HoldAgain();
             h.RemoveHolder();
             h.tip->Pop();
         }},
        {"kept, held again, Pop, the holder removed", true,
         [](HeldHandles& h) {
             // The reverse order of the case before: Pop comes while tool 1 holds the handles, so
             // it must leave them, and the removal is what destroys them.
             h.Replace();
             h.HoldAgain();
             h.tip->Pop();
             h.RemoveHolder();
         }},
        {"kept, the owner minimised, Pop", true,
         [](HeldHandles& h) {
             h.Replace();
             h.HideWithOwner();
             h.tip->Pop();
         }},
        {"removed while shown, the tooltip destroyed", true, [](HeldHandles& h) { h.tip->RemoveTool(0); }},
        {"replaced while waiting to show, then shown", false,
         [](HeldHandles& h) {
             // The tip is not yet showing, so nothing has to be kept for it. The show that follows
             // must use the tool's new record, which has no handles.
             h.MoveOntoTool();
             h.Replace();
             ASSERT_TRUE(Shown(*h.tip));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeldHandles h;
        ASSERT_TRUE(h.Ready());
        if (c.shownFirst) {
            h.MoveOntoTool();
            ASSERT_TRUE(Shown(*h.tip));
        }
        c.steps(h);
        // This refers to the record inside the tooltip, so it must be read before the reset below.
        // A copy that still names a handle is fine as long as that handle has not been destroyed.
        const ODToolInfo& copy = h.tip->GetCurrentTool();
        EXPECT_FALSE(h.destroys.Of(h.icon) && copy.hIcon == h.icon) << "the tip's copy names a destroyed icon";
        EXPECT_FALSE(h.destroys.Of(h.bitmap) && copy.hBkBitmap == h.bitmap) << "and a destroyed bitmap";
        // Destroying the tooltip releases whatever it still holds, so the counts are final after
        // this. A count of 0 would be a leak and 2 a double destroy.
        h.tip.reset();
        EXPECT_EQ(h.destroys.Of(h.icon), 1);
        EXPECT_EQ(h.destroys.Of(h.bitmap), 1);
    }
}

// A parent that takes the shown tool away in its show notification: the handles go with the tool
// at once, the tip shows the rest of the notified record without them, and nothing goes twice.
TEST(CODTooltip, ANotificationThatTakesTheShownToolAwayLeavesTheTipNoDestroyedHandle)
{
    struct Case {
        const char* name;
        void (*takeAway)(HeldHandles& h);
    } cases[] = {
        {"RemoveTool", [](HeldHandles& h) { h.tip->RemoveTool(0); }},
        {"AddTool again for its window", [](HeldHandles& h) { h.Replace(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeldHandles h;
        ASSERT_TRUE(h.Ready());
        h.tip->SetNotify(TRUE);
        // The callback holds references to h and c. Both live until the end of the loop's pass,
        // longer than the tooltip whose show triggers the notification.
        h.host.onNotify = [&h, &c] { c.takeAway(h); };
        h.MoveOntoTool();
        ASSERT_TRUE(Shown(*h.tip));
        EXPECT_EQ(h.host.notifications, 1);
        // Unlike a tool removed while its tip is on screen, this one goes before the tip is up, so
        // nothing is kept and the count is already 1 while the tip shows.
        EXPECT_EQ(h.destroys.Of(h.icon), 1) << "gone with its tool";
        EXPECT_EQ(h.destroys.Of(h.bitmap), 1);
        EXPECT_EQ(h.tip->GetCurrentTool().hIcon, nullptr);
        EXPECT_EQ(h.tip->GetCurrentTool().hBkBitmap, nullptr);
        EXPECT_EQ(std::string(h.tip->GetCurrentTool().text), "changed") << "the rest is the parent's record";
        // The repaint and the Pop run with no handles in the tip's record. The counts at the end
        // must still be 1, which shows that neither they nor the destructor released anything
        // again.
        h.tip->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        h.tip->Pop();
        h.tip.reset();
        EXPECT_EQ(h.destroys.Of(h.icon), 1);
        EXPECT_EQ(h.destroys.Of(h.bitmap), 1);
    }
}

}  // namespace
