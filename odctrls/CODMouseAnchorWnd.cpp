// CODMouseAnchorWnd: the anchor window's creation, painting, quitting messages and timer.
// Rests on the class-library windows and CODScrollCtrl (its owner's field).
#include "CODMouseAnchorWnd.h"

#include "CODScrollCtrl.h"
#include "ModuleState.h"

namespace {

const char* AnchorClass()
{
    static const char* const name = [] {
        WNDCLASSA wc = {};
        wc.style = CS_SAVEBITS;
        wc.lpfnWndProc = ::DefWindowProcA;
        wc.hInstance = AfxGetInstanceHandle();
        wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
        wc.hbrBackground = HBRUSH(COLOR_WINDOW + 1);
        wc.lpszClassName = "ODMouseAnchorWnd";
        ::RegisterClassA(&wc);
        return "ODMouseAnchorWnd";
    }();
    return name;
}

}  // namespace

BEGIN_MESSAGE_MAP(CODMouseAnchorWnd, CWnd)
    ON_WM_PAINT()
    ON_WM_TIMER()
    ON_WM_CAPTURECHANGED()
    ON_WM_CANCELMODE()
END_MESSAGE_MAP()

CODMouseAnchorWnd::CODMouseAnchorWnd(POINT anchor) : anchorPoint(anchor) {}

void CODMouseAnchorWnd::SetCursorId(UINT id)
{
    cursorId = id;
    cursor = ::LoadCursorA(AfxGetResourceHandle(), MAKEINTRESOURCEA(id));
}

BOOL CODMouseAnchorWnd::Create(CWnd* ownerWnd)
{
    if (!ownerWnd || !ownerWnd->m_hWnd)
        return FALSE;
    owner = ownerWnd->m_hWnd;
    POINT screen = anchorPoint;
    ownerWnd->ClientToScreen(&screen);
    const int dx = ::GetSystemMetrics(SM_CXDOUBLECLK), dy = ::GetSystemMetrics(SM_CYDOUBLECLK);
    dragRect = {screen.x - dx, screen.y - dy, screen.x + dx, screen.y + dy};
    if (!CreateEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, AnchorClass(), nullptr, WS_POPUP, screen.x - 16, screen.y - 16, 32,
                  32, owner, nullptr))
        return FALSE;
    SetWindowRgn(::CreateEllipticRgn(0, 0, 32, 32), TRUE);
    // A marker nobody can see marks nothing: it is shown without taking the activation.
    ShowWindow(SW_SHOWNOACTIVATE);
    SetCapture();
    SetTimer(kTimerId, 50);
    return TRUE;
}

void CODMouseAnchorWnd::OnPaint()
{
    CPaintDC dc(this);
    RECT r;
    GetClientRect(&r);
    ::InflateRect(&r, -1, -1);
    ::Ellipse(dc, r.left, r.top, r.right, r.bottom);
    if (cursor)
        ::DrawIcon(dc, 0, 0, cursor);
}

BOOL CODMouseAnchorWnd::PreTranslateMessage(MSG* msg)
{
    switch (msg->message) {
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MOUSEWHEEL: quit = TRUE; return TRUE;
    case WM_MBUTTONUP: {
        POINT p = {short(LOWORD(msg->lParam)), short(HIWORD(msg->lParam))};
        ::ClientToScreen(msg->hwnd, &p);
        if (!::PtInRect(&dragRect, p))
            quit = TRUE;
        return TRUE;
    }
    default: return FALSE;
    }
}

// Without the mouse no key or button would reach the marker again: losing the capture (a box
// opened meanwhile, another window taking it, WM_CANCELMODE) ends it like a quitting message.
void CODMouseAnchorWnd::OnCaptureChanged(CWnd* wnd)
{
    CWnd::OnCaptureChanged(wnd);
    if (!wnd || wnd->GetSafeHwnd() != m_hWnd)
        quit = TRUE;
}

void CODMouseAnchorWnd::OnCancelMode()
{
    CWnd::OnCancelMode();
    quit = TRUE;
}

void CODMouseAnchorWnd::OnTimer(UINT_PTR id)
{
    if (id != kTimerId) {
        CWnd::OnTimer(id);
        return;
    }
    if (!quit) {
        if (cursor)
            ::SetCursor(cursor);
        return;
    }
    KillTimer(kTimerId);
    ::ReleaseCapture();
    ::SetCursor(nullptr);
    DestroyWindow();
    // Only a scroll control keeps an anchor field; any other owner is left alone. The owner
    // deletes this object: nothing may touch it afterwards.
    CWnd* ownerWnd = CWnd::FromHandlePermanent(owner);
    if (ownerWnd && ownerWnd->IsKindOf(RUNTIME_CLASS(CODScrollCtrl))) {
        auto* ctrl = static_cast<CODScrollCtrl*>(ownerWnd);
        if (ctrl->GetAnchorWnd() == this)
            ctrl->ReleaseAnchorWnd();
    }
}
