// CODListInplaceCombo: the start character, the end keys and the end report (shared with the
// in-place edit). Rests on classlib's CComboBox.
#include "CODListInplaceCombo.h"

#include "CODListInplaceEdit.h"
#include "MessageMap.h"

BEGIN_MESSAGE_MAP(CODListInplaceCombo, CComboBox)
    ON_WM_CREATE()
    ON_WM_GETDLGCODE()
    ON_CONTROL_REFLECT(CBN_KILLFOCUS, OnFocusLeft)
END_MESSAGE_MAP()

CODListInplaceCombo::CODListInplaceCombo(int editRow, int editColumn) : row(editRow), column(editColumn) {}

int CODListInplaceCombo::OnCreate(LPCREATESTRUCTA cs)
{
    if (CComboBox::OnCreate(cs) == -1)
        return -1;
    // Until here a failed creation leaves the object to its maker, because PostNcDestroy deletes
    // nothing.
    ownsItself = TRUE;
    return 0;
}

void CODListInplaceCombo::PostNcDestroy()
{
    if (ownsItself)
        delete this;
}

void CODListInplaceCombo::StartEdit(int c)
{
    // The bit is set in CBS_DROPDOWN (2) and CBS_DROPDOWNLIST (3) but not in CBS_SIMPLE (1).
    if ((GetStyle() & CBS_DROPDOWN) && c != 1 && c != 13)
        PostMessage(WM_CHAR, WPARAM(c));
}

void CODListInplaceCombo::EndEdit()
{
    // Reporting may move the focus and lead back here, so the flag is set before the report. The
    // close is posted so that the object outlives the running handler.
    if (ending)
        return;
    ending = TRUE;
    ODReportEditEnd(m_hWnd, row, column, 0, endKey);
    PostMessage(WM_CLOSE);
}

BOOL CODListInplaceCombo::PreTranslateMessage(MSG* msg)
{
    return ODTakeEditorKey(m_hWnd, msg, &endKey) || CComboBox::PreTranslateMessage(msg);
}
