// The key field: key names as a table, and the field's keys as posted key messages taken
// through the window tree's pre-translation (Ctrl and Shift held through the thread's keyboard
// state), with a parent that records WM_HOTKEY_ENTER.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "CWnd.h"
#include "HotKeyEdit.h"
#include "KeyInput.h"

namespace {

TEST(HotKeyEdit, KeyNames)
{
    const struct {
        UINT key;
        BOOL ctrl;
        const char* name;
    } cases[] = {
        {VK_BACK, FALSE, "BACKSPACE"},
        {VK_RETURN, FALSE, "ENTER"},
        {VK_SPACE, FALSE, "SPACE"},
        {VK_LEFT, FALSE, "LEFT"},
        {VK_UP, FALSE, "UP"},
        {VK_RIGHT, FALSE, "RIGHT"},
        {VK_DOWN, FALSE, "DOWN"},
        {VK_DELETE, FALSE, "DELETE"},
        {VK_F1, FALSE, "F1"},
        {VK_F10, FALSE, "F10"},
        {VK_F12, FALSE, "F12"},
        {VK_NUMPAD0, FALSE, "NUM0"},
        {VK_NUMPAD9, FALSE, "NUM9"},
        {'A', FALSE, "A"},
        {'Z', FALSE, "Z"},
        {'0', FALSE, "0"},
        {'9', FALSE, "9"},
        {'A', TRUE, "CTRL+A"},
        {VK_RETURN, TRUE, "CTRL+ENTER"},
        {VK_F13, FALSE, ""},
        {VK_TAB, FALSE, ""},
        {VK_ESCAPE, TRUE, ""},
        {VK_SHIFT, FALSE, ""},
        {VK_OEM_1, FALSE, ""},
        {0, TRUE, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(std::string(CHotKeyEdit::KeyName(c.key, c.ctrl)), c.name) << c.key << " ctrl " << c.ctrl;
}

class EnterParent : public CWnd {
public:
    std::vector<WPARAM> enters;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_HOTKEY_ENTER) {
            enters.push_back(wParam);
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class HotKeyFieldTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(CODEdit::RegisterWindowClass());
        ASSERT_TRUE(parent.CreateEx(0, nullptr, "key field test", WS_POPUP, 40, 40, 200, 60, nullptr, nullptr));
        ASSERT_TRUE(field.Create(nullptr, "", WS_VISIBLE, {10, 10, 150, 34}, &parent, 5000));
    }
    void TearDown() override
    {
        Hold(VK_CONTROL, false);
        Hold(VK_SHIFT, false);
        if (parent.m_hWnd)
            parent.DestroyWindow();
    }
    static void Hold(int key, bool down) { HoldKey(key, down); }
    // Posts a key down (and its character, as translation would), then takes this thread's
    // messages through the window tree's pre-translation until the queue is empty.
    void Press(UINT key, UINT ch = 0)
    {
        ASSERT_TRUE(::PostMessageA(field.m_hWnd, WM_KEYDOWN, key, 1));
        if (ch) {
            ASSERT_TRUE(::PostMessageA(field.m_hWnd, WM_CHAR, ch, 1));
        }
        MSG msg;
        for (int i = 0; i < 1000 && ::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
            if (!WalkPreTranslateTree(&msg))
                ::DispatchMessageA(&msg);
        }
    }
    std::string Text() { return std::string(field.GetText()); }

    EnterParent parent;
    CHotKeyEdit field;
};

TEST_F(HotKeyFieldTest, KeysBecomeTheFieldsKey)
{
    Press('A', 'a');
    EXPECT_EQ(Text(), "A");
    EXPECT_EQ(field.GetKeyCode(), DWORD('A'));

    Hold(VK_CONTROL, true);
    Press('A', 1);
    Hold(VK_CONTROL, false);
    EXPECT_EQ(Text(), "CTRL+A");
    EXPECT_EQ(field.GetKeyCode(), 0x1141u);

    for (UINT unnamed : {UINT(VK_TAB), UINT(VK_ESCAPE), UINT(VK_F13)}) Press(unnamed);
    EXPECT_EQ(Text(), "CTRL+A") << "unnamed keys leave the field";

    Hold(VK_SHIFT, true);
    Press('B', 'B');
    Hold(VK_SHIFT, false);
    EXPECT_EQ(Text(), "CTRL+A") << "Shift+key is ignored";
    EXPECT_EQ(field.GetKeyCode(), 0x1141u);

    Press('7', '7');
    EXPECT_EQ(Text(), "7") << "the character is swallowed, not typed after the name";
    EXPECT_TRUE(parent.enters.empty());
}

TEST_F(HotKeyFieldTest, EnterTellsTheParentThenBecomesTheKey)
{
    Press(VK_RETURN, '\r');
    EXPECT_EQ(parent.enters, std::vector<WPARAM>{VK_RETURN});
    EXPECT_EQ(Text(), "ENTER");
    EXPECT_EQ(field.GetKeyCode(), DWORD(VK_RETURN));

    Hold(VK_CONTROL, true);
    Press(VK_RETURN);
    Hold(VK_CONTROL, false);
    EXPECT_EQ(parent.enters.size(), 2u);
    EXPECT_EQ(field.GetKeyCode(), DWORD(VK_RETURN) + CHotKeyEdit::kCtrl);
    EXPECT_EQ(Text(), "CTRL+ENTER");
}

TEST_F(HotKeyFieldTest, StoredCodesAndClearing)
{
    // Each step starts from F5 in the field.
    const struct {
        DWORD code;
        DWORD held;
        const char* text;
    } cases[] = {
        {0x1141, 0x1141, "CTRL+A"},
        {0x1100 + VK_NUMPAD3, 0x1100 + VK_NUMPAD3, "CTRL+NUM3"},
        {0x1100 + VK_OEM_1, VK_F5, "F5"},  // unnamed: nothing changes
        {VK_TAB, VK_F5, "F5"},
        {0, 0, ""},
    };
    for (const auto& c : cases) {
        field.SetKeyCode(VK_F5);
        field.SetKeyCode(c.code);
        EXPECT_EQ(field.GetKeyCode(), c.held) << c.code;
        EXPECT_EQ(Text(), c.text) << c.code;
    }
}

// The skinned edit's own ways of changing its text do not reach the key field, so what it shows
// and the key it stores agree: no context menu opens (its cut, paste and delete would change
// the text alone), and WM_CUT, WM_PASTE and WM_CLEAR change nothing; WM_COPY still copies.
TEST_F(HotKeyFieldTest, OnlyAKeyChangesWhatTheFieldShows)
{
    const struct {
        const char* what;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    } cases[] = {
        {"the context menu", WM_CONTEXTMENU, 0, MAKELPARAM(120, 120)},
        {"WM_PASTE", WM_PASTE, 0, 0},
        {"WM_CUT", WM_CUT, 0, 0},
        {"WM_CLEAR", WM_CLEAR, 0, 0},
    };
    for (const auto& c : cases) {
        field.SetKeyCode(VK_F5);
        field.SelectAll();
        field.SetClipboardText("hello");
        const WPARAM wParam = c.message == WM_CONTEXTMENU ? WPARAM(field.m_hWnd) : c.wParam;
        field.SendMessage(c.message, wParam, c.lParam);
        EXPECT_EQ(field.GetMenu().GetSafeHwnd(), nullptr) << c.what << ": no menu is open";
        EXPECT_EQ(Text(), "F5") << c.what;
        EXPECT_EQ(field.GetKeyCode(), DWORD(VK_F5)) << c.what;
        CString clip;
        EXPECT_TRUE(CODEdit::GetClipboardText(clip) && clip == "hello") << c.what << ": the clipboard as it was";
        if (field.GetMenu().GetSafeHwnd())
            field.GetMenu().DestroyWindow();
    }
    field.SendMessage(WM_COPY);
    CString clip;
    ASSERT_TRUE(CODEdit::GetClipboardText(clip));
    EXPECT_EQ(std::string(clip), "F5") << "the key's name is copied";
}

}  // namespace
