// The skinned static on a plain static child it subclasses: backgrounds (gradient, tile, the
// parent's pixels), the frame, the first and later mouse moves, link clicks through the
// recording opener (web addresses only, failures named in the box), sizing, WM_SETTEXT and
// the theme message keeping what was set.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "CODStatic.h"
#include "LinkOpener.h"
#include "ODCtrlLib.h"
#include "PixelCanvas.h"
#include "SkinTestSupport.h"
#include "ToolHost.h"

namespace {

// Makes the two drawing steps callable from the tests, which hand them a canvas's DC and read the
// pixels back without a paint message.
class TestStatic : public CODStatic {
public:
    using CODStatic::DrawBackground;
    using CODStatic::DrawBorder;
};

// The list outlives each test because it is a function static; SetUp empties it so that a test
// sees only its own links.
std::vector<std::string>& Opened()
{
    static std::vector<std::string> opened;
    return opened;
}
// What the recording opener answers, as the shell would: above 32 opened, else its error.
INT_PTR& OpenerAnswer()
{
    static INT_PTR answer = kLinkOpenedAbove + 1;
    return answer;
}
// The opener is a plain function pointer and can hold no fixture, so it reaches the list and the
// answer through the two functions above. The address is copied into a string, and the caller's
// buffer need not last.
INT_PTR RecordOpen(LPCSTR address)
{
    Opened().push_back(address);
    return OpenerAnswer();
}

// The class values and the opener are shared by the whole process. SetUp keeps both and TearDown
// puts them back, so tests may change them freely.
class Static : public StandInSkinTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StandInSkinTest::SetUp());
        saved = CODStatic::classValues;
        ASSERT_TRUE(control.SubclassWindow(host.children[0]));
        previousOpener = SetLinkOpener(RecordOpen);
        Opened().clear();
    }
    void TearDown() override
    {
        SetLinkOpener(previousOpener);
        OpenerAnswer() = kLinkOpenedAbove + 1;
        CODStatic::classValues = saved;
    }
    // Sends the message straight to the control with client coordinates; the real cursor stays
    // where it is.
    void Move(POINT p) { control.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(p.x, p.y)); }
    // A static tells its parent of a click, so the notification goes to the host and has to find
    // its way back to the control.
    void Click() { host.SendMessage(WM_COMMAND, MAKEWPARAM(10, STN_CLICKED), LPARAM(host.children[0])); }

    CODStaticValues saved;
    // Members are destroyed in reverse order, so the control goes before the host that holds its
    // window.
    ToolHost host;
    TestStatic control;
    LinkOpener previousOpener = nullptr;
    MessageBoxRecorder boxes;
};

TEST_F(Static, SetUpFromTheSkin)
{
    EXPECT_TRUE(GetPropA(control, "ODStatic") == HANDLE(INT_PTR(kODStaticCode)));
    EXPECT_TRUE(GetPropA(control, "ODCtrl") == HANDLE(INT_PTR(kODCtrlCode)));
    // Without SS_NOTIFY a static sends its parent no STN_CLICKED, and links could not be clicked.
    EXPECT_TRUE(control.GetStyle() & SS_NOTIFY);
    EXPECT_EQ(CRect(control.GetBorderWidth()), CRect(0, 0, 0, 0)) << "the skin's BorderWidth";
    COLORREF start, end;
    control.GetBkColors(&start, &end);
    EXPECT_EQ(start, RGB(236, 240, 248));
    EXPECT_EQ(CODStatic::classValues.focusCursor, 301);
}

TEST_F(Static, BackgroundsAndFrame)
{
    const RECT r = {0, 0, 40, 30};
    control.SetBkColors(RGB(255, 0, 0), COLORREF(-1));
    PixelCanvas flat(40, 30);
    control.DrawBackground(flat.Dc(), r);
    EXPECT_EQ(flat.At(0, 0), RGB(255, 0, 0));
    EXPECT_EQ(flat.At(39, 29), RGB(255, 0, 0)) << "start and end alike: flat";

    // Emptying the class value does nothing for an existing control until ApplySkin reads it
    // again.
    CODStatic::classValues.bkImageSpec[0] = 0;
    control.ApplySkin();
    control.SetBkMode(1);  // an empty BkImg: the gradient
    PixelCanvas fallback(40, 30);
    control.DrawBackground(fallback.Dc(), r);
    EXPECT_EQ(fallback.At(20, 20), RGB(255, 0, 0));

    // The background mode is still 1 from above, so with the image specification back the same
    // call now draws the tile.
    CODStatic::classValues = saved;  // the skin's tile
    control.ApplySkin();
    ASSERT_FALSE(control.GetBkImage().IsEmpty());
    PixelCanvas tiled(40, 30);
    control.DrawBackground(tiled.Dc(), r);
    EXPECT_TRUE(PixelCanvas::Near(tiled.At(1, 1), RGB(248, 248, 248)));
    EXPECT_TRUE(PixelCanvas::Near(tiled.At(5, 1), RGB(0, 128, 248)));
    // x = 17 lies 16 pixels past x = 1 and shows its colour again, while x = 5 differs, so the
    // match is not a flat fill.
    EXPECT_TRUE(PixelCanvas::Near(tiled.At(17, 1), RGB(248, 248, 248))) << "tiled";

    // Mode 2 takes what the parent shows, so the host is painted before the pixels are read.
    UpdateWindow(host);
    control.SetBkMode(2);
    PixelCanvas parent(40, 30);
    control.DrawBackground(parent.Dc(), r);
    EXPECT_TRUE(PixelCanvas::Near(parent.At(20, 20), RGB(0, 200, 0))) << "the parent's pixels";

    // With a width of 2 the frame covers columns 0 and 1: x = 1 is blue, and x = 3 keeps the
    // canvas's white because the inside is not filled.
    control.SetBorderWidth(nullptr, 2, 2, 2, 2);
    control.CODBorder::SetColor(RGB(0, 0, 255), 0);
    PixelCanvas frame(40, 30);
    control.DrawBorder(frame.Dc(), r);
    EXPECT_EQ(frame.At(1, 15), RGB(0, 0, 255));
    EXPECT_EQ(frame.At(3, 15), RGB(255, 255, 255));
}

TEST_F(Static, FirstMoveStopsTheTextLaterMovesShowTheLinkCursor)
{
    control.GetTextEngine().SetMarkup("<TR MovingPos = -1><TD href = www.a.b ToolTip = cell>LINKLINK</TD></TR>");
    control.GetTextEngine().Run(TRUE);
    // The copy has a handle of its own, unlike the shared system hand, so finding it in GetCursor
    // proves that the control's link cursor was used.
    const HCURSOR hand = CopyCursor(LoadCursorA(nullptr, IDC_HAND));
    control.SetLinkCursor(hand);
    control.SetTooltipText("default");
    control.InitTooltip();
    ASSERT_TRUE(control.GetTooltip().GetSafeHwnd());
    const HCURSOR before = SetCursor(LoadCursorA(nullptr, IDC_ARROW));
    {
        CODStatic skinCursor;  // without a link cursor of its own: the skin's hand, cursor 301
        ASSERT_TRUE(skinCursor.SubclassWindow(host.children[1]));
        skinCursor.GetTextEngine().SetMarkup("<TR><TD href = www.a.b>LINKLINK</TD></TR>");
        // Two moves are needed, as the first only stops the text and the second looks for the
        // link.
        skinCursor.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(4, 4));
        skinCursor.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
        ICONINFO info = {};
        // GetIconInfo creates new bitmaps that the caller must delete; the colour one is null for
        // a monochrome cursor.
        ASSERT_TRUE(GetIconInfo(GetCursor(), &info));
        EXPECT_EQ(info.xHotspot, 6u) << "the hand's fingertip";
        DeleteObject(info.hbmMask);
        if (info.hbmColor)
            DeleteObject(info.hbmColor);
        SetCursor(LoadCursorA(nullptr, IDC_ARROW));
    }
    Move(POINT{4, 4});
    EXPECT_FALSE(control.GetTextEngine().IsRunning());
    EXPECT_NE(GetCursor(), hand) << "the first move only stops the text";
    // The text may have shifted while it ran; resetting it puts the link back under (5, 5).
    control.GetTextEngine().ResetPositions();
    Move(POINT{5, 5});
    EXPECT_EQ(GetCursor(), hand);
    ODToolInfo tool;
    // No message loop runs here, so PreTranslateMessage is called by hand with a message that does
    // nothing itself; the tip's text is read after it.
    MSG msg = {control, WM_NULL, 0, 0, 0, {0, 0}};
    control.PreTranslateMessage(&msg);
    ASSERT_TRUE(control.GetTooltip().GetTool(0, &tool));
    EXPECT_EQ(std::string(tool.text), "cell") << "the hot cell's tip";
    Move(POINT{95, 95});
    control.PreTranslateMessage(&msg);
    control.GetTooltip().GetTool(0, &tool);
    EXPECT_EQ(std::string(tool.text), "default");
    SetCursor(before);
}

// Only web addresses go to the shell; a link is visited only when the shell opened it, and
// one that it could not open gets the beep and the box, like a link that is not run at all.
TEST_F(Static, ClicksOpenOnlyWebAddresses)
{
    // An answer must lie above the limit to count as opened: kLinkOpenedAbove itself is already a
    // failure. The last two addresses must not reach the opener, even though it would have
    // reported success.
    struct Case {
        const char* href;
        const char* handed;  // what the shell is given; nullptr: nothing
        INT_PTR answer;      // the shell's answer
    } cases[] = {
        {"www.a.b", "http://www.a.b", kLinkOpenedAbove + 1},
        {"https://x.org/p", "https://x.org/p", kLinkOpenedAbove + 1},
        {"https://x.org/p", "https://x.org/p", kLinkOpenedAbove},  // no program for it
        {"www.a.b", "http://www.a.b", ERROR_FILE_NOT_FOUND},
        {"file:///c:/windows/notepad.exe", nullptr, kLinkOpenedAbove + 1},
        {"c:\\%s%n.exe", nullptr, kLinkOpenedAbove + 1},
    };
    for (const Case& c : cases) {
        Opened().clear();
        OpenerAnswer() = c.answer;
        MessageBoxRecorder::Texts().clear();
        // New markup for each case gives a new cell, so a visited mark from the case before cannot
        // carry over.
        const std::string markup = std::string("<TR><TD href = ") + c.href + ">LINKLINK</TD></TR>";
        control.GetTextEngine().SetMarkup(markup.c_str());
        Move(POINT{4, 4});
        Move(POINT{5, 5});
        Click();
        CODTxtMovCell cell;
        control.GetTextEngine().GetCell(0, 0, &cell);
        const std::string name = std::string(c.href) + " answered " + std::to_string(c.answer);
        if (c.handed) {
            ASSERT_EQ(Opened().size(), 1u) << name;
            EXPECT_EQ(Opened()[0], c.handed);
        } else {
            EXPECT_TRUE(Opened().empty()) << name;
        }
        if (c.handed && c.answer > kLinkOpenedAbove) {
            EXPECT_EQ(cell.state & kTxtMovVisited, kTxtMovVisited) << name;
            EXPECT_TRUE(MessageBoxRecorder::Texts().empty()) << name;
        } else {
            ASSERT_EQ(MessageBoxRecorder::Texts().size(), 1u) << name;
            // The expected text is joined, not formatted, so the percent signs in the last address
            // must come through unchanged.
            EXPECT_EQ(MessageBoxRecorder::Texts()[0], std::string("Unable to execute file ") + c.href + "\n");
            EXPECT_EQ(cell.state & kTxtMovVisited, 0) << name;
        }
    }
}

TEST_F(Static, SizeSetTextAndTheTheme)
{
    // Four different widths show up a mixed-up side: left and right add 2 + 4 = 6 to the text's
    // width, top and bottom 3 + 5 = 8 to its height.
    control.SetBorderWidth(nullptr, 2, 3, 4, 5);
    control.SetText("wide text");
    CClientDC dc(&control);
    SIZE size;
    control.SizeToContent(&size, 1);
    CWindowDC window(&control);
    const SIZE text = control.GetTextEngine().Measure(&window);
    EXPECT_EQ(size.cx, 2 + 4 + text.cx);
    EXPECT_EQ(size.cy, 3 + 5 + text.cy);

    // A null text is accepted as an empty one: the message still returns TRUE and the old words
    // are gone.
    EXPECT_EQ(control.SendMessage(WM_SETTEXT, 0, 0), TRUE);
    CString plain;
    control.GetTextEngine().GetPlainText(plain);
    EXPECT_EQ(std::string(plain), "");
    control.SendMessage(WM_SETTEXT, 0, LPARAM("new"));
    control.GetTextEngine().GetPlainText(plain);
    EXPECT_EQ(std::string(plain), "new");

    // The control gets its own colours first, then the class values change, then the theme message
    // arrives. Background mode and text colour 1 were not set on the control, so only they take
    // the new values.
    control.SetBkColors(RGB(1, 2, 3), RGB(4, 5, 6));
    control.SetTextColor(RGB(7, 8, 9), 0);
    CODStatic::classValues.bkStartColor = RGB(200, 0, 0);
    CODStatic::classValues.bkMode = 1;
    CODTxtMov::classColors[1] = RGB(10, 10, 10);
    control.SendMessage(ODRegisterThemeMsg());
    COLORREF start, end;
    control.GetBkColors(&start, &end);
    EXPECT_EQ(start, RGB(1, 2, 3)) << "a set value stays";
    EXPECT_EQ(control.GetTextColor(0), RGB(7, 8, 9));
    EXPECT_EQ(control.GetBkMode(), 1) << "an unset value follows";
    EXPECT_EQ(control.GetTextColor(1), RGB(10, 10, 10));
}

}  // namespace
