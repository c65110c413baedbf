// The scroll control alone and in a scroll container, in a recording dialog: sizes, bars as
// the content needs them, bar codes (also from a bar whose object takes them back), the wheel,
// the redraw switch, a grid subclass read back after scrolling, the border of the base window,
// and the scroll view in a frame, with its own control or a derived view's.
#include <gtest/gtest.h>

#include <windows.h>

#include "CODMouseAnchorWnd.h"
#include "CODScrollCtrl.h"
#include "CODScrollView.h"
#include "CSBContainerWnd.h"
#include "CaptureLoss.h"
#include "ListTestSupport.h"
#include "ODCtrlLib.h"
#include "SkinTestSupport.h"

namespace {

// 50-pixel blocks of two colours in logical coordinates, and a count of the draws.
class GridCtrl : public CODScrollCtrl {
public:
    static constexpr COLORREF kEven = RGB(248, 0, 0), kOdd = RGB(0, 0, 248);
    int draws = 0;
    void OnDraw(CDC* dc) override
    {
        ++draws;
        for (int y = 0; y < totalDev.cy; y += 50)
            for (int x = 0; x < totalDev.cx; x += 50)
                dc->FillSolidRect(x, y, 50, 50, ((x + y) / 50) % 2 ? kOdd : kEven);
    }
};

struct ScrollFixture : StandInSkinTest {
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StandInSkinTest::SetUp());
        ASSERT_TRUE(dialog.Make(60, 60, 320, 240));
    }
    // The control in a container 200 x 150 at (10, 10): its client area is what the bars leave.
    void Host()
    {
        ASSERT_TRUE(container.Create({10, 10, 210, 160}, &dialog, 0, WS_CHILD | WS_VISIBLE));
        ASSERT_TRUE(ctrl.Create(WS_VISIBLE, {0, 0, 200, 150}, &container, 5));
        container.hostedChild = &ctrl;
        container.SendMessage(WM_SIZE, 0, MAKELPARAM(200, 150));
    }
    SIZE Client()
    {
        RECT r;
        ctrl.GetClientRect(&r);
        return {r.right, r.bottom};
    }
    RecordingDialog dialog;
    CSBContainerWnd container;
    GridCtrl ctrl;
};

TEST_F(ScrollFixture, SizesFromATotalAndBarsAsTheContentNeedsThem)
{
    Host();
    ctrl.SetScrollSizes(MM_TEXT, {1000, 1000});
    int mode = 0;
    SIZE total, page, line;
    ctrl.GetDeviceScrollSizes(&mode, &total, &page, &line);
    EXPECT_EQ(mode, MM_TEXT);
    EXPECT_EQ(page.cy, 100);
    EXPECT_EQ(line.cy, 10);
    EXPECT_EQ(page.cx, 100);
    EXPECT_TRUE(container.IsHorzBarVisible() && container.IsVertBarVisible());
    const SIZE client = Client();
    EXPECT_EQ(client.cx, 187);
    EXPECT_EQ(client.cy, 137);
    SCROLLINFO info = {};
    ASSERT_TRUE(ctrl.GetScrollInfo(SB_VERT, &info, SIF_ALL));
    EXPECT_EQ(info.nMax, 999);
    EXPECT_EQ(int(info.nPage), client.cy) << "the page follows the client area the bars leave";
    EXPECT_EQ(ctrl.GetScrollLimit(SB_VERT), 1000 - client.cy);

    ctrl.ScrollToPosition({300, 5000});
    EXPECT_EQ(ctrl.GetScrollPosition().x, 300);
    EXPECT_EQ(ctrl.GetScrollPosition().y, 1000 - client.cy) << "clamped, never rejected";

    // Small content: both bars go and the position comes back to 0.
    ctrl.SetScrollSizes(MM_TEXT, {50, 50});
    EXPECT_FALSE(container.IsHorzBarVisible());
    EXPECT_FALSE(container.IsVertBarVisible());
    EXPECT_EQ(ctrl.GetScrollPosition().x, 0);
    EXPECT_EQ(ctrl.GetScrollPosition().y, 0);
    EXPECT_EQ(Client().cx, 200);
}

TEST_F(ScrollFixture, TheVerticalBarMakesTheHorizontalOneNeeded)
{
    // The window's own bars: the vertical one takes room the content then lacks across.
    ASSERT_TRUE(ctrl.Create(WS_VISIBLE, {10, 10, 210, 160}, &dialog, 6));
    ctrl.SetScrollSizes(MM_TEXT, {195, 400});
    EXPECT_TRUE(ctrl.GetStyle() & WS_VSCROLL);
    EXPECT_TRUE(ctrl.GetStyle() & WS_HSCROLL) << "195 fits 200, not 200 less the vertical bar";
    ctrl.SetScrollSizes(MM_TEXT, {100, 100});
    EXPECT_FALSE(ctrl.GetStyle() & (WS_HSCROLL | WS_VSCROLL));
}

TEST_F(ScrollFixture, BarCodesAndTheWheel)
{
    Host();
    ctrl.SetScrollSizes(MM_TEXT, {1000, 1000}, {0, 0}, {0, 0});
    struct {
        UINT code, value;
        int y;
    } codes[] = {{SB_THUMBPOSITION, 50, 0},
                 {SB_THUMBTRACK, 50, 50},
                 {SB_LINEDOWN, 0, 60},
                 {SB_PAGEDOWN, 0, 160},
                 {SB_PAGEUP, 0, 60},
                 {SB_ENDSCROLL, 0, 60},
                 {SB_BOTTOM, 0, 1000 - Client().cy},
                 {SB_TOP, 0, 0},
                 {SB_LINEUP, 0, 0}};
    for (const auto& c : codes) {
        ctrl.SendMessage(WM_VSCROLL, MAKEWPARAM(c.code, c.value), 0);
        EXPECT_EQ(ctrl.GetScrollPos(SB_VERT), c.y) << c.code;
    }
    // The container's bar codes arrive the same way.
    container.GetScrollBarCtrl(SB_VERT)->SendMessage(WM_KEYDOWN, VK_NEXT, 0);
    EXPECT_EQ(ctrl.GetScrollPos(SB_VERT), 100);

    // Wheel: lines of 10 (three a notch here), a line larger than the page, both ways.
    const int lines = CODScrollCtrl::GetMouseScrollLines();
    ASSERT_GT(lines, 0);
    struct {
        int line;
        short delta;
        int moved;
    } wheels[] = {{10, -WHEEL_DELTA, 10 * lines},
                  {10, WHEEL_DELTA, -10 * lines},
                  {500, -WHEEL_DELTA, 100},
                  {500, WHEEL_DELTA, -100}};
    for (const auto& w : wheels) {
        ctrl.SetScrollSizes(MM_TEXT, {1000, 1000}, {100, 100}, {w.line, w.line});
        ctrl.ScrollToPosition({0, 400});
        EXPECT_TRUE(ctrl.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, w.delta), 0));
        EXPECT_EQ(ctrl.GetScrollPos(SB_VERT), 400 + w.moved) << w.line << " " << w.delta;
    }
    EXPECT_FALSE(ctrl.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(MK_SHIFT, -WHEEL_DELTA), 0));
    EXPECT_EQ(ctrl.GetScrollPos(SB_VERT), 300) << "Shift leaves it alone";
}

// A system scroll bar whose object takes the scroll codes reflected back to it.
class TakingBar : public CWnd {
public:
    int taken = 0;
    void VScroll(UINT, UINT) { ++taken; }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(TakingBar, CWnd)
    ON_WM_VSCROLL_REFLECT()
END_MESSAGE_MAP()

// A content taller or wider than a scroll code's 16-bit position can tell: the control scrolls
// to the thumb's track position, which the container's bar holds whole.
TEST_F(ScrollFixture, AThumbTrackPastSixteenBitsLandsOnTheTrackPosition)
{
    Host();
    ctrl.SetRedraw(FALSE);  // the grid's blocks over 200,000 pixels are not drawn
    const int track = 150000;
    for (int which : {SB_VERT, SB_HORZ}) {
        const bool vertical = which == SB_VERT;
        ctrl.SetScrollSizes(MM_TEXT, vertical ? SIZE{100, 200000} : SIZE{200000, 100});
        CODScrollBarCtrl* bar = container.GetScrollBarCtrl(which);
        ASSERT_TRUE(bar && bar->IsWindowVisible()) << which;
        bar->SetTrackPos(track, FALSE);
        container.SendMessage(vertical ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, LOWORD(track)), 0);
        EXPECT_EQ(ctrl.GetScrollPos(which), track) << which;
        const POINT at = ctrl.GetScrollPosition();
        EXPECT_EQ(vertical ? at.y : at.x, track) << which;
    }
}

TEST_F(ScrollFixture, CodesThatTheBarsObjectTakesBackDoNotScroll)
{
    Host();
    ctrl.SetScrollSizes(MM_TEXT, {1000, 1000}, {0, 0}, {0, 0});
    TakingBar taking;
    CWnd plain;
    ASSERT_TRUE(taking.CreateEx(0, "SCROLLBAR", nullptr, WS_CHILD | SBS_VERT, {220, 10, 236, 100}, &dialog, 30));
    ASSERT_TRUE(plain.CreateEx(0, "SCROLLBAR", nullptr, WS_CHILD | SBS_VERT, {240, 10, 256, 100}, &dialog, 31));
    ctrl.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), LPARAM(taking.m_hWnd));
    EXPECT_EQ(taking.taken, 1);
    EXPECT_EQ(ctrl.GetScrollPos(SB_VERT), 0) << "the bar's object dealt with it";
    ctrl.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), LPARAM(plain.m_hWnd));
    EXPECT_EQ(ctrl.GetScrollPos(SB_VERT), 10) << "a bar that takes nothing back leaves the codes to the control";
}

TEST_F(ScrollFixture, TheGridIsDrawnShiftedAndNothingWhileRedrawIsOff)
{
    Host();
    ctrl.SetScrollSizes(MM_TEXT, {1000, 1000});
    ctrl.UpdateWindow();
    struct {
        POINT scroll, client;
        COLORREF colour;
    } cases[] = {
        {{0, 0}, {5, 5}, GridCtrl::kEven},      {{0, 0}, {55, 5}, GridCtrl::kOdd},
        {{50, 0}, {5, 5}, GridCtrl::kOdd},      {{50, 100}, {5, 5}, GridCtrl::kOdd},
        {{125, 30}, {30, 25}, GridCtrl::kEven},  // logical (155, 55): block (3, 1)
        {{125, 30}, {30, 15}, GridCtrl::kOdd},
    };
    for (const auto& c : cases) {
        ctrl.ScrollToPosition(c.scroll);
        ctrl.UpdateWindow();
        const WindowPixels seen(ctrl);
        EXPECT_TRUE(PixelCanvas::Near(seen.At(c.client.x, c.client.y), c.colour))
            << c.scroll.x << "," << c.scroll.y << " at " << c.client.x << "," << c.client.y << std::hex << " "
            << seen.At(c.client.x, c.client.y);
    }

    ctrl.SetRedraw(FALSE);
    ctrl.draws = 0;
    ctrl.Invalidate(TRUE);
    ctrl.UpdateWindow();
    ctrl.SendMessage(WM_PAINT);
    EXPECT_EQ(ctrl.draws, 0);
    ctrl.SetRedraw(TRUE);
    EXPECT_GT(ctrl.draws, 0) << "repainted at once";
}

TEST_F(ScrollFixture, AnOpenAnchorWindowClosesAtTheNextMiddlePress)
{
    Host();
    auto* anchor = new CODMouseAnchorWnd({50, 50});
    ASSERT_TRUE(anchor->Create(&ctrl));
    ctrl.SetAnchorWnd(anchor);
    ReleaseCapture();
    ctrl.SendMessage(WM_MBUTTONDOWN, 0, MAKELPARAM(5, 5));
    if (GetSystemMetrics(SM_MOUSEWHEELPRESENT)) {
        EXPECT_EQ(ctrl.GetAnchorWnd(), nullptr);
    }

    // Its own quitting message closes it on its timer, through the owner's field.
    auto* second = new CODMouseAnchorWnd({60, 60});
    ASSERT_TRUE(second->Create(&ctrl));
    ctrl.SetAnchorWnd(second);
    MSG key = {second->m_hWnd, WM_KEYDOWN, VK_ESCAPE, 0, 0, {0, 0}};
    EXPECT_TRUE(second->PreTranslateMessage(&key));
    EXPECT_TRUE(PumpUntil([&] { return ctrl.GetAnchorWnd() == nullptr; }));

    // An owner that is no scroll control is never taken for one.
    CODMouseAnchorWnd loose({10, 10});
    ASSERT_TRUE(loose.Create(&dialog));
    MSG click = {loose.m_hWnd, WM_LBUTTONDOWN, 0, 0, 0, {0, 0}};
    EXPECT_TRUE(loose.PreTranslateMessage(&click));
    EXPECT_TRUE(PumpUntil([&] { return loose.m_hWnd == nullptr; }));
}

// An anchor window that loses the mouse closes on its timer, as after a quitting message.
TEST_F(ScrollFixture, AnAnchorWindowThatLosesTheCaptureCloses)
{
    Host();
    for (const CaptureLoss& c : kCaptureLosses) {
        auto* anchor = new CODMouseAnchorWnd({50, 50});
        ASSERT_TRUE(anchor->Create(&ctrl)) << c.how;
        ctrl.SetAnchorWnd(anchor);
        ASSERT_EQ(::GetCapture(), anchor->m_hWnd) << c.how;
        c.end(anchor->m_hWnd, dialog.m_hWnd);
        EXPECT_TRUE(PumpUntil([&] { return ctrl.GetAnchorWnd() == nullptr; })) << c.how;
        ::ReleaseCapture();
    }
}

TEST_F(ScrollFixture, BorderInTheSkinsColourOrTheOneSet)
{
    ASSERT_TRUE(ctrl.Create(WS_VISIBLE | WS_BORDER, {10, 10, 110, 70}, &dialog, 6));
    PumpFor(50);
    ctrl.RedrawWindow(nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_TRUE(PixelCanvas::Near(WindowPixels(ctrl).At(0, 30), RGB(70, 90, 130))) << "the stand-in skin's ColorBorder";
    ctrl.SetBorderColor(RGB(0, 248, 0), TRUE);
    ctrl.SendMessage(ODRegisterThemeMsg());
    PumpFor(50);
    EXPECT_EQ(ctrl.GetBorderColor(), RGB(0, 248, 0)) << "the theme message leaves a set colour";
    EXPECT_TRUE(PixelCanvas::Near(WindowPixels(ctrl).At(99, 30), RGB(0, 248, 0)));

    GridCtrl shaped;
    ASSERT_TRUE(shaped.Create(WS_VISIBLE | WS_BORDER, {150, 10, 250, 70}, &dialog, 7));
    shaped.SetWindowRgn(CreateRectRgn(0, 0, 100, 60), TRUE);
    shaped.RedrawWindow(nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
    PumpFor(50);
    EXPECT_FALSE(PixelCanvas::Near(WindowPixels(shaped).At(0, 30), RGB(70, 90, 130)))
        << "a window with a region gets none";

    EXPECT_FALSE(CODNcMgrWnd::IsSBContainerWnd(nullptr));
    EXPECT_FALSE(CODNcMgrWnd::IsSBContainerWnd(&ctrl));
    EXPECT_TRUE(CODNcMgrWnd::IsSBContainerWnd(&container));
}

// A scroll view that counts its initial updates.
class CountingView : public CODScrollView {
    DECLARE_DYNCREATE(CountingView)
public:
    int updates = 0;
    void OnInitialUpdate() override
    {
        ++updates;
        CODScrollView::OnInitialUpdate();
    }
};
IMPLEMENT_DYNCREATE(CountingView, CODScrollView)

// A frame with a view of one class, made as a document program makes it.
struct ScrollView : StandInSkinTest {
    template <class View>
    View* MakeView(const CRuntimeClass* viewClass)
    {
        if (!frame.CreateWithView(viewClass, "view", WS_POPUP | WS_VISIBLE, {80, 80, 380, 280}))
            return nullptr;
        return static_cast<View*>(frame.GetActiveView());
    }
    CFrameWnd frame;
};

TEST_F(ScrollView, InAFrameResizedAndFocused)
{
    auto* view = MakeView<CountingView>(RUNTIME_CLASS(CountingView));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->updates, 1);
    EXPECT_TRUE(view->IsInitialised());
    CODScrollCtrl* ctrl = view->GetScrollCtrl();
    ASSERT_TRUE(ctrl->m_hWnd);
    EXPECT_EQ(ctrl->GetParent(), &view->GetContainer());
    EXPECT_EQ(view->GetContainer().hostedChild, ctrl);

    frame.SetWindowPos(nullptr, 0, 0, 250, 180, SWP_NOMOVE | SWP_NOZORDER);
    RECT box;
    view->GetContainer().GetClientRect(&box);
    EXPECT_EQ(box.right, 250);
    EXPECT_EQ(box.bottom, 180);
    view->SetScrollSizes(MM_TEXT, {1000, 1000});
    EXPECT_TRUE(view->GetContainer().IsVertBarVisible());
    view->ScrollToPosition({0, 120});
    EXPECT_EQ(view->GetScrollPosition().y, 120);

    // The frame took the focus when it was shown, before its view existed: it is given again.
    frame.SetForegroundWindow();
    ::SetFocus(nullptr);
    frame.SetFocus();
    EXPECT_EQ(CWnd::GetFocus(), ctrl) << "the frame gives the focus to the view, the view to the control";
    frame.DestroyWindow();
    EXPECT_EQ(frame.GetActiveView(), nullptr);
}

// A scroll view that shows a grid control of its own instead of the embedded one.
class GridView : public CODScrollView {
    DECLARE_DYNCREATE(GridView)
public:
    GridCtrl grid;
    CODScrollCtrl* GetScrollCtrl() override { return &grid; }
};
IMPLEMENT_DYNCREATE(GridView, CODScrollView)

TEST_F(ScrollView, ADerivedViewsOwnControlIsMadeInTheContainer)
{
    auto* view = MakeView<GridView>(RUNTIME_CLASS(GridView));
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->grid.m_hWnd);
    EXPECT_EQ(view->grid.GetParent(), &view->GetContainer());
    EXPECT_EQ(view->GetContainer().hostedChild, &view->grid);
    EXPECT_TRUE(view->grid.GetStyle() & WS_TABSTOP);
    EXPECT_FALSE(view->CODScrollView::GetScrollCtrl()->m_hWnd) << "the embedded control is not made";
    view->SetScrollSizes(MM_TEXT, {1000, 1000});
    view->ScrollToPosition({0, 120});
    EXPECT_EQ(view->grid.GetScrollPosition().y, 120) << "the forwarders reach the view's own control";
    EXPECT_TRUE(view->GetContainer().IsVertBarVisible());
    frame.DestroyWindow();
}

}  // namespace
