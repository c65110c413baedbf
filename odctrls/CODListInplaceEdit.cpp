// CODListInplaceEdit: the start character, the "..." button and its record to the list, the
// end keys and the end report. Rests on classlib's CEdit and CButton and on CODListCtrl.
#include "CODListInplaceEdit.h"

#include <string>

#include "CODListCtrl.h"
#include "MessageMap.h"
#include "TextUtils.h"

namespace {

std::string WholeWindowText(HWND hwnd)
{
    const int length = ::GetWindowTextLengthA(hwnd);
    if (length <= 0)
        return std::string();
    // One byte more for the terminator; the text is then cut to the length really copied.
    std::string text(size_t(length) + 1, '\0');
    text.resize(size_t(::GetWindowTextA(hwnd, text.data(), length + 1)));
    return text;
}

// The editors' records go to the owner, or to the parent when there is none.
HWND ReportTarget(HWND editor)
{
    HWND owner = ::GetWindow(editor, GW_OWNER);
    return owner ? owner : ::GetParent(editor);
}

}  // namespace

void ODReportEditEnd(HWND editor, int row, int column, int editorKind, UINT endKey)
{
    // The text lives in this function, and the record points into it. It therefore has to be sent,
    // not posted: the target is finished with it when the call returns.
    std::string text = WholeWindowText(editor);
    ODListEditNotify record = {};
    record.hdr.hwndFrom = editor;
    record.hdr.idFrom = UINT_PTR(::GetDlgCtrlID(editor));
    record.hdr.code = UINT(ODLN_ENDEDIT);
    record.row = row;
    record.column = column;
    record.editorKind = editorKind;
    record.editor = editor;
    record.character = int(endKey);
    record.text = text.data();
    if (HWND target = ReportTarget(editor))
        ::SendMessageA(target, WM_NOTIFY, record.hdr.idFrom, LPARAM(&record));
}

BOOL ODTakeEditorKey(HWND editor, const MSG* msg, UINT* endKey)
{
    // The key is stored before the focus moves, because SetFocus delivers the focus loss at once
    // and EndEdit reports endKey from inside that call.
    if (msg->message == WM_KEYDOWN && (msg->wParam == VK_TAB || msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE)) {
        *endKey = UINT(msg->wParam);
        ::SetFocus(::GetParent(editor));
        return TRUE;
    }
    return msg->message == WM_SYSCHAR;
}

BEGIN_MESSAGE_MAP(CODListInplaceEdit, CEdit)
    ON_WM_CREATE()
    ON_WM_KILLFOCUS()
    ON_WM_GETDLGCODE()
END_MESSAGE_MAP()

CODListInplaceEdit::CODListInplaceEdit(int editRow, int editColumn, int kind)
    : row(editRow), column(editColumn), editorKind(kind)
{
}

BOOL CODListInplaceEdit::PreCreateWindow(CREATESTRUCTA& cs)
{
    // An editor 100 wide and 20 high shrinks to 80 and leaves 20 for the button. At 30 by 20 it is
    // not wider than 30, so the kind drops to 0, and the end report then carries 0 too.
    if (editorKind) {
        // The button is a square of the editor's height at its right end.
        if (cs.cx > cs.cy + 10)
            cs.cx -= cs.cy;
        else
            editorKind = 0;
    }
    return CEdit::PreCreateWindow(cs);
}

int CODListInplaceEdit::OnCreate(LPCREATESTRUCTA cs)
{
    if (CEdit::OnCreate(cs) == -1)
        return -1;
    if (editorKind) {
        CWnd* list = CWnd::FromHandle(::GetParent(m_hWnd));
        // cs already holds the width cut in PreCreateWindow, so the button starts where the edit
        // ends. It is a child of the list and a sibling of the edit, placed in the list's
        // coordinates.
        const RECT place = {cs->x + cs->cx, cs->y, cs->x + cs->cx + cs->cy, cs->y + cs->cy};
        // Returning -1 destroys the window while ownsItself is still FALSE, so the object stays
        // with its maker.
        if (!list || !button.Create("...", WS_CHILD | WS_VISIBLE, place, list, 0))
            return -1;
        button.SendMessage(WM_SETFONT, WPARAM(list->SendMessage(WM_GETFONT)), TRUE);
    }
    ownsItself = TRUE;
    return 0;
}

void CODListInplaceEdit::PostNcDestroy()
{
    if (ownsItself)
        delete this;
}

void CODListInplaceEdit::StartEdit(int c)
{
    const int length = GetWindowTextLength();
    switch (c) {
    case 1:
    case 13:
        // A selection from the text's length to its end is empty and leaves the caret behind the
        // last character.
        SendMessage(EM_SETSEL, WPARAM(length), -1);
        SendMessage(EM_SCROLLCARET);
        break;
    case 8:
        SendMessage(EM_SETSEL, WPARAM(length), -1);
        SendMessage(EM_SCROLLCARET);
        // The caret was put at the end first, so the Backspace removes the last character.
        SendMessage(WM_CHAR, 8);
        break;
    default:
        SendMessage(EM_SETSEL, 0, -1);
        SendMessage(EM_SCROLLCARET);
        // With everything selected, a character sent on, such as 65, replaces the whole text;
        // those held back leave it selected.
        if (c != 9 && (c < 32 || c > 40))
            SendMessage(WM_CHAR, WPARAM(c));
        break;
    }
}

void CODListInplaceEdit::EndEdit()
{
    if (ending)
        return;
    // Set before the report, since the parent may move the focus while handling it and so call
    // this again.
    ending = TRUE;
    ODReportEditEnd(m_hWnd, row, column, editorKind, endKey);
    PostMessage(WM_CLOSE);
}

void CODListInplaceEdit::AskAboutButton()
{
    // Without a CODListCtrl as target nothing is asked, and the focus simply returns to the
    // editor.
    CODListCtrl* list = dynamic_cast<CODListCtrl*>(CWnd::FromHandlePermanent(ReportTarget(m_hWnd)));
    if (list) {
        char text[kButtonTextSize];
        CopyWholeCharacters(text, sizeof text, WholeWindowText(m_hWnd).c_str());
        ODListEditNotify record = {};
        record.hdr.hwndFrom = list->m_hWnd;
        record.hdr.idFrom = UINT_PTR(list->GetDlgCtrlID());
        record.hdr.code = UINT(ODLN_EDITBUTTON);
        record.row = row;
        record.column = column;
        record.editorKind = editorKind;
        record.editor = m_hWnd;
        record.text = text;
        // Only an answer of exactly 1 takes the buffer over as the new text; any other leaves the
        // editor unchanged.
        if (list->SendNotify(&record.hdr) == 1) {
            // The parent may have written anything into the buffer: only what lies in it counts.
            text[kButtonTextSize - 1] = '\0';
            // The forced terminator may have split a character, so the text is copied once more in
            // whole characters.
            char answer[kButtonTextSize];
            CopyWholeCharacters(answer, sizeof answer, text);
            SetWindowText(answer);
        }
    }
    // The focus comes back from the button on every path, so the editing goes on after the
    // question.
    SetFocus();
}

void CODListInplaceEdit::OnKillFocus(CWnd* next)
{
    CEdit::OnKillFocus(next);
    // Going to the editor's own button is not an end. This test has to come before EndEdit, which
    // could not be undone.
    if (editorKind && button.m_hWnd && next && next->m_hWnd == button.m_hWnd) {
        AskAboutButton();
        return;
    }
    EndEdit();
}

BOOL CODListInplaceEdit::PreTranslateMessage(MSG* msg)
{
    return ODTakeEditorKey(m_hWnd, msg, &endKey) || CEdit::PreTranslateMessage(msg);
}
