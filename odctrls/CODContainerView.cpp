// CODContainerView: the container and control over the view's client area. Rests on CView and
// CSBContainerWnd.
#include "CODContainerView.h"

#include "Exceptions.h"

// Hosts one control in a container window that covers the view's client area. PreCreateWindow
// records the control's style bits, the first OnInitialUpdate creates the container and then the
// control from them, and later OnSize and OnSetFocus pass size and focus on. The initialised flag
// holds these handlers back until creation is over.
IMPLEMENT_DYNAMIC(CODContainerView, CView)

BEGIN_MESSAGE_MAP(CODContainerView, CView)
    ON_WM_SIZE()
    ON_WM_SETFOCUS()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CODContainerView::~CODContainerView()
{
    // DestroyWindows may have destroyed the container already, so the handle is tested first.
    if (container.m_hWnd)
        container.DestroyWindow();
}

void CODContainerView::DestroyWindows()
{
    if (OwnControl().m_hWnd)
        OwnControl().DestroyWindow();
    if (container.m_hWnd)
        container.DestroyWindow();
    if (m_hWnd)
        DestroyWindow();
}

BOOL CODContainerView::PreCreateWindow(CREATESTRUCTA& cs)
{
    const BOOL made = CView::PreCreateWindow(cs);
    controlStyle = DWORD(cs.style) & 0xFFFF;
    return made;
}

void CODContainerView::OnInitialUpdate()
{
    CView::OnInitialUpdate();
    // The flag is set below even when nothing is made here, so a later update cannot create a
    // second control.
    if (!initialised && MakesShownControl()) {
        controlStyle |= WS_CHILD | WS_VISIBLE | WS_TABSTOP;
        RECT client;
        GetClientRect(&client);
        if (!container.Create(client, this, 0, WS_CHILD | WS_VISIBLE))
            AfxThrowMemoryException();
        if (!CreateShownControl(controlStyle, client, &container))
            AfxThrowMemoryException();
        container.hostedChild = ShownControl();
    }
    initialised = TRUE;
}

void CODContainerView::OnDraw(CDC*) {}

void CODContainerView::OnSize(UINT type, int cx, int cy)
{
    CView::OnSize(type, cx, cy);
    if (initialised && container.m_hWnd)
        container.MoveWindow(0, 0, cx, cy, TRUE);
}

void CODContainerView::OnSetFocus(CWnd* old)
{
    CWnd* control = initialised ? ShownControl() : nullptr;
    if (control && control->m_hWnd)
        control->SetFocus();
    else
        CView::OnSetFocus(old);
}

// Claims the erase without painting, because the container covers this area.
BOOL CODContainerView::OnEraseBkgnd(CDC*) { return TRUE; }
