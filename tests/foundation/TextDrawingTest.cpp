// The text helpers measured (line counts, sizes, glyphs present) and the slides of a test
// window stepped by a scripted tick count.
#include "TextDrawing.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "BitmapUtil.h"
#include "CWnd.h"
#include "Clock.h"
#include "PixelCanvas.h"
#include "TestColours.h"

namespace {

// A white canvas with the default GUI font selected.
class Canvas : public PixelCanvas {
public:
    Canvas(int w, int h) : PixelCanvas(w, h, rgb24::kWhite)
    {
        // Selected for the canvas's whole life, so that the widths measured here and the helpers
        // under test use the same font.
        oldFont = ::SelectObject(Hdc(), ::GetStockObject(DEFAULT_GUI_FONT));
    }
    // Runs before the base class destructor, so the old font is back in the device context before
    // PixelCanvas releases it.
    ~Canvas() { ::SelectObject(Hdc(), oldFont); }
    // The bounding box of the pixels that are not white; empty (left > right) when none.
    RECT Inked() const { return BoundsOfOthers(rgb24::kWhite); }
    // The height from GetTextExtentPoint32A is that of the font and not of the letters, so it
    // suits any line of text.
    int LineHeight()
    {
        SIZE s;
        ::GetTextExtentPoint32A(Hdc(), "Ag", 2, &s);
        return s.cy;
    }
    int Width(const char* text)
    {
        SIZE s;
        ::GetTextExtentPoint32A(Hdc(), text, int(strlen(text)), &s);
        return s.cx;
    }

private:
    HGDIOBJ oldFont = nullptr;
};

}  // namespace

TEST(TextDrawing, WrappedLinesAreMeasured)
{
    Canvas canvas(200, 200);
    const int lh = canvas.LineHeight();
    const std::string wide = "\xD6\xD0";  // one double-byte character of the code page
    const int wideWidth = canvas.Width(wide.c_str());
    // The cases need a limit of 1 to be narrower than this character, and half its width to be at
    // least 1 and still too little for the whole.
    ASSERT_GT(wideWidth, 2);
    struct Case {
        const char* what;
        std::string text;
        int maxWidth;
        int lines;
    };
    // Even at a width of 1 each line takes one whole character, or the wrapping would get nowhere:
    // "abc" gives 3 lines. A line feed at the end opens no further line, so "ab\n" counts as 1.
    const Case cases[] = {
        {"fits: one line", "abc", 150, 1},
        {"a line feed: two lines", "ab\ncd", 150, 2},
        {"a line feed at the end", "ab\n", 150, 1},
        {"narrower than a character: one byte a line", "abc", 1, 3},
        {"a double-byte character at the edge goes whole to the next line", "a" + wide,
         canvas.Width("a") + wideWidth / 2, 2},
        {"narrower than a double-byte character: one whole character a line", wide + wide, 1, 2},
    };
    for (const Case& c : cases) {
        // Left and top are kept, right and bottom are replaced. For two lines at a width of 150
        // the rectangle ends as {5, 10, 155, 10 + 2 * lh}, so the 300 and 400 must be gone.
        RECT r = {5, 10, 300, 400};
        ASSERT_TRUE(DrawTextWrapped(canvas.Dc(), c.text.c_str(), c.maxWidth, &r, TRUE)) << c.what;
        EXPECT_EQ(10 + c.lines * lh, r.bottom) << c.what;
        EXPECT_EQ(5 + c.maxWidth, r.right) << c.what;
    }
    RECT r = {0, 0, 10, 10};
    // A null text is accepted and still succeeds.
    EXPECT_TRUE(DrawTextWrapped(canvas.Dc(), nullptr, 10, &r, TRUE));
    EXPECT_EQ(10, r.right);
    const RECT none = canvas.Inked();
    EXPECT_GT(none.left, none.right) << "measuring draws nothing";

    // Drawn: glyphs in both line bands, none below them.
    RECT drawn = {2, 2, 198, 198};
    // The same call with FALSE draws and uses the rectangle as it is given.
    ASSERT_TRUE(DrawTextWrapped(canvas.Dc(), "Wm\nWm", 150, &drawn, FALSE));
    EXPECT_EQ(198, drawn.bottom) << "drawing leaves the rectangle";
    const RECT ink = canvas.Inked();
    EXPECT_LT(ink.top, 2 + lh);
    // Pixels below the first line band, which ends at 2 + lh, show that the second line was drawn.
    EXPECT_GT(ink.bottom, 2 + lh);
    EXPECT_LE(ink.bottom, 2 + 2 * lh);
}

TEST(TextDrawing, EtchedTextDrawsAndRestoresTheColour)
{
    Canvas canvas(100, 30);
    ::SetTextColor(canvas.Dc()->GetSafeHdc(), RGB(1, 2, 3));
    const RECT r = {0, 0, 100, 30};
    EXPECT_TRUE(DrawEtchedText(canvas.Dc(), &r, "Etched", TRUE));
    // RGB(1, 2, 3) is neither the default black nor a usual system colour, so finding it again
    // means it was really put back.
    EXPECT_EQ(RGB(1, 2, 3), ::GetTextColor(canvas.Dc()->GetSafeHdc()));
    const RECT ink = canvas.Inked();
    EXPECT_LT(ink.left, ink.right);
    EXPECT_GT(ink.top, 2) << "centred vertically";
}

TEST(TextDrawing, ThreeDTextFitsItsRectangle)
{
    struct Case {
        const char* what;
        RECT rect;
        // Which side limits the text: the first rectangle is 380 x 40, the second 60 x 280. The
        // check further down uses it to choose the side that has to be well filled.
        bool byHeight;
    };
    const Case cases[] = {
        {"wide and low: sized by the height", {10, 10, 390, 50}, true},
        {"narrow and tall: sized by the width", {10, 10, 70, 290}, false},
    };
    for (const Case& c : cases) {
        Canvas canvas(400, 300);
        Draw3DText(canvas.Dc(), "Hello", &c.rect, RGB(255, 0, 0), nullptr);
        const RECT ink = canvas.Inked();
        const int w = c.rect.right - c.rect.left, h = c.rect.bottom - c.rect.top;
        // The relief reaches 2 pixels beyond the text, which sits 3 pixels right and down.
        EXPECT_GE(ink.left, c.rect.left) << c.what;
        // An offset of 3 and a relief of 2 give 5 pixels beyond the rectangle, which stays within
        // the 6 allowed.
        EXPECT_LE(ink.right, c.rect.right + 6) << c.what;
        EXPECT_LE(ink.bottom, c.rect.bottom + 6) << c.what;
        // The upper limits alone would pass for tiny text, so the limiting side needs a lower one:
        // more than 20 of 40 pixels in height, or more than 45 of 60 in width.
        if (c.byHeight)
            EXPECT_GT(ink.bottom - ink.top, h / 2) << c.what;
        else
            EXPECT_GT(ink.right - ink.left, w * 3 / 4) << c.what;
    }
    Canvas canvas(50, 50);
    // The second rectangle is 30 high but has no width, which is enough to count as empty.
    const RECT r = {0, 0, 50, 50}, empty = {10, 10, 10, 40};
    Draw3DText(canvas.Dc(), "", &r, RGB(255, 0, 0), nullptr);
    Draw3DText(canvas.Dc(), "X", &empty, RGB(255, 0, 0), nullptr);
    const RECT ink = canvas.Inked();
    EXPECT_GT(ink.left, ink.right) << "an empty text or rectangle draws nothing";
}

namespace {

// A top-level test window recording every position it is moved to.
std::vector<POINT> g_moves;
DWORD g_scriptedTick = 0;
// Each reading moves the time on by 50 ms, so elapsed time depends on how often the clock is read
// and not on the machine's speed. The count is not reset between windows; the slides depend on
// differences alone.
DWORD ScriptedTick()
{
    const DWORD now = g_scriptedTick;
    g_scriptedTick += 50;
    return now;
}

LRESULT CALLBACK RecordingProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == WM_WINDOWPOSCHANGED) {
        const auto* pos = reinterpret_cast<const WINDOWPOS*>(lp);
        // The message also comes for changes of size, order or visibility. SWP_NOMOVE marks those
        // without a move, and their positions are not recorded.
        if (!(pos->flags & SWP_NOMOVE))
            g_moves.push_back({pos->x, pos->y});
    }
    return ::DefWindowProcA(hwnd, msg, wp, lp);
}

class SlideWindow {
public:
    SlideWindow()
    {
        // The class stays registered after the first window. Registering it again fails, but its
        // result is not used, and CreateWindowExA finds the existing class by name.
        WNDCLASSA wc = {};
        wc.lpfnWndProc = RecordingProc;
        wc.hInstance = ::GetModuleHandleA(nullptr);
        wc.lpszClassName = "ZurizSlideTest";
        ::RegisterClassA(&wc);
        hwnd = ::CreateWindowExA(WS_EX_TOOLWINDOW, "ZurizSlideTest", "slide", WS_POPUP, 100, 50, 200, 120, nullptr,
                                 nullptr, wc.hInstance, nullptr);
        // Starts from a copy of the present clock, so that only the tick count is replaced and the
        // other readings keep working.
        ClockReadings readings = Clock();
        readings.tickCount = ScriptedTick;
        previous = SetClock(readings);
        // Done last, so neither moves of the window before nor those made while creating this one
        // are counted.
        g_moves.clear();
    }
    ~SlideWindow()
    {
        SetClock(previous);
        ::DestroyWindow(hwnd);
    }
    CWnd* Wnd() { return CWnd::FromHandle(hwnd); }
    HWND hwnd;

private:
    ClockReadings previous;
};

}  // namespace

TEST(TextDrawing, SlidesStepByTheTickCountAndEndAtTheirRectangle)
{
    // Slides to the right and downwards start or end at the edge of the screen, so their expected
    // positions depend on its size.
    const int W = ::GetSystemMetrics(SM_CXSCREEN), H = ::GetSystemMetrics(SM_CYSCREEN);
    const RECT final = {0, 30, 150, 130};
    struct Case {
        const char* what;
        bool in;
        // For an outward slide, 1 is left, 2 right, 3 up and 4 down; the inward slide from below
        // is asked for with 0. A worked row: out to the left goes from x = 100 to -200, minus the
        // window's width. That is 300 pixels in 200 ms or 75 for each 50 ms: 25, -50, -125, -200.
        int direction, duration;
        std::vector<POINT> moves;  // before the final placement
    };
    // Out from (100, 50)-(300, 170); in with the final rectangle's size 150 x 100. The ticks
    // read 50 ms apart: the first reading starts, each later one is a step.
    const Case cases[] = {
        {"out to the left", false, 1, 200, {{25, 50}, {-50, 50}, {-125, 50}, {-200, 50}}},
        {"out to the right", false, 2, 100, {{100 + (W - 100) / 2, 50}, {W, 50}}},
        {"out upwards", false, 3, 100, {{100, -35}, {100, -120}}},
        {"out downwards", false, 4, 100, {{100, 50 + (H - 50) / 2}, {100, H}}},
        {"in from the left", true, 1, 150, {{-150, 30}, {-100, 30}, {-50, 30}, {0, 30}}},
        {"in from the right", true, 2, 100, {{W, 30}, {W - 75, 30}, {W - 150, 30}}},
        {"in from above", true, 3, 100, {{0, -100}, {0, -50}, {0, 0}}},
        {"in from below", true, 0, 100, {{0, H}, {0, H - 50}, {0, H - 100}}},
        {"a duration of 0 is 1 ms", false, 1, 0, {{-200, 50}}},
    };
    for (const Case& c : cases) {
        SlideWindow window;
        ASSERT_TRUE(window.hwnd);
        // The outward slide takes the final rectangle too, and the window is placed there once it
        // has left the screen.
        const BOOL placed = c.in ? SlideWindowIn(window.Wnd(), c.direction, &final, c.duration)
                                 : SlideWindowOut(window.Wnd(), c.direction, &final, c.duration);
        EXPECT_TRUE(placed) << c.what;
        // A move to where the window already is may reach it as no move: repeats count once.
        std::vector<POINT> expected = c.moves;
        // The last placement is a move of its own. In from the right, for example, the slide ends
        // at (W - 150, 30) and the window then goes to (0, 30).
        expected.push_back({final.left, final.top});
        auto same = [](POINT a, POINT b) { return a.x == b.x && a.y == b.y; };
        // Both lists are treated alike. In from the left, the last step (0, 30) equals the final
        // place, so five expected moves become four.
        expected.erase(std::unique(expected.begin(), expected.end(), same), expected.end());
        g_moves.erase(std::unique(g_moves.begin(), g_moves.end(), same), g_moves.end());
        // An ASSERT, because the loop below indexes both lists with the same i.
        ASSERT_EQ(expected.size(), g_moves.size()) << c.what;
        for (size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(expected[i].x, g_moves[i].x) << c.what << " step " << i;
            EXPECT_EQ(expected[i].y, g_moves[i].y) << c.what << " step " << i;
        }
        RECT r;
        ::GetWindowRect(window.hwnd, &r);
        // The recorded moves hold positions only. This also checks the size, which has to change
        // from 200 x 120 to 150 x 100.
        EXPECT_TRUE(::EqualRect(&r, &final)) << c.what;
    }
    // Without a window the slide reports failure.
    EXPECT_FALSE(SlideWindowOut(nullptr, 1, &final, 10));
}
