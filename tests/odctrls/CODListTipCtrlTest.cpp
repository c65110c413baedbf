// The list's cell tip: shown only for a cut text, its fade in steps, and keys, clicks and moves
// off the cell handed on to the list at the same screen point (a click off its client area as
// a non-client one), also for a real click through a loop that offers messages to the tip.
#include <gtest/gtest.h>

#include <windows.h>

#include <vector>

#include "CODListCtrl.h"
#include "CODListTipCtrl.h"
#include "ListTestSupport.h"
#include "ODCtrlLib.h"
#include "SkinTestSupport.h"

namespace {

// A list that keeps the key and button messages it gets.
class KeptInputList : public CODListCtrl {
public:
    std::vector<MSG> got;
    bool keepMoves = false;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_KEYDOWN || message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK ||
            message == WM_RBUTTONDOWN || message == WM_NCLBUTTONDOWN || (keepMoves && message == WM_MOUSEMOVE))
            got.push_back(MSG{m_hWnd, message, wParam, lParam, 0, {}});
        return CODListCtrl::WindowProc(message, wParam, lParam);
    }
};

struct TipFixture : ::testing::Test {
    RecordingDialog dialog;
    KeptInputList list;
    CODListTipCtrl tip;
    const RECT narrow = {20, 30, 60, 48};
    const char* longText = "a text far too long for its narrow cell";
    void SetUp() override
    {
        ASSERT_TRUE(ODInitCtrlLib(StandInSkin().c_str(), 1));
        ASSERT_TRUE(dialog.Make(60, 60, 300, 200));
        ::SetCursorPos(1020, 700);
        ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE, {0, 0, 300, 200}, &dialog, 21));
        ASSERT_TRUE(tip.Create(&list));
        list.SetFocus();
        ASSERT_TRUE(PumpUntil([&] { return ::GetFocus() == list.m_hWnd; }, 2000));
    }
    int Alpha()
    {
        BYTE alpha = 0;
        DWORD flags = 0;
        COLORREF key = 0;
        ::GetLayeredWindowAttributes(tip.m_hWnd, &key, &alpha, &flags);
        return alpha;
    }
    void Tick() { tip.SendMessage(WM_TIMER, CODListTipCtrl::kFadeTimer, 0); }
    // A message of the tip's own queue, as the pump would hand it to PreTranslateMessage.
    BOOL Offer(UINT message, WPARAM wParam, int x, int y)
    {
        MSG msg = {tip.m_hWnd, message, wParam, MAKELPARAM(x, y), 0, {}};
        return tip.PreTranslateMessage(&msg);
    }
    // The tip made opaque, as the user sees it.
    void ShowOpaque(RECT cell)
    {
        ASSERT_TRUE(tip.Show(cell, longText, nullptr));
        for (int step = 0; step < 26; ++step) Tick();
    }
};

TEST_F(TipFixture, ShownOnlyForACutTextAndNotTwiceForTheSameCell)
{
    EXPECT_FALSE(tip.Show({20, 30, 280, 48}, "ab", nullptr));
    EXPECT_FALSE(tip.IsWindowVisible());
    EXPECT_FALSE(tip.Show({0, 0, 0, 0}, longText, nullptr));
    ASSERT_TRUE(tip.Show(narrow, longText, nullptr));
    EXPECT_TRUE(tip.IsWindowVisible());
    RECT placed, cell = narrow;
    tip.GetWindowRect(&placed);
    list.ClientToScreen(&cell);
    EXPECT_EQ(placed.left, cell.left - list.GetCellMargin());
    EXPECT_EQ(placed.top, cell.top);
    EXPECT_EQ(placed.bottom - placed.top, cell.bottom - cell.top);
    EXPECT_GT(placed.right, cell.right);
    // The same cell again hides the tip.
    EXPECT_FALSE(tip.Show(narrow, longText, nullptr));
    EXPECT_FALSE(tip.IsWindowVisible());
}

TEST_F(TipFixture, FadesInOverTwentySixStepsAndShowsOpaqueRightAfterAHide)
{
    ASSERT_TRUE(tip.Show(narrow, longText, nullptr));
    EXPECT_EQ(Alpha(), 0);
    for (int step = 1; step <= 25; ++step) Tick();
    EXPECT_EQ(Alpha(), 250);
    Tick();
    EXPECT_EQ(Alpha(), 255);
    tip.Hide();
    ASSERT_TRUE(tip.Show({20, 60, 60, 78}, longText, nullptr));
    EXPECT_EQ(Alpha(), 255);
    // The hide's timer then starts the next fade from nothing.
    Tick();
    tip.Hide();
    Tick();
    ASSERT_TRUE(tip.Show({20, 90, 60, 108}, longText, nullptr));
    EXPECT_EQ(Alpha(), 0);
}

TEST_F(TipFixture, KeysAndClicksReachTheListAtTheSameScreenPoint)
{
    ASSERT_TRUE(tip.Show(narrow, longText, nullptr));
    EXPECT_TRUE(Offer(WM_KEYDOWN, VK_DOWN, 0, 0));
    EXPECT_FALSE(tip.IsWindowVisible());
    ASSERT_TRUE(PumpUntil([&] { return !list.got.empty(); }, 2000));
    EXPECT_EQ(list.got[0].message, UINT(WM_KEYDOWN));
    EXPECT_EQ(list.got[0].wParam, WPARAM(VK_DOWN));

    struct Case {
        UINT message;
        UINT expected;
        int top;  // of the cell, a new one each time
    } cases[] = {
        {WM_LBUTTONDOWN, WM_LBUTTONDOWN, 60},
        {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, 90},  // within the double-click time
        {WM_RBUTTONDOWN, WM_RBUTTONDOWN, 120},
    };
    for (const Case& c : cases) {
        list.got.clear();
        ASSERT_TRUE(tip.Show({20, c.top, 60, c.top + 18}, longText, nullptr));
        POINT at = {7, 5};
        tip.ClientToScreen(&at);
        EXPECT_TRUE(Offer(c.message, MK_LBUTTON, 7, 5));
        ASSERT_TRUE(PumpUntil([&] { return !list.got.empty(); }, 2000));
        EXPECT_EQ(list.got[0].message, c.expected);
        POINT local = at;
        list.ScreenToClient(&local);
        EXPECT_EQ(short(LOWORD(list.got[0].lParam)), local.x);
        EXPECT_EQ(short(HIWORD(list.got[0].lParam)), local.y);
    }
}

TEST_F(TipFixture, AMoveOffTheCellHidesTheTipAndReachesTheList)
{
    ShowOpaque(narrow);
    list.keepMoves = true;
    RECT client;
    tip.GetClientRect(&client);
    // Over the cell the pointer may move; past its right end the tip goes.
    tip.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    PumpFor(30);
    EXPECT_TRUE(tip.IsWindowVisible());
    EXPECT_TRUE(list.got.empty());
    const int x = client.right - 2;
    POINT at = {x, 5};
    tip.ClientToScreen(&at);
    tip.SendMessage(WM_MOUSEMOVE, MK_SHIFT, MAKELPARAM(x, 5));
    EXPECT_FALSE(tip.IsWindowVisible());
    ASSERT_TRUE(PumpUntil([&] { return !list.got.empty(); }, 2000));
    EXPECT_EQ(list.got[0].message, UINT(WM_MOUSEMOVE));
    EXPECT_EQ(list.got[0].wParam, WPARAM(MK_SHIFT));
    list.ScreenToClient(&at);
    EXPECT_EQ(short(LOWORD(list.got[0].lParam)), at.x);
    EXPECT_EQ(short(HIWORD(list.got[0].lParam)), at.y);
}

TEST_F(TipFixture, AClickOutsideTheListsClientAreaGoesAsANonClientClick)
{
    // A cell at the list's left edge: the tip starts a margin further left, off its client area.
    ASSERT_TRUE(tip.Show({0, 30, 40, 48}, longText, nullptr));
    POINT at = {1, 5};
    tip.ClientToScreen(&at);
    const LRESULT hit = list.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(at.x, at.y));
    ASSERT_NE(hit, HTCLIENT);
    EXPECT_TRUE(Offer(WM_LBUTTONDOWN, MK_LBUTTON, 1, 5));
    ASSERT_TRUE(PumpUntil([&] { return !list.got.empty(); }, 2000));
    EXPECT_EQ(list.got[0].message, UINT(WM_NCLBUTTONDOWN));
    EXPECT_EQ(list.got[0].wParam, WPARAM(hit));
    EXPECT_EQ(short(LOWORD(list.got[0].lParam)), at.x);
    EXPECT_EQ(short(HIWORD(list.got[0].lParam)), at.y);
}

// A real click on the tip, through a loop that offers each message to its window first.
TEST_F(TipFixture, ARealClickOnTheTipReachesTheListBeneath)
{
    ShowOpaque(narrow);
    POINT at = {7, 5};
    tip.ClientToScreen(&at);
    MoveCursor(at.x, at.y);
    INPUT clicks[2] = {};
    clicks[0].type = clicks[1].type = INPUT_MOUSE;
    clicks[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    clicks[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    ::SendInput(2, clicks, sizeof clicks[0]);
    PumpOfferingUntil(
        WalkPreTranslateTree, [&] { return !list.got.empty(); }, 2000);
    ::SetCursorPos(1020, 700);
    ASSERT_FALSE(list.got.empty());
    EXPECT_EQ(list.got[0].message, UINT(WM_LBUTTONDOWN));
    list.ScreenToClient(&at);
    EXPECT_EQ(short(LOWORD(list.got[0].lParam)), at.x);
    EXPECT_EQ(short(HIWORD(list.got[0].lParam)), at.y);
    EXPECT_FALSE(tip.IsWindowVisible());
}

}  // namespace
