// The list control's editing in place: the begin-edit record the parent may answer with its own
// editor, the built-in CODListInplaceEdit over the cell's text, and the end the editor reports,
// stored unless the parent or Esc says otherwise.
#include "CODListCtrl.h"

#include <string>

#include "CODListInplaceEdit.h"

BOOL CODListCtrl::BeginEdit(int position, int columnPosition, int startChar)
{
    if (position == -2 || columnPosition < 0 || (position == -1 && !(style & ODLS_ENTRYROW)))
        return FALSE;
    if (position >= displayCount || columnPosition >= GetShownColumnCount())
        return FALSE;
    const int row = RowAtPosition(position), definition = DefOfPosition(columnPosition);
    if (row < -1 || definition < 0)
        return FALSE;
    // One editor at a time: an open one is ended, keeping what it holds.
    EndEdit(TRUE, nullptr);
    char text[kMaxText + 1];
    ODListItem cell;
    if (!ReadCell(row, definition, &cell, text, int(sizeof text)) || (cell.state & ODLIS_READONLY))
        return FALSE;
    const BOOL hasText = (cell.mask & ODLIF_TEXT) != 0;

    ODListEditNotify record = {};
    FillNotify(&record.hdr, ODLN_BEGINEDIT);
    record.row = row;
    record.column = definition;
    if (!GetCellRect(position, columnPosition, &record.rect, 0))
        return FALSE;
    record.character = startChar;
    record.text = hasText ? text : nullptr;
    record.data = cell.itemData;
    editRow = row;
    editColumn = definition;
    if (::GetParent(m_hWnd) && SendNotify(&record.hdr)) {
        if (!record.editor || !::IsWindow(record.editor))
            return FALSE;
        // The parent may have taken the row away while it made its editor.
        if (editRow == -2) {
            ::PostMessageA(record.editor, WM_CLOSE, 0, 0);
            return FALSE;
        }
        editWindow = record.editor;
        ::SetFocus(editWindow);
        return TRUE;
    }
    RECT place;
    if (!hasText || editRow == -2 || !GetSubItemRect(editRow, definition, &place, 3))
        return FALSE;
    place.left += 2;
    auto* editor = new CODListInplaceEdit(editRow, definition, record.editorKind);
    if (!editor->Create(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, place, this, 0)) {
        if (!editor->m_hWnd)
            delete editor;
        return FALSE;
    }
    editor->SendMessage(WM_SETFONT, WPARAM((cell.state & ODLIS_BOLD) ? boldFont.Get() : normalFont.Get()), TRUE);
    editor->SetWindowText(text);
    editor->StartEdit(startChar);
    editWindow = editor->m_hWnd;
    editor->SetFocus();
    return TRUE;
}

void CODListCtrl::OnEditorEnded(NMHDR* hdr, LRESULT* result)
{
    *result = 0;
    // Only the open editor's first report counts; one the list ended itself reports too late.
    if (!editWindow || hdr->hwndFrom != editWindow)
        return;
    auto* reported = reinterpret_cast<ODListEditNotify*>(hdr);
    ODListEditNotify record = {};
    FillNotify(&record.hdr, ODLN_ENDEDIT);
    record.row = editRow;
    record.column = editColumn;
    record.editor = editWindow;
    record.character = reported->character;
    record.text = reported->text;
    record.data = reported->data;
    // Rows the parent adds or removes meanwhile move the edit row with them.
    editEnding = TRUE;
    const LRESULT answer = ::GetParent(m_hWnd) ? SendNotify(&record.hdr) : 0;
    editEnding = FALSE;
    if (editWindow != record.editor)  // the parent ended it, or began another
        return;
    EndEdit(answer == 0 && reported->character != VK_ESCAPE, reported);
}

void CODListCtrl::EndEdit(BOOL store, ODListEditNotify* record)
{
    if (!editWindow)
        return;
    const HWND editor = editWindow;
    // Forgotten first: storing repaints and may come back here.
    editWindow = nullptr;
    // A row that went took the text with it.
    if (store && !(style & ODLS_OWNERDATA) && editRow >= -1) {
        if (record && record->text) {
            SetItemText(editRow, editColumn, record->text);
        } else if (::IsWindow(editor)) {
            std::string text(size_t(::GetWindowTextLengthA(editor)) + 1, '\0');
            text.resize(size_t(::GetWindowTextA(editor, text.data(), int(text.size()))));
            SetItemText(editRow, editColumn, text.c_str());
        }
    }
    ::PostMessageA(editor, WM_CLOSE, 0, 0);
    if (::GetFocus() != m_hWnd)
        hasFocus = FALSE;
    InvalidateRow(RowAtPosition(focusPos));
}
