// The spin control over real up-down controls in the skinned dialog: arrow buttons over the
// halves, clicks stepping the buddy edit, the upper bound refused, wrapping controls left alone.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <string>

#include "CODSpinButtonCtrl.h"
#include "DialogHost.h"
#include "SkinTestSupport.h"

namespace {

// The window rectangle comes in screen coordinates, and ScreenToClient maps both its corners into
// the parent's client area, so the result does not depend on where the dialog stands.
RECT RectIn(CWnd& child, CWnd& parent)
{
    RECT r;
    child.GetWindowRect(&r);
    parent.ScreenToClient(&r);
    return r;
}

// Clicks an arrow as the mouse would: the cursor over it, then the button's click.
void ClickArrow(CODSpinButtonCtrl& spin, int index)
{
    // BM_CLICK carries no position, so the cursor is put at the arrow's centre first; code that
    // asks for the cursor during the click then finds it over the arrow.
    CODButton* arrow = spin.GetButton(index);
    RECT r;
    arrow->GetWindowRect(&r);
    MoveCursor((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    arrow->SendMessage(BM_CLICK);
}

// Takes at most 31 characters and the terminator. When the window has no text or the call fails,
// the result is an empty string.
std::string TextOf(HWND hwnd)
{
    char buffer[32] = "";
    GetWindowTextA(hwnd, buffer, sizeof buffer);
    return buffer;
}

using CODSpinButtonCtrlTest = StandInSkinTest;

TEST_F(CODSpinButtonCtrlTest, ArrowButtonsCoverTheHalves)
{
    struct Case {
        DWORD style;
        SIZE size;
        RECT first, second;
    } cases[] = {
        {0, {16, 30}, {0, 0, 16, 15}, {0, 15, 16, 30}},
        {UDS_HORZ, {30, 16}, {0, 0, 15, 16}, {15, 0, 30, 16}},
    };
    // The lambda holds the cases by reference, which works because DoModal runs it before this
    // function returns.
    ScriptedDialog dialog(IDD_CAPTIONED, [&](ScriptedDialog& d) {
        for (const Case& c : cases) {
            // A new control for each case, gone at the end of the pass, so the id 3000 is free
            // again for the next.
            CODSpinButtonCtrl spin;
            const RECT at = {150, 80, 150 + c.size.cx, 80 + c.size.cy};
            EXPECT_TRUE(spin.Create(WS_CHILD | WS_VISIBLE | c.style, at, &d, 3000));
            const RECT first = RectIn(*spin.GetButton(0), spin), second = RectIn(*spin.GetButton(1), spin);
            EXPECT_TRUE(EqualRect(&first, &c.first))
                << c.style << ": " << first.left << "," << first.top << "," << first.right << "," << first.bottom;
            EXPECT_TRUE(EqualRect(&second, &c.second)) << c.style;
            EXPECT_EQ(spin.GetButton(0)->GetDlgCtrlID(), 100);
            EXPECT_EQ(spin.GetButton(1)->GetDlgCtrlID(), 101);
            EXPECT_EQ(spin.GetButton(2), nullptr);
            EXPECT_EQ(spin.GetButton(-1), nullptr);
            EXPECT_EQ(spin.IsVertical() != FALSE, c.style == 0);
            // A fresh up-down reports 100..0: kept in order, marked inverted.
            EXPECT_EQ(spin.GetLower(), 0);
            EXPECT_EQ(spin.GetUpper(), 100);
            EXPECT_TRUE(spin.IsRangeInverted());
            spin.SetRange32(0, 10);
            EXPECT_FALSE(spin.IsRangeInverted());
            // The size stays and the origin moves by (10, 10). RectIn measures against the
            // control, so an upright control's second arrow left behind would read (-10, 5, 6, 20)
            // instead of (0, 15, 16, 30).
            spin.MoveWindow(160, 90, c.size.cx, c.size.cy);
            const RECT moved = RectIn(*spin.GetButton(1), spin);
            EXPECT_TRUE(EqualRect(&moved, &c.second)) << "the arrows follow the control";
        }
        return true;
    });
    EXPECT_EQ(dialog.DoModal(), kScriptDone);
}

TEST_F(CODSpinButtonCtrlTest, ClicksStepTheBuddyAndStopAtTheBounds)
{
    ScriptedDialog dialog(IDD_CAPTIONED, [](ScriptedDialog& d) {
        CODSpinButtonCtrl spin;
        EXPECT_TRUE(spin.SubclassDlgItem(IDC_UPDOWN, &d));
        HWND edit = ::GetDlgItem(d, IDC_BUDDY);
        spin.SetBuddy(CWnd::FromHandle(edit));
        EXPECT_TRUE(spin.IsBuddyEdit());
        EXPECT_EQ(spin.GetAlignment(), 1) << "UDS_ALIGNRIGHT";
        // Position 4 in 0..5 is one step below the end: the first click can still move, the second
        // meets the bound.
        spin.SetRange32(0, 5);
        spin.SetPos(4);
        spin.Refresh();
        EXPECT_EQ(spin.GetPosition(), 4);
        // The steps share one control and depend on their order: 4 goes to 5, stays at 5, then
        // returns to 4. The limit state must survive the refused click and clear once the position
        // leaves the end.
        struct Step {
            int arrow;
            const char* text;
            int limit;
        } steps[] = {
            {0, "5", CODSpinButtonCtrl::kAtUpper},
            {0, "5", CODSpinButtonCtrl::kAtUpper},  // refused: the control does not step past its end
            {1, "4", CODSpinButtonCtrl::kInside},
        };
        for (const Step& s : steps) {
            ClickArrow(spin, s.arrow);
            EXPECT_EQ(TextOf(edit), s.text) << "arrow " << s.arrow;
            // The edit's text and the control's own position are compared separately, so neither
            // can run ahead of the other.
            EXPECT_EQ(spin.GetPos(), std::stoi(s.text));
            EXPECT_EQ(spin.GetLimitState(), s.limit) << "arrow " << s.arrow;
        }
        MoveCursor(0, 0);
        return true;
    });
    EXPECT_EQ(dialog.DoModal(), kScriptDone);
}

TEST_F(CODSpinButtonCtrlTest, WrappingControlKeepsNoPosition)
{
    ScriptedDialog dialog(IDD_CAPTIONED, [](ScriptedDialog& d) {
        CODSpinButtonCtrl spin;
        EXPECT_TRUE(spin.Create(WS_CHILD | WS_VISIBLE | UDS_WRAP, RECT{150, 80, 166, 110}, &d, 3001));
        EXPECT_EQ(spin.GetTracking(), 0);
        // From 2 in 0..2 an upward step has nowhere to go but round to 0; a control that refused
        // the step would still report 2.
        spin.SetRange32(0, 2);
        spin.SetPos(2);
        ClickArrow(spin, 0);
        EXPECT_EQ(spin.GetPos(), 0) << "wrapped round, not refused";
        MoveCursor(0, 0);
        return true;
    });
    EXPECT_EQ(dialog.DoModal(), kScriptDone);
}

}  // namespace
