// CODListInplaceEdit: the list control's built-in cell editor, an edit control over the cell
// with an optional "..." push button at its right end. Tab, Enter and Esc end the edit by
// handing the focus back to the list; the end is reported once, as ODLN_ENDEDIT. The object
// owns itself once its window exists. User-interface thread only.
#pragma once
#include <windows.h>

#include "Controls.h"

// Reports an editor's end to its owner (its parent when it has none): an ODLN_ENDEDIT record
// with the editor's window, id, row, column, kind, the end key and its whole text, which is
// valid only while the message is handled.
void ODReportEditEnd(HWND editor, int row, int column, int editorKind, UINT endKey);
// The editors' own keys, before they are dispatched: Tab, Enter and Esc go no further; the key
// is kept in endKey and the focus goes to the editor's parent, whose taking it ends the edit.
// System characters are eaten too. TRUE when the message was taken.
BOOL ODTakeEditorKey(HWND editor, const MSG* msg, UINT* endKey);

class CODListInplaceEdit : public CEdit {
public:
    // The button record's text buffer: the editor's text goes in cut to whole characters.
    static constexpr int kButtonTextSize = 256;

    CODListInplaceEdit(int row, int column, int editorKind);
    // 1 and Enter keep the text with the caret at its end; Backspace deletes the last
    // character; Tab and 32 to 40 select the whole text; any other character replaces it.
    void StartEdit(int startChar);
    // Reports the end once and closes the editor.
    void EndEdit();
    int GetEditorKind() const { return editorKind; }
    HWND GetButtonWindow() const { return button.m_hWnd; }

    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    BOOL PreCreateWindow(CREATESTRUCTA& cs) override;
    void PostNcDestroy() override;
    int OnCreate(LPCREATESTRUCTA cs);
    void OnKillFocus(CWnd* next);
    UINT OnGetDlgCode() { return DLGC_WANTALLKEYS; }
    DECLARE_MESSAGE_MAP()

private:
    // The focus went to the "..." button: the parent list may rewrite the text.
    void AskAboutButton();

    BOOL ending = FALSE;
    int row;
    int column;
    int editorKind;
    CButton button;
    UINT endKey = 13;
    // Set once the window is whole: from then on the window's end deletes the object. A
    // creation that fails leaves the object to its maker.
    BOOL ownsItself = FALSE;
};
