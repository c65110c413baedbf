// CODScrollView: the container and control over the view's client area. Rests on CView,
// CSBContainerWnd and CODScrollCtrl.
#include "CODScrollView.h"

#include "Exceptions.h"

IMPLEMENT_DYNCREATE(CODScrollView, CView)

BEGIN_MESSAGE_MAP(CODScrollView, CView)
    ON_WM_SIZE()
    ON_WM_SETFOCUS()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CODScrollView::CODScrollView() = default;

CODScrollView::~CODScrollView()
{
    if (control.m_hWnd)
        control.DestroyWindow();
    if (container.m_hWnd)
        container.DestroyWindow();
    if (m_hWnd)
        DestroyWindow();
}

BOOL CODScrollView::PreCreateWindow(CREATESTRUCTA& cs)
{
    const BOOL made = CView::PreCreateWindow(cs);
    controlStyle = DWORD(cs.style) & 0xFFFF;
    return made;
}

void CODScrollView::OnInitialUpdate()
{
    CView::OnInitialUpdate();
    CODScrollCtrl* ctrl = GetScrollCtrl();
    if (!initialised && ctrl) {
        controlStyle |= WS_CHILD | WS_VISIBLE | WS_TABSTOP;
        RECT client;
        GetClientRect(&client);
        if (!container.Create(client, this, 0, WS_CHILD | WS_VISIBLE))
            AfxThrowMemoryException();
        if (!ctrl->Create(controlStyle, client, &container, 0))
            AfxThrowMemoryException();
        container.hostedChild = ctrl;
    }
    initialised = TRUE;
}

void CODScrollView::OnDraw(CDC*) {}

void CODScrollView::OnSize(UINT type, int cx, int cy)
{
    CView::OnSize(type, cx, cy);
    if (initialised && GetScrollCtrl()->m_hWnd)
        container.MoveWindow(0, 0, cx, cy, TRUE);
}

void CODScrollView::OnSetFocus(CWnd* old)
{
    if (initialised && GetScrollCtrl()->m_hWnd)
        GetScrollCtrl()->SetFocus();
    else
        CView::OnSetFocus(old);
}

BOOL CODScrollView::OnEraseBkgnd(CDC*) { return TRUE; }
