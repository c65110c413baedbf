// CODSpinButtonCtrl: the arrow buttons over the halves, arrow clicks handed to the up-down
// control, and the kept position and range.
#include "CODSpinButtonCtrl.h"

#include <commctrl.h>

#include <cstring>

BEGIN_MESSAGE_MAP(CODSpinButtonCtrl, CSpinButtonCtrl)
    ON_NOTIFY_REFLECT(UDN_DELTAPOS, OnDeltaPos)
    ON_WM_LBUTTONDOWN()
    ON_WM_ERASEBKGND()
    ON_WM_LBUTTONUP()
    ON_WM_DESTROY()
    ON_WM_PAINT()
    ON_WM_MOVE()
    ON_COMMAND(kFirstButtonId, OnArrowClicked)
    ON_COMMAND(kSecondButtonId, OnArrowClicked)
END_MESSAGE_MAP()

CODSpinButtonCtrl::~CODSpinButtonCtrl()
{
    for (CODButton& button : buttons)
        if (button.GetSafeHwnd())
            button.DestroyWindow();
    if (m_hWnd)
        DestroyWindow();
}

BOOL CODSpinButtonCtrl::Create(LPCSTR className, LPCSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                               CCreateContext* context)
{
    EnsureCommonControls();
    creating = TRUE;
    const BOOL made = CWnd::Create(className ? className : UPDOWN_CLASSA, text, style, rect, parent, id, context);
    creating = FALSE;
    if (made)
        SetUp();
    return made;
}

void CODSpinButtonCtrl::PreSubclassWindow()
{
    if (!creating)  // Create sets the control up once it is whole
        SetUp();
}

void CODSpinButtonCtrl::SetUp()
{
    Refresh();
    RECT first, second;
    Halves(&first, &second);
    buttons[0].Create("<", WS_CHILD | WS_VISIBLE, first, this, kFirstButtonId);
    buttons[1].Create(">", WS_CHILD | WS_VISIBLE, second, this, kSecondButtonId);
}

void CODSpinButtonCtrl::Halves(RECT* first, RECT* second) const
{
    RECT r;
    GetClientRect(&r);
    *first = *second = r;
    if (GetStyle() & UDS_HORZ) {
        first->right = second->left = r.left + (r.right - r.left) / 2;
    } else {
        first->bottom = second->top = r.top + (r.bottom - r.top) / 2;
    }
}

CODButton* CODSpinButtonCtrl::GetButton(int index) { return index == 0 || index == 1 ? &buttons[index] : nullptr; }

BYTE CODSpinButtonCtrl::SetTracking(BYTE value)
{
    const BYTE previous = tracking;
    tracking = value;
    Refresh();
    return previous;
}

void CODSpinButtonCtrl::Refresh()
{
    if (!m_hWnd)
        return;
    buddy = HWND(SendMessage(UDM_GETBUDDY));
    const DWORD style = GetStyle();
    if (style & UDS_WRAP)
        tracking = 0;
    if (!tracking)
        return;
    if (style & UDS_ALIGNRIGHT)
        alignment = 1;
    else if (style & UDS_ALIGNLEFT)
        alignment = 2;
    if (style & UDS_HORZ)
        vertical = 0;
    int low = 0, high = 0;
    SendMessage(UDM_GETRANGE32, WPARAM(&low), LPARAM(&high));
    if (low >= high) {
        lower = high;
        upper = low;
    } else {
        lower = low;
        upper = high;
        rangeInverted = 0;
    }
    BOOL failed = FALSE;
    position = int(SendMessage(UDM_GETPOS32, 0, LPARAM(&failed)));
    if (position < lower || position > upper)
        position = lower;
    limitState = position == lower ? kAtLower : position == upper ? kAtUpper : kInside;
    if (buddy && ::IsWindow(buddy)) {
        char name[8] = "";
        ::GetClassNameA(buddy, name, sizeof name);
        if (_strnicmp(name, "Edit", 4) == 0)
            buddyIsEdit = 1;
    }
    Invalidate(FALSE);
}

LRESULT CODSpinButtonCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    const LRESULT result = CSpinButtonCtrl::WindowProc(message, wParam, lParam);
    if (message == UDM_SETRANGE || message == UDM_SETRANGE32) {
        Refresh();
    } else if (message == UDM_SETBUDDY) {
        Refresh();
        if (buddy && ::IsWindow(buddy))
            ::SetWindowPos(m_hWnd, buddy, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    return result;
}

void CODSpinButtonCtrl::OnDeltaPos(NMHDR* header, LRESULT* result)
{
    *result = 0;
    if (!tracking)
        return;
    const NMUPDOWN* change = reinterpret_cast<const NMUPDOWN*>(header);
    long long next = (long long)change->iPos + change->iDelta;
    if (next < lower)
        next = lower;
    if (next > upper)
        next = upper;
    if (next == position) {
        *result = 1;  // the control would not move
        return;
    }
    if (next > lower && next < upper)
        limitState = kInside;
    else if (next == upper)
        limitState = lower == upper ? kAtBoth : kAtUpper;
    else
        limitState = kAtLower;
    position = int(next);
    Invalidate(FALSE);
}

void CODSpinButtonCtrl::OnArrowClicked()
{
    POINT cursor;
    ::GetCursorPos(&cursor);
    ScreenToClient(&cursor);
    SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(cursor.x, cursor.y));
    SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(cursor.x, cursor.y));
}

void CODSpinButtonCtrl::OnLButtonDown(UINT flags, CPoint point) { CSpinButtonCtrl::OnLButtonDown(flags, point); }

void CODSpinButtonCtrl::OnLButtonUp(UINT flags, CPoint point)
{
    Invalidate(TRUE);
    UpdateWindow();
    CSpinButtonCtrl::OnLButtonUp(flags, point);
}

void CODSpinButtonCtrl::OnDestroy() { CSpinButtonCtrl::OnDestroy(); }

void CODSpinButtonCtrl::OnPaint() { CPaintDC dc(this); }

void CODSpinButtonCtrl::OnMove(int x, int y)
{
    CSpinButtonCtrl::OnMove(x, y);
    RECT halves[2];
    Halves(&halves[0], &halves[1]);
    for (int i = 0; i < 2; ++i)
        if (buttons[i].GetSafeHwnd())
            buttons[i].MoveWindow(&halves[i], TRUE);
}
