// The cell editors: the built-in edit's start characters, its end keys and the end record, the
// "..." button's room and its record to the list's parent (the text within its 256-byte
// buffer), one report per editor; the combo box as the parent's own editor.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "CODListInplaceCombo.h"
#include "CODListInplaceEdit.h"
#include "ListInputSupport.h"

namespace {

// What the keys to a window were: it is subclassed for the test's span.
class KeyWatch {
public:
    // The window procedure is a static function with no instance to work from, so it finds its
    // watch through `current`. That allows one live watch at a time: a second would replace the
    // pointer of the first.
    explicit KeyWatch(HWND w) : hwnd(w)
    {
        // Set before the procedure is swapped, since a message that arrives right after the swap
        // already reads it.
        current = this;
        previous = WNDPROC(SetWindowLongPtrA(hwnd, GWLP_WNDPROC, LONG_PTR(&Proc)));
    }
    ~KeyWatch()
    {
        // The watched key may have ended the edit and destroyed the window by now; the old
        // procedure is put back only on a window that still exists.
        if (IsWindow(hwnd))
            SetWindowLongPtrA(hwnd, GWLP_WNDPROC, LONG_PTR(previous));
        current = nullptr;
    }
    std::vector<WPARAM> keys;  // WM_KEYDOWN and WM_CHAR alike

private:
    static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
    {
        KeyWatch* self = current;
        // Both messages are noted before the edit handles them, and every message still goes on to
        // the old procedure, so the watch does not change how the editor behaves.
        if (message == WM_KEYDOWN || message == WM_CHAR)
            self->keys.push_back(wParam);
        // CallWindowProcA rather than a direct call, because the value from SetWindowLongPtrA may
        // be a handle that only this function can resolve.
        return CallWindowProcA(self->previous, hwnd, message, wParam, lParam);
    }
    static inline KeyWatch* current = nullptr;
    HWND hwnd;
    WNDPROC previous = nullptr;
};

struct EditorFixture : InputFixture {
    void SetUp() override
    {
        InputFixture::SetUp();
        // The rows have cell focus, so cell (1, 1) can be edited; the tests below count on it
        // holding "r1".
        MakeRows(ODLS_CELLFOCUS);
        list.SetFocus();
    }
    // The built-in editor of cell (1, 1), whose text is "r1", opened from the program.
    HWND Open(int startChar)
    {
        // A refused edit comes back as a null handle, which the tests assert on before they use
        // the editor.
        if (!list.BeginEdit(1, 1, startChar))
            return nullptr;
        PumpTranslatedFor(20);
        return Editor();
    }
    static std::pair<DWORD, DWORD> Selection(HWND editor)
    {
        // EM_GETSEL fills in both ends. Equal ends mean a bare caret: {2, 2} in "r1" is the caret
        // after the last character, {0, 2} the whole text selected.
        DWORD start = 0, end = 0;
        SendMessageA(editor, EM_GETSEL, WPARAM(&start), LPARAM(&end));
        return {start, end};
    }
};

TEST_F(EditorFixture, TheStartCharacterKeepsReplacesOrCutsTheText)
{
    const struct {
        int character;
        const char* text;
        DWORD selStart, selEnd;
    } cases[] = {
        {13, "r1", 2, 2},                     // the caret at the end
        {1, "r1", 2, 2},   {'k', "k", 1, 1},  // a letter replaces the text
        {8, "r", 1, 1},                       // Backspace takes the last character
        {' ', "r1", 0, 2},                    // a blank only selects it all
        {9, "r1", 0, 2},
    };
    // Each case opens the editor afresh on "r1". With 8 the text becomes "r" and the caret stands
    // at 1; with 'k' the text is "k", with the caret behind it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.character);
        const HWND editor = Open(c.character);
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(TextOf(editor), c.text);
        EXPECT_EQ(Selection(editor), std::make_pair(c.selStart, c.selEnd));
        // Ending with FALSE drops the editor's text, so the cell still reads "r1" and the next
        // case starts from the same text.
        list.EndEdit(FALSE, nullptr);
        ASSERT_TRUE(EditorGone());
        EXPECT_EQ(std::string(list.GetItemText(1, 1)), "r1");
    }
}

TEST_F(EditorFixture, EndKeysReachTheRecordAndNeverTheEdit)
{
    const struct {
        WORD key;
        const char* stored;
    } cases[] = {{VK_TAB, "ok"}, {VK_RETURN, "ok"}, {VK_ESCAPE, "r1"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        // Tab and Enter of the earlier cases stored "ok", so the cell is set back; otherwise the
        // Esc case could not show that the old text was kept.
        ASSERT_TRUE(list.SetItemText(1, 1, "r1"));
        edits.clear();
        const HWND editor = Open(13);
        ASSERT_NE(editor, nullptr);
        SetWindowTextA(editor, "ok");
        {
            // The watch lives for this block alone, so the window has its own procedure back, if
            // it still exists, before the wait for its end.
            KeyWatch watch(editor);
            Tap(c.key);
            // Tab, Enter and Esc have the same number as virtual key and as character (9, 13, 27),
            // so one comparison rules out both WM_KEYDOWN and WM_CHAR.
            for (WPARAM k : watch.keys) EXPECT_NE(k, WPARAM(c.key));
        }
        ASSERT_TRUE(EditorGone());
        const std::vector<EditNote> ended = Edits(ODLN_ENDEDIT);
        ASSERT_EQ(ended.size(), 1u);
        EXPECT_EQ(ended[0].character, int(c.key));
        // The record carries the typed text for Esc too; what differs is the cell, which then
        // keeps "r1".
        EXPECT_EQ(ended[0].text, "ok");
        EXPECT_EQ(ended[0].row, 1);
        EXPECT_EQ(ended[0].column, 1);
        // The window is gone by now, so the handle serves here as a plain value to compare.
        EXPECT_EQ(ended[0].editor, editor);
        EXPECT_EQ(std::string(list.GetItemText(1, 1)), c.stored);
        EXPECT_EQ(GetFocus(), list.m_hWnd);
    }
}

TEST_F(EditorFixture, AParentThatAnswersTheEndKeepsTheCell)
{
    // Answering 1 to the end record tells the list that the parent has dealt with the text. The
    // other records get 0, so the built-in editor still opens.
    answer = [](NMHDR* hdr) -> LRESULT { return int(hdr->code) == ODLN_ENDEDIT ? 1 : 0; };
    const HWND editor = Open('z');
    ASSERT_NE(editor, nullptr);
    Tap(VK_RETURN);
    ASSERT_TRUE(EditorGone());
    EXPECT_EQ(std::string(list.GetItemText(1, 1)), "r1");
}

// The editor asks for kind 1 both times. At height 20 a width of 30 leaves it without a button,
// reported as kind 0 and with its full width; a width of 31 gives a 20-wide button and an 11-wide
// edit.
TEST_F(EditorFixture, TheButtonNeedsRoomAndElseTheKindIsZero)
{
    // An editor made straight on the recording parent: its end record reaches the test.
    const int height = 20;
    const struct {
        int width;
        int kind;
    } cases[] = {{height + 10, 0}, {height + 11, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        edits.clear();
        auto* editor = new CODListInplaceEdit(4, 5, 1);
        ASSERT_TRUE(editor->Create(WS_CHILD | WS_VISIBLE, RECT{10, 10, 10 + c.width, 10 + height}, &dialog, 0));
        // Kept because the window goes away after the end; from the loss of the focus on, the test
        // works with the handle and not with the object.
        const HWND hwnd = editor->m_hWnd;
        RECT r;
        GetWindowRect(hwnd, &r);
        EXPECT_EQ(r.right - r.left, c.kind ? c.width - height : c.width);
        const HWND button = FindWindowExA(dialog.m_hWnd, nullptr, "Button", "...");
        EXPECT_EQ(button != nullptr, c.kind != 0);
        if (button) {
            RECT b;
            GetWindowRect(button, &b);
            // The button is a square as high as the cell and starts exactly where the shortened
            // edit stops, so the two together fill the rectangle given to Create.
            EXPECT_EQ(b.left, r.right);
            EXPECT_EQ(b.right - b.left, height);
            EXPECT_EQ(b.bottom - b.top, height);
        }
        editor->SetFocus();
        dialog.SetFocus();  // the loss of the focus ends the edit
        const std::vector<EditNote> ended = Edits(ODLN_ENDEDIT);
        ASSERT_EQ(ended.size(), 1u);
        EXPECT_EQ(ended[0].kind, c.kind);
        EXPECT_EQ(ended[0].row, 4);
        EXPECT_EQ(ended[0].column, 5);
        // An end by loss of focus is reported with 13, the same character as Enter.
        EXPECT_EQ(ended[0].character, 13);
        // The window need not be gone when the end record arrives, so messages are pumped until it
        // is, for two seconds at most.
        const DWORD until = GetTickCount() + 2000;
        while (IsWindow(hwnd) && GetTickCount() < until) PumpTranslatedFor(10);
        EXPECT_FALSE(IsWindow(hwnd));
        EXPECT_EQ(FindWindowExA(dialog.m_hWnd, nullptr, "Button", "..."), nullptr);  // gone with the editor
    }
}

TEST_F(EditorFixture, ASecondEndSendsNothing)
{
    auto* editor = new CODListInplaceEdit(0, 0, 0);
    ASSERT_TRUE(editor->Create(WS_CHILD | WS_VISIBLE, RECT{10, 10, 100, 30}, &dialog, 0));
    const HWND hwnd = editor->m_hWnd;
    // Two calls in a row without pumping between them: the object has to outlive the first one,
    // and the second must find the edit already ended.
    editor->EndEdit();
    editor->EndEdit();
    EXPECT_EQ(Edits(ODLN_ENDEDIT).size(), 1u);
    const DWORD until = GetTickCount() + 2000;
    while (IsWindow(hwnd) && GetTickCount() < until) PumpTranslatedFor(10);
    EXPECT_FALSE(IsWindow(hwnd));
    // Counted again after the window is gone, because its destruction must not send a second
    // record either.
    EXPECT_EQ(Edits(ODLN_ENDEDIT).size(), 1u);

    // The list's own end of an edit it has forgotten does nothing either.
    ASSERT_NE(Open(13), nullptr);
    list.EndEdit(TRUE, nullptr);
    list.EndEdit(FALSE, nullptr);
    ASSERT_TRUE(EditorGone());
    EXPECT_EQ(std::string(list.GetItemText(1, 1)), "r1");
}

// The button record: the editor's text cut to whole characters within 256 bytes, and the
// parent's answer read back only within them.
TEST_F(EditorFixture, FocusOnTheButtonAsksTheParentAndKeepsEditing)
{
    const std::string longText(300, 'a');
    // These 256 bytes need a 257th for the zero. A plain cut to 255 would keep the first byte of
    // the pair without its second, so the record is expected to stop after the 254 letters.
    const std::string cutPair = std::string(254, 'a') + "\xd6\xd0";  // a double-byte character at 255
    const struct {
        const char* name;
        std::string editorText;
        LRESULT answer;
        std::string parentWrites;  // 256 bytes without a zero when empty
        std::string recordText, result;
    } cases[] = {
        {"taken", "r1", 1, "chosen", "r1", "chosen"},
        {"refused", "r1", 0, "chosen", "r1", "r1"},
        {"other answer", "r1", 2, "chosen", "r1", "r1"},
        {"long text cut", longText, 0, "x", std::string(255, 'a'), longText},
        {"no pair cut", cutPair, 0, "x", std::string(254, 'a'), cutPair},
        {"no zero from the parent", "r1", 1, "", "r1", std::string(255, 'k')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        answer = [&](NMHDR* hdr) -> LRESULT {
            auto* e = reinterpret_cast<ODListEditNotify*>(hdr);
            // The parent asks for the button by setting the kind in the begin record and still
            // answers 0, which leaves the making of the editor to the list.
            if (int(hdr->code) == ODLN_BEGINEDIT)
                e->editorKind = 1;
            if (int(hdr->code) != ODLN_EDITBUTTON)
                return 0;
            // Fills the whole buffer and leaves no zero in it. The editor must stop by itself, and
            // 255 letters are expected back, the buffer less its last byte.
            if (c.parentWrites.empty())
                memset(e->text, 'k', CODListInplaceEdit::kButtonTextSize);
            else
                strcpy(e->text, c.parentWrites.c_str());
            // Just the answer 1 makes the editor take over the buffer; 0 and 2 both leave its text
            // alone, even the 300 letters that were cut for the record.
            return c.answer;
        };
        edits.clear();
        const HWND editor = Open(13);
        ASSERT_NE(editor, nullptr);
        SetWindowTextA(editor, c.editorText.c_str());
        const HWND button = FindWindowExA(list.m_hWnd, nullptr, "Button", "...");
        ASSERT_NE(button, nullptr);
        // Moving the focus to the button is enough to send the request; no click is made.
        SetFocus(button);
        PumpTranslatedFor(20);
        const std::vector<EditNote> asked = Edits(ODLN_EDITBUTTON);
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].text, c.recordText);
        EXPECT_EQ(asked[0].kind, 1);
        EXPECT_EQ(asked[0].editor, editor);
        EXPECT_EQ(asked[0].row, 1);
        EXPECT_EQ(asked[0].column, 1);
        // The editor did lose the focus, but to its own button, which must not count as the end of
        // the edit.
        EXPECT_TRUE(Edits(ODLN_ENDEDIT).empty());
        EXPECT_EQ(GetFocus(), editor);
        EXPECT_EQ(Editor(), editor);
        // The longest result has 300 characters, so the limit of 511 shortens none of these cases.
        EXPECT_EQ(TextOf(editor), c.result.substr(0, 511));
        list.EndEdit(FALSE, nullptr);
        ASSERT_TRUE(EditorGone());
        // The lambda refers to the case of this round, so it is taken out before the round ends.
        answer = nullptr;
    }
}

TEST_F(EditorFixture, TheListPaintsAroundTheEditorAndItsButton)
{
    answer = [](NMHDR* hdr) -> LRESULT {
        if (int(hdr->code) == ODLN_BEGINEDIT)
            reinterpret_cast<ODListEditNotify*>(hdr)->editorKind = 1;
        return 0;
    };
    const HWND editor = Open(13);
    ASSERT_NE(editor, nullptr);
    const HWND button = FindWindowExA(list.m_hWnd, nullptr, "Button", "...");
    ASSERT_NE(button, nullptr);
    // Lets the editor and its button finish their first painting, so that the pixels taken next
    // are the settled ones.
    PumpTranslatedFor(50);
    const WindowPixels before(button), editorBefore(editor);
    // RDW_UPDATENOW paints before the call returns. No messages are pumped before the second
    // snapshot, so the children get no chance to repair what the list might have painted over
    // them.
    list.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);  // the list alone
    const WindowPixels after(button), editorAfter(editor);
    for (int y = 0; y < before.height; y += 3)
        for (int x = 0; x < before.width; x += 3) ASSERT_EQ(after.At(x, y), before.At(x, y)) << x << "," << y;
    for (int y = 0; y < editorBefore.height; y += 3)
        for (int x = 0; x < editorBefore.width; x += 3)
            ASSERT_EQ(editorAfter.At(x, y), editorBefore.At(x, y)) << x << "," << y;
}

TEST_F(EditorFixture, ACellWithoutTextTakesOnlyTheParentsEditor)
{
    ASSERT_GE(list.AddItem("new"), 0);  // its second cell has no text
    // No parent answer is set yet, so this would need the built-in editor, which a cell without
    // text does not get.
    EXPECT_FALSE(list.BeginEdit(list.GetItemCount() - 1, 1, 'x'));
    EXPECT_EQ(Editor(), nullptr);

    // The parent's combo ends on each key like the built-in edit: Tab and Enter store the text,
    // Esc keeps the cell; a combo without a drop-down part takes no start character.
    struct End {
        DWORD style;
        WORD key;
        const char* stored;
    };
    const End ends[] = {
        {CBS_DROPDOWN, VK_TAB, "x"},
        {CBS_DROPDOWN, VK_RETURN, "x"},
        {CBS_DROPDOWN, VK_ESCAPE, ""},
        {CBS_SIMPLE, VK_RETURN, ""},
    };
    for (const End& e : ends) {
        // A new row for each case, so the second cell has no text at the start and an empty result
        // after Esc means it was kept.
        ASSERT_GE(list.AddItem("new"), 0);
        const int at = list.GetItemCount() - 1;
        CODListInplaceCombo* combo = nullptr;
        answer = [&](NMHDR* hdr) -> LRESULT {
            auto* n = reinterpret_cast<ODListEditNotify*>(hdr);
            if (int(hdr->code) != ODLN_BEGINEDIT)
                return 0;
            combo = new CODListInplaceCombo(n->row, n->column);
            RECT r = n->rect;
            // The height given to a combo box with a list includes the list part, so the cell's
            // rectangle is made taller.
            r.bottom += 100;
            if (!combo->Create(WS_CHILD | WS_VISIBLE | e.style, r, &list, 7))
                return 0;
            combo->StartEdit(n->character);
            // The handle in the record together with the answer 1 makes the combo the editor of
            // the cell. If Create fails, the answer 0 leads to a refused edit.
            n->editor = combo->m_hWnd;
            return 1;
        };
        edits.clear();
        ASSERT_TRUE(list.BeginEdit(at, 1, 'x')) << e.key;
        ASSERT_NE(combo, nullptr);
        const HWND hwnd = combo->m_hWnd;
        PumpTranslatedFor(30);
        // A combo box of these styles hands the focus to the edit control inside it, so a child
        // with the focus counts as well.
        EXPECT_TRUE(IsChild(hwnd, GetFocus()) || GetFocus() == hwnd) << e.key;
        // The simple combo ignores the start character 'x' and stays empty, so Enter then stores
        // an empty text.
        EXPECT_EQ(TextOf(hwnd), e.style == CBS_SIMPLE ? "" : "x") << e.key;
        Tap(e.key);
        const DWORD until = GetTickCount() + 2000;
        while (IsWindow(hwnd) && GetTickCount() < until) PumpTranslatedFor(10);
        EXPECT_FALSE(IsWindow(hwnd)) << e.key;
        const std::vector<EditNote> ended = Edits(ODLN_ENDEDIT);
        ASSERT_EQ(ended.size(), 1u) << e.key;
        EXPECT_EQ(ended[0].character, int(e.key));
        EXPECT_EQ(ended[0].editor, hwnd) << e.key;
        EXPECT_EQ(ended[0].kind, 0) << e.key;
        EXPECT_EQ(std::string(list.GetItemText(at, 1)), e.stored) << e.key;
        EXPECT_EQ(GetFocus(), list.m_hWnd) << e.key;
    }
}

}  // namespace
