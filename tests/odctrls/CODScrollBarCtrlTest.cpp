// The skinned scroll bar in a recording dialog: ranges and what they do to the window, thumb
// lengths (also from an edited skin after the theme message), keys, wheel and focus codes, a
// held track press and a drag under real input, and the pixels of both looks.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "CODScrollBarCtrl.h"
#include "CaptureLoss.h"
#include "ListTestSupport.h"
#include "ODCtrlLib.h"
#include "SkinTestSupport.h"

namespace {

// A horizontal bar 136 x 16 with 18-pixel arrows: a 100-pixel track.
const RECT kBarRect = {10, 10, 146, 26};
// Comes back in the low word of the WM_COMMAND that the bar sends when it loses the focus.
constexpr UINT kBarId = 7;

// Pairs the bar with a parent that records the messages it receives. A test creates the bar with
// MakeBar, acts on it and then reads the dialog's record, clearing it first wherever earlier
// messages would spoil a count.
struct BarFixture : StandInSkinTest {
    // The bar goes after this, while the dialog still stands: a test's scroll answer may hold
    // what went with the test body, so from here the dialog only records.
    ~BarFixture() override { dialog.onScroll = nullptr; }
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StandInSkinTest::SetUp());
        ASSERT_TRUE(dialog.Make(60, 60, 300, 200));
    }
    // Returns the result instead of asserting, so that a failure is reported in the calling test
    // and stops it there.
    bool MakeBar(DWORD style = 0, RECT r = kBarRect)
    {
        return bar.Create(WS_CHILD | WS_VISIBLE | style, r, &dialog, kBarId) != FALSE;
    }
    // Declared before the bar because members are destroyed in reverse order: the bar has to go
    // while its parent window still exists.
    RecordingDialog dialog;
    CODScrollBarCtrl bar;
};

TEST_F(BarFixture, RangesShowHideAndClamp)
{
    ASSERT_TRUE(MakeBar());
    EXPECT_TRUE(GetPropA(bar, "ScrollBarEx") == HANDLE(INT_PTR(kScrollBarExCode)));
    EXPECT_TRUE(GetPropA(bar, "ODCtrl") == HANDLE(INT_PTR(kODCtrlCode)));
    int min = -1, max = -1;
    bar.GetScrollRange(&min, &max);
    EXPECT_EQ(min, 0);
    EXPECT_EQ(max, 110);
    EXPECT_EQ(bar.GetScrollPos(), 0);
    EXPECT_EQ(bar.GetPage(), 10);

    // The largest position is max - page + 1. In the first range that is 110 - 10 + 1 = 101, so 95
    // is kept; in 0 to 99 it is 90 and the position is pulled back.
    bar.SetScrollPos(95, FALSE);
    EXPECT_EQ(bar.GetScrollPos(), 95);
    bar.SetScrollRange(0, 99, TRUE);
    EXPECT_EQ(bar.GetScrollPos(), 90);
    EXPECT_TRUE(bar.IsWindowVisible());

    // A range is empty when max equals min and also when it lies below it. Both hide and disable
    // the bar and set the page to 0.
    for (int emptyMax : {5, 2}) {
        bar.SetScrollRange(5, emptyMax, FALSE);
        EXPECT_FALSE(bar.IsWindowVisible()) << emptyMax;
        EXPECT_FALSE(bar.IsWindowEnabled()) << emptyMax;
        EXPECT_EQ(bar.GetPage(), 0) << emptyMax;
        // The empty range has cleared the page, so it must be set again. The new range is given
        // with redraw on, and the bar is then visible and enabled once more.
        bar.SetPage(10, FALSE);
        bar.SetScrollRange(0, 99, TRUE);
        EXPECT_TRUE(bar.IsWindowVisible() && bar.IsWindowEnabled()) << "shown again with redraw";
    }

    SCROLLINFO info = {sizeof info, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 199, 50, 500, 0};
    EXPECT_TRUE(bar.SetScrollInfo(&info, TRUE));
    SCROLLINFO back = {};
    EXPECT_TRUE(bar.GetScrollInfo(&back, SIF_ALL));
    EXPECT_EQ(back.nMax, 199);
    EXPECT_EQ(back.nPage, 50u);
    EXPECT_EQ(back.nPos, 150) << "the largest position, nMax - nPage + 1";
    // The ESB_ arrow flags run from 0 to 3, so 5 is refused.
    EXPECT_FALSE(bar.EnableArrows(5));
    EXPECT_TRUE(bar.EnableArrows(ESB_DISABLE_BOTH));
    EXPECT_TRUE(dialog.messages.empty()) << "setting the bar notifies nobody";
}

// On a 100-pixel track with a range of 100 units the thumb comes out one pixel under the page. A
// page of 300 gives the same 99 as one of 100, because the page is held to the range. The minimum
// takes over when the proportional length is smaller: page 1 gives 8, and page 10 with a minimum
// of 30 gives 30.
TEST_F(BarFixture, ThumbLengthsAndTheSkinsFixedThumb)
{
    ASSERT_TRUE(MakeBar());
    bar.SetScrollRange(0, 99, TRUE);
    struct {
        int page, minThumb, length;
    } cases[] = {{10, 8, 9}, {50, 8, 49}, {100, 8, 99}, {300, 8, 99}, {1, 8, 8}, {10, 30, 30}};
    for (const auto& c : cases) {
        bar.SetMinThumbSize(c.minThumb);
        bar.SetPage(c.page, TRUE);
        EXPECT_EQ(bar.Measure(FALSE).thumbLength, c.length) << c.page << " " << c.minThumb;
        bar.SetPage(10, FALSE);
        bar.SetScrollRange(0, 99, FALSE);
    }
    bar.SetMinThumbSize(8);

    // A skin with FixedSliderSize 20: the bar takes it at the theme message.
    TempFolder folder;
    ASSERT_TRUE(CopyStandIn("ODCtrlRes.dll", folder));
    std::string text = ReadFileText(StandInSkin());
    const size_t at = text.find("FixedSliderSize=-1");
    ASSERT_NE(at, std::string::npos);
    // 18 is the length of the text searched for. The check above matters, since replace throws
    // when it is given npos.
    text.replace(at, 18, "FixedSliderSize=20");
    ASSERT_TRUE(WriteFileText(folder / "zuriz_skn.ini", text));
    ODExitCtrlLib();
    ASSERT_TRUE(ODInitCtrlLib((folder / "zuriz_skn.ini").c_str(), 1));
    EXPECT_EQ(CODScrollBarCtrl::fixedSliderSize, 20);
    bar.SetPage(30, TRUE);
    EXPECT_EQ(bar.Measure(FALSE).thumbLength, 29) << "the bar keeps its values until the message";
    bar.SendMessage(ODRegisterThemeMsg());
    for (int page : {30, 5, 90}) {
        bar.SetPage(page, TRUE);
        EXPECT_EQ(bar.Measure(FALSE).thumbLength, 20) << page;
    }
    // With a page of 90 in about 1000 units a proportional thumb would be near 9 pixels, so 20
    // shows that the fixed length still rules.
    bar.SetScrollRange(0, 1000, TRUE);
    EXPECT_EQ(bar.Measure(FALSE).thumbLength, 20);
    ODExitCtrlLib();
    CODScrollBarCtrl::fixedSliderSize = -1;
}

TEST_F(BarFixture, KeysWheelAndFocusNotify)
{
    ASSERT_TRUE(MakeBar());
    bar.SetScrollRange(0, 99, TRUE);
    struct {
        UINT key;
        int code;  // -1: nothing sent
        // The position after the key. The rows run in order on one bar, so each starts from the
        // position of the row above. Home and End move the bar themselves and are silent when it
        // is already there. Line and page keys only notify: the position stays at 90 because the
        // recording dialog does not answer them.
        int value;
    } keys[] = {
        {VK_HOME, -1, 0},           {VK_END, SB_BOTTOM, 90},    {VK_END, -1, 90},
        {VK_LEFT, SB_LINEUP, 90},   {VK_DOWN, SB_LINEDOWN, 90}, {VK_PRIOR, SB_PAGEUP, 90},
        {VK_NEXT, SB_PAGEDOWN, 90}, {VK_HOME, SB_TOP, 0},       {'A', -1, 0},
    };
    for (const auto& k : keys) {
        dialog.Clear();
        bar.SendMessage(WM_KEYDOWN, k.key, 0);
        const auto sent = dialog.Of(WM_HSCROLL);
        if (k.code < 0) {
            EXPECT_TRUE(sent.empty()) << k.key;
        } else {
            ASSERT_EQ(sent.size(), 1u) << k.key;
            EXPECT_EQ(LOWORD(sent[0].wParam), k.code) << k.key;
            EXPECT_EQ(HIWORD(sent[0].wParam), k.value) << k.key;
            // A system scroll bar control passes its handle in lParam. This one passes 0, so a
            // parent cannot tell two bars apart by it.
            EXPECT_EQ(sent[0].lParam, 0) << k.key;
        }
        EXPECT_EQ(bar.GetScrollPos(), k.value) << k.key;
    }

    CODScrollBarCtrl vertical;
    ASSERT_TRUE(vertical.Create(WS_CHILD | WS_VISIBLE | SBS_VERT, {200, 10, 216, 150}, &dialog, 8));
    struct {
        CODScrollBarCtrl* bar;
        short delta;
        UINT message;
        int code;
    } wheels[] = {{&bar, 120, WM_HSCROLL, SB_PAGEUP},
                  {&bar, -120, WM_HSCROLL, SB_PAGEDOWN},
                  {&vertical, -240, WM_VSCROLL, SB_PAGEDOWN},
                  {&vertical, 0, 0, -1}};
    for (const auto& w : wheels) {
        dialog.Clear();
        w.bar->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, w.delta), 0);
        // The row with a delta of 0 names no message. It uses the vertical bar, so WM_VSCROLL is
        // the one that must be absent.
        const auto scrolls = dialog.Of(w.message ? w.message : WM_VSCROLL);
        if (w.code < 0) {
            EXPECT_TRUE(scrolls.empty());
            continue;
        }
        // Only the first message is checked, since a delta of -240 is two wheel notches and the
        // number of messages is left open.
        ASSERT_FALSE(scrolls.empty()) << w.delta;
        EXPECT_EQ(LOWORD(scrolls[0].wParam), w.code) << w.delta;
    }

    bar.SetFocus();
    // Cleared after the focus is gained, so that the single WM_COMMAND counted below belongs to
    // the loss.
    dialog.Clear();
    ::SetFocus(nullptr);
    const auto commands = dialog.Of(WM_COMMAND);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].wParam, MAKEWPARAM(kBarId, CODScrollBarCtrl::kKillFocusCode));
    EXPECT_EQ(HWND(commands[0].lParam), bar.m_hWnd);
    // Asks the dialog to leave the arrow keys to the bar; otherwise they would move the focus
    // between controls.
    EXPECT_EQ(bar.SendMessage(WM_GETDLGCODE), LRESULT(DLGC_WANTARROWS));
}

// The cursor is 60 pixels into the track, which starts at x 18. The thumb is 9 long and so has 91
// pixels to travel over 90 positions. At position 50 it starts 50 pixels in and covers x 68 to 76,
// short of the cursor. At 60 it starts 60 in and covers 78 to 86, so the sixth step is the last.
TEST_F(BarFixture, HeldTrackPressRepeatsUntilTheThumbIsUnderTheCursor)
{
    ASSERT_TRUE(MakeBar());
    bar.SetScrollRange(0, 99, TRUE);  // page 10, thumb 9 pixels at the track start
    // The parent moves the bar a page on each page code, as a real parent would.
    int pageDowns = 0;
    // The bar only reports a page step and leaves the move to its parent. Without this answer the
    // thumb would stay where it is and the repeat would not end.
    dialog.onScroll = [&](UINT, UINT code, UINT) {
        if (code == SB_PAGEDOWN) {
            ++pageDowns;
            bar.SetScrollPos(bar.GetScrollPos() + 10, TRUE);
        }
    };
    const POINT at = MoveCursorTo(bar, {78, 8});
    // The press is real input and goes to whatever window lies under the cursor, so nothing may
    // cover the bar.
    ASSERT_EQ(WindowFromPoint(at), bar.m_hWnd);
    POINT now;
    GetCursorPos(&now);
    EXPECT_EQ(now.x, at.x) << "the cursor is where the press goes";
    EXPECT_EQ(GetForegroundWindow(), dialog.m_hWnd);
    ASSERT_EQ(bar.HitTest(78, 8), 3);
    LeftDown();
    PumpUntil([&] { return pageDowns > 0; }, 300);
    EXPECT_EQ(pageDowns, 1) << "one step at the press";
    // The wait ends about 150 ms after the first step, well inside the 430 ms delay, so a second
    // step here would mean that the repeat began too early.
    PumpFor(150);
    EXPECT_EQ(pageDowns, 1) << "the repeat starts after 430 ms";
    // 0, 10 ... 60: at 60 the thumb covers the cursor and the steps stop.
    EXPECT_TRUE(PumpUntil([&] { return pageDowns >= 6; }, 5000)) << pageDowns;
    // Goes on pumping with the button still down, to show that the steps have stopped and not
    // merely paused between two repeats.
    PumpFor(300);
    EXPECT_EQ(pageDowns, 6);
    EXPECT_EQ(bar.HitTest(78, 8), kHitThumb);
    dialog.Clear();
    LeftUp();
    PumpUntil([&] { return GetCapture() == nullptr; }, 1000);
    EXPECT_TRUE(dialog.messages.empty()) << "the release sends nothing";
    EXPECT_EQ(bar.GetScrollPos(), 60);
}

// A drag changes only the track position and reports it with SB_THUMBTRACK; the scroll position
// waits for the parent to set it. Points beyond the track are held at its ends, here 0 and 90.
TEST_F(BarFixture, DraggingPastBothEndsGivesTheirPositions)
{
    ASSERT_TRUE(MakeBar());
    bar.SetScrollRange(0, 99, TRUE);
    bar.SetScrollPos(45, TRUE);
    const ScrollBarLayout l = bar.Measure(FALSE);
    MoveCursorTo(bar, {l.thumb.left + 3, 8});
    LeftDown();
    EXPECT_TRUE(PumpUntil([&] { return bar.IsDragging() != FALSE; }, 5000));
    struct {
        // Returning to the grab point gives 44, not 45, because both conversions cut fractions.
        // Position 45 puts the thumb 45 * 91 / 90 = 45.5, so 45, pixels along, and 45 * 90 / 91 =
        // 44.5 reads back as 44.
        int x, value;
    } moves[] = {{-50, 0}, {250, 90}, {l.thumb.left + 3, 44}};  // 45 / 91 of the way
    for (const auto& m : moves) {
        dialog.Clear();
        // The drag step reads the message's point, so the moves are sent as the system would.
        bar.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(m.x, 8));
        const auto tracks = dialog.Of(WM_HSCROLL);
        // The real cursor may add moves of its own, so the last message is the one compared.
        ASSERT_FALSE(tracks.empty()) << m.x;
        EXPECT_EQ(LOWORD(tracks.back().wParam), SB_THUMBTRACK) << m.x;
        EXPECT_EQ(HIWORD(tracks.back().wParam), m.value) << m.x;
        EXPECT_EQ(bar.GetTrackPos(), m.value) << m.x;
    }
    dialog.Clear();
    LeftUp();
    EXPECT_TRUE(PumpUntil([&] { return bar.IsDragging() == FALSE; }, 5000));
    EXPECT_TRUE(dialog.messages.empty());
    EXPECT_EQ(bar.GetScrollPos(), 45) << "the parent did not set it";
}

// A press ends when the capture goes, as at the release: no step or drag follows without the
// button (a parent that opens a box on a step takes the capture from the bar).
TEST_F(BarFixture, LosingTheCaptureEndsAPressAsTheReleaseDoes)
{
    ASSERT_TRUE(MakeBar());
    bar.SetScrollRange(0, 99, TRUE);  // page 10, thumb 9 pixels at the track start
    struct Press {
        const char* part;
        // The second arrow covers x 118 to 135, the thumb at position 0 covers 18 to 26, and 78
        // lies on the track between them.
        POINT at;
    } presses[] = {{"second arrow", {127, 8}}, {"track", {78, 8}}, {"thumb", {21, 8}}};
    for (const Press& p : presses) {
        for (const CaptureLoss& e : kCaptureLosses) {
            const std::string name = std::string(p.part) + ", " + e.how;
            MoveCursorTo(bar, p.at);
            dialog.Clear();
            // Sent straight to the bar, so the press has been handled when the call returns and
            // the capture can be checked at once.
            bar.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.at.x, p.at.y));
            ASSERT_EQ(::GetCapture(), bar.m_hWnd) << name;
            e.end(bar.m_hWnd, dialog.m_hWnd);
            EXPECT_NE(::GetCapture(), bar.m_hWnd) << name;
            EXPECT_FALSE(bar.IsDragging()) << name;
            // KillTimer returns FALSE when the window has no timer with that id, so it serves here
            // as a test that none is running.
            EXPECT_FALSE(::KillTimer(bar.m_hWnd, CODScrollBarCtrl::kFirstRepeatTimer)) << name << ": no repeat waits";
            EXPECT_FALSE(::KillTimer(bar.m_hWnd, CODScrollBarCtrl::kRepeatTimer)) << name;
            dialog.Clear();
            // A timer message may already be queued when its timer is killed. It is sent by hand
            // here, with a move after it, to show that the bar ignores both once the press is
            // over.
            bar.SendMessage(WM_TIMER, CODScrollBarCtrl::kRepeatTimer);
            bar.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(100, 8));
            EXPECT_TRUE(dialog.Of(WM_HSCROLL).empty()) << name << ": nothing steps or drags after the press ended";
            ::ReleaseCapture();
            bar.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(p.at.x, p.at.y));
            // The next press expects the thumb at the start of the track.
            bar.SetScrollPos(0, TRUE);
        }
    }
}

// Reads the look drawn without a skin bitmap. The track is a chequer of two colours, so
// neighbouring pixels differ, and the thumb is a framed face with grip lines placed around its
// middle.
TEST_F(BarFixture, PlainTrackThumbAndGrip)
{
    ASSERT_TRUE(MakeBar());
    // The channels are multiples of 8, so they lose nothing on a 16-bit desktop with 5 or 6 bits
    // to a channel.
    const COLORREF track = RGB(0, 0, 248), face = RGB(248, 200, 0);
    bar.SetBackColor(track);
    bar.SetFaceColor(face);
    bar.SetScrollRange(0, 99, TRUE);
    bar.SetPage(40, TRUE);  // a 39-pixel thumb at the start of the track
    PumpFor(50);
    const ScrollBarLayout l = bar.Measure(FALSE);
    const WindowPixels seen(bar);
    // The thumb covers x 18 to 56, so mid is 18 + 39 / 2 = 37 and the grip line probed below has
    // its light side at 31 and its dark side at 32.
    const int mid = l.thumb.left + (l.thumb.right - l.thumb.left) / 2;
    struct {
        int x, y;
        COLORREF colour;
        const char* what;
    } cases[] = {
        {100, 4, RGB(127, 127, 127), "track, x + y even"},
        {101, 4, track, "track, x + y odd"},
        {l.thumb.left + 1, 2, GetSysColor(COLOR_3DHILIGHT), "thumb's inner frame"},
        {l.thumb.left + 3, 8, face, "thumb face"},
        {mid - 6, 8, GetSysColor(COLOR_3DHILIGHT), "grip line, light side"},
        {mid - 5, 8, GetSysColor(COLOR_BTNSHADOW), "grip line, dark side"},
        {mid - 4, 8, face, "between grip lines"},
        {l.thumb.right - 1, 8, RGB(0, 0, 0), "thumb's outer frame"},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(PixelCanvas::Near(seen.At(c.x, c.y), c.colour))
            << c.what << " at " << c.x << " " << std::hex << seen.At(c.x, c.y);
}

// The strip of the stand-in skin, drawn for any part size in its colours (StripColour).
HBITMAP MakeStrip(int a, int b, int c, int d)
{
    // Four cells of width c come first, then four of width a, then one more of width c. The three
    // rows are spaced by d in the first group and by b in the rest, so the height allows for the
    // larger.
    const int width = 4 * c + 4 * a + c, height = 3 * (b > d ? b : d);
    HDC screen = GetDC(nullptr);
    // Made from the screen DC: a new memory DC holds a monochrome bitmap, and one compatible with
    // that would have no colours.
    HBITMAP strip = CreateCompatibleBitmap(screen, width, height);
    HDC mem = CreateCompatibleDC(screen);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(mem, strip);
    auto fill = [&](int x, int y, int w, int h, COLORREF colour) {
        const RECT r = {x, y, x + w, y + h};
        HBRUSH brush = CreateSolidBrush(colour);
        FillRect(mem, &r, brush);
        DeleteObject(brush);
    };
    for (int row = 0; row < 3; ++row) {
        for (int cell = 0; cell < 4; ++cell) {
            fill(cell * c, row * d, c, d, StripColour(cell, row, 0));
            fill(4 * c + cell * a, row * b, a, b, StripColour(4 + cell, row, 0));
        }
        // Cells 2 and 6 are the thumb pictures, cut into three pieces: a first part, a single
        // middle line and a last part in colours of their own. Cell 2 is cut across its height and
        // cell 6 along its width. With a size of 11 the middle line is at offset 5 and the last
        // part at 6 to 10.
        fill(2 * c, row * d + d / 2, c, 1, StripColour(2, row, 1));
        fill(2 * c, row * d + d / 2 + 1, c, d - d / 2 - 1, StripColour(2, row, 2));
        fill(4 * c + 2 * a + a / 2, row * b, 1, b, StripColour(6, row, 1));
        fill(4 * c + 2 * a + a / 2 + 1, row * b, a - a / 2 - 1, b, StripColour(6, row, 2));
        fill(4 * c + 4 * a, row * b, c, b, StripColour(8, row, 0));
    }
    // The strip has to leave the DC before it is handed over, since a bitmap can be selected into
    // only one DC at a time.
    SelectObject(mem, old);
    DeleteDC(mem);
    return strip;
}

TEST_F(BarFixture, SkinPartsByTheirCellsAndTheThreePieceThumb)
{
    ASSERT_TRUE(MakeBar(0, {10, 10, 146, 21}));  // 11 high, as the cells
    bar.SetPartSizes(11, 11, 11, 11);
    HBITMAP strip = MakeStrip(11, 11, 11, 11);
    // The bar takes ownership of the strip, so the test must not use or delete it after this call.
    ASSERT_TRUE(bar.SetSkinBitmap(TRUE, strip));
    EXPECT_EQ(GetObjectType(strip), 0u) << "the given bitmap is deleted";
    bar.SetFixedThumbSize(40);
    bar.SetScrollRange(0, 99, TRUE);
    bar.SetScrollPos(45, TRUE);
    PumpFor(50);
    const ScrollBarLayout l = bar.Measure(FALSE);
    ASSERT_EQ(l.thumbLength, 40);
    // Probes on the thumb are measured from its real start. The thumb is 40 long but its picture
    // only 11, so the middle piece is repeated or stretched to fill the gap between the caps.
    const int lead = l.thumb.left;
    const WindowPixels seen(bar);
    struct {
        int x;
        COLORREF colour;
        const char* what;
    } cases[] = {
        {5, StripColour(4, 0, 0), "left arrow"},
        {130, StripColour(5, 0, 0), "right arrow"},
        {20, StripColour(7, 0, 0), "track before the thumb"},
        {lead + 45, StripColour(7, 0, 0), "track after the thumb"},
        {lead, StripColour(6, 0, 0), "start cap"},
        {lead + 5, StripColour(6, 0, 0), "start cap's last pixel"},
        {lead + 6, StripColour(6, 0, 1), "middle's first pixel"},
        {lead + 33, StripColour(6, 0, 1), "middle"},
        {lead + 39, StripColour(6, 0, 2), "end cap"},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(PixelCanvas::Near(seen.At(c.x, 5), c.colour))
            << c.what << " at " << c.x << " " << std::hex << seen.At(c.x, 5);

    // Hot tracking on and the cursor over the thumb: its hot row.
    bar.SetHotTrack(RGB(0, 0, 0), TRUE);
    MoveCursorTo(bar, {lead + 20, 5});
    bar.Redraw(FALSE);
    // Row 1 of the strip holds the hot state, so the same middle piece is expected in that row's
    // colour.
    EXPECT_TRUE(PixelCanvas::Near(WindowPixels(bar).At(lead + 20, 5), StripColour(6, 1, 1)));
}

// The direction is settled by Create and not read from the window style. A window attached by
// SubclassWindow therefore stays horizontal, even with SBS_VERT and a 16 by 80 shape.
TEST_F(BarFixture, ABarNeverCreatedIsHorizontalAndDrawsNoSkin)
{
    // The fixture's bar, never created, registered the class.
    HWND plain = CreateWindowExA(0, "ODScrollBarCtrl", "", WS_CHILD | WS_VISIBLE | SBS_VERT, 10, 10, 16, 80, dialog,
                                 HMENU(9), nullptr, nullptr);
    ASSERT_NE(plain, nullptr);
    ASSERT_TRUE(bar.SubclassWindow(plain));
    EXPECT_TRUE(bar.IsHorizontal());
    EXPECT_TRUE(GetPropA(plain, "ScrollBarEx") == HANDLE(INT_PTR(kScrollBarExCode)));
    bar.SendMessage(WM_KEYDOWN, VK_NEXT, 0);
    EXPECT_EQ(dialog.Count(WM_HSCROLL), 1u) << "measured and reported as horizontal";
    // Detached first, so that the fixture's bar no longer refers to the window when it is
    // destroyed by its handle.
    bar.UnsubclassWindow();
    DestroyWindow(plain);
}

}  // namespace
