// The skinned wait and message boxes and the skinned dialog, against the stand-in theme in
// both modes: a copy of bin\themes\file (pictures under Theme\) or bin\themes\library (the
// pictures in Zuriz_thm.dll beside this program) as the room folder. The templates and texts
// come from Zuriz_Res.dll. Every box ends by itself: from its initialisation, by posted
// commands or by sent timer ticks.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CKODlg.h"
#include "CKOMsgBoxDlg.h"
#include "CKOWaitDlg.h"
#include "ClientEnv.h"
#include "MessageFunctions.h"
#include "MessagePump.h"
#include "MsgBoxStyle.h"
#include "PixelCanvas.h"
#include "SessionFixture.h"
#include "SkinnedDialogSupport.h"
#include "TempFolder.h"
#include "TestProgram.h"
#include "ThemeImages.h"
#include "UiHelpers.h"

namespace {

// Colours of the stand-in theme's pictures (outside/theme/make_theme_images.py).
constexpr COLORREF kClientColour = RGB(236, 242, 250);
constexpr COLORREF kActiveBand = RGB(52, 98, 176), kInactiveBand = RGB(128, 136, 150);
// The wait and message box sections have an active band of their own, while a dialog that is not
// active is expected to show kInactiveBand in all three sections.
constexpr COLORREF kWaitBand = RGB(170, 110, 40), kMsgBoxBand = RGB(40, 140, 90);
constexpr COLORREF kOkFace = RGB(60, 130, 210), kYesFace = RGB(60, 160, 80), kNoFace = RGB(200, 120, 40);
// kCaption is measured from the window's top edge and already includes the border there, so a skin
// client rectangle starts at (4, 24), not at (4, 28).
constexpr int kBorder = 4, kCaption = 24;

// Close enough for JPEG pictures on the 16-bit desktop.
constexpr int kJpegTolerance = 12;

// A COLORREF keeps red in its lowest byte, so the digits read blue, green, red: RGB(52, 98, 176)
// prints as b06234.
std::string Hex(COLORREF c)
{
    char text[16];
    std::snprintf(text, sizeof text, "%06lx", static_cast<unsigned long>(c));
    return text;
}

// Zuriz_Res.dll as the resource module for the whole program.
HMODULE Resources()
{
    // The lambda runs once per program. A failed load is kept as well: later calls then return
    // null again without another try, and the resource handle stays as it was.
    static HMODULE module = [] {
        HMODULE m = ::LoadLibraryA("Zuriz_Res.dll");
        if (m)
            AfxSetResourceHandle(m);
        return m;
    }();
    return module;
}

// The skin flag on, with a copy of one of the stand-in theme's room folders.
class ThemeCopy {
public:
    // The flag picks the folder to copy and is also the mode that Install expects the loaded theme
    // to report.
    explicit ThemeCopy(bool library) : library_(library) {}
    ::testing::AssertionResult Install()
    {
        if (!Resources())
            return ::testing::AssertionFailure() << "no Zuriz_Res.dll";
        const std::string from = TestBinFolder() + "\\themes\\" + (library_ ? "library" : "file");
        if (!room_.CopyFolderIn(from, "room"))
            return ::testing::AssertionFailure() << "cannot copy " << from;
        RoomInfo room = {};
        std::strcpy(room.path, (room_ / "room").c_str());
        // A theme still loaded from an earlier test is dropped first, so that the paths and the
        // library set up below belong to this copy.
        FreeThemeLibrary();
        if (InitThemePaths("Zuriz", FALSE, &room) != 1 || LoadThemeLibrary("Zuriz") != 1)
            return ::testing::AssertionFailure() << "theme not set up";
        // Both modes are tested against the same colours, so a theme that came up in the wrong
        // mode could pass the picture tests unnoticed. It is refused here instead.
        if ((SkinFromLibrary() != FALSE) != library_)
            return ::testing::AssertionFailure() << "wrong mode";
        return ::testing::AssertionSuccess();
    }
    // The destructor's body runs before the members are destroyed, so the theme is released while
    // room_ still exists.
    ~ThemeCopy() { FreeThemeLibrary(); }
    // Removes the key from the copy's theme file.
    void Remove(const char* section, const char* key) const
    {
        ::WritePrivateProfileStringA(section, key, nullptr, ThemeFile());
    }

private:
    bool library_;
    TempFolder room_;
};

// The parameter is true for library mode and false for file mode. A failed ASSERT in SetUp makes
// gtest skip the test body, so the tests can rely on an installed theme. GetParam() may be used in
// the member initialiser because gtest sets the parameter before it constructs the fixture.
class StandInTheme : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override { ASSERT_TRUE(theme.Install()); }
    ThemeCopy theme{GetParam()};
};

// Bool() yields false and true, so a test of these suites runs twice, with File or Library at the
// end of its name.
std::string ModeName(const ::testing::TestParamInfo<bool>& info) { return info.param ? "Library" : "File"; }

// --- The skinned dialog ---------------------------------------------------------------------

using StandInDialog = StandInTheme;

TEST_P(StandInDialog, EverySectionLoadsItsBackgroundsAndButtons)
{
    struct Case {
        const char* section;
        COLORREF activeBand;
    };
    const Case cases[] = {{"Other", kActiveBand}, {"Wait", kWaitBand}, {"MsgBox", kMsgBoxBand}};
    const std::vector<WORD> t = CaptionTemplate();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.section);
        CKODlg dialog(0, nullptr);
        // The section is chosen before the window is created, so that creation already works with
        // that section's pictures.
        ASSERT_TRUE(dialog.SetSkinSection(c.section));
        ASSERT_TRUE(dialog.CreateIndirect(t.data()));
        ::SetWindowPos(dialog, HWND_TOP, 100, 100, 160, 120, SWP_SHOWWINDOW | SWP_NOACTIVATE);
        EXPECT_EQ(::GetWindowLongPtrA(dialog, GWLP_USERDATA), SKINNED_DLG_MARK);
        // A wrong count stops the test before button 0 is asked for. Its rectangle follows from
        // the 160-pixel width: right 160 - 6 = 154, left 154 - 16 = 138, bottom 5 + 14 = 19.
        ASSERT_EQ(dialog.ButtonBar().GetCount(), 1);
        // The close strip has 16 x 14 frames; SysBtnRight 6, SysBtnTop 5.
        EXPECT_EQ(dialog.ButtonBar().GetButtonRect(0), CRect(138, 5, 154, 19));
        CRect client;
        dialog.GetSkinClientRect(&client);
        EXPECT_EQ(client, CRect(kBorder, kCaption, 160 - kBorder, 120 - kBorder));
        // The rounded corners are outside the outline.
        HRGN region = ::CreateRectRgn(0, 0, 0, 0);
        // GetWindowRgn copies into a region that must already exist, and returns ERROR for a
        // window without one. The region's coordinates count from the window's corner, so (159,
        // 119) is the last pixel of a 160 x 120 window.
        ASSERT_NE(::GetWindowRgn(dialog, region), ERROR);
        EXPECT_FALSE(::PtInRegion(region, 0, 0));
        EXPECT_FALSE(::PtInRegion(region, 159, 119));
        EXPECT_TRUE(::PtInRegion(region, 80, 60));
        ::DeleteObject(region);

        const COLORREF centre = WindowPixel(&dialog, 80, 70);
        EXPECT_TRUE(PixelCanvas::Near(centre, kClientColour, kJpegTolerance)) << Hex(centre);
        dialog.SetForegroundWindow();
        // Which band is drawn depends on activation, so the pixel is read after the window has
        // really become active. Without this wait of up to two seconds the inactive band might be
        // sampled.
        ASSERT_TRUE(PumpUntil([&] { return ::GetActiveWindow() == dialog.GetSafeHwnd(); }, 2000));
        dialog.RedrawWindow();
        // The point (60, 10) lies in the caption, above the client top of 24 and well left of the
        // close button, which starts at 138.
        const COLORREF active = WindowPixel(&dialog, 60, 10);
        EXPECT_TRUE(PixelCanvas::Near(active, c.activeBand, kJpegTolerance)) << Hex(active);
        // Another window active: the inactive background of the common section.
        HWND other = ::CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 400, 400, 40, 40, nullptr, nullptr,
                                       nullptr, nullptr);
        ::SetForegroundWindow(other);
        ASSERT_TRUE(PumpUntil([&] { return ::GetActiveWindow() == other; }, 2000));
        // The loss of activation changes the expected background, so the window is redrawn before
        // the same caption point is read again.
        dialog.RedrawWindow();
        const COLORREF inactive = WindowPixel(&dialog, 60, 10);
        EXPECT_TRUE(PixelCanvas::Near(inactive, kInactiveBand, kJpegTolerance)) << Hex(inactive);
        ::DestroyWindow(other);
        dialog.DestroyWindow();
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, StandInDialog, ::testing::Bool(), ModeName);

// --- The message box ------------------------------------------------------------------------

// Records the box once initialised; then ends it at once, or runs its script of posted
// messages and ends with 9999 when the box is still there after them.
class ProbeMsgBox : public CKOMsgBoxDlg {
public:
    using CKOMsgBoxDlg::CKOMsgBoxDlg;
    // Has an effect only while script is empty; a script ends the box through kScriptDone instead.
    bool endAtOnce = true;
    std::vector<MSG> script;  // posted to the box in order (hwnd filled in)
    const char* typeFirst = nullptr;
    const char* typeSecond = nullptr;

    // Copied during OnInitDialog because the window and its controls no longer exist once DoModal
    // has returned and the test makes its checks.
    CRect window, skinClient, icon, text, buttons[3], answer1, answer2;
    bool iconVisible = false, answer1Visible = false, answer2Visible = false, countdownVisible = false;
    // Sampled when kScriptDone first arrives. A box that ended earlier, or had no script, leaves
    // these at zero.
    COLORREF faces[3] = {};
    UINT defId = 0;
    bool survivedScript = false;

protected:
    // A number in the WM_APP range, which the system leaves to applications, so that it does not
    // clash with the standard messages in a script.
    static const UINT kScriptDone = WM_APP + 7;
    BOOL OnInitDialog() override
    {
        // The base class goes first: what is recorded below is the layout, visibility and default
        // button it has set up.
        const BOOL r = CKOMsgBoxDlg::OnInitDialog();
        GetWindowRect(&window);
        GetSkinClientRect(&skinClient);
        icon = ChildRectIn(this, GetDlgItem(kIconId));
        text = ChildRectIn(this, GetDlgItem(kMessageId));
        for (int i = 0; i < 3; ++i) buttons[i] = ChildRectIn(this, GetDlgItem(kFirstButtonId + i));
        answer1 = ChildRectIn(this, GetDlgItem(kAnswer1Id));
        answer2 = ChildRectIn(this, GetDlgItem(kAnswer2Id));
        // The style bit is read rather than IsWindowVisible, which also looks at the parent and
        // would say no for all controls while the dialog itself is still hidden.
        iconVisible = (GetDlgItem(kIconId)->GetStyle() & WS_VISIBLE) != 0;
        answer1Visible = (GetDlgItem(kAnswer1Id)->GetStyle() & WS_VISIBLE) != 0;
        answer2Visible = (GetDlgItem(kAnswer2Id)->GetStyle() & WS_VISIBLE) != 0;
        countdownVisible = (GetDlgItem(kCountdownId)->GetStyle() & WS_VISIBLE) != 0;
        // GetDefID returns the button's id in the low word and a marker that there is one in the
        // high word, so the low word is cut out.
        defId = LOWORD(GetDefID());
        if (typeFirst)
            SetDlgItemText(kAnswer1Id, typeFirst);
        if (typeSecond)
            SetDlgItemText(kAnswer2Id, typeSecond);
        // The messages are posted, not sent, so they run in this order from the modal loop after
        // initialisation has finished. kScriptDone comes behind them and is reached only if none
        // of them ended the box.
        if (!script.empty()) {
            for (const MSG& m : script) PostMessage(m.message, m.wParam, m.lParam);
            PostMessage(kScriptDone, 0);
        } else if (endAtOnce) {
            // 9999 is none of the message box answers, so a test can tell this ending from a
            // pressed button.
            EndDialog(9999);
        }
        return r;
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message != kScriptDone)
            return CKOMsgBoxDlg::WindowProc(message, wParam, lParam);
        // Once more round the queue, so that what the script's messages posted has run too.
        if (wParam == 0) {
            // The script may run before the modal loop has shown the box, so it is shown here
            // before its pixels are read.
            ShowWindow(SW_SHOW);
            for (int i = 0; i < ButtonCount(); ++i) {
                CRect r = buttons[i];
                // Five pixels in from the corner lands on the button's face colour, clear of its
                // outermost edge. The rectangles are those recorded in OnInitDialog.
                faces[i] = WindowPixel(this, r.left + 5, r.top + 5);
            }
            PostMessage(kScriptDone, 1);
            return 0;
        }
        // Getting here means the box outlived its whole script, including whatever that script
        // posted in turn.
        survivedScript = true;
        EndDialog(9999);
        return 0;
    }
};

// The window handle stays null; the box posts the message to itself and uses the other three
// values.
MSG Post(UINT message, WPARAM wParam = 0, LPARAM lParam = 0)
{
    MSG m = {};
    m.message = message;
    m.wParam = wParam;
    m.lParam = lParam;
    return m;
}

// Imitates the notification a pressed button sends. The buttons have consecutive ids, so index 1
// is kFirstButtonId + 1.
MSG Click(int button) { return Post(WM_COMMAND, MAKEWPARAM(CKOMsgBoxDlg::kFirstButtonId + button, BN_CLICKED)); }
// A posted WM_TIMER lets the countdown advance without waiting for real time. The zero lParam
// means that no timer callback is named.
MSG Tick() { return Post(WM_TIMER, CKOMsgBoxDlg::kCountdownTimer); }

using SkinnedMsgBox = StandInTheme;

TEST_P(SkinnedMsgBox, ButtonsDefaultsAndAnswersByStyle)
{
    struct Case {
        UINT style;
        int count;
        // Entries past count are left at zero and are not compared.
        int results[3];
        int defaultResult;
        int click;  // the button pressed
        int answer;
    } cases[] = {
        {MB_OK, 1, {IDOK}, IDOK, 0, IDOK},
        {MB_OKCANCEL | MB_DEFBUTTON2, 2, {IDOK, IDCANCEL}, IDCANCEL, 1, IDCANCEL},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, 3, {IDABORT, IDRETRY, IDIGNORE}, IDIGNORE, 1, IDRETRY},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, 3, {IDYES, IDNO, IDCANCEL}, IDCANCEL, 2, IDCANCEL},
        {MB_YESNO | MB_DEFBUTTON2, 2, {IDYES, IDNO}, IDNO, 0, IDYES},
        {MB_YESNO | MB_DEFBUTTON3, 2, {IDYES, IDNO}, IDYES, 1, IDNO},  // no third button: the first
        {MB_RETRYCANCEL, 2, {IDRETRY, IDCANCEL}, IDRETRY, 1, IDCANCEL},
        {6, 1, {IDOK}, IDOK, 0, IDOK},  // button bits above 5: the OK box
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "style " << c.style);
        ProbeMsgBox box("text", c.style, 0);
        box.script = {Click(c.click)};
        EXPECT_EQ(box.DoModal(), c.answer);
        EXPECT_EQ(box.ChosenResult(), c.answer);
        EXPECT_FALSE(box.survivedScript);
        ASSERT_EQ(box.ButtonCount(), c.count);
        for (int i = 0; i < c.count; ++i) EXPECT_EQ(box.ButtonResult(i), c.results[i]);
        EXPECT_EQ(box.DefaultResult(), c.defaultResult);
        // A negative index means there is no button to compare with defId. DefaultResult has been
        // checked by then in either case.
        const int defaultIndex = MsgBoxDefaultButton(c.style, c.count);
        if (defaultIndex >= 0) {
            EXPECT_EQ(box.defId, UINT(CKOMsgBoxDlg::kFirstButtonId + defaultIndex));
        }
    }
}

TEST_P(SkinnedMsgBox, ButtonPicturesComeFromTheirKeys)
{
    ProbeMsgBox box("Yes or no?", MB_YESNO, 0);
    // WM_NULL does nothing, but it makes the script non-empty. The box therefore goes through
    // kScriptDone, which samples the faces and ends with 9999.
    box.script = {Post(WM_NULL)};
    EXPECT_EQ(box.DoModal(), 9999);
    // Every button takes its strip's frame size: 64 x 22.
    EXPECT_EQ(box.buttons[0].Size(), CSize(64, 22));
    EXPECT_TRUE(PixelCanvas::Near(box.faces[0], kYesFace, kJpegTolerance)) << Hex(box.faces[0]);
    EXPECT_TRUE(PixelCanvas::Near(box.faces[1], kNoFace, kJpegTolerance)) << Hex(box.faces[1]);

    ProbeMsgBox ok("ok", MB_OK, 0);
    ok.script = {Post(WM_NULL)};
    ok.DoModal();
    EXPECT_TRUE(PixelCanvas::Near(ok.faces[0], kOkFace, kJpegTolerance)) << Hex(ok.faces[0]);
}

TEST_P(SkinnedMsgBox, EscapeAndTheCaptionCloseDoNotEndIt)
{
    ProbeMsgBox box("Stay", MB_OKCANCEL, 0);
    // IDCANCEL is the command a dialog gets for Escape. The box has a Cancel button, so a wrongly
    // accepted close would return IDCANCEL and not 9999.
    box.script = {Post(WM_COMMAND, IDCANCEL), Post(WM_CLOSE), Post(WM_COMMAND, CKODlg::kCloseCommand),
                  Post(WM_KEYDOWN, VK_ESCAPE)};
    EXPECT_EQ(box.DoModal(), 9999);
    EXPECT_TRUE(box.survivedScript);
}

TEST_P(SkinnedMsgBox, IconByStyleFromTheThemeElseTheSystem)
{
    struct Case {
        UINT style;
        const char* key;
    };
    // A style without icon bits still has a picture, looked up under IDI_EXCLAMATION, which is a
    // different key from the ICONEXCLAMATION of MB_ICONEXCLAMATION.
    const Case cases[] = {
        {0, "IDI_EXCLAMATION"},
        {MB_ICONHAND, "ICONHAND"},
        {MB_ICONQUESTION, "ICONQUESTION"},
        {MB_ICONEXCLAMATION, "ICONEXCLAMATION"},
        {MB_ICONASTERISK, "ICONASTERISK"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        ProbeMsgBox own("icon", c.style, 0);
        own.DoModal();
        EXPECT_NE(own.OwnIcon(), nullptr);
        EXPECT_FALSE(own.iconVisible);  // drawn by the box itself
    }
    // Without the key the system's icon shows, in the icon control.
    theme.Remove("KODLG_MsgBox", "IDI_EXCLAMATION");
    // Style 0 is used because it looks for the key just removed. The box is built after the
    // removal, and the change touches just this test's copy of the theme.
    ProbeMsgBox system("icon", 0, 0);
    system.DoModal();
    EXPECT_EQ(system.OwnIcon(), nullptr);
    EXPECT_TRUE(system.iconVisible);
}

TEST_P(SkinnedMsgBox, LayoutInsideTheSkinClientRectangle)
{
    struct Case {
        const char* text;
        BOOL wantsAnswer;
    };
    const Case cases[] = {{"word", FALSE}, {"word\\nword\r\nword", FALSE}, {"Name?", TRUE}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ProbeMsgBox box(c.wantsAnswer, c.text, MB_YESNO | MB_ICONQUESTION, 0);
        box.DoModal();
        const CRect& C = box.skinClient;
        // The expected layout counts at most 32 x 32 pixels for the icon, even if its control is
        // larger.
        const int iw = std::min(int(box.icon.Width()), 32), ih = std::min(int(box.icon.Height()), 32);
        const int tw = box.TextSize().cx, th = box.TextSize().cy;
        const int bw = box.buttons[0].Width(), bh = box.buttons[0].Height();
        EXPECT_EQ(box.icon.left, C.left + 8);
        // The client rectangle's left edge enters twice, before the icon and again before the
        // text. With a left edge of 4 and a 32-pixel icon the text starts at 4 + 8 + 32 + 4 + 8 =
        // 56.
        EXPECT_EQ(box.text.left, C.left + 8 + iw + C.left + 8);
        EXPECT_EQ(box.text.Size(), box.TextSize());
        const int contentHeight = (ih > th ? ih : th) + 16;
        // The taller of icon and text starts 8 below the client top and the shorter is centred
        // against it: a 32-pixel icon beside a 12-pixel text puts the text (32 - 12) / 2 = 10
        // lower. At equal heights the icon's top is checked, with an offset of 0.
        EXPECT_EQ(ih > th ? box.text.top : box.icon.top, C.top + 8 + std::abs(ih - th) / 2);
        // Two 64-pixel buttons give (64 + 10) * 2 + 54 = 202. The 54 covers the margins of the
        // row, 32 of them left of the first button.
        const int rowWidth = (bw + 10) * 2 + 54;
        // The content is as wide as the text's right edge plus 8, but not narrower than the button
        // row.
        const int contentWidth = std::max(int(box.text.right) + 8, rowWidth);
        const int answerRow = c.wantsAnswer ? bh + 8 : 0;
        EXPECT_EQ(box.window.Width(), 2 * kBorder + contentWidth);
        // With a 32-pixel icon as the taller part and 22-pixel buttons this is 4 + 24 + 48 + 22 +
        // 0 + 8 = 106. The answer row adds 22 + 8 = 30 more.
        EXPECT_EQ(box.window.Height(), kBorder + kCaption + contentHeight + bh + answerRow + 8);
        EXPECT_EQ(box.buttons[0].top, C.top + contentHeight + answerRow);
        EXPECT_EQ(box.buttons[0].left, (contentWidth - rowWidth) / 2 + 32);
        EXPECT_EQ(box.buttons[1].left, box.buttons[0].left + bw + 10);
        EXPECT_EQ(box.answer1Visible, c.wantsAnswer != FALSE);
        EXPECT_EQ(box.answer2Visible, c.wantsAnswer != FALSE);  // only the hide-first flag hides one
        if (c.wantsAnswer) {
            EXPECT_EQ(box.answer1,
                      CRect(box.text.left, box.text.bottom + 4, box.text.left + tw, box.text.bottom + 4 + bh));
        }
        EXPECT_FALSE(box.countdownVisible);
    }
}

TEST_P(SkinnedMsgBox, CountdownEndsWithTheDefaultAnswer)
{
    ProbeMsgBox box("Yes or no?", MB_YESNO | MB_DEFBUTTON2, 3);
    // The three ticks use up the countdown of 3, and MB_DEFBUTTON2 makes No the answer it ends
    // with.
    box.script = {Tick(), Tick(), Tick()};
    EXPECT_EQ(box.DoModal(), IDNO);
    EXPECT_EQ(box.ChosenResult(), IDNO);
    EXPECT_TRUE(box.countdownVisible);

    // Two ticks of three: still there.
    ProbeMsgBox early("Yes or no?", MB_YESNO, 3);
    early.script = {Tick(), Tick()};
    EXPECT_EQ(early.DoModal(), 9999);

    // A box with answers reads its fields and records the default as the chosen result.
    ProbeMsgBox asking(TRUE, "Name?", MB_OKCANCEL | MB_DEFBUTTON2, 1);
    asking.typeFirst = "ab";
    asking.script = {Tick()};
    EXPECT_EQ(asking.DoModal(), IDOK);
    // For a box with answers DoModal's IDOK says that the fields were read back. Which button
    // counts has to be taken from ChosenResult.
    EXPECT_EQ(asking.ChosenResult(), IDCANCEL);
    EXPECT_EQ(asking.m_answer1.str(), "ab");
}

TEST_P(SkinnedMsgBox, AnswerFields)
{
    ProbeMsgBox box(TRUE, "Name?", MB_OKCANCEL, 0);
    box.typeFirst = "ab";
    box.typeSecond = "cd";
    box.script = {Click(1)};
    EXPECT_EQ(box.DoModal(), IDOK);  // the OK handling reads the fields back and ends it
    EXPECT_EQ(box.ChosenResult(), IDCANCEL);
    EXPECT_EQ(box.m_answer1.str(), "ab");
    EXPECT_EQ(box.m_answer2.str(), "cd");

    ProbeMsgBox hidden(TRUE, "Code?", MB_OK, 0);
    // Set before DoModal, because visibility and layout are settled during the box's
    // initialisation.
    hidden.m_bHideFirstAnswer = TRUE;
    hidden.DoModal();
    EXPECT_FALSE(hidden.answer1Visible);
    EXPECT_TRUE(hidden.answer2Visible);
    // With the first field hidden, the second takes its place directly under the text instead of
    // leaving a gap.
    EXPECT_EQ(hidden.answer2.top, hidden.text.bottom + 4);
}

// While a message function runs its box: finds it among this thread's windows and presses a
// button of it; any other dialog found instead is ended with 0, so the call always returns.
class BoxPresser {
public:
    // The strings are kept as pointers, so they must outlive the presser; the tests pass literals.
    // The timer belongs to the thread and not to a window, so its callback runs from whatever
    // modal loop the message function starts. active_ is set before the timer can fire.
    BoxPresser(int button, const char* first, const char* second) : button_(button), first_(first), second_(second)
    {
        active_ = this;
        timer_ = ::SetTimer(nullptr, 0, 20, OnTick);
    }
    ~BoxPresser()
    {
        ::KillTimer(nullptr, timer_);
        active_ = nullptr;
    }
    bool foundSkinned = false;

private:
    // A timer callback gets no pointer to the object, so it goes through active_. That allows one
    // presser at a time.
    static void CALLBACK OnTick(HWND, UINT, UINT_PTR, DWORD)
    {
        if (active_)
            ::EnumThreadWindows(::GetCurrentThreadId(), Visit, 0);
    }
    static BOOL CALLBACK Visit(HWND window, LPARAM)
    {
        BoxPresser* self = active_;
        char className[16] = {};
        ::GetClassNameA(window, className, sizeof className);
        // #32770 is the system's window class for dialogs. Disabled windows are passed over
        // because a modal box disables its owner. Returning TRUE goes on to the next window.
        if (!self || std::strcmp(className, "#32770") != 0 || !::IsWindowEnabled(window))
            return TRUE;
        // FromHandlePermanent gives null for a window that MFC did not create, and the cast of
        // null is null too, so a plain system message box takes the other branch and is ended.
        if (dynamic_cast<CKOMsgBoxDlg*>(CWnd::FromHandlePermanent(window))) {
            self->foundSkinned = true;
            ::SetDlgItemTextA(window, CKOMsgBoxDlg::kAnswer1Id, self->first_);
            ::SetDlgItemTextA(window, CKOMsgBoxDlg::kAnswer2Id, self->second_);
            ::PostMessageA(window, WM_COMMAND, MAKEWPARAM(CKOMsgBoxDlg::kFirstButtonId + self->button_, BN_CLICKED), 0);
        } else {
            ::EndDialog(window, 0);
        }
        active_ = nullptr;  // one press
        // FALSE stops the enumeration. With active_ cleared, later ticks of the timer do nothing.
        return FALSE;
    }
    static BoxPresser* active_;
    int button_;
    const char* first_;
    const char* second_;
    UINT_PTR timer_ = 0;
};
BoxPresser* BoxPresser::active_ = nullptr;

TEST_P(SkinnedMsgBox, MessageFunctionsRunTheSkinnedBox)
{
    {
        // The block ends this presser before the next is made. Overlapping ones would share
        // active_, and the destructor of one would clear it for the other.
        BoxPresser presser(1, "", "");
        EXPECT_EQ(ShowTextMessage("Yes or no?", MB_YESNO, 0), IDNO);
        EXPECT_TRUE(presser.foundSkinned);
    }
    {
        BoxPresser presser(0, "", "");
        EXPECT_EQ(ShowIdMessage(29901, MB_OKCANCEL, 0), IDOK);
        EXPECT_TRUE(presser.foundSkinned);
    }
    {
        BoxPresser presser(0, "ab", "cd");
        CString answer;
        EXPECT_EQ(AskMessage("Name?", MB_OKCANCEL, 0, &answer), IDOK);
        EXPECT_TRUE(presser.foundSkinned);
        // The two fields are joined in order with nothing between them: "ab" and "cd" give "abcd".
        EXPECT_EQ(answer.str(), "abcd");
    }
    {
        BoxPresser presser(1, "", "");
        CString answer("x");
        EXPECT_EQ(AskMessage("Code?", 0x80000000u | MB_YESNO, 0, &answer), IDNO);
        // The answer started as "x", so an empty string shows that the call replaced it. Both
        // fields were set to empty text here.
        EXPECT_TRUE(answer.IsEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, SkinnedMsgBox, ::testing::Bool(), ModeName);

// --- Line splitting -------------------------------------------------------------------------

TEST(MessageLines, Breaks)
{
    struct Case {
        const char* text;
        std::vector<std::string> lines;
    };
    // Break characters are taken in pairs: in "a\n\n\nb" the first two make one break and the
    // third a second, which leaves an empty line between. A backslash breaks the line only before
    // an n; at the end or before another letter it stays in the text.
    const Case cases[] = {
        {"one", {"one"}},
        {"a\r\nb", {"a", "b"}},
        {"a\nb", {"a", "b"}},
        {"a\n\nb", {"a", "b"}},  // a second break character belongs to the first
        {"a\n\n\nb", {"a", "", "b"}},
        {"a\\nb", {"a", "b"}},
        {"a\\", {"a\\"}},
        {"a\\xb", {"a\\xb"}},
        {"a\n", {"a", ""}},
        // "\x95\x5c" is one double-byte character whose trail byte is a backslash.
        {"\x95\x5cn", {"\x95\x5cn"}},
        {"\x95\x5c\\nb", {"\x95\x5c", "b"}},
        {"x\x95", {"x\x95"}},  // a lead byte at the end stays
    };
    for (const Case& c : cases) EXPECT_EQ(SplitMessageLines(c.text), c.lines) << c.text;
}

// --- The wait box ---------------------------------------------------------------------------

using SkinnedWaitBox = StandInTheme;

TEST_P(SkinnedWaitBox, SizesToItsText)
{
    struct Case {
        const char* text;
        BOOL withCancel;
    };
    const Case cases[] = {
        {"ok", FALSE}, {"a wait text much wider than one hundred and forty-four pixels", FALSE}, {"ok", TRUE}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CKOWaitDlg wait;
        // The default constructor is given no text, so it is this call that has to bring up the
        // window, as the next check requires.
        wait.Show(c.text, c.withCancel, FALSE);
        ASSERT_TRUE(wait.IsCreated());
        EXPECT_TRUE(wait.IsWindowVisible());
        EXPECT_EQ(::GetWindowLongPtrA(wait, GWLP_USERDATA), SKINNED_DLG_MARK);
        CWnd* label = wait.GetDlgItem(CKOWaitDlg::kTextId);
        char text[128] = {};
        label->GetWindowText(text, sizeof text);
        EXPECT_STREQ(text, c.text);
        const CRect labelRect = ChildRectIn(&wait, label);
        // The text width is taken from the label itself, so the expected sizes below do not depend
        // on the font.
        const int tw = labelRect.Width();
        CRect window, skin;
        wait.GetWindowRect(&window);
        wait.GetSkinClientRect(&skin);
        // With Cancel the caption shows, adding its height above the border.
        const int fx = kBorder, fy = c.withCancel ? kCaption - kBorder : 0;
        // The 56 is the 48 pixels left of the text plus 8 on its right. The minimum of 200
        // therefore holds for texts up to 144 pixels wide.
        const int contentWidth = std::max(tw + 56, 200);
        EXPECT_EQ(window.Width(), contentWidth + 2 * fx);
        EXPECT_EQ(labelRect.left, skin.left + 48);
        EXPECT_FALSE(wait.ButtonBar().IsVisible(0));
        // The theme's icon is drawn by the box; the icon control stays hidden.
        EXPECT_NE(wait.Icon(), nullptr);
        EXPECT_FALSE(wait.GetDlgItem(CKOWaitDlg::kIconId)->IsWindowVisible());
        CWnd* cancel = wait.GetDlgItem(CKOWaitDlg::kCancelId);
        EXPECT_EQ(cancel->IsWindowVisible() != FALSE, c.withCancel != FALSE);
        if (!c.withCancel) {
            // Without Cancel there is no caption, so the 48-pixel content has a 4-pixel border
            // above and below: 56 in all.
            EXPECT_EQ(window.Height(), 48 + 2 * fx);
            continue;
        }
        // The shaped Cancel: one 64 x 22 frame of five, centred under the text.
        const CRect cancelRect = ChildRectIn(&wait, cancel);
        EXPECT_EQ(cancelRect.Size(), CSize(64, 22));
        // At the minimum content width of 200 this is (200 - 64) / 2 = 68.
        EXPECT_EQ(cancelRect.left, (skin.Width() - 64) / 2);
        EXPECT_EQ(cancelRect.top, skin.top + 48);
        // With the caption fy is 24 - 4 = 20, so the height is 22 + 20 + 56 + 8 = 106.
        EXPECT_EQ(window.Height(), 22 + fy + 56 + 2 * fx);
    }
    // A narrow text gives the 200-pixel content width.
    CKOWaitDlg narrow("ok");
    CRect window;
    // There is no call of Show here: the constructor that takes a text must already have made a
    // window of the right size.
    narrow.GetWindowRect(&window);
    EXPECT_EQ(window.Width(), 200 + 2 * kBorder);
}

TEST_P(SkinnedWaitBox, CancelOnlySetsTheFlag)
{
    CKOWaitDlg wait("Please wait", TRUE);
    wait.Show("Please wait", TRUE, FALSE);
    // The three ways to cancel: the Cancel button, the close command of the caption, and the
    // IDCANCEL that a dialog gets for Escape.
    for (UINT command : {UINT(CKOWaitDlg::kCancelId), UINT(CKODlg::kCloseCommand), UINT(IDCANCEL)}) {
        SCOPED_TRACE(command);
        // Showing the box again has to clear the flag left by the previous command; otherwise the
        // check below would fail from the second round on.
        wait.Show("Please wait", TRUE, FALSE);
        EXPECT_FALSE(wait.IsCancelled());
        wait.SendMessage(WM_COMMAND, MAKEWPARAM(command, BN_CLICKED));
        // Gives anything the command may have posted time to run, so that a delayed hiding of the
        // box would be noticed too.
        PumpFor(20);
        EXPECT_TRUE(wait.IsCancelled());
        EXPECT_TRUE(wait.IsWindowVisible());
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, SkinnedWaitBox, ::testing::Bool(), ModeName);

// --- The login's wait box -------------------------------------------------------------------

// What happened to the wait boxes of this thread: their label texts, showings and destruction.
class WaitBoxWatch {
public:
    // Two hooks are needed: one sees the messages sent to windows, the other is told of a window's
    // destruction. Both are limited to this thread, so the hook procedures need no DLL. They have
    // no object pointer and record through active_, which allows one watch at a time.
    WaitBoxWatch()
    {
        active_ = this;
        calls_ = ::SetWindowsHookExA(WH_CALLWNDPROC, OnCall, nullptr, ::GetCurrentThreadId());
        cbt_ = ::SetWindowsHookExA(WH_CBT, OnCbt, nullptr, ::GetCurrentThreadId());
    }
    ~WaitBoxWatch()
    {
        ::UnhookWindowsHookEx(calls_);
        ::UnhookWindowsHookEx(cbt_);
        active_ = nullptr;
    }
    std::vector<std::string> events;

private:
    static bool IsWaitBox(HWND window)
    {
        // Works during destruction as well, because the CBT hook is called before the window is
        // destroyed, while its handle is still in MFC's map.
        return dynamic_cast<CKOWaitDlg*>(CWnd::FromHandlePermanent(window)) != nullptr;
    }
    static LRESULT CALLBACK OnCall(int code, WPARAM wParam, LPARAM lParam)
    {
        const auto* call = reinterpret_cast<const CWPSTRUCT*>(lParam);
        if (code == HC_ACTION && active_) {
            // The control id alone could belong to another dialog, so the label's parent must be a
            // wait box too. An empty text is not recorded.
            if (call->message == WM_SETTEXT && ::GetDlgCtrlID(call->hwnd) == CKOWaitDlg::kTextId &&
                IsWaitBox(::GetParent(call->hwnd))) {
                const char* text = reinterpret_cast<const char*>(call->lParam);
                if (text && text[0])
                    active_->events.push_back(std::string("text ") + text);
            } else if (call->message == WM_SHOWWINDOW && call->wParam && IsWaitBox(call->hwnd)) {
                active_->events.push_back("shown");
            }
        }
        // Passed on whether or not it was recorded, so that other hooks still see the call. The
        // system ignores the first argument, so null will do.
        return ::CallNextHookEx(nullptr, code, wParam, lParam);
    }
    static LRESULT CALLBACK OnCbt(int code, WPARAM wParam, LPARAM lParam)
    {
        if (code == HCBT_DESTROYWND && active_ && IsWaitBox(HWND(wParam)))
            active_->events.push_back("destroyed");
        return ::CallNextHookEx(nullptr, code, wParam, lParam);
    }
    static WaitBoxWatch* active_;
    HHOOK calls_ = nullptr;
    HHOOK cbt_ = nullptr;
};
WaitBoxWatch* WaitBoxWatch::active_ = nullptr;

// SessionTest already brings gtest's Test base, so the parameter comes from WithParamInterface.
// TestWithParam would add a second Test base.
class SkinnedLogin : public SessionTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        ASSERT_TRUE(theme.Install());
    }
    ThemeCopy theme{GetParam()};
};

TEST_P(SkinnedLogin, WaitBoxShowsBothTextsAndIsGoneWhenLoginReturns)
{
    // Read through the resource module that the theme's installation in SetUp has set, and before
    // the watch starts.
    const std::string connecting = "text " + ResourceText(29908).str();
    const std::string connected = "text " + ResourceText(29913).str();
    {
        // The inner block removes the hooks before the session is closed, so the second watch
        // begins with an empty list.
        WaitBoxWatch watch;
        ASSERT_TRUE(StartAndLogin());
        // The order matters: a text is set before the box is shown with it, and the box is
        // destroyed before the login returns.
        EXPECT_EQ(watch.events, (std::vector<std::string>{connecting, "shown", connected, "shown", "destroyed"}));
    }
    client_.Close();
    // No server: the connecting text only, and the box goes all the same.
    WaitBoxWatch watch;
    LaunchRecord record = Record();
    // Nothing listens on this port, so the login fails while connecting and the second text must
    // not appear.
    record.serverPort = uint16_t(ClosedPort());
    EXPECT_FALSE(client_.Login(&record, &playerCount_, &records_, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(watch.events, (std::vector<std::string>{connecting, "shown", "destroyed"}));
    // The failed login must have reported exactly one message, the one with this id.
    EXPECT_EQ(SessionRecord::Ids(), std::vector<UINT>{29901});
}

INSTANTIATE_TEST_SUITE_P(Modes, SkinnedLogin, ::testing::Bool(), ModeName);

}  // namespace
