// CODListColumnChooser: filling from the list's hidden definitions, painting (framed items,
// locked ones etched), the drag onto the header with the floating item and the header's drop
// marker; and CODListCtrl::SetColumnChooser, the list's side of the link.
#include "CODListColumnChooser.h"

#include <cstring>

#include "CODListCtrl.h"
#include "DeviceContexts.h"
#include "MessageMap.h"

// Offers the list's hidden columns in a drag list box and shows a column again when its item is
// dropped on the header. SetColumnChooser links list and chooser, and Refresh fills the box, each
// item carrying its column definition's index as item data. BeginDrag stores that index and makes
// the floating picture, Dragging moves the picture and asks the header for the divider under the
// mouse, and Dropped hands both results to ShowColumn. EndDrag clears the drag state apart from
// hotDivider, and also runs on cancelling, unlinking and destruction.
BEGIN_MESSAGE_MAP(CODListColumnChooser, CDragListBox)
    ON_WM_CREATE()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CODListColumnChooser::CODListColumnChooser()
{
    dragItem.mask = HDI_WIDTH | HDI_TEXT | HDI_FORMAT;
    // dragItem points into this object's own buffer, so BeginDrag has to refill dragText but not
    // set the pointer again.
    dragItem.pszText = dragText;
    dragItem.cchTextMax = int(sizeof dragText);
    dragItem.fmt = HDF_STRING;
}

CODListColumnChooser::~CODListColumnChooser()
{
    EndDrag();
    // SetList can tie this chooser to a list that does not point back, so the link is undone only
    // when it does. The call returns through ForgetList, which clears list.
    if (list && list->GetColumnChooser() == this)
        list->SetColumnChooser(nullptr);
    if (m_hWnd)
        DestroyWindow();
}

// Stores the link and empties the box; Refresh has to follow to fill it. A null owner is refused,
// so unlinking goes through ForgetList.
BOOL CODListColumnChooser::SetList(CODListCtrl* owner)
{
    if (!owner)
        return FALSE;
    list = owner;
    if (m_hWnd)
        ResetContent();
    return TRUE;
}

void CODListColumnChooser::ForgetList(const CODListCtrl* gone)
{
    if (list != gone)
        return;
    // Has to come before list is cleared, because EndDrag reaches the header's drop marker through
    // it.
    EndDrag();
    list = nullptr;
    if (m_hWnd)
        ResetContent();
}

BOOL CODListColumnChooser::CanShowColumn(int) { return TRUE; }

BOOL CODListColumnChooser::IsColumnLocked(int) { return FALSE; }

BOOL CODListColumnChooser::Refresh()
{
    if (!m_hWnd)
        return TRUE;
    ResetContent();
    if (!list)
        return TRUE;
    for (int definition = 0; definition < list->GetColumnDefCount(); ++definition) {
        if (list->IsColumnShown(definition) || !CanShowColumn(definition))
            continue;
        // A sorting list box may place the item anywhere, so the definition's index travels as
        // item data and not as the position.
        const int index = AddString(list->GetColumnDef(definition)->text);
        if (index >= 0)
            SetItemData(index, DWORD_PTR(definition));
    }
    return TRUE;
}

// The list box answers item heights only once it has made its own data: a chooser that is
// created (not bound to a dialog item) grows its items at WM_CREATE instead.
void CODListColumnChooser::GrowItemHeight()
{
    const int height = GetItemHeight(0);
    if (height > 0 && height != LB_ERR)
        SetItemHeight(0, UINT(height + 2));
}

void CODListColumnChooser::PreSubclassWindow()
{
    CDragListBox::PreSubclassWindow();
    GrowItemHeight();
}

int CODListColumnChooser::OnCreate(LPCREATESTRUCTA)
{
    // The list box handles WM_CREATE first; until then it has no item height to grow.
    if (Default() == -1)
        return -1;
    GrowItemHeight();
    return 0;
}

BOOL CODListColumnChooser::OnEraseBkgnd(CDC* dc)
{
    if (IsWindowEnabled())
        return BOOL(Default());
    RECT client;
    GetClientRect(&client);
    ::FillRect(dc->m_hDC, &client, ::GetSysColorBrush(COLOR_BTNFACE));
    return TRUE;
}

void CODListColumnChooser::DrawItem(LPDRAWITEMSTRUCT item)
{
    HDC dc = item->hDC;
    RECT r = item->rcItem;
    // An empty list box can still ask for drawing, with item number -1, and there is no item data
    // to read then.
    if (GetCount() <= 0 || item->itemID == UINT(-1)) {
        ::FillRect(dc, &r, ::GetSysColorBrush(COLOR_WINDOW));
        return;
    }
    const int definition = int(item->itemData);
    const BOOL locked = IsColumnLocked(definition);
    // Both branches leave r two pixels smaller on each side, so the text sits alike in either
    // frame.
    if (GetExStyle() & WS_EX_STATICEDGE) {
        const COLORREF light = list ? list->colors[CODListCtrl::c3DHilight] : ::GetSysColor(COLOR_3DHILIGHT);
        const COLORREF dark = list ? list->colors[CODListCtrl::c3DDarkShadow] : ::GetSysColor(COLOR_3DDKSHADOW);
        const COLORREF face = list ? list->colors[CODListCtrl::c3DFace] : ::GetSysColor(COLOR_3DFACE);
        CDC::FromHandle(dc)->Draw3dRect(&r, light, dark);
        ::InflateRect(&r, -1, -1);
        CDC::FromHandle(dc)->FillSolidRect(&r, face);
        ::InflateRect(&r, -1, -1);
    } else {
        ::DrawFrameControl(dc, &r, DFC_BUTTON, DFCS_BUTTONPUSH);
        ::InflateRect(&r, -2, -2);
    }
    const int oldMode = ::SetBkMode(dc, TRANSPARENT);
    const ODListColumn* column = list ? list->GetColumnDef(definition) : nullptr;
    const char* text = column ? static_cast<LPCSTR>(column->text) : "";
    constexpr UINT kTextFormat = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_NOCLIP | DT_END_ELLIPSIS;
    COLORREF textColour;
    if (item->itemState & ODS_SELECTED) {
        ::FillRect(dc, &r, ::GetSysColorBrush(COLOR_3DSHADOW));
        textColour = ::GetSysColor(locked ? COLOR_BTNFACE : COLOR_3DHILIGHT);
    } else if (locked) {
        // The etched look is a light copy one pixel right and down, with the dark text drawn over
        // it afterwards.
        RECT etch = r;
        ::OffsetRect(&etch, 1, 1);
        const COLORREF old = ::SetTextColor(dc, ::GetSysColor(COLOR_3DHILIGHT));
        ::DrawTextA(dc, text, -1, &etch, kTextFormat);
        ::SetTextColor(dc, old);
        textColour = ::GetSysColor(COLOR_3DSHADOW);
    } else {
        textColour = ::GetSysColor(COLOR_WINDOWTEXT);
    }
    const COLORREF oldColour = ::SetTextColor(dc, textColour);
    ::DrawTextA(dc, text, -1, &r, kTextFormat);
    ::SetTextColor(dc, oldColour);
    ::SetBkMode(dc, oldMode);
}

// ---- the drag ----

BOOL CODListColumnChooser::BeginDrag(CPoint point)
{
    if (GetCount() <= 0)
        return FALSE;
    const int index = ItemFromPt(point);
    if (index < 0) {
        // A drag over empty space: no picture, and its drop does nothing.
        hotDivider = -1;
        return TRUE;
    }
    draggedColumn = int(GetItemData(index));
    if (IsColumnLocked(draggedColumn)) {
        draggedColumn = -1;
        return FALSE;
    }
    // The picture is as wide as the client area and one item high, whichever item is dragged.
    GetClientRect(&dragRect);
    dragRect.bottom = dragRect.top + GetItemHeight(0);
    const ODListColumn* column = list ? list->GetColumnDef(draggedColumn) : nullptr;
    lstrcpynA(dragText, column ? static_cast<LPCSTR>(column->text) : "", int(sizeof dragText));
    dragItem.cxy = dragRect.right - dragRect.left;
    CODListHeaderCtrl* header = list ? list->GetHeaderCtrl() : nullptr;
    if (dragWnd && dragWnd->m_hWnd)
        dragWnd->DestroyWindow();
    dragWnd = new CODFHDragWnd;
    // A drag window that was never created does not delete itself, so it is deleted here; the drag
    // then goes on without a picture.
    if (!dragWnd->Create(dragRect.left, dragRect.top, dragRect.right, dragRect.bottom, header, -2, &dragItem)) {
        delete dragWnd;
        dragWnd = nullptr;
    }
    // Both rectangles are in screen coordinates, like the points Dragging tests against them, and
    // are taken once per drag. Without a header the empty rectangle contains no point.
    GetWindowRect(&chooserRect);
    headerRect = {0, 0, 0, 0};
    if (header)
        header->GetWindowRect(&headerRect);
    hotDivider = -1;
    return TRUE;
}

UINT CODListColumnChooser::Dragging(CPoint point)
{
    if (dragWnd && dragWnd->m_hWnd) {
        // Centres the picture on the mouse: at (300, 200) a picture of 120 by 15 gets its corner
        // at (240, 193).
        const int width = dragRect.right - dragRect.left, height = dragRect.bottom - dragRect.top;
        ::SetWindowPos(dragWnd->m_hWnd, HWND_TOP, point.x - width / 2, point.y - height / 2, 0, 0,
                       SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    }
    if (::PtInRect(&chooserRect, point))
        return DL_MOVECURSOR;
    CODListHeaderCtrl* header = list ? list->GetHeaderCtrl() : nullptr;
    // The header reads the point form of the hot divider as a screen point.
    hotDivider = header ? int(header->SendMessage(HDM_SETHOTDIVIDER, TRUE, MAKELPARAM(point.x, point.y))) : -1;
    return ::PtInRect(&headerRect, point) ? DL_MOVECURSOR : DL_STOPCURSOR;
}

// May be called with no drag running. It leaves hotDivider alone because Dropped reads it
// afterwards.
void CODListColumnChooser::EndDrag()
{
    if (list)
        if (CODListHeaderCtrl* header = list->GetHeaderCtrl())
            header->SendMessage(HDM_SETHOTDIVIDER, FALSE, -1);
    if (dragWnd) {
        // Once its window exists the drag window deletes itself as it goes.
        if (dragWnd->m_hWnd)
            dragWnd->DestroyWindow();
        dragWnd = nullptr;
    }
    draggedColumn = -1;
}

void CODListColumnChooser::CancelDrag(CPoint) { EndDrag(); }

void CODListColumnChooser::Dropped(int, CPoint)
{
    // Saved first, since EndDrag resets draggedColumn to -1. With no column shown the dropped one
    // takes place 0 whatever the divider; otherwise a divider of -1 shows nothing.
    const int column = draggedColumn;
    EndDrag();
    if (column < 0 || !list)
        return;
    // The list's refresh after showing the column takes its item out of the box.
    if (list->GetShownColumnCount() == 0)
        list->ShowColumn(column, 0);
    else if (hotDivider >= 0)
        list->ShowColumn(column, hotDivider);
}

// ---- the list's side ----

BOOL CODListCtrl::SetColumnChooser(CODListColumnChooser* newChooser)
{
    // The old chooser is released while the pointer to it is still held; passing the same chooser
    // again skips this.
    if (chooser && chooser != newChooser)
        chooser->ForgetList(this);
    chooser = newChooser;
    // The handle is read at this moment, so a chooser without a window yet is passed as null.
    // Window handles fit in 32 bits, which makes the DWORD enough.
    if (header.m_hWnd)
        header.SetOption(CODHeaderCtrl::kOptionDropTarget, DWORD(UINT_PTR(chooser ? chooser->m_hWnd : nullptr)));
    if (chooser)
        chooser->SetList(this);
    return TRUE;
}

void CODListCtrl::RefreshChooser()
{
    if (chooser)
        chooser->Refresh();
}
