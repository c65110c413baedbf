// The skinned message box on the stand-in skin's template: button sets and results, the
// skin's caption lists (cut on whole characters), picture, default button, layout, countdown,
// the program's name as caption, and a skin without a template.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "CODMsgDlg.h"
#include "PixelCanvas.h"
#include "SkinTestSupport.h"

namespace {

// Drives the first shown message box of this thread: every 50 ms the script gets the box and
// the number of ticks since it was first seen, and returns true once it is done. After 200
// ticks the box is closed whatever the script did.
class BoxDriver {
public:
    using Script = std::function<bool(CODMsgDlg& box, int tick)>;
    // Must be constructed before ODMessageBox is called, since that call does not return until the
    // box ends. The timer has no window, so the message loop of the open box is what runs Tick.
    // The static callback finds its object through current, so only one driver can be at work at a
    // time.
    explicit BoxDriver(Script run) : script(std::move(run))
    {
        current = this;
        timer = SetTimer(nullptr, 0, 50, Tick);
    }
    ~BoxDriver()
    {
        KillTimer(nullptr, timer);
        current = nullptr;
    }
    BoxDriver(const BoxDriver&) = delete;
    BoxDriver& operator=(const BoxDriver&) = delete;

    static void PostKey(CODMsgDlg& box, UINT key)
    {
        // Keys go to the focused control when it belongs to the box, as real typing would, and
        // otherwise to the box itself. They are posted, so they are handled by the box's own loop
        // after the script has returned.
        HWND target = ::GetFocus();
        if (!target || (target != box.m_hWnd && !::IsChild(box, target)))
            target = box;
        PostMessageA(target, WM_KEYDOWN, key, 1);
        // The key-up carries a repeat count of 1 with the previous-state and transition bits set,
        // as the system sends it.
        PostMessageA(target, WM_KEYUP, key, 0xC0000001);
    }

private:
    static BOOL CALLBACK FindBox(HWND hwnd, LPARAM found)
    {
        // The permanent map holds only windows attached to a living C++ object, so the cast sees
        // real objects and not temporary wrappers. Returning FALSE ends the enumeration at the
        // first match.
        if (IsWindowVisible(hwnd) && dynamic_cast<CODMsgDlg*>(CWnd::FromHandlePermanent(hwnd))) {
            *reinterpret_cast<HWND*>(found) = hwnd;
            return FALSE;
        }
        return TRUE;
    }
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD)
    {
        BoxDriver* d = current;
        if (!d)
            return;
        HWND hwnd = nullptr;
        EnumThreadWindows(GetCurrentThreadId(), FindBox, reinterpret_cast<LPARAM>(&hwnd));
        // Ticks before the box is visible are not counted, so a script's first call has tick 1.
        if (!hwnd)
            return;
        auto* box = dynamic_cast<CODMsgDlg*>(CWnd::FromHandlePermanent(hwnd));
        ++d->ticks;
        // 200 ticks of 50 ms are about ten seconds. Counting goes on after the script is done, so
        // a box that ignored the script's key or click is closed too and the test run does not
        // hang.
        if (d->ticks > 200) {
            PostMessageA(hwnd, WM_CLOSE, 0, 0);
            return;
        }
        if (!d->done)
            d->done = d->script(*box, d->ticks);
    }

    static inline BoxDriver* current = nullptr;
    Script script;
    UINT_PTR timer = 0;
    int ticks = 0;
    bool done = false;
};

std::string CaptionOf(CODMsgDlg& box)
{
    char buffer[64] = "";
    box.GetCaptionText(sizeof buffer, buffer);
    return buffer;
}

// captions and results run in parallel: entry i of each belongs to button i, and their length is
// the expected button count.
struct SetCase {
    UINT type;
    std::vector<std::string> captions;
    std::vector<int> results;
};

using CODMsgDlgTest = StandInSkinTest;

TEST_F(CODMsgDlgTest, ButtonSetsOfTheTypeBits)
{
    // The last row, 0x0F, is none of the named sets and must fall back to the single OK button.
    const SetCase cases[] = {
        {MB_OK, {"确定"}, {IDOK}},
        {MB_OKCANCEL, {"确定", "取消"}, {IDOK, IDCANCEL}},
        {MB_ABORTRETRYIGNORE, {"放弃", "重试", "忽略"}, {IDABORT, IDRETRY, IDIGNORE}},
        {MB_YESNOCANCEL, {"是", "否", "取消"}, {IDYES, IDNO, IDCANCEL}},
        {MB_YESNO, {"是", "否"}, {IDYES, IDNO}},
        {MB_RETRYCANCEL, {"重试", "取消"}, {IDRETRY, IDCANCEL}},
        {0x0F, {"确定"}, {IDOK}},
    };
    for (const SetCase& c : cases) {
        // The box is never shown here; count, captions and results must be ready after
        // construction.
        CODMsgDlg box("text", "caption", c.type, 0, FALSE, nullptr);
        ASSERT_EQ(box.GetButtonCount(), int(c.captions.size())) << c.type;
        for (int i = 0; i < box.GetButtonCount(); ++i) {
            EXPECT_EQ(std::string(box.GetButtonText(i)), c.captions[size_t(i)]) << c.type << " button " << i;
            EXPECT_EQ(box.GetButtonResult(i), c.results[size_t(i)]) << c.type << " button " << i;
        }
    }
    CODMsgDlg box("text", "caption", MB_OK, 0, FALSE, nullptr);
    // SetButtonText hands back the caption it replaces. Index 4 lies past the last of the four
    // buttons and must give an empty text.
    EXPECT_EQ(std::string(box.SetButtonText(0, "Fine")), "确定");
    EXPECT_EQ(std::string(box.GetButtonText(0)), "Fine");
    EXPECT_TRUE(box.GetButtonText(4).IsEmpty());
}

TEST_F(CODMsgDlgTest, YesNoAnswersNoToEscape)
{
    // The dialog has four button controls whatever the set, so the two that MB_YESNO does not use
    // must be hidden or disabled. The set has no cancel button, so Escape has to end with the
    // result of No.
    BoxDriver driver([](CODMsgDlg& box, int) {
        EXPECT_TRUE(box.GetButton(0).IsWindowVisible());
        EXPECT_TRUE(box.GetButton(1).IsWindowVisible());
        EXPECT_FALSE(box.GetButton(2).IsWindowVisible());
        EXPECT_FALSE(box.GetButton(3).IsWindowEnabled());
        CString label;
        box.GetButton(1).GetWindowText(label);
        EXPECT_EQ(std::string(label), "否");
        BoxDriver::PostKey(box, VK_ESCAPE);
        return true;
    });
    EXPECT_EQ(ODMessageBox("Go on?", "Question", MB_YESNO), IDNO);
}

// Does without the fixture because it opens the library itself, on an edited copy of the skin
// file.
TEST(CODMsgDlg, SkinCaptionListsAreSplitAndCutOnWholeCharacters)
{
    LibraryGuard guard;
    TempFolder skin;
    ASSERT_TRUE(CopyStandIn("zuriz_skn.ini", skin));
    ASSERT_TRUE(CopyStandIn("ODCtrlRes.dll", skin));
    std::string ini = ReadFileText(skin / "zuriz_skn.ini");
    auto set = [&ini](const std::string& key, const std::string& value) {
        // The newline before and the equals sign after the key keep MB_OK from matching
        // MB_OKCANCEL. The search starts at the section name, so an equal key in an earlier
        // section is left alone; a missing section also ends in npos and fails the assertion.
        const size_t at = ini.find("\n" + key + "=", ini.find("[ODMsgDlg]"));
        ASSERT_NE(at, std::string::npos) << key;
        // Replaces from just after the found newline up to the next one. On a last line without a
        // newline the count is huge, and replace cuts it at the end of the string.
        ini.replace(at + 1, ini.find('\n', at + 1) - at - 1, key + "=" + value);
    };
    set("MB_OK", " Left , Right ");
    set("MB_YESNO", "甲乙丙丁戊己庚辛,b,c,d,e");
    set("MB_OKCANCEL", "1234567890abcdefghij");
    ASSERT_TRUE(WriteFileText(skin / "zuriz_skn.ini", ini));
    ASSERT_TRUE(ODInitCtrlLib((skin / "zuriz_skn.ini").c_str(), 1));

    // Five parts are given for a set of two. The count stays 2, yet the first four texts are
    // stored, so index 3 still reads "d".
    CODMsgDlg yesNo("text", "caption", MB_YESNO, 0, FALSE, nullptr);
    EXPECT_EQ(yesNo.GetButtonCount(), 2) << "more than four parts keep the set's count";
    // Each of these characters takes two bytes, so seven fill 14 and the eighth would need bytes
    // 15 and 16.
    EXPECT_EQ(std::string(yesNo.GetButtonText(0)), "甲乙丙丁戊己庚") << "15 bytes would split the eighth character";
    EXPECT_EQ(std::string(yesNo.GetButtonText(1)), "b");
    EXPECT_EQ(std::string(yesNo.GetButtonText(3)), "d");
    // A single part lowers the count of this set from two to one, and its 20 characters are cut to
    // 15.
    CODMsgDlg okCancel("text", "caption", MB_OKCANCEL, 0, FALSE, nullptr);
    EXPECT_EQ(okCancel.GetButtonCount(), 1);
    EXPECT_EQ(std::string(okCancel.GetButtonText(0)), "1234567890abcde");

    // Two parts raise MB_OK from one button to two, and the blanks around each part are trimmed
    // off.
    BoxDriver driver([](CODMsgDlg& box, int) {
        EXPECT_EQ(box.GetButtonCount(), 2);
        CString label;
        box.GetButton(0).GetWindowText(label);
        EXPECT_EQ(std::string(label), "Left");
        box.GetButton(1).GetWindowText(label);
        EXPECT_EQ(std::string(label), "Right");
        EXPECT_TRUE(box.GetButton(1).IsWindowVisible());
        box.GetButton(1).PostMessage(BM_CLICK);
        return true;
    });
    EXPECT_EQ(ODMessageBox("Two buttons", "OK", MB_OK), IDOK) << "the second button keeps the first's result";
}

TEST_F(CODMsgDlgTest, QuestionPictureDefaultButtonAndLayout)
{
    BoxDriver driver([](CODMsgDlg& box, int tick) {
        if (tick < 2)
            return false;  // let it paint
        EXPECT_EQ(::GetFocus(), box.GetButton(1).GetSafeHwnd()) << "MB_DEFBUTTON2";
        CODStatic& picture = box.GetPicture();
        RECT r;
        picture.GetWindowRect(&r);
        // GetWindowRect gives screen coordinates, while the layout values below are relative to
        // the box's client area.
        box.ScreenToClient(&r);
        EXPECT_EQ(r.left, 10);
        EXPECT_EQ(r.top, 10);
        EXPECT_EQ(r.right - r.left, 32);
        EXPECT_EQ(r.bottom - r.top, 32);
        RECT m;
        box.GetMessage().GetWindowRect(&m);
        box.ScreenToClient(&m);
        // 52 is the picture's left edge at 10, its width of 32 and a gap of 10.
        EXPECT_EQ(m.left, 52);
        EXPECT_LT(m.bottom - m.top, 32);
        // A message 12 pixels high, for example, would start at 10 + (32 - 12) / 2 = 20.
        EXPECT_EQ(m.top, 10 + (32 - (m.bottom - m.top)) / 2) << "a short message is centred beside the picture";
        // Paints the picture at once, so that the pixel read next is not from before the drawing.
        picture.RedrawWindow();
        CClientDC dc(&picture);
        EXPECT_TRUE(PixelCanvas::Near(dc.GetPixel(5, 16), RGB(48, 136, 200)))
            << "the question picture: " << std::hex << dc.GetPixel(5, 16);
        BoxDriver::PostKey(box, VK_ESCAPE);
        return true;
    });
    EXPECT_EQ(ODMessageBox("Short", "Question", MB_OKCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2), IDCANCEL);
}

TEST_F(CODMsgDlgTest, CountdownEndsWithMinusOne)
{
    std::vector<std::string> titles;
    BoxDriver driver([&titles](CODMsgDlg& box, int) {
        const std::string title = CaptionOf(box);
        if (titles.empty() || titles.back() != title)
            titles.push_back(title);
        // The script is never done and presses nothing, so the box has to end by its own
        // countdown. Only changed captions are stored, which turns many ticks into one entry per
        // shown number.
        return false;
    });
    EXPECT_EQ(ODMessageBox("Soon gone", "Cap", MB_OK, 2), -1);
    // At least two, so a further caption caught just before the box ends does no harm.
    ASSERT_GE(titles.size(), 2u);
    EXPECT_EQ(titles[0], "2 Cap");
    EXPECT_EQ(titles[1], "1 Cap");
}

TEST_F(CODMsgDlgTest, EmptyCaptionShowsTheProgramsName)
{
    std::string title;
    BoxDriver driver([&title](CODMsgDlg& box, int) {
        title = CaptionOf(box);
        BoxDriver::PostKey(box, VK_RETURN);
        return true;
    });
    EXPECT_EQ(ODMessageBox("text", "", MB_OK), IDOK);
    EXPECT_EQ(title, "odctrls_dialog_tests");
}

TEST_F(CODMsgDlgTest, SkinWithoutTemplate)
{
    // classValues is shared by all message boxes, so it is put back at the end for the tests that
    // follow.
    const CODMsgDlgValues saved = CODMsgDlg::classValues;
    MessageBoxRecorder boxes;
    CODMsgDlg::classValues.dialogId = 0;
    EXPECT_EQ(ODMessageBox("text", "caption", MB_OK), -1);
    EXPECT_EQ(MessageBoxRecorder::Texts(), std::vector<std::string>{"对话框资源错误"});
    // An id the skin does not hold also gives -1 but reports nothing: the recorder still has only
    // the one text from id 0.
    CODMsgDlg::classValues.dialogId = 999;
    EXPECT_EQ(ODMessageBox("text", "caption", MB_OK), -1) << "a template the skin does not hold";
    EXPECT_EQ(MessageBoxRecorder::Texts().size(), 1u);
    CODMsgDlg::classValues = saved;
}

}  // namespace
