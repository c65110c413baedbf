// CODComboBox and its drop-down host CODComboLB: creation, layout, the drop-down and its
// closing paths, keys, the CB_ and text messages, painting. Rests on CODEdit, CODButton,
// CSBContainerWnd, CODListBox, CKOImageList and ODSkin.
#include "CODComboBox.h"

#include <cstring>

#include "CImageList.h"
#include "CSBContainerWnd.h"
#include "Exceptions.h"
#include "GdiObjects.h"
#include "KOImageList.h"
#include "ODSkin.h"

// ---- the drop-down host ----

IMPLEMENT_DYNCREATE(CODComboLB, CODNcMgrWnd)

BEGIN_MESSAGE_MAP(CODComboLB, CODNcMgrWnd)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_ERASEBKGND()
    ON_WM_KILLFOCUS()
    ON_WM_MOUSEWHEEL()
END_MESSAGE_MAP()

CODComboLB::~CODComboLB()
{
    if (m_hWnd)
        DestroyWindow();
    delete list;
    delete container;
}

int CODComboLB::OnCreate(LPCREATESTRUCTA cs)
{
    if (CODNcMgrWnd::OnCreate(cs) == -1 || container)
        return -1;
    RECT client;
    GetClientRect(&client);
    container = new CSBContainerWnd;
    if (!container->Create(client, this, 0, WS_CHILD | WS_VISIBLE) || list)
        return -1;
    container->GetClientRect(&client);
    list = new CODListBox;
    if (!list->Create(WS_CHILD | WS_VISIBLE, client, container, 0))
        return -1;
    container->hostedChild = list;
    return 0;
}

void CODComboLB::OnSize(UINT type, int cx, int cy)
{
    CODNcMgrWnd::OnSize(type, cx, cy);
    if (container && container->m_hWnd)
        container->MoveWindow(0, 0, cx, cy);
}

void CODComboLB::OnKillFocus(CWnd* next)
{
    CODNcMgrWnd::OnKillFocus(next);
    if (!ownerCombo || ownerCombo->IsHidingHost())
        return;
    const HWND to = CWnd::SafeHwnd(next);
    if (container && to &&
        (to == CWnd::SafeHwnd(container->GetScrollBarCtrl(SB_HORZ)) ||
         to == CWnd::SafeHwnd(container->GetScrollBarCtrl(SB_VERT)))) {
        SetFocus();
        return;
    }
    ownerCombo->CloseDropDown(TRUE);
}

BOOL CODComboLB::OnMouseWheel(UINT flags, short delta, CPoint point)
{
    if (!container || !container->m_hWnd)
        return CODNcMgrWnd::OnMouseWheel(flags, delta, point);
    container->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(flags, delta), MAKELPARAM(point.x, point.y));
    return TRUE;
}

void CODComboLB::Pick()
{
    if (!ownerCombo || !list)
        return;
    if (list->GetCurSel() < 0 && list->hotItem >= 0) {
        // The combo is told once, below, not through the list's own notification.
        list->notifyParent = FALSE;
        list->SetCurSel(list->hotItem);
        list->notifyParent = TRUE;
    }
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
        if (code == LBN_SELCHANGE || code == LBN_DBLCLK) {
            ownerCombo->SendMessage(WM_COMMAND, wParam, lParam);
            ownerCombo->CloseDropDown(FALSE);
        }
    }
    return CODNcMgrWnd::OnCommand(wParam, lParam);
}

BOOL CODComboLB::PreTranslateMessage(MSG* msg)
{
    if (msg->message != WM_KEYDOWN || !ownerCombo)
        return CODNcMgrWnd::PreTranslateMessage(msg);
    switch (msg->wParam) {
    case VK_ESCAPE:
        ownerCombo->CloseDropDown(TRUE);
        // Handled here: delivered as well, the list would take the key as a move.
        return TRUE;
    case VK_RETURN:
        Pick();
        return TRUE;
    case VK_UP:
    case VK_DOWN: {
        if (!list)
            break;
        list->notifyParent = FALSE;
        list->SendMessage(WM_KEYDOWN, msg->wParam, msg->lParam);
        list->notifyParent = TRUE;
        ownerCombo->TakeListSelection();
        return TRUE;
    }
    default: break;
    }
    return CODNcMgrWnd::PreTranslateMessage(msg);
}

// ---- the combo ----

IMPLEMENT_DYNAMIC(CODComboBox, CODNcMgrWnd)

BEGIN_MESSAGE_MAP(CODComboBox, CODNcMgrWnd)
    ON_WM_SETFOCUS()
    ON_WM_KILLFOCUS()
    ON_WM_PAINT()
    ON_WM_LBUTTONDOWN()
    ON_WM_SIZE()
    ON_MESSAGE(CB_GETCURSEL, OnGetCurSel)
    ON_MESSAGE(CB_SETCURSEL, OnSetCurSel)
    ON_MESSAGE(WM_GETTEXT, OnGetText)
    ON_MESSAGE(WM_GETTEXTLENGTH, OnGetTextLength)
    ON_MESSAGE(WM_SETTEXT, OnSetText)
END_MESSAGE_MAP()

COLORREF CODComboBox::colorBk = ::GetSysColor(COLOR_WINDOW);
int CODComboBox::imageDropBtnIn = 0, CODComboBox::imageDropBtnOut = 0;

CODComboBox::CODComboBox() : bkColor(colorBk)
{
    ODRegisterControlClass("ODComboBox", CS_HREDRAW | CS_VREDRAW);
    host.SetOwnerCombo(this);
}

CODComboBox::~CODComboBox()
{
    if (host.m_hWnd)
        host.DestroyWindow();
    if (m_hWnd)
        DestroyWindow();
}

void CODComboBox::LoadSkin()
{
    colorBk = ODGetSkinColor("ODComboBox", "ColorBk", colorBk);
    imageDropBtnIn = ODGetSkinInt("ODComboBox", "ImageDropBtnIn", imageDropBtnIn);
    imageDropBtnOut = ODGetSkinInt("ODComboBox", "ImageDropBtnOut", imageDropBtnOut);
}

void CODComboBox::SkinButton()
{
    if (!button.m_hWnd)
        return;
    button.SetBitmaps(TRUE, ODGetSkinBitmap(imageDropBtnIn, "GIF"), CLR_INVALID, ODGetSkinBitmap(imageDropBtnOut, "GIF"),
                      CLR_INVALID);
    button.SetMargins(0, 0);
    button.SetDrawBorder(FALSE, TRUE);
    button.SetPressedOffset(0, 0);
}

void CODComboBox::ApplySkin()
{
    bkColor = colorBk;
    if (m_hWnd)
        Invalidate(TRUE);
    SkinButton();
}

LRESULT CODComboBox::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == ODRegisterThemeMsg()) {
        LoadSkin();
        ApplySkin();
        Invalidate(TRUE);
    }
    return CODNcMgrWnd::DefWindowProc(message, wParam, lParam);
}

void CODComboBox::PreSubclassWindow()
{
    CODNcMgrWnd::PreSubclassWindow();
    ODMarkControlWindow(m_hWnd, "ODComboBox", kPropertyCode);
}

BOOL CODComboBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    dropWidth = rect.right - rect.left;
    if (!CreateEx(0, "ODComboBox", nullptr, style, rect, parent, id))
        return FALSE;
    if (!CreateChildren())
        return FALSE;
    RecalcLayout();
    return TRUE;
}

BOOL CODComboBox::ReplaceDlgItem(HWND placeholder)
{
    if (!::IsWindow(placeholder))
        return FALSE;
    return CreateFromDlgItem(UINT(::GetDlgCtrlID(placeholder)), CWnd::FromHandle(::GetParent(placeholder)));
}

BOOL CODComboBox::CreateFromDlgItem(UINT id, CWnd* parent)
{
    if (!parent || !parent->m_hWnd)
        return FALSE;
    const HWND placeholder = ::GetDlgItem(parent->m_hWnd, int(id));
    if (!placeholder)
        return FALSE;
    RECT drop = {0, 0, 0, 0};
    ::SendMessageA(placeholder, CB_GETDROPPEDCONTROLRECT, 0, LPARAM(&drop));
    dropWidth = drop.right - drop.left;
    dropHeight = drop.bottom - drop.top;
    RECT r;
    ::GetWindowRect(placeholder, &r);
    ::MapWindowPoints(nullptr, parent->m_hWnd, reinterpret_cast<POINT*>(&r), 2);
    if (!CreateEx(0, "ODComboBox", nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP, r, parent, id))
        return FALSE;
    host.SetOwnerCombo(this);
    if (!CreateChildren())
        return FALSE;
    RecalcLayout();
    ::SetWindowPos(m_hWnd, placeholder, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_SHOWWINDOW);
    SetButtonWidth(buttonWidth);
    for (int i = 0; i < int(::SendMessageA(placeholder, CB_GETCOUNT, 0, 0)); ++i) {
        const int length = int(::SendMessageA(placeholder, CB_GETLBTEXTLEN, WPARAM(i), 0));
        if (length < 0)
            continue;
        std::string text(size_t(length) + 1, '\0');
        ::SendMessageA(placeholder, CB_GETLBTEXT, WPARAM(i), LPARAM(text.data()));
        AddString(text.c_str());
    }
    UpdateWindow();
    ::DestroyWindow(placeholder);
    return TRUE;
}

BOOL CODComboBox::CreateChildren()
{
    const RECT drop = {0, 0, dropWidth, dropHeight};
    if (!host.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_BORDER, drop, GetParent(), 0))
        return FALSE;
    RECT client;
    GetClientRect(&client);
    const RECT buttonRect = {client.right - buttonWidth, 0, client.right, client.bottom};
    if (!button.Create("", WS_CHILD | WS_VISIBLE, buttonRect, this, kButtonId))
        return FALSE;
    SkinButton();
    if (!button.m_hWnd)
        return FALSE;
    RECT editRect = {client.left, 0, buttonRect.left, client.bottom};
    DWORD editStyle = 0;
    if (IsDropDownList()) {
        editRect = {0, 0, 0, 0};
        editStyle = ES_READONLY;
    }
    if (!edit.Create(nullptr, nullptr, editStyle, editRect, this, kEditId))
        return FALSE;
    edit.SetBorderWidth(nullptr, 0, 0, 0, 0);
    return TRUE;
}

void CODComboBox::RecalcLayout()
{
    if (!m_hWnd)
        return;
    RECT window, client;
    GetWindowRect(&window);
    GetClientRect(&client);
    const int width = window.right - window.left;
    const int height = window.bottom - window.top + fieldHeight - client.bottom;
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    auto keepTopLeftAndWidth = [this](CWnd& child) {
        RECT r;
        child.GetWindowRect(&r);
        ScreenToClient(&r);
        child.MoveWindow(r.left, r.top, r.right - r.left, fieldHeight);
    };
    if (edit.m_hWnd) {
        if (IsDropDownList()) {
            edit.ShowWindow(SW_HIDE);
        } else {
            keepTopLeftAndWidth(edit);
            edit.ShowWindow(SW_SHOW);
        }
    }
    if (button.m_hWnd)
        keepTopLeftAndWidth(button);
}

void CODComboBox::OnSize(UINT type, int cx, int cy)
{
    CODNcMgrWnd::OnSize(type, cx, cy);
    RECT window;
    GetWindowRect(&window);
    dropWidth = window.right - window.left;
    if (button.m_hWnd)
        button.MoveWindow(cx - buttonWidth, 0, buttonWidth, cy);
    if (edit.m_hWnd)
        edit.MoveWindow(0, 0, cx - buttonWidth, cy);
}

void CODComboBox::SetButtonWidth(int width)
{
    buttonWidth = width;
    RECT client = {0, 0, 0, 0};
    if (m_hWnd)
        GetClientRect(&client);
    if (button.m_hWnd)
        button.MoveWindow(client.right - width, client.top, width, client.bottom - client.top);
    if (CSBContainerWnd* c = host.GetContainer())
        c->SetScrollBarSizes(width, width);
    if (edit.m_hWnd) {
        RECT r;
        edit.GetWindowRect(&r);
        ScreenToClient(&r);
        edit.MoveWindow(r.left, r.top, client.right - width - r.left, r.bottom - r.top);
    }
}

void CODComboBox::Notify(UINT code)
{
    if (!m_hWnd)
        return;
    if (HWND parent = ::GetParent(m_hWnd))
        ::SendMessageA(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), code), LPARAM(m_hWnd));
}

// ---- the drop-down ----

void CODComboBox::GetDroppedControlRect(RECT* out) const
{
    if (!out)
        return;
    RECT w = {0, 0, 0, 0};
    if (m_hWnd)
        GetWindowRect(&w);
    out->top = w.bottom + dropHeight > ::GetSystemMetrics(SM_CYSCREEN) ? w.top - dropHeight : w.bottom;
    out->left = w.left + dropWidth > ::GetSystemMetrics(SM_CXSCREEN) ? w.right - dropWidth : w.left;
    out->right = out->left + dropWidth;
    out->bottom = out->top + dropHeight;
}

void CODComboBox::ShowDropDown()
{
    CODListBox* list = List();
    if (!list)
        return;
    if (list->GetCurSel() >= 0)
        list->SetTopIndex(list->GetCurSel());
    RECT r;
    GetDroppedControlRect(&r);
    host.SetWindowPos(&CWnd::wndNoTopMost, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_SHOWWINDOW);
    if (CWnd* parent = GetParent())
        if (CWnd* owner = parent->GetParentOwner()) {
            owner->SendMessage(WM_NCACTIVATE, TRUE);
            owner->SendMessage(WM_SETREDRAW, TRUE);
        }
    SetDroppedState(TRUE, FALSE);
}

void CODComboBox::SetDroppedState(BOOL value, BOOL cancel)
{
    if (value == dropped)
        return;
    dropped = value;
    if (dropped)
        return;
    Notify(cancel ? CBN_SELENDCANCEL : CBN_SELENDOK);
    Notify(CBN_CLOSEUP);
}

void CODComboBox::HideHost()
{
    // Hiding the active host moves the focus away from it; that loss is this close, not another.
    hidingHost = TRUE;
    if (host.m_hWnd)
        host.ShowWindow(SW_HIDE);
    hidingHost = FALSE;
}

void CODComboBox::CloseDropDown(BOOL cancel)
{
    HideHost();
    SetDroppedState(FALSE, cancel);
}

void CODComboBox::ToggleDropDown(BOOL cancel)
{
    if (dropped) {
        CloseDropDown(cancel);
    } else {
        ShowDropDown();
        Notify(CBN_DROPDOWN);
    }
    if (edit.m_hWnd)
        edit.Invalidate(TRUE);
}

void CODComboBox::TakeListSelection()
{
    CODListBox* list = List();
    if (!list)
        return;
    const int selected = list->GetCurSel();
    if (selected >= 0) {
        CString text;
        list->GetText(selected, text);
        edit.SetText(text);
        if (IsDropDownList())
            Invalidate(TRUE);
    }
    Notify(CBN_SELCHANGE);
}

BOOL CODComboBox::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam), code = HIWORD(wParam);
    if (id == kButtonId && code == BN_CLICKED) {
        // The button's own click handling takes the focus. Opening comes after it, so that the
        // focus the drop-down takes is not taken from it again at once; closing comes first,
        // so that the close is this command's and not the focus loss's.
        if (dropped) {
            ToggleDropDown(FALSE);
            return CODNcMgrWnd::OnCommand(wParam, lParam);
        }
        const BOOL routed = CODNcMgrWnd::OnCommand(wParam, lParam);
        ToggleDropDown(FALSE);
        return routed;
    }
    if (code == LBN_SELCHANGE && List() && HWND(lParam) == List()->m_hWnd)
        TakeListSelection();
    else if (code == BN_KILLFOCUS && edit.m_hWnd)
        edit.Invalidate(TRUE);
    else if (id == kEditId && code == EN_CHANGE)
        Notify(CBN_EDITCHANGE);
    return CODNcMgrWnd::OnCommand(wParam, lParam);
}

BOOL CODComboBox::PreTranslateMessage(MSG* msg)
{
    if (msg->message == WM_LBUTTONDOWN && dropped && (msg->hwnd == m_hWnd || ::IsChild(m_hWnd, msg->hwnd))) {
        ToggleDropDown(TRUE);
        if (IsMouseOverButton())
            return TRUE;
    }
    return CODNcMgrWnd::PreTranslateMessage(msg);
}

// ---- messages ----

void CODComboBox::OnSetFocus(CWnd* old)
{
    Notify(CBN_SETFOCUS);
    CODNcMgrWnd::OnSetFocus(old);
    if (::GetFocus() != button.m_hWnd && edit.m_hWnd)
        edit.SetFocus();
}

void CODComboBox::OnKillFocus(CWnd* next)
{
    CODNcMgrWnd::OnKillFocus(next);
    Notify(CBN_KILLFOCUS);
    if (edit.m_hWnd)
        edit.Invalidate(TRUE);
}

void CODComboBox::OnPaint()
{
    CPaintDC dc(this);
    RECT client;
    GetClientRect(&client);
    if (HasBkImage())
        DrawBkImage(&dc, &client);
    else if (bkColor != CLR_INVALID)
        dc.FillSolidRect(&client, bkColor);
    dc.SetBkMode(TRANSPARENT);
    if (IsDropDownList())
        DrawSelection(&dc, client);
}

void CODComboBox::DrawSelection(CDC* dc, RECT rect)
{
    CODListBox* list = List();
    ODListBoxItem item;
    if (!list || list->GetCurSel() < 0 || !list->GetItem(list->GetCurSel(), &item))
        return;
    if ((item.mask & CODListBox::kMaskImage) && list->GetImageList()) {
        list->GetImageList()->Draw(dc, item.image, rect.left, rect.top, 0);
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
    dc->SelectObject(old);
}

void CODComboBox::OnLButtonDown(UINT flags, CPoint point)
{
    if (!dropped && IsDropDownList() && button.m_hWnd)
        button.SendMessage(WM_LBUTTONDOWN, flags, 0);
    CODNcMgrWnd::OnLButtonDown(flags, point);
}

LRESULT CODComboBox::OnGetCurSel(WPARAM, LPARAM) { return GetCurSel(); }

LRESULT CODComboBox::OnSetCurSel(WPARAM index, LPARAM)
{
    // As the system's combo box: an index outside the list answers CB_ERR.
    const int i = int(index);
    if (i < 0 || i >= GetCount())
        return CB_ERR;
    return SetCurSel(i);
}

BOOL CODComboBox::EditIsPassword() const { return edit.m_hWnd && (edit.GetStyle() & ES_PASSWORD); }

LRESULT CODComboBox::OnGetText(WPARAM size, LPARAM buffer)
{
    if (EditIsPassword() || !buffer || size == 0)
        return 0;
    const CString text = edit.GetText();
    lstrcpynA(reinterpret_cast<LPSTR>(buffer), text, int(size));
    return LRESULT(std::strlen(reinterpret_cast<LPSTR>(buffer)));
}

LRESULT CODComboBox::OnGetTextLength(WPARAM, LPARAM)
{
    return EditIsPassword() ? 0 : LRESULT(edit.GetText().GetLength());
}

LRESULT CODComboBox::OnSetText(WPARAM, LPARAM text)
{
    if (EditIsPassword())
        return FALSE;
    try {
        edit.SetText(text ? reinterpret_cast<LPCSTR>(text) : "");
    } catch (const CException&) {
        return FALSE;
    }
    return TRUE;
}

// ---- forwarders ----

int CODComboBox::AddString(LPCSTR text) { return List() ? List()->AddString(text, 0) : -1; }
int CODComboBox::InsertString(int index, LPCSTR text) { return List() ? List()->InsertString(index, text) : -1; }
int CODComboBox::InsertItem(int index, const ODListBoxItem* item) { return List() ? List()->InsertItem(index, item) : -1; }
BOOL CODComboBox::GetItem(int index, ODListBoxItem* out) const { return List() ? List()->GetItem(index, out) : FALSE; }
int CODComboBox::DeleteString(int index) { return List() ? List()->DeleteString(index) : -1; }

void CODComboBox::ResetContent()
{
    if (List())
        List()->ResetContent();
}

int CODComboBox::FindStringExact(int start, LPCSTR text) const { return List() ? List()->FindStringExact(start, text) : -1; }

int CODComboBox::SelectString(int start, LPCSTR text)
{
    if (!List())
        return -1;
    const int found = List()->SelectString(start, text);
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
    if (!text.IsEmpty()) {
        edit.SetText(text);
        if (IsDropDownList())
            Invalidate(TRUE);
        Notify(CBN_SELCHANGE);
    }
    return index;
}

int CODComboBox::GetCount() const { return List() ? List()->GetCount() : 0; }

int CODComboBox::GetLBText(int index, CString& out) const
{
    out.Empty();
    if (!List() || index < 0 || index >= List()->GetCount())
        return CB_ERR;
    List()->GetText(index, out);
    return out.GetLength();
}

int CODComboBox::GetLBText(int index, LPSTR buffer, int size) const
{
    CString text;
    if (GetLBText(index, text) == CB_ERR || !buffer || size <= 0)
        return CB_ERR;
    lstrcpynA(buffer, text, size);
    return int(std::strlen(buffer));
}

DWORD CODComboBox::GetItemData(int index) const { return List() ? List()->GetItemData(index) : 0; }

int CODComboBox::SetItemData(int index, DWORD data)
{
    if (!List() || !List()->SetItemData(index, data))
        return -1;
    return 0;
}

int CODComboBox::GetItemHeight(int index) const { return List() ? List()->GetItemHeight(index) : 0; }

int CODComboBox::SetItemHeight(int index, int height)
{
    if (index < 0) {
        if (height != fieldHeight) {
            fieldHeight = height;
            RecalcLayout();
        }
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

CString CODComboBox::GetWindowText() const { return edit.GetText(); }

int CODComboBox::SetDroppedWidth(int width)
{
    dropWidth = width;
    if (dropped)
        ShowDropDown();
    return 0;
}

int CODComboBox::SetDroppedHeight(int height)
{
    dropHeight = height;
    if (dropped)
        ShowDropDown();
    return 0;
}

void CODComboBox::SetBkColor(COLORREF colour, BOOL repaint)
{
    if (colour == bkColor)
        return;
    bkColor = colour;
    if (repaint && m_hWnd)
        Invalidate(TRUE);
}

BOOL CODComboBox::ModifyStyle(DWORD remove, DWORD add, UINT flags)
{
    const BOOL changed = CWnd::ModifyStyle(remove, add, flags);
    RecalcLayout();
    return changed;
}

int CODComboBox::FitDropHeight()
{
    CODListBox* list = List();
    if (!list || list->GetCount() == 0)
        return 0;
    RECT first, last;
    list->GetItemRect(0, &first);
    list->GetItemRect(list->GetCount() - 1, &last);
    const int h = last.bottom - first.top + 2;
    if (h > dropHeight)
        dropHeight = h;
    return h;
}

namespace {
BOOL CursorOver(HWND hwnd)
{
    POINT p;
    RECT r;
    if (!hwnd || !::GetCursorPos(&p))
        return FALSE;
    ::GetWindowRect(hwnd, &r);
    return ::PtInRect(&r, p);
}
}  // namespace

BOOL CODComboBox::IsMouseOverButton() const { return CursorOver(button.m_hWnd); }
BOOL CODComboBox::IsMouseOverEdit() const { return CursorOver(edit.m_hWnd); }
BOOL CODComboBox::IsMouseOver() const { return CursorOver(m_hWnd); }

BOOL CODComboBox::HasFocus() const
{
    const HWND focus = ::GetFocus();
    return focus && (focus == m_hWnd || focus == edit.m_hWnd || focus == button.m_hWnd);
}
