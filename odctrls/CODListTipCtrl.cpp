/*
 * Shows the full text of a list cell that is too narrow for it, in a small popup laid over the
 * cell. Show measures the text and places the window, and a timer fades it in where layered
 * windows are available. Because the popup covers the list, mouse moves, presses and keys that
 * reach it are handed on to the window beneath or to the list. Create has to come before Show, as
 * it stores the list that the coordinates, the font and the forwarding depend on.
 */
#include "CODListTipCtrl.h"

#include "CODListCtrl.h"
#include "DeviceContexts.h"
#include "DllBinding.h"
#include "GdiHandles.h"
#include "GdiObjects.h"
#include "MessageMap.h"
#include "ODCtrlLib.h"

namespace {

typedef BOOL(WINAPI* SetLayeredWindowAttributesFn)(HWND, COLORREF, BYTE, DWORD);

// UpdateLayeredWindow is required, SetLayeredWindowAttributes looked up with it.
const char* const kLayeredExports[] = {"UpdateLayeredWindow", "SetLayeredWindowAttributes"};

CDllBinding& LayeredApi()
{
    static CDllBinding user("USER32.DLL", kLayeredExports, 1, 1);
    return user;
}

SetLayeredWindowAttributesFn SetLayeredAttributes() { return LayeredApi().Export<SetLayeredWindowAttributesFn>(1); }

}  // namespace

BOOL ODLoadLayeredApi() { return LayeredApi().Bind(); }

BEGIN_MESSAGE_MAP(CODListTipCtrl, CWnd)
    ON_WM_MOUSEMOVE()
    ON_WM_TIMER()
END_MESSAGE_MAP()

CODListTipCtrl::CODListTipCtrl()
{
    ODRegisterControlClass("MFCODListTipCtrl", CS_SAVEBITS, HBRUSH(COLOR_INFOBK + 1));
    // The export is looked up only after the binding succeeded. When either fails, the tip works
    // without fading.
    layered = ODLoadLayeredApi() && SetLayeredAttributes();
    doubleClickTime = ::GetDoubleClickTime();
}

BOOL CODListTipCtrl::Create(CODListCtrl* owner)
{
    list = owner;
    // Created empty and hidden; Show gives it its size and place.
    return CreateEx(WS_EX_LAYERED | WS_EX_TOPMOST | WS_EX_TOOLWINDOW, "MFCODListTipCtrl", nullptr, WS_POPUP | WS_BORDER,
                    RECT{0, 0, 0, 0}, owner, 0);
}

void CODListTipCtrl::SetOpacity()
{
    if (layered && m_hWnd)
        SetLayeredAttributes()(m_hWnd, 0, BYTE(alpha), LWA_ALPHA);
}

BOOL CODListTipCtrl::Show(RECT r, LPCSTR text, CFont* font)
{
    if (!m_hWnd || !list || !list->m_hWnd)
        return FALSE;
    // The rectangle is in the list's client coordinates. An empty one, or no focus window in this
    // thread, takes the tip down.
    if (::IsRectEmpty(&r) || !::GetFocus()) {
        Hide();
        return FALSE;
    }
    RECT screen = r;
    list->ClientToScreen(&screen);
    // The rectangle measured last is not measured again; lastRect is also set when the text fitted
    // and no tip appeared.
    if (::EqualRect(&screen, &lastRect)) {
        Hide();
        return FALSE;
    }
    Invalidate(TRUE);
    UpdateWindow();
    const int margin = list->GetCellMargin();
    // In the tip's own client coordinates, and as large as the cell, not the tip. A cell of 50 by
    // 18 with margin 4 gives -5, -1, 55, 19; a mouse beyond that hides the tip.
    hoverRect = RECT{-1 - margin, -1, r.right - r.left + 1 + margin, r.bottom - r.top + 1};
    BOOL shown = FALSE;
    {
        CClientDC dc(this);
        const HFONT use = font ? HFONT(font->m_hObject) : HFONT(list->SendMessage(WM_GETFONT));
        const SelectedObject fontIn(dc.m_hDC, use);
        const int length = text ? lstrlenA(text) : 0;
        SIZE extent = {};
        ::GetTextExtentPoint32A(dc.m_hDC, text ? text : "", length, &extent);
        // Text 80 wide fits a cell of 100 and needs no tip, while 120 does. The window starts one
        // margin left of the cell; with its border of 1 pixel, drawing at margin - 1 puts the text
        // exactly at the cell's left edge.
        if (screen.left + extent.cx <= screen.right) {
            Hide();
        } else {
            ::SetWindowPos(m_hWnd, HWND_TOP, screen.left - margin, screen.top, extent.cx + 2 * margin,
                           screen.bottom - screen.top, SWP_NOACTIVATE | SWP_SHOWWINDOW | SWP_NOOWNERZORDER);
            ::SetBkMode(dc.m_hDC, TRANSPARENT);
            ::TextOutA(dc.m_hDC, margin - 1, 1, text ? text : "", length);
            if (layered) {
                UpdateWindow();
                // At 255 the tip appears at full strength; below that the timer raises it step by
                // step.
                if (alpha < 255)
                    SetTimer(kFadeTimer, 20);
                SetOpacity();
            }
            shown = TRUE;
        }
        lastRect = screen;
    }
    return shown;
}

void CODListTipCtrl::Hide()
{
    if (!m_hWnd)
        return;
    if (layered) {
        // For 100 ms after hiding, alpha stays at 255, so a tip shown meanwhile for the next cell
        // appears without fading. SetTimer replaces a fade still running under the same id.
        alpha = 255;
        SetTimer(kFadeTimer, 100);
    }
    if (IsWindowVisible())
        ShowWindow(SW_HIDE);
}

void CODListTipCtrl::OnTimer(UINT_PTR id)
{
    if (id == kFadeTimer) {
        if (alpha < 255) {
            // From 0 it takes 26 ticks of 20 ms, about half a second, the last step from 250 being
            // held at 255.
            alpha += 10;
            if (alpha >= 255) {
                alpha = 255;
                KillTimer(kFadeTimer);
            }
            SetOpacity();
        } else {
            // The pause after hiding is over: the next tip starts from nothing and fades in.
            alpha = 0;
            KillTimer(kFadeTimer);
        }
    }
    Default();
}

HWND CODListTipCtrl::TargetAt(POINT client, LRESULT* hit, POINT* screen)
{
    *screen = client;
    ClientToScreen(screen);
    HWND target = ::WindowFromPoint(*screen);
    // The visible tip would find itself here, so the list stands in for it. Callers have to make
    // sure that list is set.
    if (target == m_hWnd || !target)
        target = list->m_hWnd;
    *hit = ::SendMessageA(target, WM_NCHITTEST, 0, MAKELPARAM(screen->x, screen->y));
    return target;
}

void CODListTipCtrl::OnMouseMove(UINT flags, CPoint point)
{
    if (::PtInRect(&hoverRect, point) || !list)
        return;
    Hide();
    LRESULT hit = 0;
    POINT screen;
    const HWND target = TargetAt(point, &hit, &screen);
    // Client messages carry the target's client coordinates; the others carry screen coordinates,
    // with the hit code in wParam.
    if (hit == HTCLIENT) {
        POINT local = screen;
        ::ScreenToClient(target, &local);
        ::PostMessageA(target, WM_MOUSEMOVE, flags, MAKELPARAM(local.x, local.y));
    } else {
        ::PostMessageA(target, WM_NCMOUSEMOVE, WPARAM(hit), MAKELPARAM(screen.x, screen.y));
    }
}

BOOL CODListTipCtrl::PreTranslateMessage(MSG* msg)
{
    switch (msg->message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        Hide();
        // Keys go to the list, never to the tip, and are eaten here.
        if (list)
            list->PostMessage(msg->message, msg->wParam, msg->lParam);
        return TRUE;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN: {
        if (!list)
            return TRUE;
        BOOL doubleClick = FALSE;
        if (msg->message == WM_LBUTTONDOWN) {
            const DWORD now = ::GetTickCount();
            // The tip's class does not ask for double clicks, so they are recognised by time
            // alone. The unsigned difference stays right when the tick count wraps: from
            // 0xFFFFFFF0 to 0x10 is 32 ms.
            doubleClick = now - lastClick <= doubleClickTime;
            lastClick = now;
        }
        LRESULT hit = 0;
        POINT screen;
        // Through short, so that coordinates left of or above the window stay negative.
        const POINT client = {short(LOWORD(msg->lParam)), short(HIWORD(msg->lParam))};
        const HWND target = TargetAt(client, &hit, &screen);
        UINT message = msg->message;
        WPARAM wParam = msg->wParam;
        LPARAM lParam;
        if (hit == HTCLIENT) {
            POINT local = screen;
            ::ScreenToClient(target, &local);
            lParam = MAKELPARAM(local.x, local.y);
            if (doubleClick)
                message = WM_LBUTTONDBLCLK;
        } else {
            message = message == WM_LBUTTONDOWN   ? (doubleClick ? WM_NCLBUTTONDBLCLK : WM_NCLBUTTONDOWN)
                      : message == WM_RBUTTONDOWN ? WM_NCRBUTTONDOWN
                                                  : WM_NCMBUTTONDOWN;
            wParam = WPARAM(hit);
            lParam = MAKELPARAM(screen.x, screen.y);
        }
        // Hidden before the press is posted, so the target handles it with the tip already gone.
        Hide();
        ::PostMessageA(target, message, wParam, lParam);
        return TRUE;
    }
    default:
        if (!::GetFocus()) {
            Hide();
            return TRUE;
        }
        return CWnd::PreTranslateMessage(msg);
    }
}
