// The skinned dialog run modally from the test program's templates: its frame, caption, client
// background and window region read back, the client size kept, the caption buttons driven by
// non-client messages, the caption text and a theme reload after the skin file changed.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "DialogHost.h"
#include "ModuleState.h"
#include "ODCtrlLib.h"
#include "SkinTestSupport.h"

namespace {

// Template sizes are in dialog units, whose size in pixels depends on the dialog's font, so the
// dialog itself has to convert them. With left and top at 0, the right and bottom edges are the
// width and height.
SIZE TemplateClientSize(CWnd& dialog, int cx, int cy)
{
    RECT r = {0, 0, cx, cy};
    ::MapDialogRect(dialog, &r);
    return SIZE{r.right, r.bottom};
}

// Takes a point relative to the window's top left corner. GetWindowRgn copies into a region that
// must already exist, hence the empty one, which stays the caller's to delete. A window without a
// region gives ERROR, and the answer is then false for every point.
bool InRegion(HWND hwnd, int x, int y)
{
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    const bool has = GetWindowRgn(hwnd, region) != ERROR;
    const bool inside = has && PtInRegion(region, x, y);
    DeleteObject(region);
    return inside;
}

struct FramePixel {
    int x, y;  // negative: from the right or bottom edge (-1 the last pixel)
    COLORREF colour;
    const char* what;
};

// One kind of template and what its window must look like. The window's size is checked as the
// client size plus the four frame widths: the captioned dialog adds 4 + 4 across and 26 + 4 down.
struct FrameCase {
    UINT templateId;
    int templateCx, templateCy;
    int left, top, right, bottom;  // the frame around the client area
    bool region;
    std::vector<FramePixel> pixels;
    std::vector<POINT> cutCorners;  // outside the region
};

using CODDialogTest = StandInSkinTest;

TEST_F(CODDialogTest, FrameCaptionClientAndRegionOfEachTemplateKind)
{
    // The points follow from the frame widths. In the captioned dialog the right frame takes
    // columns -4 to -1, so x = -5 is the last client column and x = 4 the first. The bottom frame
    // takes rows -4 to -1, so y = -6 lies in the client area, one row above its last.
    const FrameCase cases[] = {
        {IDD_CAPTIONED,
         240,
         150,
         4,
         26,
         4,
         4,
         true,
         {{0, -40, kFrameDark, "left edge, outer line"},
          {2, -40, kFrameLight, "left edge, inner line"},
          {-1, -40, kFrameDark, "right edge"},
          {-60, -1, kFrameDark, "bottom edge"},
          {-60, -3, kFrameLight, "bottom edge, inner line"},
          {60, 1, kFrameLight, "caption's top row"},
          {4, -6, kClientStart, "client gradient start"},
          {-5, -6, kClientEnd, "client gradient end"}},
         {{0, 0}, {-1, 0}, {0, -1}, {-1, -1}}},
        {IDD_BORDERED,
         120,
         60,
         2,
         2,
         2,
         2,
         true,
         {{0, 30, kFrameDark, "thin left edge"},
          {1, 30, kFrameLight, "thin left edge, inner line"},
          {-1, 30, kFrameDark, "thin right edge"},
          {60, 0, kFrameDark, "thin top edge"},
          {2, -4, kClientStart, "client gradient start"}},
         {{0, -1}, {-1, -1}}},
        {IDD_PLAIN, 120, 60, 0, 0, 0, 0, false, {{0, -1, kClientStart, "client from the window's edge"}}, {}},
    };
    for (const FrameCase& c : cases) {
        // The script runs inside DoModal on the live window, so capturing the loop's case by
        // reference is sound: the dialog ends before the next case begins.
        ScriptedDialog dialog(c.templateId, [&](ScriptedDialog& d) {
            const SIZE client = TemplateClientSize(d, c.templateCx, c.templateCy);
            RECT r;
            d.GetClientRect(&r);
            EXPECT_EQ(r.right, client.cx) << c.templateId;
            EXPECT_EQ(r.bottom, client.cy) << c.templateId;
            const SIZE window = d.WindowSize();
            EXPECT_EQ(window.cx, client.cx + c.left + c.right) << c.templateId;
            EXPECT_EQ(window.cy, client.cy + c.top + c.bottom) << c.templateId;
            EXPECT_EQ(GetPropA(d, "ODDialog"), HANDLE(INT_PTR(kODDialogCode)));
            EXPECT_FALSE(d.CWnd::GetStyle() & WS_SYSMENU);
            for (const FramePixel& p : c.pixels) {
                // In a window 300 pixels wide, x = -1 becomes 299 and x = -60 becomes 240.
                const int x = p.x < 0 ? window.cx + p.x : p.x, y = p.y < 0 ? window.cy + p.y : p.y;
                const COLORREF seen = d.WindowPixel(x, y);
                EXPECT_TRUE(PixelCanvas::Near(seen, p.colour))
                    << c.templateId << " " << p.what << " at " << x << "," << y << ": " << std::hex << seen;
            }
            HRGN probe = CreateRectRgn(0, 0, 0, 0);
            EXPECT_EQ(GetWindowRgn(d, probe) != ERROR, c.region) << c.templateId;
            DeleteObject(probe);
            // The middle must lie inside, because an empty region would pass the corner checks
            // below.
            if (c.region) {
                EXPECT_TRUE(InRegion(d, window.cx / 2, window.cy / 2)) << c.templateId;
            }
            for (POINT corner : c.cutCorners) {
                const int x = corner.x < 0 ? window.cx + corner.x : corner.x;
                const int y = corner.y < 0 ? window.cy + corner.y : corner.y;
                EXPECT_FALSE(InRegion(d, x, y)) << c.templateId << " corner " << x << "," << y;
            }
            return true;
        });
        // The code the script's true result leads to; any other value means the dialog ended some
        // other way.
        EXPECT_EQ(dialog.DoModal(), kScriptDone) << c.templateId;
    }
}

// A frame change repaints the frame while the new client area is worked out, also when the
// change asks for no redraw.
TEST_F(CODDialogTest, FrameChangeRepaintsTheFrame)
{
    ScriptedDialog dialog(IDD_BORDERED, [](ScriptedDialog& d) {
        {
            // A window DC covers the frame as well as the client area, so (0, 30) is a pixel of
            // the left edge. The block releases the DC before the pixel is read back.
            CWindowDC dc(&d);
            dc.SetPixel(0, 30, RGB(0, 0, 0));
        }
        EXPECT_TRUE(PixelCanvas::Near(d.WindowPixel(0, 30), RGB(0, 0, 0))) << "the frame was drawn over";
        // Nothing but the frame change is left switched on. SWP_FRAMECHANGED makes the system send
        // WM_NCCALCSIZE although the size stays the same, and SWP_NOREDRAW rules out the ordinary
        // repaint, so the frame's colour can return only through the size calculation.
        d.SetWindowPos(nullptr, 0, 0, 0, 0,
                       SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED | SWP_NOREDRAW);
        const COLORREF seen = d.WindowPixel(0, 30);
        EXPECT_TRUE(PixelCanvas::Near(seen, kFrameDark)) << std::hex << seen;
        return true;
    });
    EXPECT_EQ(dialog.DoModal(), kScriptDone);
}

TEST_F(CODDialogTest, CloseButtonHoverPressAndRelease)
{
    // Released over the button: WM_CLOSE, so the dialog ends with IDCANCEL.
    ScriptedDialog closing(IDD_CAPTIONED, [](ScriptedDialog& d) {
        POINT close = {0, 0};
        EXPECT_TRUE(d.CaptionPartCentre(CODTitleBar::kHitClose, &close));
        // Non-client mouse messages carry screen coordinates, which is what CaptionPartCentre
        // gives. The button's state then goes from 1 with the move to 2 with the press and back to
        // 0 with the release.
        d.SendNc(WM_NCMOUSEMOVE, close);
        EXPECT_EQ(d.GetButtonState(CODTitleBar::kButtonClose), 1) << "under the mouse";
        d.SendNc(WM_NCLBUTTONDOWN, close);
        EXPECT_EQ(d.GetButtonState(CODTitleBar::kButtonClose), 2) << "pressed";
        d.SendNc(WM_NCLBUTTONUP, close);
        EXPECT_EQ(d.GetButtonState(CODTitleBar::kButtonClose), 0);
        // Returning false leaves the dialog running, so that the WM_CLOSE from the button is what
        // ends it.
        return false;
    });
    EXPECT_EQ(closing.DoModal(), IDCANCEL);

    // Released elsewhere: still pressed, until the mouse moves over the client area.
    ScriptedDialog staying(IDD_CAPTIONED, [](ScriptedDialog& d) {
        POINT close = {0, 0}, elsewhere = {0, 0};
        EXPECT_TRUE(d.CaptionPartCentre(CODTitleBar::kHitClose, &close));
        RECT window;
        d.GetWindowRect(&window);
        // The same height in the caption but 60 pixels from its left end, well away from the close
        // button.
        elsewhere = POINT{window.left + 60, close.y};
        d.SendNc(WM_NCLBUTTONDOWN, close);
        d.SendNc(WM_NCLBUTTONUP, elsewhere);
        EXPECT_EQ(d.GetButtonState(CODTitleBar::kButtonClose), 2);
        // A client message with client coordinates, unlike the non-client ones above: the pointer
        // has left the caption, and only now is the press forgotten.
        d.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(10, 10));
        EXPECT_EQ(d.GetButtonState(CODTitleBar::kButtonClose), 0);
        return true;
    });
    EXPECT_EQ(staying.DoModal(), kScriptDone);
}

TEST_F(CODDialogTest, MaximiseButtonTogglesAndTextMessage)
{
    ScriptedDialog dialog(IDD_CAPTIONED, [](ScriptedDialog& d) {
        // The first round maximises and the second restores. The button's centre is asked for
        // again in each round, since it moves with the window's size.
        for (bool zoomedAfter : {true, false}) {
            POINT maximise = {0, 0};
            EXPECT_TRUE(d.CaptionPartCentre(CODTitleBar::kHitMaximize, &maximise));
            d.SendNc(WM_NCLBUTTONDOWN, maximise);
            d.SendNc(WM_NCLBUTTONUP, maximise);
            // The window's own state and the title bar's must agree after each click.
            EXPECT_EQ(d.CWnd::IsZoomed() != FALSE, zoomedAfter);
            EXPECT_EQ(d.CODTitleBar::IsZoomed() != FALSE, zoomedAfter);
        }
        EXPECT_EQ(d.SendMessage(WM_SETTEXT, 0, 0), TRUE);
        EXPECT_EQ(d.GetCaptionTextLength(), 0);
        d.SetWindowText("Zuriz");
        char buffer[16];
        EXPECT_EQ(d.GetCaptionText(sizeof buffer, buffer), 5);
        EXPECT_STREQ(buffer, "Zuriz");
        // A buffer of three bytes takes two characters and the terminator, yet the result is 3:
        // when the text is cut, the size given comes back and not the length copied.
        EXPECT_EQ(d.GetCaptionText(3, buffer), 3);
        EXPECT_STREQ(buffer, "Zu");
        return true;
    });
    EXPECT_EQ(dialog.DoModal(), kScriptDone);
}

// Replaces a key's value inside one section of an INI text.
void SetIniValue(std::string& text, const std::string& section, const std::string& key, const std::string& value)
{
    const size_t start = text.find("[" + section + "]");
    ASSERT_NE(start, std::string::npos);
    // The leading line break keeps a longer key with the same ending from matching. The search
    // does not stop at the next section, so the key must be present in the section named.
    const size_t at = text.find("\n" + key + "=", start);
    ASSERT_NE(at, std::string::npos);
    // For a last line without a line break this is npos; replace() then cuts the count down to
    // what is left of the text.
    const size_t end = text.find('\n', at + 1);
    text.replace(at + 1, end - at - 1, key + "=" + value);
}

TEST(CODDialog, ThemeReloadKeepsTheProgramsClientColours)
{
    LibraryGuard guard;
    TempFolder skin;
    // The test rewrites the ini, so it works on copies in a folder of its own and leaves the
    // shared skin files as they are.
    ASSERT_TRUE(CopyStandIn("zuriz_skn.ini", skin));
    ASSERT_TRUE(CopyStandIn("ODCtrlRes.dll", skin));
    ASSERT_TRUE(ODInitCtrlLib((skin / "zuriz_skn.ini").c_str(), 1));
    // The reload below changes values shared by the whole class; they are put back at the end for
    // the tests that follow.
    const CODDialogValues saved = CODDialog::classValues;
    ScriptedDialog dialog(IDD_CAPTIONED, [&](ScriptedDialog& d) {
        d.SetClientColors(RGB(255, 0, 0), COLORREF(-1));
        COLORREF start = 0, end = 0;
        d.GetClientColors(&start, &end);
        EXPECT_EQ(end, RGB(255, 0, 0)) << "an end of -1 takes the start colour";
        // A start colour of -1 leaves the earlier start alone, so red stays while the end turns
        // blue.
        d.SetClientColors(COLORREF(-1), RGB(0, 0, 255));
        d.GetClientColors(&start, &end);
        EXPECT_EQ(start, RGB(255, 0, 0));
        EXPECT_EQ(end, RGB(0, 0, 255));

        std::string ini = ReadFileText(skin / "zuriz_skn.ini");
        // The client colour was set by the program, so this new value must not show. The border
        // colour was not, so its new value must arrive, "#1#2#3" being read as RGB(1, 2, 3).
        SetIniValue(ini, "ODDialog", "ClientStartColor", "#10#20#30");
        SetIniValue(ini, "ODDialog", "BorderColor", "#1#2#3");
        EXPECT_TRUE(WriteFileText(skin / "zuriz_skn.ini", ini));
        EXPECT_TRUE(ODReloadTheme());
        // Sent rather than posted, so the dialog has handled the theme change before its colours
        // are read.
        d.SendMessage(ODRegisterThemeMsg());
        d.GetClientColors(&start, &end);
        EXPECT_EQ(start, RGB(255, 0, 0));
        EXPECT_EQ(end, RGB(0, 0, 255));
        EXPECT_EQ(d.CODBorder::GetColor(0), RGB(1, 2, 3)) << "what the program left alone follows the skin";
        d.RepaintAll();
        const SIZE window = d.WindowSize();
        // Column 4 is the first one inside the left frame, so this is the start of the client
        // gradient.
        EXPECT_TRUE(PixelCanvas::Near(d.WindowPixel(4, window.cy - 6), RGB(255, 0, 0)));
        EXPECT_TRUE(PixelCanvas::Near(d.WindowPixel(0, window.cy / 2), kFrameDark)) << "the frame is still drawn";
        return true;
    });
    EXPECT_EQ(dialog.DoModal(), kScriptDone);
    CODDialog::classValues = saved;
}

}  // namespace
