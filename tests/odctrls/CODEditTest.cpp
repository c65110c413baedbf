// The skinned edit in a plain dialog: DDX_ODControl over placeholder edits, typing and keys
// (Shift and Ctrl held through SendInput) with the change notifications the parent counts,
// mouse selection, scrolling, the clipboard, painted background, selection, caret and password
// cells, and the context menu chosen by key and by click; under the Xvfb with the stand-in skin.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>

#include "CDataExchange.h"
#include "CDialog.h"
#include "CODEdit.h"
#include "CursorInput.h"
#include "EditTestRes.h"
#include "MenuTestSupport.h"
#include "PixelCanvas.h"
#include "SkinTestSupport.h"

namespace {

const char kDoubleByteChar[] = "\xD6\xD0";  // one double-byte character
// The selection and background colours expected from the skin; the painting test compares pixels
// with them.
const COLORREF kSelBk = RGB(48, 96, 176), kBk = RGB(255, 255, 255);

// The dialog of placeholder edits: it records where they were, binds two skinned edits over
// them, and counts EN_CHANGE per control id.
class KeysDialog : public CDialog {
public:
    CODEdit key, password;
    RECT placeholder = {};
    HWND before = nullptr;
    // Keyed by control id and not reset during a test, so the tests that count give each edit a
    // fresh id. Reading an id that never notified yields 0.
    std::map<int, int> changes;

    // The placeholder's rectangle and its neighbour in the Z order have to be read before the base
    // call, because that runs the data exchange, which replaces the placeholder.
    BOOL OnInitDialog() override
    {
        const HWND item = ::GetDlgItem(m_hWnd, IDC_KEY);
        ::GetWindowRect(item, &placeholder);
        ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&placeholder), 2);
        before = ::GetWindow(item, GW_HWNDPREV);
        return CDialog::OnInitDialog();
    }
    // Reached through CDialog::OnInitDialog. Each call replaces the placeholder of that id with a
    // skinned edit bound to the member.
    void DoDataExchange(CDataExchange* dx) override
    {
        DDX_ODControl(dx, IDC_KEY, &key);
        DDX_ODControl(dx, IDC_PASSWORD, &password);
    }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        // WM_COMMAND carries the notification code in the high word and the control id in the low
        // one.
        if (HIWORD(wParam) == EN_CHANGE) {
            ++changes[LOWORD(wParam)];
            return TRUE;
        }
        return CDialog::OnCommand(wParam, lParam);
    }
};

// The marker keeps a clipboard without text apart from one that holds an empty string.
std::string ClipboardText()
{
    CString text;
    return CODEdit::GetClipboardText(text) ? std::string(text) : std::string("<none>");
}

// Copies exactly size bytes, so a caller who wants a terminator has to count it: "x" is passed
// with 2. Once SetClipboardData has taken the block it belongs to the system, and it must not be
// freed here.
void PutClipboard(const void* bytes, size_t size)
{
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    std::memcpy(GlobalLock(block), bytes, size);
    // The block has to be unlocked before it is handed to the clipboard.
    GlobalUnlock(block);
    SetClipboardData(CF_TEXT, block);
    CloseClipboard();
}

void EmptyTheClipboard()
{
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    CloseClipboard();
}

class EditTest : public StandInSkinTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StandInSkinTest::SetUp());
        ASSERT_TRUE(dialog.Create(IDD_KEYS));
        ::SetWindowPos(dialog, HWND_TOP, 40, 40, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
        dialog.SetForegroundWindow();
        ParkPointer();
        PumpFor(30);
    }
    void TearDown() override
    {
        // TearDown runs even when SetUp stopped early, so the dialog may have no window.
        if (dialog.GetSafeHwnd())
            dialog.DestroyWindow();
    }
    // A fresh edit of the given style over the dialog's lower half, focused.
    void Make(CODEdit& edit, DWORD style, int id = 2100, int width = 200)
    {
        // A box 22 pixels high. With the default width it reaches from 10 to 210 across; the
        // scrolling tests pass 100 so that their text does not fit.
        const RECT r = {10, 60, 10 + width, 82};
        ASSERT_TRUE(edit.Create("ODEDIT", "", style, r, &dialog, UINT(id)));
        // SendKeys goes to whichever window has the focus, so the new edit must have it before a
        // test presses keys.
        edit.SetFocus();
        PumpFor(20);
    }
    // Posts one WM_CHAR per byte, so a double-byte character arrives as two messages. The cast to
    // BYTE matters for such bytes: 0xD6 in a signed char would otherwise be sign-extended into a
    // different wParam.
    void Type(CODEdit& edit, const std::string& bytes)
    {
        for (char c : bytes) edit.PostMessage(WM_CHAR, BYTE(c), 1);
        PumpFor(30);
    }
    KeysDialog dialog;
};

TEST_F(EditTest, DdxReplacesThePlaceholdersInPlace)
{
    const HWND key = ::GetDlgItem(dialog, IDC_KEY);
    ASSERT_EQ(key, dialog.key.GetSafeHwnd());
    char name[32] = "";
    GetClassNameA(key, name, sizeof name);
    EXPECT_STREQ(name, "ODEDIT");
    RECT now;
    ::GetWindowRect(key, &now);
    ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&now), 2);
    EXPECT_TRUE(EqualRect(&now, &dialog.placeholder));
    // The same window must come before the control as came before the placeholder, which keeps the
    // tab order of the template.
    EXPECT_EQ(::GetWindow(key, GW_HWNDPREV), dialog.before) << "the placeholder's place in the Z order";
    int withId = 0;
    // GetDlgItem returns just the first child with an id, so a placeholder left behind is found
    // only by counting all the children.
    for (HWND child = ::GetWindow(dialog, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
        if (::GetDlgCtrlID(child) == IDC_KEY)
            ++withId;
    EXPECT_EQ(withId, 1) << "the placeholder is gone";
    EXPECT_TRUE(dialog.password.GetStoredStyle() & ES_PASSWORD);
    EXPECT_EQ(GetPropA(key, "ODEdit"), HANDLE(INT_PTR(kODEditCode)));
    EXPECT_FALSE(dialog.key.GetStyle() & WS_BORDER);
}

TEST_F(EditTest, TypingRulesAndTheirNotifications)
{
    // With a maximum of 4, "abc" has room for one byte. The pair needs two and is refused, then d
    // fits, giving one change. In the number-only case the letter is dropped while digits and
    // minus signs pass, so five typed characters make four changes.
    struct Case {
        DWORD style;
        int maxLength;
        const char* start;
        std::string typed;
        std::string text;
        int changes;
        const char* what;
    } cases[] = {
        {0, 4, "abc", std::string(kDoubleByteChar) + "d", "abcd", 1,
         "a double-byte character beyond the maximum is refused whole"},
        {ES_NUMBER, -1, "", "1a-2-", "1-2-", 4, "number-only"},
        {ES_READONLY, -1, "ab", "cd", "ab", 0, "read-only"},
        {0, -1, "", kDoubleByteChar, kDoubleByteChar, 2, "without a maximum each byte notifies"},
    };
    int id = 2100;
    // Each case gets a new edit under its own id, so the counts in dialog.changes stay apart.
    for (const Case& c : cases) {
        CODEdit edit;
        Make(edit, c.style, ++id);
        // A value of -1 means no maximum.
        edit.maxLength = c.maxLength;
        edit.SetText(c.start);
        Type(edit, c.typed);
        EXPECT_EQ(std::string(edit.GetText()), c.text) << c.what;
        EXPECT_EQ(dialog.changes[id], c.changes) << c.what;
    }
}

TEST_F(EditTest, KeysWithShiftAndCtrl)
{
    CODEdit edit;
    Make(edit, 0, 2200);
    edit.SetText("hello");
    SendKeys({VK_SHIFT}, VK_HOME);
    int start = 0, end = 0;
    edit.GetSel(&start, &end);
    EXPECT_EQ(start, 0);
    // The end of a selection is the index of its last character, not one past it: the five letters
    // of "hello" are 0 to 4.
    EXPECT_EQ(end, 4) << "Shift+Home selects back to the start";
    SendKeys({VK_CONTROL}, 'X');
    EXPECT_EQ(std::string(edit.GetText()), "");
    EXPECT_EQ(ClipboardText(), "hello");
    SendKeys({VK_SHIFT}, VK_INSERT);
    EXPECT_EQ(std::string(edit.GetText()), "hello");
    // The paste left the caret after the last letter, so Backspace takes the "o".
    edit.SendMessage(WM_KEYDOWN, VK_BACK, 1);
    EXPECT_EQ(std::string(edit.GetText()), "hell");

    // Read-only: Ctrl+C copies, Ctrl+Insert does not, and nothing deletes.
    edit.SetReadOnly(TRUE);
    edit.SelectAll();
    // A marker that differs from the edit's text, so that the next check can tell an untouched
    // clipboard from a copy. The 2 counts the terminator.
    PutClipboard("x", 2);
    SendKeys({VK_CONTROL}, VK_INSERT);
    EXPECT_EQ(ClipboardText(), "x");
    SendKeys({VK_CONTROL}, 'C');
    EXPECT_EQ(ClipboardText(), "hell");
    edit.SendMessage(WM_KEYDOWN, VK_BACK, 1);
    edit.SendMessage(WM_KEYDOWN, VK_DELETE, 1);
    EXPECT_EQ(std::string(edit.GetText()), "hell");
}

// Each way of cutting, pasting and deleting, with the EN_CHANGE notifications it posts: the cut
// and paste commands notify by themselves, and a key notifies again when its text changed, so
// the keyboard's forms post two where the text changed in both steps, and none where nothing
// changed (a read-only or password edit, nothing selected, no text on the clipboard).
TEST_F(EditTest, NotificationsOfEachCutPasteAndDelete)
{
    using Action = void (*)(CODEdit&);
    // The key forms ignore their argument, because the keys reach the edit through the focus that
    // Make() gave it.
    const Action shiftDelete = [](CODEdit&) { SendKeys({VK_SHIFT}, VK_DELETE); };
    const Action ctrlX = [](CODEdit&) { SendKeys({VK_CONTROL}, 'X'); };
    const Action shiftInsert = [](CODEdit&) { SendKeys({VK_SHIFT}, VK_INSERT); };
    const Action ctrlV = [](CODEdit&) { SendKeys({VK_CONTROL}, 'V'); };
    const Action menuCut = [](CODEdit& e) { e.SendMessage(WM_COMMAND, CODEdit::kCut); };
    const Action menuPaste = [](CODEdit& e) { e.SendMessage(WM_COMMAND, CODEdit::kPaste); };
    const Action menuDelete = [](CODEdit& e) { e.SendMessage(WM_COMMAND, CODEdit::kDelete); };
    const Action cutMessage = [](CODEdit& e) { e.SendMessage(WM_CUT); };
    const Action pasteMessage = [](CODEdit& e) { e.SendMessage(WM_PASTE); };
    const Action clearMessage = [](CODEdit& e) { e.SendMessage(WM_CLEAR); };
    // Three bytes, the pair and an x. Pasted over the b of "abcd" with a maximum of 4, it finds
    // "acd" with one byte free. The pair needs two, and the x after it is not taken either, so the
    // text stays "acd".
    const std::string fullPair = std::string(kDoubleByteChar) + "x";
    struct Case {
        const char* what;
        Action act;
        int maxLength;
        const char* start;
        // Both ends are included: 1 to 3 in "hello" is "ell", which leaves "ho".
        int selStart, selEnd;  // selStart -1: no selection
        std::string clip;      // empty: no text on the clipboard
        std::string text;
        // The number of EN_CHANGE notifications expected at the parent.
        int changes;
        DWORD style = 0;
    } cases[] = {
        {"Shift+Delete cuts", shiftDelete, -1, "hello", 1, 3, "-", "ho", 2},
        {"Ctrl+X cuts", ctrlX, -1, "hello", 1, 3, "-", "ho", 2},
        {"Shift+Insert pastes", shiftInsert, -1, "hello", -1, 0, "XY", "helloXY", 2},
        {"Ctrl+V pastes", ctrlV, -1, "hello", -1, 0, "XY", "helloXY", 2},
        {"Ctrl+V over a selection", ctrlV, -1, "hello", 1, 3, "XY", "hXYo", 2},
        {"Ctrl+X without a selection", ctrlX, -1, "hello", -1, 0, "-", "hello", 0},
        {"Shift+Delete without a selection", shiftDelete, -1, "hello", -1, 0, "-", "hello", 0},
        {"Ctrl+V without text on the clipboard", ctrlV, -1, "hello", 1, 3, "", "hello", 0},
        {"Shift+Delete in a read-only edit", shiftDelete, -1, "hello", 1, 3, "-", "hello", 0, ES_READONLY},
        {"Ctrl+X in a read-only edit", ctrlX, -1, "hello", 1, 3, "-", "hello", 0, ES_READONLY},
        {"Ctrl+V in a read-only edit", ctrlV, -1, "hello", 1, 3, "XY", "hello", 0, ES_READONLY},
        {"Shift+Delete in a password edit", shiftDelete, -1, "hello", 1, 3, "-", "hello", 0, ES_PASSWORD},
        {"Ctrl+V in a password edit", ctrlV, -1, "hello", 1, 3, "XY", "hello", 0, ES_PASSWORD},
        {"Ctrl+V into a full edit", ctrlV, 5, "hello", -1, 0, "XY", "hello", 0},
        // The paste itself changed nothing after the selection went; the key saw the change.
        {"Ctrl+V whose pair does not fit", ctrlV, 4, "abcd", 1, 1, fullPair, "acd", 1},
        {"Shift+Insert whose pair does not fit", shiftInsert, 4, "abcd", 1, 1, fullPair, "acd", 1},
        {"the menu's cut", menuCut, -1, "hello", 1, 3, "-", "ho", 1},
        {"the menu's paste", menuPaste, -1, "hello", -1, 0, "XY", "helloXY", 1},
        {"the menu's paste whose pair does not fit", menuPaste, 4, "abcd", 1, 1, fullPair, "acd", 0},
        {"the menu's delete", menuDelete, -1, "hello", 1, 3, "-", "ho", 0},
        {"WM_CUT", cutMessage, -1, "hello", 1, 3, "-", "ho", 1},
        {"WM_PASTE", pasteMessage, -1, "hello", -1, 0, "XY", "helloXY", 1},
        {"WM_CLEAR", clearMessage, -1, "hello", 1, 3, "-", "ho", 0},
    };
    int id = 2250;
    for (const Case& c : cases) {
        CODEdit edit;
        Make(edit, c.style, ++id);
        edit.maxLength = c.maxLength;
        edit.SetText(c.start);
        // Without a selection the caret stays where SetText left it, at the end, which is why a
        // paste gives "helloXY".
        if (c.selStart >= 0)
            edit.SetSel(c.selStart, c.selEnd);
        if (c.clip.empty())
            EmptyTheClipboard();
        else
            PutClipboard(c.clip.c_str(), c.clip.size() + 1);
        c.act(edit);
        // The notifications are posted, so they are counted only after the queue has been pumped.
        PumpFor(20);
        EXPECT_EQ(std::string(edit.GetText()), c.text) << c.what;
        EXPECT_EQ(dialog.changes[id], c.changes) << c.what;
    }
}

// Deleting a selection by Backspace or Delete in an edit scrolled to its end puts the caret
// where the selection began and brings it into view.
TEST_F(EditTest, DeletingASelectionBringsTheCaretIntoView)
{
    struct Case {
        UINT key;
        int selStart;
        // Whether the view is still scrolled after the deletion.
        bool scrolledAfter;
        const char* what;
    } cases[] = {
        {VK_BACK, 3, false, "Backspace, the caret near the start"},
        {VK_DELETE, 3, false, "Delete, the caret near the start"},
        {VK_BACK, 30, true, "Backspace, the caret still past the first view"},
        {VK_DELETE, 30, true, "Delete, the caret still past the first view"},
    };
    int id = 2280;
    for (const Case& c : cases) {
        CODEdit edit;
        Make(edit, 0, ++id, 100);
        // Sixty wide letters in an edit 100 pixels wide, so the view has to scroll to show the
        // end.
        edit.SetText(std::string(60, 'w').c_str());
        // The selection runs to 59, the last letter, so the letters left over are exactly the
        // first selStart ones and the caret belongs behind them.
        edit.SetSel(c.selStart, 59);
        ASSERT_GT(edit.GetScroll(), 0) << c.what << ": the view follows the caret to the end";
        edit.SendMessage(WM_KEYDOWN, c.key, 1);
        EXPECT_EQ(std::string(edit.GetText()), std::string(size_t(c.selStart), 'w')) << c.what;
        EXPECT_EQ(edit.GetCaret(), c.selStart) << c.what;
        RECT client;
        edit.GetClientRect(&client);
        // The client width without the border on both sides, the span in which the caret may
        // appear.
        const int width = client.right - 2 * edit.GetValues().borderWidth;
        // The caret's place in the text less the scroll gives its place in the view.
        const int shown = edit.GetCaretX() - edit.GetScroll();
        EXPECT_GE(shown, edit.GetTextInset()) << c.what << ": the caret is not left of the view";
        EXPECT_LE(shown, width) << c.what << ": the caret is not right of the view";
        // Three letters fit into the view, so the scroll has to return to 0; thirty do not, so
        // some of it has to remain.
        EXPECT_EQ(edit.GetScroll() > 0, c.scrolledAfter) << c.what;
    }
}

// Every key that moves the caret shows it at once, also in the half of the blink that hides
// it: the blink timer is stopped and the caret hidden before each key.
TEST_F(EditTest, AKeyThatMovesTheCaretShowsItAtOnce)
{
    using Action = void (*)(CODEdit&);
    const Action del = [](CODEdit& e) { e.SendMessage(WM_KEYDOWN, VK_DELETE, 1); };
    const Action back = [](CODEdit& e) { e.SendMessage(WM_KEYDOWN, VK_BACK, 1); };
    const Action shiftDelete = [](CODEdit&) { SendKeys({VK_SHIFT}, VK_DELETE); };
    const Action ctrlX = [](CODEdit&) { SendKeys({VK_CONTROL}, 'X'); };
    const Action ctrlV = [](CODEdit&) { SendKeys({VK_CONTROL}, 'V'); };
    const struct {
        const char* what;
        Action act;
        int selStart, selEnd;
        bool caretAtStart;  // the selection made leftwards, so that the caret stands at its start
        const char* text;
    } cases[] = {
        {"Delete over a selection", del, 1, 3, false, "ho"},
        {"Delete over a selection made leftwards", del, 1, 3, true, "ho"},
        {"Backspace over a selection", back, 1, 3, false, "ho"},
        {"Shift+Delete", shiftDelete, 1, 3, false, "ho"},
        {"Ctrl+X", ctrlX, 1, 3, false, "ho"},
        {"Ctrl+V", ctrlV, 1, 3, false, "hXYo"},
    };
    int id = 2290;
    for (const auto& c : cases) {
        CODEdit edit;
        Make(edit, 0, ++id);
        edit.SetText("hello");
        if (!c.caretAtStart) {
            edit.SetSel(c.selStart, c.selEnd);
        } else {
            // Traced for 1 to 3 in "hello": the caret starts at 5, one Left brings it to 4, and
            // three Shift+Left bring it to 1 with characters 1 to 3 selected.
            for (int i = 0; i < 4 - c.selEnd; ++i) edit.SendMessage(WM_KEYDOWN, VK_LEFT, 1);
            for (int i = c.selStart; i <= c.selEnd; ++i) SendKeys({VK_SHIFT}, VK_LEFT);
            int start = 0, end = 0;
            edit.GetSel(&start, &end);
            ASSERT_EQ(start, c.selStart) << c.what;
            ASSERT_EQ(end, c.selEnd) << c.what;
            ASSERT_EQ(edit.GetCaret(), c.selStart) << c.what;
        }
        // Needed by the paste case. The cutting cases overwrite it.
        PutClipboard("XY", 3);
        // The timer is stopped first, so that no real tick can show the caret again. The message
        // sent by hand then plays one tick, which hides it.
        edit.KillTimer(CODEdit::kCaretTimer);
        edit.SendMessage(WM_TIMER, CODEdit::kCaretTimer);
        ASSERT_FALSE(edit.IsCaretShown()) << c.what << ": the blink's hidden half";
        c.act(edit);
        EXPECT_EQ(std::string(edit.GetText()), c.text) << c.what;
        EXPECT_TRUE(edit.IsCaretShown()) << c.what;
    }
}

TEST_F(EditTest, TextMessagesAndTheirPasswordRules)
{
    CODEdit& edit = dialog.key;
    edit.SetText("abcdef");
    char buffer[8] = "zzzzzzz";
    // A size of 4 holds three characters and the terminator; the result counts the characters
    // only.
    EXPECT_EQ(edit.SendMessage(WM_GETTEXT, 4, LPARAM(buffer)), 3);
    EXPECT_STREQ(buffer, "abc");
    EXPECT_EQ(edit.SendMessage(WM_GETTEXTLENGTH), 6);
    edit.SetText("ab\r\n");
    // The trailing CR is looked for first, and here the text still ends in LF, so nothing goes.
    // Then the LF is removed, which leaves the CR at the end.
    EXPECT_EQ(std::string(edit.GetText()), "ab\r") << "trailing CR before trailing LF";
    edit.SetSel(0, 1);
    // Even an enable message that changes nothing drops the selection; -1 and -2 are what GetSel
    // gives when there is none.
    edit.SendMessage(WM_ENABLE, TRUE);
    int start = 0, end = 0;
    edit.GetSel(&start, &end);
    EXPECT_EQ(start, -1);
    EXPECT_EQ(end, -2);

    CODEdit& secret = dialog.password;
    secret.SetText("pw");
    char untouched[8] = "zzzzzzz";
    // A password edit gives nothing away by message: the buffer stays as it was and the length
    // reads 0. WM_SETTEXT is refused as well, whereas the program's own SetText and GetText work.
    EXPECT_EQ(secret.SendMessage(WM_GETTEXT, sizeof untouched, LPARAM(untouched)), 0);
    EXPECT_STREQ(untouched, "zzzzzzz");
    EXPECT_EQ(secret.SendMessage(WM_GETTEXTLENGTH), 0);
    EXPECT_FALSE(secret.SendMessage(WM_SETTEXT, 0, LPARAM("new")));
    EXPECT_EQ(std::string(secret.GetText()), "pw");
}

TEST_F(EditTest, ClipboardIsReadWithinItsBlockUpToTheNul)
{
    CODEdit edit;
    Make(edit, 0, 2300);
    // The block does not end in a terminator and has one in the middle, so reading must stop at
    // that one, after "ab", and could not rely on one at the end.
    const char bytes[] = {'a', 'b', '\0', 'c', 'd'};
    PutClipboard(bytes, sizeof bytes);
    edit.Paste();
    EXPECT_EQ(std::string(edit.GetText()), "ab");
    edit.SelectAll();
    edit.Copy();
    EXPECT_EQ(ClipboardText(), "ab");
}

TEST_F(EditTest, MouseSelectionAndScrolling)
{
    CODEdit edit;
    Make(edit, 0, 2400, 100);
    edit.SetText("abcdefghij");
    // Client-coordinate messages: pointer input through SendInput now and then missed the
    // window under Wine.
    RECT r;
    edit.GetClientRect(&r);
    const int y = r.bottom / 2;
    PostMouse(edit, WM_LBUTTONDOWN, 3, y);
    EXPECT_EQ(GetCapture(), edit.GetSafeHwnd()) << "the press takes the capture";
    // Moves in steps of ten pixels, as a drag would arrive, rather than one jump to the far side.
    for (int x = 10; x < r.right; x += 10) PostMouse(edit, WM_MOUSEMOVE, x, y);
    PostMouse(edit, WM_LBUTTONUP, r.right - 2, y);
    int start = 0, end = 0;
    edit.GetSel(&start, &end);
    EXPECT_EQ(start, 0);
    EXPECT_GT(end, 3) << "dragged across the text";
    EXPECT_EQ(GetCapture(), nullptr) << "the capture ends with the button";

    // Setting the text puts the caret at its end, and sixty wide letters do not fit into 100
    // pixels.
    edit.SetText(std::string(60, 'w').c_str());
    EXPECT_GT(edit.GetScroll(), 0) << "the caret at the end stays in view";
    edit.SendMessage(WM_KEYDOWN, VK_HOME, 1);
    EXPECT_EQ(edit.GetScroll(), 0);
    edit.SendMessage(WM_KEYDOWN, VK_END, 1);
    EXPECT_GT(edit.GetScroll(), 0);
}

// A mouse selection ends with the capture, however the capture goes: later moves select nothing.
TEST_F(EditTest, AMouseSelectionEndsWithTheCapture)
{
    CODEdit edit;
    Make(edit, 0, 2400, 100);
    RECT r;
    edit.GetClientRect(&r);
    const int y = r.bottom / 2;
    // Three ways of losing the capture while the button is still down. The second argument is the
    // window that takes the focus or the capture.
    struct {
        const char* name;
        void (*end)(CODEdit& edit, HWND other);
    } cases[] = {
        {"the focus moves on", [](CODEdit&, HWND other) { ::SetFocus(other); }},
        {"another window takes the capture", [](CODEdit&, HWND other) { ::SetCapture(other); }},
        {"WM_CANCELMODE", [](CODEdit& e, HWND) { e.SendMessage(WM_CANCELMODE); }},
    };
    for (const auto& c : cases) {
        // Setting the text again starts each case without the selection of the one before.
        edit.SetText("abcdefghij");
        edit.SetFocus();
        PostMouse(edit, WM_LBUTTONDOWN, 3, y);
        ASSERT_EQ(GetCapture(), edit.GetSafeHwnd()) << c.name;
        c.end(edit, dialog.m_hWnd);
        ::ReleaseCapture();
        // If the drag were still on, this move from x = 3 to the right edge would select letters.
        PostMouse(edit, WM_MOUSEMOVE, r.right - 2, y);
        CString selected;
        edit.GetSelText(selected);
        EXPECT_STREQ(selected, "") << c.name << ": nothing selected after the capture went";
        // Releases the button pressed above, so that the next case starts with a complete press.
        PostMouse(edit, WM_LBUTTONUP, r.right - 2, y);
    }
}

// An edit that counts the leave notifications the system sends it.
class LeaveCountingEdit : public CODEdit {
public:
    int leaves = 0;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Counts before passing the message on, so the edit's own handling of the leave stays as
        // it is.
        if (message == WM_MOUSELEAVE)
            ++leaves;
        return CODEdit::WindowProc(message, wParam, lParam);
    }
};

// The leave request is made again on the first move after each leave, so every exit is told.
TEST_F(EditTest, EveryExitOfThePointerIsTold)
{
    LeaveCountingEdit edit;
    Make(edit, 0, 2500, 100);
    RECT r;
    edit.GetClientRect(&r);
    POINT inside = {r.right / 2, r.bottom / 2};
    edit.ClientToScreen(&inside);
    // The second round is the one that matters: a single request made at the first move would
    // report the first exit and miss the next.
    for (int exit = 1; exit <= 2; ++exit) {
        // The real pointer has to be over the edit, because the system judges a leave by where the
        // pointer is.
        MoveCursor(inside.x, inside.y);
        // The move is also sent by hand, so that the edit makes its leave request even when the
        // pointer's own move message does not arrive.
        edit.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(r.right / 2, r.bottom / 2));
        ParkPointer();
        // The count runs on over both rounds, so the second exit waits for a total of 2.
        EXPECT_TRUE(PumpUntil([&] { return edit.leaves >= exit; }, 3000)) << "exit " << exit;
    }
}

TEST_F(EditTest, PaintedBackgroundSelectionCaretAndPasswordCells)
{
    CODEdit edit;
    Make(edit, 0, 2500, 120);
    // Spaces draw no strokes, so a pixel inside the selection shows its plain background colour.
    edit.SetText("    ");
    edit.SelectAll();
    edit.UpdateWindow();
    RECT client;
    edit.GetClientRect(&client);
    const int y = client.bottom / 2;
    CClientDC dc(&edit);
    EXPECT_TRUE(PixelCanvas::Near(dc.GetPixel(client.right - 4, y), kBk)) << "the background";
    EXPECT_TRUE(PixelCanvas::Near(dc.GetPixel(edit.GetTextInset() + 3, y), kSelBk)) << "the selected spaces";

    // Removes the selection, so that the caret is drawn over the white background and not over the
    // selection's colour.
    edit.SetSel(-1, -1);
    edit.SendMessage(WM_KEYDOWN, VK_HOME, 1);
    edit.SetFocus();
    // One pixel of border and the text inset lead to the caret's column when it stands before the
    // first character.
    const int caretX = 1 + edit.GetTextInset();
    // Paints whatever is pending before reading, so that the pixel shows the current half of the
    // blink.
    auto caretPixel = [&] {
        edit.UpdateWindow();
        return dc.GetPixel(caretX, y);
    };
    const COLORREF first = caretPixel();
    EXPECT_TRUE(PumpUntil([&] { return caretPixel() != first; }, 1500)) << "the caret blinks";
    // The two readings come from different halves of the blink, so one of them has to show the
    // caret, and white inverted is black.
    EXPECT_TRUE(first == RGB(0, 0, 0) || caretPixel() == RGB(0, 0, 0)) << "drawn by inverting white";

    CODEdit secret;
    Make(secret, ES_PASSWORD, 2501, 120);
    secret.SetUsePwdImg(TRUE);
    ASSERT_FALSE(secret.GetPasswordImage().IsEmpty()) << "the skin's password image";
    secret.SetText("ab");
    secret.UpdateWindow();
    CClientDC secretDc(&secret);
    const CSize cell = secret.GetPasswordImage().GetSize();
    // The width one password character takes with this image. An image 8 pixels wide gives 11, so
    // two characters cover 22.
    const int cellWidth = 1 + 2 + cell.cx;
    bool drawn = false;
    // Scans one row across both cells for a pixel that differs from the background. The row y was
    // worked out for the first edit and fits this one because Make() gives both the same height.
    for (int x = 1 + secret.GetTextInset(); x < 1 + secret.GetTextInset() + 2 * cellWidth; ++x)
        drawn = drawn || !PixelCanvas::Near(secretDc.GetPixel(x, y), kBk);
    EXPECT_TRUE(drawn) << "two password cells";
    EXPECT_TRUE(PixelCanvas::Near(secretDc.GetPixel(1 + secret.GetTextInset() + 2 * cellWidth + 2, y), kBk))
        << "nothing past them";
}

TEST_F(EditTest, ADisabledEditDrawsTheTextAfterItsSelectionInItsDisabledColour)
{
    CODEdit edit;
    Make(edit, 0, 2600, 160);
    const LOGFONTA sharp = SharpTestFont(700);
    edit.SetLogFont(&sharp, TRUE);
    edit.SetText("WW  WWWW");
    edit.EnableWindow(FALSE);
    // Selects the two spaces at 2 and 3, so the text after the selection starts at index 4.
    edit.SetSel(2, 3);
    edit.UpdateWindow();
    CClientDC dc(&edit);
    RECT client;
    edit.GetClientRect(&client);
    // Receives the size of the first four characters, which tells where the text after the
    // selection begins.
    SIZE before = {0, 0};
    {
        CFont font;
        font.CreateFontIndirect(&sharp);
        CDC* measure = edit.GetDC();
        HGDIOBJ old = SelectObject(*measure, font);
        GetTextExtentPoint32A(*measure, "WW  ", 4, &before);
        // The old font goes back in before the CFont is destroyed at the end of the block, because
        // a font must not be deleted while a DC has it selected.
        SelectObject(*measure, old);
        edit.ReleaseDC(measure);
    }
    int grey = 0, black = 0;
    for (int x = 1 + edit.GetTextInset() + before.cx; x < client.right - 1; ++x)
        for (int y = 1; y < client.bottom - 1; ++y) {
            const COLORREF p = dc.GetPixel(x, y);
            // The comparison adds 1 for a matching pixel and 0 otherwise.
            grey += PixelCanvas::Near(p, RGB(128, 128, 128));
            black += p == RGB(0, 0, 0);
        }
    // Some grey must be found, or the check for no black would also pass with no text drawn at
    // all.
    EXPECT_GT(grey, 0);
    EXPECT_EQ(black, 0) << "no text in the enabled colour";
}

TEST_F(EditTest, ThemeChangeKeepsWhatTheProgramSet)
{
    CODEdit edit;
    Make(edit, 0, 2700);
    edit.SetBorder(3, RGB(255, 0, 0));
    // Changes the class values directly, as if a new skin had been loaded; the edit takes them
    // over when it gets the theme message.
    CODEdit::classValues.borderWidth = 1;
    CODEdit::classValues.textColor = RGB(1, 2, 3);
    edit.SendMessage(ODRegisterThemeMsg());
    EXPECT_EQ(edit.GetValues().borderWidth, 3);
    EXPECT_EQ(edit.GetValues().borderColor, RGB(255, 0, 0));
    EXPECT_EQ(edit.GetValues().textColor, RGB(1, 2, 3)) << "an unset value follows the skin";
    EXPECT_EQ(edit.GetValues().selBkgndColor, kSelBk) << "the stand-in skin's value";
    EXPECT_STREQ(edit.GetValues().menuSelAll, "全选");
    // Loads the skin's values again over the two changed above, so that they do not carry on into
    // later tests.
    ODReloadTheme();
}

TEST_F(EditTest, ContextMenuChosenByKeyAndByClick)
{
    CODEdit& edit = dialog.key;
    edit.SetText("copy me");
    edit.SetFocus();
    // The position in WM_CONTEXTMENU is in screen coordinates, and the menu's top left corner is
    // expected exactly there.
    edit.SendMessage(WM_CONTEXTMENU, WPARAM(edit.GetSafeHwnd()), MAKELPARAM(300, 250));
    CODPopupMenu& menu = edit.GetMenu();
    ASSERT_TRUE(menu.GetSafeHwnd() && menu.IsWindowVisible());
    RECT r;
    menu.GetWindowRect(&r);
    EXPECT_EQ(r.left, 300);
    EXPECT_EQ(r.top, 250);
    EXPECT_EQ(GetAncestor(menu, GA_PARENT), GetDesktopWindow()) << "a top-level window, though made for a child";
    ASSERT_EQ(menu.GetEntryCount(0), 6);
    EXPECT_STREQ(menu.GetItem(0, 0)->GetText(), "剪切");
    // End moves to the last entry, select all, and Return chooses it.
    PostKey(menu, VK_END);
    PostKey(menu, VK_RETURN);
    PumpFor(30);
    EXPECT_EQ(menu.GetSafeHwnd(), nullptr) << "the menu goes after the choice";
    int start = 0, end = 0;
    edit.GetSel(&start, &end);
    EXPECT_EQ(start, 0);
    // Seven characters, so the last index is 6.
    EXPECT_EQ(end, 6) << "select all came back to the edit";
    EXPECT_EQ(GetFocus(), edit.GetSafeHwnd());

    // Everything is still selected from the first menu, so the cut chosen below has to empty the
    // edit.
    edit.SendMessage(WM_CONTEXTMENU, WPARAM(edit.GetSafeHwnd()), MAKELPARAM(300, 250));
    ASSERT_TRUE(menu.GetSafeHwnd());
    EXPECT_EQ(menu.GetMargins(), 4) << "a menu built again starts from the built-in margins";
    const int itemTop = 1 + 2;  // frame and spacing: the first item, cut
    // The middle of the first item in the menu's client coordinates; half the item's height is
    // added to its top.
    PostMouse(menu, WM_LBUTTONUP, menu.GetColumnWidth() / 2, itemTop + menu.GetItemHeight() / 2);
    PumpFor(30);
    EXPECT_EQ(std::string(edit.GetText()), "");
    EXPECT_EQ(ClipboardText(), "copy me");
    // The count covers the whole test, so setting the text and selecting it all must not have
    // notified.
    EXPECT_EQ(dialog.changes[IDC_KEY], 1) << "the menu's cut notifies once";
}

}  // namespace
