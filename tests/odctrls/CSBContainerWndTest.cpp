// The scroll container hosting a recording child in a recording dialog: the first size moves
// nothing, the layout on both sides and with one bar, the corner box of each side from the
// stand-in skin, the scroll bitmap handed over, the wheel and the bars' codes passed down,
// commands and notifications passed up with the parent's answer.
#include <gtest/gtest.h>

#include <windows.h>

#include <vector>

#include "CSBContainerWnd.h"
#include "ListTestSupport.h"
#include "ODCtrlLib.h"
#include "SkinTestSupport.h"

namespace {

// A plain child that records what it is sent.
class RecordingChild : public CWnd {
public:
    // Kept in order of arrival, because the tests check the sequence as well as the counts.
    std::vector<RecordedMessage> messages;
    size_t Count(UINT message) const
    {
        size_t n = 0;
        for (const RecordedMessage& m : messages) n += m.message == message;
        return n;
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // These three messages end here. Default processing hands an unhandled wheel message to
        // the parent window, which would send it back to the container under test.
        if (message == WM_HSCROLL || message == WM_VSCROLL || message == WM_MOUSEWHEEL) {
            messages.push_back({message, wParam, lParam, {}});
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

RECT WindowRectIn(CWnd& wnd, CWnd& parent)
{
    RECT r;
    wnd.GetWindowRect(&r);
    parent.ScreenToClient(&r);
    return r;
}

// The edges go into the failure text because EqualRect alone gives just true or false.
void ExpectRect(const RECT& got, const RECT& want, const char* what)
{
    EXPECT_TRUE(EqualRect(&got, &want)) << what << ": " << got.left << "," << got.top << "," << got.right << ","
                                        << got.bottom << " instead of " << want.left << "," << want.top << ","
                                        << want.right << "," << want.bottom;
}

// The base set-up comes first, then the dialog. Tests call Host themselves, so that they can look
// at the container before Resize lays it out.
struct ContainerFixture : StandInSkinTest {
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StandInSkinTest::SetUp());
        ASSERT_TRUE(dialog.Make(60, 60, 300, 220));
    }
    // The container at (10, 10), 200 x 150, hosting the child.
    void Host(DWORD exStyle = 0)
    {
        ASSERT_TRUE(container.Create({10, 10, 210, 160}, &dialog, 0, WS_CHILD | WS_VISIBLE));
        if (exStyle)
            container.ModifyStyleEx(0, exStyle);
        ASSERT_TRUE(child.CreateEx(0, nullptr, nullptr, WS_CHILD | WS_VISIBLE, {0, 0, 50, 50}, &container, 77));
        // The container is told of its child through this pointer; being its child window is not
        // what the tests rely on for layout and forwarding.
        container.hostedChild = &child;
    }
    // The window already measures 200 x 150, so the message changes no size; it just makes the
    // container run its layout again.
    void Resize() { container.SendMessage(WM_SIZE, 0, MAKELPARAM(200, 150)); }
    RecordingDialog dialog;
    CSBContainerWnd container;
    RecordingChild child;
};

TEST_F(ContainerFixture, FirstSizeMovesNothingThenBothSidesLayOut)
{
    Host();
    // The marks are window properties, readable from a bare window handle. The codes are widened
    // to pointer size before they are compared as handles.
    EXPECT_TRUE(GetPropA(container, "SBContainer") == HANDLE(INT_PTR(kSBContainerCode)));
    EXPECT_TRUE(GetPropA(container, "ODNcMgrWnd") == HANDLE(INT_PTR(kODNcMgrWndCode)));
    EXPECT_TRUE(container.GetStyle() & WS_CLIPCHILDREN);
    CODScrollBarCtrl* horz = container.GetScrollBarCtrl(SB_HORZ);
    CODScrollBarCtrl* vert = container.GetScrollBarCtrl(SB_VERT);
    ASSERT_TRUE(horz && vert);
    // The value 2 is SB_CTL, which names neither of the container's two bars, so the answer is
    // null.
    EXPECT_EQ(container.GetScrollBarCtrl(2), nullptr);
    RECT r = WindowRectIn(*horz, container);
    EXPECT_TRUE(IsRectEmpty(&r)) << "the first WM_SIZE only records the size";
    ExpectRect(WindowRectIn(child, container), {0, 0, 50, 50}, "child before the second WM_SIZE");

    Resize();
    // The bars are 13 thick: 200 - 13 = 187 and 150 - 13 = 137. Both stop short of the 13 x 13
    // corner, and the child gets the rest.
    ExpectRect(WindowRectIn(*horz, container), {0, 137, 187, 150}, "horizontal bar");
    ExpectRect(WindowRectIn(*vert, container), {187, 0, 200, 137}, "vertical bar");
    ExpectRect(WindowRectIn(child, container), {0, 0, 187, 137}, "child");
    EXPECT_TRUE(container.IsRightScrollBar());

    // One bar: it takes the whole side and leaves no corner.
    container.ShowScrollBar(SB_HORZ, FALSE);
    EXPECT_FALSE(container.IsHorzBarVisible());
    // With the horizontal bar gone, the vertical one grows from 137 to the full 150.
    ExpectRect(WindowRectIn(*vert, container), {187, 0, 200, 150}, "vertical bar alone");
    ExpectRect(WindowRectIn(child, container), {0, 0, 187, 150}, "child beside one bar");
    container.ShowScrollBar(SB_BOTH, FALSE);
    ExpectRect(WindowRectIn(child, container), {0, 0, 200, 150}, "child without bars");
    container.ShowScrollBar(SB_BOTH, TRUE);
    // The first size is the vertical bar's width, the second the horizontal bar's height: 200 - 20
    // = 180 and 150 - 16 = 134.
    container.SetScrollBarSizes(20, 16);
    ExpectRect(WindowRectIn(*vert, container), {180, 0, 200, 134}, "wider vertical bar");
    ExpectRect(WindowRectIn(child, container), {0, 0, 180, 134}, "child beside wider bars");
}

TEST_F(ContainerFixture, CornerBoxOfEachSideFromTheSkin)
{
    for (DWORD exStyle : {DWORD(0), DWORD(WS_EX_LEFTSCROLLBAR)}) {
        // Both passes build their own windows, in the order dialog, container, child, so they are
        // destroyed in reverse and no parent goes before its child.
        RecordingDialog host;
        ASSERT_TRUE(host.Make(60, 60, 300, 220));
        CSBContainerWnd box;
        RecordingChild inside;
        ASSERT_TRUE(box.Create({10, 10, 210, 160}, &host, 0, WS_CHILD | WS_VISIBLE));
        // The side has to be set before the next WM_SIZE, since the layout done there depends on
        // it.
        box.ModifyStyleEx(0, exStyle);
        ASSERT_TRUE(inside.CreateEx(0, nullptr, nullptr, WS_CHILD | WS_VISIBLE, {0, 0, 50, 50}, &box, 77));
        box.hostedChild = &inside;
        // Creation has already used up the first WM_SIZE, which just records the size, so this one
        // does the layout.
        box.SendMessage(WM_SIZE, 0, MAKELPARAM(200, 150));
        ASSERT_TRUE(box.GetScrollBarCtrl(SB_VERT)->HasSkinImage()) << "image 140 of the stand-in skin";
        const bool left = exStyle != 0;
        if (left) {
            ExpectRect(WindowRectIn(*box.GetScrollBarCtrl(SB_VERT), box), {0, 0, 13, 137}, "vertical bar on the left");
            ExpectRect(WindowRectIn(*box.GetScrollBarCtrl(SB_HORZ), box), {13, 137, 200, 150}, "horizontal bar");
            ExpectRect(WindowRectIn(inside, box), {13, 0, 200, 137}, "child right of the bar");
        }
        SetCursorPos(0, 0);  // nothing drawn hot
        box.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        // Paint messages still in the queue are handled before the pixels are read.
        PumpFor(30);
        const WindowPixels seen(box);
        // These are the middles of the 13 x 13 corner: x 0 to 13 on the left gives 6, x 187 to 200
        // on the right gives 193, and y 137 to 150 gives 143.
        const POINT corner = left ? POINT{6, 143} : POINT{193, 143};
        EXPECT_TRUE(PixelCanvas::Near(seen.At(corner.x, corner.y), StripColour(8, left ? 1 : 0)))
            << (left ? "part 7" : "part 6") << std::hex << " " << seen.At(corner.x, corner.y);
        // The bars draw from their cells too: the vertical bar's up arrow.
        const WindowPixels bar(*box.GetScrollBarCtrl(SB_VERT));
        EXPECT_TRUE(PixelCanvas::Near(bar.At(6, 6), StripColour(0, 0))) << std::hex << bar.At(6, 6);
    }
}

TEST_F(ContainerFixture, TheScrollBitmapIsTakenOverAndCopiedToEachBar)
{
    Host();
    for (int code : {SB_HORZ, SB_BOTH}) {
        // Both bars lose their image first, so that what HasSkinImage reports below comes from
        // this pass's bitmap and not from the skin or the pass before.
        container.GetScrollBarCtrl(SB_HORZ)->SetSkinBitmap(FALSE, nullptr);
        container.GetScrollBarCtrl(SB_VERT)->SetSkinBitmap(FALSE, nullptr);
        HDC screen = GetDC(nullptr);
        HBITMAP given = CreateCompatibleBitmap(screen, 117, 39);
        ReleaseDC(nullptr, screen);
        container.SetScrollBitmap(code, given);
        // GetObjectType gives 0 for a handle that no longer names an object. The bars still report
        // an image afterwards, so they hold copies of their own.
        EXPECT_EQ(GetObjectType(given), 0u) << "deleted by the container, code " << code;
        EXPECT_TRUE(container.GetScrollBarCtrl(SB_HORZ)->HasSkinImage()) << code;
        // The BOOL is turned into a bool first, so that it can be compared with the condition: the
        // vertical bar gets an image just for SB_BOTH.
        EXPECT_EQ(container.GetScrollBarCtrl(SB_VERT)->HasSkinImage() != FALSE, code == SB_BOTH) << code;
    }
    HDC screen = GetDC(nullptr);
    HBITMAP stray = CreateCompatibleBitmap(screen, 4, 4);
    ReleaseDC(nullptr, screen);
    // Ownership passes even when the call fails, so a caller must not use or delete the bitmap
    // afterwards.
    EXPECT_FALSE(container.SetScrollBitmap(2, stray));
    EXPECT_EQ(GetObjectType(stray), 0u) << "no bar, still taken over";
}

TEST_F(ContainerFixture, WheelAndBarCodesGoDownCommandsAndAnswersGoUp)
{
    Host();
    Resize();
    CODScrollBarCtrl* vert = container.GetScrollBarCtrl(SB_VERT);
    vert->SetScrollRange(0, 99, TRUE);

    // Shift or Ctrl with the wheel stays away from the child; plain wheel reaches it.
    struct {
        UINT keys;
        size_t wheels;
    } wheels[] = {{MK_SHIFT, 0}, {MK_CONTROL, 0}, {0, 1}};
    for (const auto& w : wheels) {
        child.messages.clear();
        // The low word of wParam holds the key flags and the high word the wheel distance.
        container.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(w.keys, WHEEL_DELTA), MAKELPARAM(100, 100));
        EXPECT_EQ(child.Count(WM_MOUSEWHEEL), w.wheels) << w.keys;
    }
    // Real input: the focused bar gets the wheel, pages, and passes the wheel on to the child.
    vert->SetFocus();
    // Windows may send the wheel to the window under the cursor instead of the focused one, so the
    // cursor is put over the bar as well and both routes lead to it.
    MoveCursorTo(*vert, {6, 60});
    child.messages.clear();
    Wheel(-WHEEL_DELTA);
    // Real input comes through the message queue, so it is pumped until the wheel arrives or the
    // time is up.
    PumpUntil([&] { return child.Count(WM_MOUSEWHEEL) > 0; }, 1000);
    // Exactly one: a wheel message passed down must not come round again.
    EXPECT_EQ(child.Count(WM_MOUSEWHEEL), 1u);
    EXPECT_EQ(child.Count(WM_VSCROLL), 1u) << "the bar's own page code";

    // The bars' codes reach the child as if from its own bar, never the dialog.
    dialog.Clear();
    child.messages.clear();
    vert->SendMessage(WM_KEYDOWN, VK_NEXT, 0);
    container.GetScrollBarCtrl(SB_HORZ)->SendMessage(WM_KEYDOWN, VK_LEFT, 0);
    ASSERT_EQ(child.messages.size(), 2u);
    EXPECT_EQ(child.messages[0].message, UINT(WM_VSCROLL));
    EXPECT_EQ(LOWORD(child.messages[0].wParam), SB_PAGEDOWN);
    // Windows sends a zero lParam for a window's own scroll bar and the control's handle for a
    // separate bar, so the bar's handle must not show here.
    EXPECT_EQ(child.messages[0].lParam, 0);
    EXPECT_EQ(child.messages[1].message, UINT(WM_HSCROLL));
    EXPECT_EQ(dialog.Count(WM_VSCROLL) + dialog.Count(WM_HSCROLL), 0u);

    // The child's commands and notifications reach the dialog unchanged; the answer comes back.
    dialog.notifyAnswers[1234] = 77;
    NMHDR note = {child.m_hWnd, 77, 1234};
    EXPECT_EQ(child.GetParent()->SendMessage(WM_NOTIFY, 77, LPARAM(&note)), 77)
        << "the parent's veto reaches the child";
    // No answer is set for code 99, so the dialog's 0 comes back and the 77 above is known to
    // belong to code 1234.
    NMHDR other = {child.m_hWnd, 77, 99};
    EXPECT_EQ(container.SendMessage(WM_NOTIFY, 77, LPARAM(&other)), 0);
    const auto notes = dialog.Of(WM_NOTIFY);
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0].wParam, WPARAM(77));
    EXPECT_EQ(reinterpret_cast<const NMHDR*>(notes[0].record.data())->code, 1234u);
    // The pointer is the sender's own, not that of a copy, so whatever the dialog writes into the
    // structure reaches the child.
    EXPECT_EQ(notes[0].lParam, LPARAM(&note));

    dialog.commandAnswers[EN_CHANGE] = 1;
    container.SendMessage(WM_COMMAND, MAKEWPARAM(77, EN_CHANGE), LPARAM(child.m_hWnd));
    const auto commands = dialog.Of(WM_COMMAND);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].wParam, MAKEWPARAM(77, EN_CHANGE));
    // The handle must still be the child's and not the container's, so that the dialog can tell
    // who sent the command.
    EXPECT_EQ(HWND(commands[0].lParam), child.m_hWnd);
}

}  // namespace
