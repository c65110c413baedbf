// CODComboList and its drop-down host CODComboLC: the list control made in the host with its
// one column, the list's notifications as picks, the host's keys and focus loss, the
// forwarders by display position. Rests on CODComboBase and CODListCtrl.
#include "CODComboList.h"

#include "CSBContainerWnd.h"

// ---- the drop-down host ----

IMPLEMENT_DYNCREATE(CODComboLC, CODComboHost)

BEGIN_MESSAGE_MAP(CODComboLC, CODComboHost)
    ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

CODComboLC::~CODComboLC()
{
    if (m_hWnd)
        DestroyWindow();
    delete list;
}

CWnd* CODComboLC::CreateList(const RECT& rect)
{
    if (list)
        return nullptr;
    list = new CODListCtrl;
    const DWORD style = WS_CHILD | WS_VISIBLE | ODLS_SINGLESEL | ODLS_SHOWSELALWAYS;
    return list->Create(style, rect, container, 0) ? list : nullptr;
}

BOOL CODComboLC::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (CODComboHost::OnNotify(wParam, lParam, result))
        return TRUE;
    // The answer goes back to the list, so the combo's (and its parent's) vetoes reach it.
    const HWND to = ownerCombo && list ? ownerCombo->m_hWnd : ::GetParent(m_hWnd);
    *result = to ? ::SendMessageA(to, WM_NOTIFY, wParam, lParam) : 0;
    return TRUE;
}

void CODComboLC::OnKillFocus(CWnd* next)
{
    CODComboHost::OnKillFocus(next);
    const HWND to = CWnd::SafeHwnd(next);
    if ((ownerCombo && ownerCombo->IsHidingHost()) || IsContainerBar(to))
        return;  // a bar: the list's own focus loss takes the focus back
    if (list && to && to == list->m_hWnd) {
        if (::GetFocus() != to)
            list->SetFocus();
        return;
    }
    if (ownerCombo)
        ownerCombo->CloseDropDown(TRUE);
    else
        ShowWindow(SW_HIDE);
}

BOOL CODComboLC::PreTranslateMessage(MSG* msg)
{
    // The key goes on to the list as well: its key-down notification takes the selection.
    if (msg->message == WM_KEYDOWN && (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE)) {
        if (ownerCombo) {
            ownerCombo->CloseDropDown(msg->wParam == VK_ESCAPE);
            // Hiding the focused list hands the focus to the dialog's next control; a cancel
            // keeps it in the combo, as an accept and a cancelling focus loss do.
            if (msg->wParam == VK_ESCAPE && ownerCombo->GetEdit()->m_hWnd)
                ownerCombo->GetEdit()->SetFocus();
        } else {
            ShowWindow(SW_HIDE);
        }
    }
    return CODComboHost::PreTranslateMessage(msg);
}

// ---- the combo ----

IMPLEMENT_DYNAMIC(CODComboList, CODComboBase)

ODComboSkin CODComboList::skin = {::GetSysColor(COLOR_WINDOW), 0, 0};

CODComboList::CODComboList() : CODComboBase("ODComboList", skin) { host.SetOwnerCombo(this); }

CODComboList::~CODComboList()
{
    if (host.m_hWnd)
        host.DestroyWindow();
    if (m_hWnd)
        DestroyWindow();
}

void CODComboList::PreSubclassWindow()
{
    CODNcMgrWnd::PreSubclassWindow();
    ApplySkin();
    ODMarkControlWindow(m_hWnd, "ODComboBox", kPropertyCode);
}

void CODComboList::HostCreated()
{
    CODListCtrl* list = List();
    if (!list)
        return;
    ODListColumn column;
    column.flags = 0x4000;  // the header shows the text
    column.width = -1;      // the list's default width
    column.text = columnCaption;
    if (list->InsertColumnDef(0, &column) >= 0)
        list->ShowColumn(0, 0);
}

void CODComboList::AfterDropDown()
{
    if (List()->m_hWnd)
        List()->SetFocus();
}

void CODComboList::TakeListSelection()
{
    CODListCtrl* list = List();
    if (!list)
        return;
    const int position = list->GetFocus(nullptr);
    if (position >= 0)
        ShowText(list->GetItemText(list->RowAtPosition(position), 0));
    Notify(CBN_SELCHANGE);
}

void CODComboList::Accept()
{
    TakeListSelection();
    CloseDropDown(FALSE);
    if (edit.m_hWnd)
        edit.SetFocus();
    TakeListSelection();
}

void CODComboList::ListLostFocus()
{
    if (IsHidingHost() || !GetDroppedState())
        return;
    const HWND to = ::GetFocus();
    if (host.IsContainerBar(to)) {
        List()->SetFocus();
        return;
    }
    host.SendMessage(WM_KILLFOCUS, WPARAM(to));
    if (edit.m_hWnd)
        edit.SetFocus();
}

BOOL CODComboList::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (CODComboBase::OnNotify(wParam, lParam, result))
        return TRUE;
    const auto* note = reinterpret_cast<const ODListNotify*>(lParam);
    CODListCtrl* list = List();
    if (!note || !list || note->hdr.hwndFrom != list->m_hWnd)
        return FALSE;
    switch (int(note->hdr.code)) {
    case ODLN_KILLFOCUS: ListLostFocus(); return TRUE;
    case ODLN_CLICK:
    case ODLN_DBLCLK: Accept(); return TRUE;
    case ODLN_KEYDOWN:
        if (note->key == VK_RETURN)
            Accept();
        else if (note->key != VK_ESCAPE)  // a cancel keeps the edit's text
            TakeListSelection();
        return TRUE;
    case ODLN_SELCHANGED: TakeListSelection(); return TRUE;
    default: break;
    }
    // The parent's answer goes back to the list: it may veto a selection or a sort.
    const HWND parent = ::GetParent(m_hWnd);
    *result = parent ? ::SendMessageA(parent, WM_NOTIFY, wParam, lParam) : 0;
    return TRUE;
}

// ---- forwarders ----

int CODComboList::AddString(LPCSTR text)
{
    if (!List())
        return -1;
    const int row = List()->AddItem(text);
    return row < 0 ? CB_ERR : List()->PositionOfRow(row);
}

int CODComboList::InsertString(int index, LPCSTR text)
{
    if (!List())
        return -1;
    // The list puts a row inserted at index i at display position i.
    const int row = List()->InsertItem(index, text);
    return row < 0 ? CB_ERR : List()->PositionOfRow(row);
}

int CODComboList::DeleteString(int index)
{
    if (!List())
        return -1;
    const int row = RowAt(index);
    if (row < 0 || List()->DeleteItem(row) != 1)
        return CB_ERR;
    return List()->GetItemCount();
}

void CODComboList::ResetContent()
{
    if (List())
        List()->DeleteAllItems();
}

int CODComboList::FindStringExact(int, LPCSTR) const { return -1; }
int CODComboList::SelectString(int, LPCSTR) { return -1; }

int CODComboList::GetCurSel() const
{
    if (!List())
        return -1;
    const int position = List()->GetFocus(nullptr);
    return position >= 0 ? position : CB_ERR;
}

int CODComboList::SetCurSel(int index)
{
    CODListCtrl* list = List();
    if (!list)
        return -1;
    list->SetFocusCell(index, 0);
    const int row = RowAt(index);
    if (row >= 0) {
        // One selected row, as in a combo box: the new one replaces the old.
        list->DeselectAll();
        list->SetItemState(row, ODLIS_SELECTED, ODLIS_SELECTED);
    }
    const CString text = row >= 0 ? list->GetItemText(row, 0) : CString();
    if (!text.IsEmpty()) {
        ShowText(text);
        Notify(CBN_SELCHANGE);
    }
    return index;
}

int CODComboList::GetCount() const { return List() ? List()->GetItemCount() : 0; }

int CODComboList::GetLBText(int index, CString& out) const
{
    out.Empty();
    const int row = RowAt(index);
    if (row < 0)
        return CB_ERR;
    out = List()->GetItemText(row, 0);
    return out.GetLength();
}

DWORD_PTR CODComboList::GetItemData(int index) const
{
    const int row = RowAt(index);
    return row >= 0 ? List()->GetItemData(row) : 0;
}

int CODComboList::SetItemData(int index, DWORD_PTR data)
{
    const int row = RowAt(index);
    if (row < 0 || !List()->SetItemData(row, data))
        return -1;
    return 0;
}

int CODComboList::GetItemHeight(int) const { return 0; }

int CODComboList::SetItemHeight(int index, int height)
{
    if (index < 0) {
        SetFieldHeight(height);
        return 0;
    }
    return List() ? 0 : -1;
}

int CODComboList::GetTopIndex() { return List() ? List()->GetTopPosition() : -1; }
int CODComboList::SetTopIndex(int) { return List() ? 0 : -1; }
