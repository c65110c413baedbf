// CODComboBase and CODComboHost: creation, layout, the drop-down and its closing paths, the
// text messages, painting. Rests on CODEdit, CODButton, CSBContainerWnd and ODSkin.
#include "CODComboBase.h"

#include <cstring>
#include <string>

#include "CSBContainerWnd.h"
#include "Exceptions.h"
#include "GdiObjects.h"
#include "ODSkin.h"

// Builds a combo box from separate windows: the combo holds a button and an edit as children, and
// the list sits in a popup host of its own. Both ways of creating it make the combo window first,
// then the parts in CreateChildren, then the layout. A click on the button reaches OnCommand and
// goes through ToggleDropDown to ShowDropDown or CloseDropDown, and SetDroppedState keeps the open
// flag and sends the closing notifications. The edit stores the text even for a drop-down list,
// which hides it and paints through DrawSelection. A theme message reloads the skin values before
// they are applied.
void ODComboSkin::Load()
{
    colorBk = ODGetSkinColor("ODComboBox", "ColorBk", colorBk);
    imageDropBtnIn = ODGetSkinInt("ODComboBox", "ImageDropBtnIn", imageDropBtnIn);
    imageDropBtnOut = ODGetSkinInt("ODComboBox", "ImageDropBtnOut", imageDropBtnOut);
}

// ---- the drop-down host ----

IMPLEMENT_DYNAMIC(CODComboHost, CODNcMgrWnd)

BEGIN_MESSAGE_MAP(CODComboHost, CODNcMgrWnd)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_ERASEBKGND()
    ON_WM_MOUSEWHEEL()
END_MESSAGE_MAP()

CODComboHost::~CODComboHost() { delete container; }

BOOL CODComboHost::IsContainerBar(HWND hwnd) const
{
    // The test of hwnd matters: a bar that does not exist gives a null handle, which would
    // otherwise equal a null hwnd.
    return container && hwnd &&
           (hwnd == CWnd::SafeHwnd(container->GetScrollBarCtrl(SB_HORZ)) ||
            hwnd == CWnd::SafeHwnd(container->GetScrollBarCtrl(SB_VERT)));
}

int CODComboHost::OnCreate(LPCREATESTRUCTA cs)
{
    // Answering -1 to WM_CREATE makes the window creation fail. An existing container also
    // refuses, so one host object never builds a second one over the first.
    if (CODNcMgrWnd::OnCreate(cs) == -1 || container)
        return -1;
    RECT client;
    GetClientRect(&client);
    container = new CSBContainerWnd;
    if (!container->Create(client, this, 0, WS_CHILD | WS_VISIBLE))
        return -1;
    // The list is made to fit the container's client area, not the host's, so the container has to
    // exist first.
    container->GetClientRect(&client);
    CWnd* list = CreateList(client);
    if (!list)
        return -1;
    container->hostedChild = list;
    return 0;
}

void CODComboHost::OnSize(UINT type, int cx, int cy)
{
    CODNcMgrWnd::OnSize(type, cx, cy);
    // WM_SIZE can arrive while the host is still being created, before there is a container window
    // to move.
    if (container && container->m_hWnd)
        container->MoveWindow(0, 0, cx, cy);
}

BOOL CODComboHost::OnMouseWheel(UINT flags, short delta, CPoint point)
{
    if (!container || !container->m_hWnd)
        return CODNcMgrWnd::OnMouseWheel(flags, delta, point);
    // Packs the wheel message again as the system sends it: keys in the low word, distance in the
    // high word, the point unchanged. The container then scrolls although the host received the
    // wheel.
    container->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(flags, delta), MAKELPARAM(point.x, point.y));
    return TRUE;
}

// ---- the combo ----

IMPLEMENT_DYNAMIC(CODComboBase, CODNcMgrWnd)

BEGIN_MESSAGE_MAP(CODComboBase, CODNcMgrWnd)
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

CODComboBase::CODComboBase(LPCSTR name, ODComboSkin& values) : className(name), skin(values), bkColor(values.colorBk)
{
    ODRegisterControlClass(className, CS_HREDRAW | CS_VREDRAW);
}

// A derived combo destroys its host and its window first, while its own handlers still exist.
CODComboBase::~CODComboBase()
{
    if (m_hWnd)
        DestroyWindow();
}

void CODComboBase::SkinButton()
{
    if (!button.m_hWnd)
        return;
    // TRUE hands both bitmaps to the button, so they are not deleted here. CLR_INVALID is the
    // button's -1, meaning an opaque image with no transparent colour.
    button.SetBitmaps(TRUE, ODGetSkinBitmap(skin.imageDropBtnIn, "GIF"), CLR_INVALID,
                      ODGetSkinBitmap(skin.imageDropBtnOut, "GIF"), CLR_INVALID);
    button.SetMargins(0, 0);
    button.SetDrawBorder(FALSE, TRUE);
    // With no pressed offset the image stays in place while the button is held down.
    button.SetPressedOffset(0, 0);
}

void CODComboBase::ApplySkin()
{
    // Replaces whatever colour SetBkColor had set before.
    bkColor = skin.colorBk;
    if (m_hWnd)
        Invalidate(TRUE);
    SkinButton();
}

LRESULT CODComboBase::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The message number comes from a call at run time, so it is compared here and not listed in
    // the message map. Load must come before ApplySkin, which copies the loaded values into the
    // window and the button.
    if (message == ODRegisterThemeMsg()) {
        skin.Load();
        ApplySkin();
        Invalidate(TRUE);
    }
    return CODNcMgrWnd::DefWindowProc(message, wParam, lParam);
}

void CODComboBase::PreSubclassWindow()
{
    CODNcMgrWnd::PreSubclassWindow();
    ODMarkControlWindow(m_hWnd, "ODComboBox", kPropertyCode);
}

BOOL CODComboBase::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    // The list starts as wide as the combo. CreateChildren reads this width when it makes the
    // host.
    dropWidth = rect.right - rect.left;
    if (!CreateEx(0, className, nullptr, style, rect, parent, id))
        return FALSE;
    if (!CreateChildren()) {
        DestroyMade();
        return FALSE;
    }
    RecalcLayout();
    return TRUE;
}

// A combo whose parts cannot all be made is not left half made: the host, the button, the
// edit and the combo's own window all go.
void CODComboBase::DestroyMade()
{
    // The host is a popup and not a child of the combo, so destroying the combo's window is not
    // relied on to remove it.
    if (Host().m_hWnd)
        Host().DestroyWindow();
    if (m_hWnd)
        DestroyWindow();  // with the button and the edit, its children
}

BOOL CODComboBase::ReplaceDlgItem(HWND placeholder)
{
    if (!::IsWindow(placeholder))
        return FALSE;
    return CreateFromDlgItem(UINT(::GetDlgCtrlID(placeholder)), CWnd::FromHandle(::GetParent(placeholder)));
}

// Takes the place of an existing combo box in a dialog: copies its position, id, drop-down size
// and strings, and destroys it only at the end, because the strings are read from it by message.
// Item data and the selection are not carried over.
BOOL CODComboBase::CreateFromDlgItem(UINT id, CWnd* parent)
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
    if (!CreateEx(0, className, nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP, r, parent, id))
        return FALSE;
    if (!CreateChildren()) {
        DestroyMade();  // the placeholder stays the dialog's one item of that id
        return FALSE;
    }
    // The new window is placed directly behind the placeholder in the z-order, which is also the
    // dialog's tab order, so it inherits the placeholder's turn.
    RecalcLayout();
    ::SetWindowPos(m_hWnd, placeholder, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_SHOWWINDOW);
    SetButtonWidth(buttonWidth);
    for (int i = 0; i < int(::SendMessageA(placeholder, CB_GETCOUNT, 0, 0)); ++i) {
        const int length = int(::SendMessageA(placeholder, CB_GETLBTEXTLEN, WPARAM(i), 0));
        if (length < 0)
            continue;
        // The length leaves out the terminator, hence one byte more: "abc" answers 3 and needs 4.
        std::string text(size_t(length) + 1, '\0');
        ::SendMessageA(placeholder, CB_GETLBTEXT, WPARAM(i), LPARAM(text.data()));
        AddString(text.c_str());
    }
    UpdateWindow();
    ::DestroyWindow(placeholder);
    return TRUE;
}

// Makes the host, the button and the edit, in that order, and stops at the first failure. It does
// not clean up; its callers do that with DestroyMade.
BOOL CODComboBase::CreateChildren()
{
    const RECT drop = {0, 0, dropWidth, dropHeight};
    if (!Host().CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_BORDER, drop, GetParent(), 0))
        return FALSE;
    HostCreated();
    RECT client;
    GetClientRect(&client);
    // The button takes the right end and the edit the rest: with a client width of 120 and a
    // button width of 20, the button spans 100 to 120 and the edit 0 to 100.
    const RECT buttonRect = {client.right - buttonWidth, 0, client.right, client.bottom};
    if (!button.Create("", WS_CHILD | WS_VISIBLE, buttonRect, this, kButtonId))
        return FALSE;
    SkinButton();
    if (!button.m_hWnd)
        return FALSE;
    RECT editRect = {client.left, 0, buttonRect.left, client.bottom};
    DWORD editStyle = 0;
    // A drop-down list still gets an edit, empty in size and read-only, because the text messages
    // read and write their text there.
    if (IsDropDownList()) {
        editRect = {0, 0, 0, 0};
        editStyle = ES_READONLY;
    }
    if (!edit.Create(nullptr, nullptr, editStyle, editRect, this, kEditId))
        return FALSE;
    edit.SetBorderWidth(nullptr, 0, 0, 0, 0);
    return TRUE;
}

// Sizes the combo so that its client area is fieldHeight high, then gives the children that
// height. It does nothing before the window exists, so it can be called early.
void CODComboBase::RecalcLayout()
{
    if (!m_hWnd)
        return;
    RECT window, client;
    GetWindowRect(&window);
    GetClientRect(&client);
    const int width = window.right - window.left;
    // Adds the border to the wanted client height: a window 24 high with a client height of 20 and
    // a field height of 22 becomes 24 + 22 - 20 = 26.
    const int height = window.bottom - window.top + fieldHeight - client.bottom;
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    auto keepTopLeftAndWidth = [this](CWnd& child) {
        RECT r;
        child.GetWindowRect(&r);
        // MoveWindow takes a child's position in the parent's client coordinates, while
        // GetWindowRect gives screen coordinates.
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

void CODComboBase::SetFieldHeight(int height)
{
    if (height == fieldHeight)
        return;
    fieldHeight = height;
    RecalcLayout();
}

void CODComboBase::OnSize(UINT type, int cx, int cy)
{
    CODNcMgrWnd::OnSize(type, cx, cy);
    RECT window;
    GetWindowRect(&window);
    // Each resize sets the drop-down width back to the combo's outer width, replacing a value from
    // SetDroppedWidth.
    dropWidth = window.right - window.left;
    if (button.m_hWnd)
        button.MoveWindow(cx - buttonWidth, 0, buttonWidth, cy);
    if (edit.m_hWnd)
        edit.MoveWindow(0, 0, cx - buttonWidth, cy);
}

// Keeps the width for a later CreateChildren when there are no windows yet; otherwise moves the
// button, gives the list's scroll bars the same thickness and ends the edit where the button
// begins.
void CODComboBase::SetButtonWidth(int width)
{
    buttonWidth = width;
    RECT client = {0, 0, 0, 0};
    if (m_hWnd)
        GetClientRect(&client);
    if (button.m_hWnd)
        button.MoveWindow(client.right - width, client.top, width, client.bottom - client.top);
    if (CSBContainerWnd* c = Host().GetContainer())
        c->SetScrollBarSizes(width, width);
    if (edit.m_hWnd) {
        RECT r;
        edit.GetWindowRect(&r);
        ScreenToClient(&r);
        edit.MoveWindow(r.left, r.top, client.right - width - r.left, r.bottom - r.top);
    }
}

// Tells the parent in the form a system combo box uses: id and code in wParam, the window in
// lParam. It is sent, not posted, so the parent's handler has finished before the next step here
// runs.
void CODComboBase::Notify(UINT code)
{
    if (!m_hWnd)
        return;
    if (HWND parent = ::GetParent(m_hWnd))
        ::SendMessageA(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), code), LPARAM(m_hWnd));
}

void CODComboBase::ShowText(LPCSTR text)
{
    edit.SetText(text);
    // The edit of a drop-down list is hidden, so the combo itself must repaint to show the new
    // text.
    if (IsDropDownList())
        Invalidate(TRUE);
}

// ---- the drop-down ----

void CODComboBase::GetDroppedControlRect(RECT* out) const
{
    if (!out)
        return;
    RECT w = {0, 0, 0, 0};
    if (m_hWnd)
        GetWindowRect(&w);
    // Opens upward when the list would pass the bottom of the screen. With the combo from 676 to
    // 700, a height of 150 and a screen of 768, 850 is too low, so the list spans 526 to 676.
    out->top = w.bottom + dropHeight > ::GetSystemMetrics(SM_CYSCREEN) ? w.top - dropHeight : w.bottom;
    // In the same way, a list too wide for the screen lines up with the combo's right edge instead
    // of its left.
    out->left = w.left + dropWidth > ::GetSystemMetrics(SM_CXSCREEN) ? w.right - dropWidth : w.left;
    out->right = out->left + dropWidth;
    out->bottom = out->top + dropHeight;
}

// Places and shows the host. It also runs while the list is open, to apply a new size;
// SetDroppedState then finds nothing changed, but BeforeDropDown and AfterDropDown run again.
void CODComboBase::ShowDropDown()
{
    if (!HostHasList())
        return;
    BeforeDropDown();
    RECT r;
    GetDroppedControlRect(&r);
    Host().SetWindowPos(&CWnd::wndNoTopMost, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_SHOWWINDOW);
    if (CWnd* parent = GetParent())
        if (CWnd* owner = parent->GetParentOwner()) {
            // Showing the host activates it; this keeps the owner's title bar drawn as active.
            owner->SendMessage(WM_NCACTIVATE, TRUE);
            owner->SendMessage(WM_SETREDRAW, TRUE);
        }
    SetDroppedState(TRUE, FALSE);
    AfterDropDown();
}

void CODComboBase::SetDroppedState(BOOL value, BOOL cancel)
{
    // Closing can be asked for along more than one path. Because the flag changes before the
    // parent is notified, a second close, even one from inside the parent's handler, sends nothing
    // more.
    if (value == dropped)
        return;
    dropped = value;
    if (dropped)
        return;
    Notify(cancel ? CBN_SELENDCANCEL : CBN_SELENDOK);
    Notify(CBN_CLOSEUP);
}

void CODComboBase::HideHost()
{
    // Hiding the active host moves the focus away from it; that loss is this close, not another.
    hidingHost = TRUE;
    if (Host().m_hWnd)
        Host().ShowWindow(SW_HIDE);
    hidingHost = FALSE;
}

void CODComboBase::CloseDropDown(BOOL cancel)
{
    // The host is hidden before the state changes, so the parent hears of the close when the list
    // is already off the screen.
    HideHost();
    SetDroppedState(FALSE, cancel);
}

void CODComboBase::ToggleDropDown(BOOL cancel)
{
    if (dropped) {
        CloseDropDown(cancel);
    } else {
        ShowDropDown();
        // SetDroppedState sends nothing on opening, so this notification comes from here; showing
        // the list again for a new size does not repeat it.
        Notify(CBN_DROPDOWN);
    }
    if (edit.m_hWnd)
        edit.Invalidate(TRUE);
}

BOOL CODComboBase::OnCommand(WPARAM wParam, LPARAM lParam)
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
    if (code == BN_KILLFOCUS && edit.m_hWnd)
        edit.Invalidate(TRUE);
    else if (id == kEditId && code == EN_CHANGE)
        Notify(CBN_EDITCHANGE);
    return CODNcMgrWnd::OnCommand(wParam, lParam);
}

BOOL CODComboBase::PreTranslateMessage(MSG* msg)
{
    if (msg->message == WM_LBUTTONDOWN && dropped && (msg->hwnd == m_hWnd || ::IsChild(m_hWnd, msg->hwnd))) {
        ToggleDropDown(TRUE);
        // The press on the button is swallowed. Passed on, it would become a click that finds the
        // list closed and opens it again. Presses elsewhere in the combo continue to their window.
        if (IsMouseOverButton())
            return TRUE;
    }
    return CODNcMgrWnd::PreTranslateMessage(msg);
}

// ---- messages ----

void CODComboBase::OnSetFocus(CWnd* old)
{
    Notify(CBN_SETFOCUS);
    CODNcMgrWnd::OnSetFocus(old);
    // Passes the focus on to the edit, unless the button received it during the calls above.
    if (::GetFocus() != button.m_hWnd && edit.m_hWnd)
        edit.SetFocus();
}

void CODComboBase::OnKillFocus(CWnd* next)
{
    CODNcMgrWnd::OnKillFocus(next);
    Notify(CBN_KILLFOCUS);
    if (edit.m_hWnd)
        edit.Invalidate(TRUE);
}

void CODComboBase::OnPaint()
{
    CPaintDC dc(this);
    RECT client;
    GetClientRect(&client);
    // A background image takes precedence over the colour, and CLR_INVALID as the colour means no
    // fill.
    if (HasBkImage())
        DrawBkImage(&dc, &client);
    else if (bkColor != CLR_INVALID)
        dc.FillSolidRect(&client, bkColor);
    dc.SetBkMode(TRANSPARENT);
    if (IsDropDownList())
        DrawSelection(&dc, client);
}

// Draws nothing at this level. OnPaint calls it for a drop-down list once the background is
// painted and the text mode is transparent.
void CODComboBase::DrawSelection(CDC*, RECT) {}

void CODComboBase::OnLButtonDown(UINT flags, CPoint point)
{
    // A drop-down list opens from its whole face, so the press is handed to the button. The point
    // is in the combo's coordinates, so (0, 0) in the button is sent instead.
    if (!dropped && IsDropDownList() && button.m_hWnd)
        button.SendMessage(WM_LBUTTONDOWN, flags, 0);
    CODNcMgrWnd::OnLButtonDown(flags, point);
}

LRESULT CODComboBase::OnGetCurSel(WPARAM, LPARAM) { return GetCurSel(); }

LRESULT CODComboBase::OnSetCurSel(WPARAM index, LPARAM)
{
    // As the system's combo box: an index outside the list answers CB_ERR.
    const int i = int(index);
    // With three items, 0 to 2 pass; -1 and 3 answer CB_ERR and leave the selection as it was.
    if (i < 0 || i >= GetCount())
        return CB_ERR;
    return SetCurSel(i);
}

// Reads the style at each call, so a change of ES_PASSWORD takes effect at once. The three text
// messages refuse such an edit.
BOOL CODComboBase::EditIsPassword() const { return edit.m_hWnd && (edit.GetStyle() & ES_PASSWORD); }

LRESULT CODComboBase::OnGetText(WPARAM size, LPARAM buffer)
{
    if (EditIsPassword() || !buffer || size == 0)
        return 0;
    const CString text = edit.GetText();
    // The size includes the terminator: with 4, "hello" is copied as "hel" and the answer is 3. A
    // refused call leaves the buffer untouched.
    lstrcpynA(reinterpret_cast<LPSTR>(buffer), text, int(size));
    return LRESULT(std::strlen(reinterpret_cast<LPSTR>(buffer)));
}

LRESULT CODComboBase::OnGetTextLength(WPARAM, LPARAM)
{
    return EditIsPassword() ? 0 : LRESULT(edit.GetText().GetLength());
}

LRESULT CODComboBase::OnSetText(WPARAM, LPARAM text)
{
    if (EditIsPassword())
        return FALSE;
    try {
        // A null text clears the edit. An MFC exception is turned into FALSE here, so it does not
        // pass out through the window procedure.
        edit.SetText(text ? reinterpret_cast<LPCSTR>(text) : "");
    } catch (const CException&) {
        return FALSE;
    }
    return TRUE;
}

// ---- settings ----

int CODComboBase::GetLBText(int index, LPSTR buffer, int size) const
{
    CString text;
    // A bad index, a null buffer and a size below 1 all answer CB_ERR. A longer text is cut to
    // size - 1 characters, and the cut length is returned.
    if (GetLBText(index, text) == CB_ERR || !buffer || size <= 0)
        return CB_ERR;
    lstrcpynA(buffer, text, size);
    return int(std::strlen(buffer));
}

// Takes the text straight from the edit and not through WM_GETTEXT, so no buffer size cuts it.
CString CODComboBase::GetWindowText() const { return edit.GetText(); }

int CODComboBase::SetDroppedWidth(int width)
{
    dropWidth = width;
    // An open list is placed again at once, and whether it opens upward or lines up right is
    // worked out afresh.
    if (dropped)
        ShowDropDown();
    return 0;
}

int CODComboBase::SetDroppedHeight(int height)
{
    dropHeight = height;
    if (dropped)
        ShowDropDown();
    return 0;
}

void CODComboBase::SetBkColor(COLORREF colour, BOOL repaint)
{
    if (colour == bkColor)
        return;
    bkColor = colour;
    if (repaint && m_hWnd)
        Invalidate(TRUE);
}

BOOL CODComboBase::ModifyStyle(DWORD remove, DWORD add, UINT flags)
{
    const BOOL changed = CWnd::ModifyStyle(remove, add, flags);
    // A new style can change the border or the kind of combo, so the height and the edit's
    // visibility are worked out again.
    RecalcLayout();
    return changed;
}

namespace {
// Uses the cursor's present position, not that of the message being handled, and the whole window
// rectangle with its border. PtInRect leaves out the right and bottom edges.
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

BOOL CODComboBase::IsMouseOverButton() const { return CursorOver(button.m_hWnd); }
BOOL CODComboBase::IsMouseOverEdit() const { return CursorOver(edit.m_hWnd); }
BOOL CODComboBase::IsMouseOver() const { return CursorOver(m_hWnd); }

BOOL CODComboBase::HasFocus() const
{
    const HWND focus = ::GetFocus();
    // Focus is tested for null first, since a part not yet created has a null handle and would
    // match. Focus in the drop-down host does not count.
    return focus && (focus == m_hWnd || focus == edit.m_hWnd || focus == button.m_hWnd);
}
