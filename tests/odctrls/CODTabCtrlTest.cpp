// The tab control in a recording dialog: it paints only its back-tab colour, TCM_INSERTITEM
// answers the system's index, the scroll arrows become the skinned spin control, and the
// owner-draw modes.
#include <gtest/gtest.h>

#include <windows.h>

#include "CODTabCtrl.h"
#include "ListTestSupport.h"
#include "ODCtrlLib.h"
#include "SkinTestSupport.h"

namespace {

// The built-in colour, read before any skin is loaded (it is a constant, set before this runs).
const COLORREF kBuiltInBackTab = CODTabCtrl::colorBackTab;

struct TabFixture : ::testing::Test {
    void SetUp() override { ASSERT_TRUE(dialog.Make(60, 60, 320, 240)); }
    void Make(CODTabCtrl& tab, int width = 200)
    {
        ASSERT_TRUE(tab.Create(WS_CHILD | WS_VISIBLE, {10, 10, 10 + width, 110}, &dialog, 12));
    }
    // Every pixel of the control is near the colour.
    static int PixelsOtherThan(HWND hwnd, COLORREF colour)
    {
        ::RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        const WindowPixels px(hwnd);
        int other = 0;
        for (int y = 0; y < px.height; ++y)
            for (int x = 0; x < px.width; ++x) other += !PixelCanvas::Near(px.At(x, y), colour);
        return other;
    }
    LibraryGuard library;
    RecordingDialog dialog;
};

TEST_F(TabFixture, OnlyTheBackTabColourIsPainted)
{
    EXPECT_EQ(kBuiltInBackTab, RGB(226, 209, 181));
    struct {
        const char* name;
        bool skinned;
        COLORREF colour;
    } cases[] = {{"built-in", false, RGB(226, 209, 181)}, {"skin", true, RGB(216, 226, 242)}};
    for (const auto& c : cases) {
        if (c.skinned)
            ASSERT_TRUE(ODInitCtrlLib(StandInSkin().c_str(), 1));
        else
            CODTabCtrl::colorBackTab = kBuiltInBackTab;
        CODTabCtrl tab;
        Make(tab);
        EXPECT_EQ(tab.GetBackTabColor(), c.colour) << c.name;
        tab.InsertItem(0, "first");
        tab.InsertItem(1, "second");
        tab.SetCurSel(1);
        EXPECT_EQ(PixelsOtherThan(tab.m_hWnd, c.colour), 0) << c.name << ": no tab and no text drawn";
        EXPECT_EQ(UINT_PTR(GetPropA(tab.m_hWnd, "ODTabCtrl")), UINT_PTR(0x100B));
    }
}

TEST_F(TabFixture, InsertingAnswersTheIndexAndEnoughTabsBringTheSkinnedArrows)
{
    ASSERT_TRUE(ODInitCtrlLib(StandInSkin().c_str(), 1));
    CODTabCtrl tab;
    Make(tab, 150);
    EXPECT_EQ(tab.InsertItem(0, "a"), 0);
    EXPECT_EQ(tab.InsertItem(5, "b"), 1) << "past the end: appended";
    EXPECT_EQ(tab.InsertItem(0, "c"), 0);
    for (int i = 0; i < 20; ++i) tab.InsertItem(tab.GetItemCount(), "another tab");
    ASSERT_TRUE(tab.IsSpinSubclassed());
    EXPECT_TRUE(tab.GetSpin().m_hWnd);
    for (int arrow = 0; arrow < 2; ++arrow) {
        ASSERT_TRUE(tab.GetSpin().GetButton(arrow)) << arrow;
        EXPECT_TRUE(tab.GetSpin().GetButton(arrow)->m_hWnd) << arrow;
    }
    // The theme message gives the arrows their skin images and empty titles.
    tab.SendMessage(ODRegisterThemeMsg());
    char title[8] = "x";
    tab.GetSpin().GetButton(0)->GetWindowText(title, int(sizeof title));
    EXPECT_STREQ(title, "");
}

TEST_F(TabFixture, OwnerDrawModes)
{
    CODTabCtrl tab(1);
    Make(tab);
    EXPECT_TRUE(tab.GetStyle() & TCS_OWNERDRAWFIXED) << "mode 1 at subclassing";
    EXPECT_FALSE(tab.SetOwnerDrawMode(3));
    EXPECT_TRUE(tab.GetStyle() & TCS_OWNERDRAWFIXED) << "mode 3 leaves the style alone";
    EXPECT_EQ(tab.GetOwnerDrawMode(), 1);
    EXPECT_TRUE(tab.SetOwnerDrawMode(0));
    EXPECT_FALSE(tab.GetStyle() & TCS_OWNERDRAWFIXED);
    EXPECT_TRUE(tab.SetOwnerDrawMode(2));
    EXPECT_TRUE(tab.GetStyle() & TCS_OWNERDRAWFIXED) << "mode 2 as mode 1";
    EXPECT_FALSE(tab.SetOwnerDrawMode(-1));
}

}  // namespace
