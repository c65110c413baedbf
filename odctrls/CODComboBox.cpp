// CODComboBox and its drop-down host CODComboLB: the list box made in the host, the host's
// closing paths and keys, the forwarders to the list box and the face of a drop-down list.
// Rests on CODComboBase, CODListBox and CKOImageList.
#include "CODComboBox.h"

#include <cstring>

#include "CImageList.h"
#include "CSBContainerWnd.h"
#include "GdiObjects.h"
#include "KOImageList.h"

// ---- the drop-down host ----

IMPLEMENT_DYNCREATE(CODComboLB, CODComboHost)

BEGIN_MESSAGE_MAP(CODComboLB, CODComboHost)
    ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

CODComboLB::~CODComboLB()
{
    // The window goes while this object is still a CODComboLB and the list object still exists,
    // since destroying the host destroys the list's window with it.
    if (m_hWnd)
        DestroyWindow();
    delete list;
}

CWnd* CODComboLB::CreateList(const RECT& rect)
{
    if (list)
        return nullptr;
    // The pointer is kept even when Create fails, so GetList can return a list without a window
    // and a second call still returns NULL. The destructor frees it in either case.
    list = new CODListBox;
    return list->Create(WS_CHILD | WS_VISIBLE, rect, container, 0) ? list : nullptr;
}

void CODComboLB::OnKillFocus(CWnd* next)
{
    CODComboHost::OnKillFocus(next);
    // Hiding the host moves the focus and brings this message in the middle of a close. Without
    // the test, an accepted pick would be followed by a second close, as a cancel.
    if (!ownerCombo || ownerCombo->IsHidingHost())
        return;
    // A click on a scroll bar must not close the drop-down, so the host takes the focus back and
    // stays open.
    if (IsContainerBar(CWnd::SafeHwnd(next))) {
        SetFocus();
        return;
    }
    ownerCombo->CloseDropDown(TRUE);
}

void CODComboLB::Pick()
{
    if (!ownerCombo || !list)
        return;
    // A selected item wins over the hot one; the hot item serves only when nothing is selected.
    if (list->GetCurSel() < 0 && list->hotItem >= 0) {
        // The combo is told once, below, not through the list's own notification.
        list->notifyParent = FALSE;
        list->SetCurSel(list->hotItem);
        list->notifyParent = TRUE;
    }
    // This has the form of the list's own notification, so CODComboBox::OnCommand accepts it and
    // runs TakeListSelection. SendMessage returns after that, so the text is taken and
    // CBN_SELCHANGE sent before the close below.
    ownerCombo->SendMessage(WM_COMMAND, MAKEWPARAM(list->GetDlgCtrlID(), LBN_SELCHANGE), LPARAM(list->m_hWnd));
    ownerCombo->CloseDropDown(FALSE);
}

BOOL CODComboLB::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (!ownerCombo || !list) {
        if (HWND parent = ::GetParent(m_hWnd))
            ::SendMessageA(parent, WM_COMMAND, wParam, lParam);
    } else if (HWND(lParam) == list->m_hWnd) {
        const UINT code = HIWORD(wParam);
        // Both codes close the drop-down as accepted, but the combo takes the text on
        // LBN_SELCHANGE alone.
        if (code == LBN_SELCHANGE || code == LBN_DBLCLK) {
            ownerCombo->SendMessage(WM_COMMAND, wParam, lParam);
            ownerCombo->CloseDropDown(FALSE);
        }
    }
    return CODComboHost::OnCommand(wParam, lParam);
}

BOOL CODComboLB::PreTranslateMessage(MSG* msg)
{
    if (msg->message != WM_KEYDOWN || !ownerCombo)
        return CODComboHost::PreTranslateMessage(msg);
    switch (msg->wParam) {
    case VK_ESCAPE: ownerCombo->CloseDropDown(TRUE); break;
    case VK_RETURN: Pick(); break;
    case VK_UP:
    case VK_DOWN:
        if (!list)
            return CODComboHost::PreTranslateMessage(msg);
        // With notifications on, the move would come back as LBN_SELCHANGE to OnCommand above,
        // which closes the drop-down. Muted, an arrow key changes the selection and leaves the
        // list open; TakeListSelection then tells the combo directly.
        list->notifyParent = FALSE;
        list->SendMessage(WM_KEYDOWN, msg->wParam, msg->lParam);
        list->notifyParent = TRUE;
        ownerCombo->TakeListSelection();
        break;
    default: return CODComboHost::PreTranslateMessage(msg);
    }
    // The key goes on to its window as well. One meant for the list itself stops here: the list
    // would move a second time, or take Escape or Enter as a move to its last item.
    if (list && msg->hwnd == list->m_hWnd)
        return TRUE;
    return CODComboHost::PreTranslateMessage(msg);
}

// ---- the combo ----

IMPLEMENT_DYNAMIC(CODComboBox, CODComboBase)

ODComboSkin CODComboBox::skin = {::GetSysColor(COLOR_WINDOW), 0, 0};

CODComboBox::CODComboBox() : CODComboBase("ODComboBox", skin) { host.SetOwnerCombo(this); }

CODComboBox::~CODComboBox()
{
    // The host goes first, while the combo is still whole: its focus loss may call back through
    // ownerCombo, and the Host override is gone once the base destructor runs.
    if (host.m_hWnd)
        host.DestroyWindow();
    if (m_hWnd)
        DestroyWindow();
}

void CODComboBox::BeforeDropDown()
{
    if (List()->GetCurSel() >= 0)
        List()->SetTopIndex(List()->GetCurSel());
}

void CODComboBox::TakeListSelection()
{
    CODListBox* list = List();
    if (!list)
        return;
    const int selected = list->GetCurSel();
    // With nothing selected the edit keeps its text, yet CBN_SELCHANGE is still sent. The text is
    // set first, so a parent reading it in its handler gets the new one.
    if (selected >= 0) {
        CString text;
        list->GetText(selected, text);
        ShowText(text);
    }
    Notify(CBN_SELCHANGE);
}

BOOL CODComboBox::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The window handle is compared as well, because other child controls' codes can have the same
    // number as LBN_SELCHANGE.
    if (HIWORD(wParam) == LBN_SELCHANGE && List() && HWND(lParam) == List()->m_hWnd)
        TakeListSelection();
    return CODComboBase::OnCommand(wParam, lParam);
}

void CODComboBox::DrawSelection(CDC* dc, RECT rect)
{
    CODListBox* list = List();
    ODListBoxItem item;
    if (!list || list->GetCurSel() < 0 || !list->GetItem(list->GetCurSel(), &item))
        return;
    if ((item.mask & CODListBox::kMaskImage) && list->GetImageList()) {
        list->GetImageList()->Draw(dc, item.image, rect.left, rect.top, 0);
        // Position 0 puts the text after the image: with left at 4 and cells 16 wide, the text
        // starts at 22. For other values it starts at the unchanged left edge.
        if (item.imagePosition == 0)
            rect.left += list->GetImageList()->GetCellSize().cx + 2;
    }
    if (!(item.mask & CODListBox::kMaskText) || !item.text)
        return;
    LOGFONTA logical;
    list->GetLogFont(&logical);
    CFont font;
    font.CreateFontIndirect(&logical);
    CFont* old = dc->SelectObject(&font);
    dc->SetTextColor(list->GetNormalTextColor());
    dc->DrawText(item.text, int(std::strlen(item.text)), &rect, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    // The old font must go back before the local font is destroyed, as a GDI font must not be
    // deleted while selected into a device context.
    dc->SelectObject(old);
}

// ---- forwarders ----

int CODComboBox::AddString(LPCSTR text) { return List() ? List()->AddString(text, 0) : -1; }
int CODComboBox::InsertString(int index, LPCSTR text) { return List() ? List()->InsertString(index, text) : -1; }
int CODComboBox::InsertItem(int index, const ODListBoxItem* item)
{
    return List() ? List()->InsertItem(index, item) : -1;
}
BOOL CODComboBox::GetItem(int index, ODListBoxItem* out) const { return List() ? List()->GetItem(index, out) : FALSE; }
int CODComboBox::DeleteString(int index) { return List() ? List()->DeleteString(index) : -1; }

void CODComboBox::ResetContent()
{
    if (List())
        List()->ResetContent();
}

int CODComboBox::FindStringExact(int start, LPCSTR text) const
{
    return List() ? List()->FindStringExact(start, text) : -1;
}

int CODComboBox::SelectString(int start, LPCSTR text)
{
    if (!List())
        return -1;
    const int found = List()->SelectString(start, text);
    // A failed search leaves the edit alone and sends nothing.
    if (found >= 0) {
        edit.SetText(text);
        Invalidate(TRUE);
        Notify(CBN_SELCHANGE);
    }
    return found;
}

int CODComboBox::GetCurSel() const { return List() ? List()->GetCurSel() : -1; }

int CODComboBox::SetCurSel(int index)
{
    CODListBox* list = List();
    if (!list)
        return -1;
    // The combo tells its parent itself, so the list's own notification stays inside.
    list->notifyParent = FALSE;
    list->SetCurSel(index);
    list->notifyParent = TRUE;
    CString text;
    list->GetText(index, text);
    // An empty text neither reaches the edit nor causes a CBN_SELCHANGE.
    if (!text.IsEmpty()) {
        ShowText(text);
        Notify(CBN_SELCHANGE);
    }
    return index;
}

int CODComboBox::GetCount() const { return List() ? List()->GetCount() : 0; }

int CODComboBox::GetLBText(int index, CString& out) const
{
    out.Empty();
    // The range test keeps a bad index (CB_ERR) apart from an item with empty text, which gives 0.
    // In both cases out is empty.
    if (!List() || index < 0 || index >= List()->GetCount())
        return CB_ERR;
    List()->GetText(index, out);
    return out.GetLength();
}

DWORD_PTR CODComboBox::GetItemData(int index) const { return List() ? List()->GetItemData(index) : 0; }

int CODComboBox::SetItemData(int index, DWORD_PTR data)
{
    // The list's success flag becomes the combo box convention: 0 for success, -1 for failure.
    if (!List() || !List()->SetItemData(index, data))
        return -1;
    return 0;
}

int CODComboBox::GetItemHeight(int index) const { return List() ? List()->GetItemHeight(index) : 0; }

int CODComboBox::SetItemHeight(int index, int height)
{
    // A negative index means the combo's own field, as with CB_SETITEMHEIGHT, and works without a
    // list.
    if (index < 0) {
        SetFieldHeight(height);
        return 0;
    }
    if (!List())
        return -1;
    List()->SetItemHeight(index, height);
    return 0;
}

int CODComboBox::GetTopIndex() { return List() ? List()->GetTopIndex() : -1; }

int CODComboBox::SetTopIndex(int index)
{
    if (!List())
        return -1;
    List()->SetTopIndex(index);
    return 0;
}

void CODComboBox::SetImageList(CImageList* list)
{
    if (List())
        List()->SetImageList(list);
}

int CODComboBox::FitDropHeight()
{
    CODListBox* list = List();
    if (!list || list->GetCount() == 0)
        return 0;
    RECT first, last;
    list->GetItemRect(0, &first);
    list->GetItemRect(list->GetCount() - 1, &last);
    // Both rectangles share one origin, so scrolling cancels out: ten items 18 high give 182,
    // whether they span 0 to 180 or, scrolled, -36 to 144.
    const int h = last.bottom - first.top + 2;
    // The stored height only grows: 182 leaves the default 200 alone, while 362 replaces it. The
    // return value is the height the items need, which may be less than dropHeight.
    if (h > dropHeight)
        dropHeight = h;
    return h;
}
