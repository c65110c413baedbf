// CView and CFrameWnd. Rests on CWnd.
#include "CView.h"

#include "CWinApp.h"
#include "ModuleState.h"

IMPLEMENT_DYNAMIC(CView, CWnd)

BEGIN_MESSAGE_MAP(CView, CWnd)
    ON_WM_PAINT()
    ON_MESSAGE(WM_INITIALUPDATE, OnInitialUpdateMessage)
END_MESSAGE_MAP()

void CView::OnInitialUpdate() { Invalidate(TRUE); }

BOOL CView::PreCreateWindow(CREATESTRUCTA& cs)
{
    static const char* const name = [] {
        WNDCLASSA wc = {};
        wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
        wc.lpfnWndProc = ::DefWindowProcA;
        wc.hInstance = AfxGetInstanceHandle();
        wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
        wc.lpszClassName = "ClassLibView";
        ::RegisterClassA(&wc);
        return "ClassLibView";
    }();
    if (!cs.lpszClass)
        cs.lpszClass = name;
    return TRUE;
}

void CView::PostNcDestroy()
{
    if (m_bAutoDelete)
        delete this;
}

void CView::OnPaint()
{
    CPaintDC dc(this);
    OnDraw(&dc);
}

LRESULT CView::OnInitialUpdateMessage(WPARAM, LPARAM)
{
    OnInitialUpdate();
    return 0;
}

IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
    ON_WM_SIZE()
    ON_WM_SETFOCUS()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

BOOL CFrameWnd::CreateWithView(const CRuntimeClass* viewClass, LPCSTR title, DWORD style, const RECT& rect)
{
    if (m_hWnd || !viewClass || !viewClass->IsDerivedFrom(RUNTIME_CLASS(CView)))
        return FALSE;
    if (!CreateEx(0, nullptr, title, style, rect, nullptr, 0))
        return FALSE;
    auto* made = static_cast<CView*>(viewClass->CreateObject());
    RECT client;
    GetClientRect(&client);
    if (!made || !made->Create(nullptr, nullptr, WS_VISIBLE, client, this, kViewId)) {
        delete made;
        DestroyWindow();
        return FALSE;
    }
    made->m_bAutoDelete = TRUE;
    view = made;
    view->SendMessage(WM_INITIALUPDATE);
    return TRUE;
}

BOOL CFrameWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    return CWnd::OnCommand(wParam, lParam) || AfxOfferCommandToApp(wParam, lParam);
}

CWnd* CFrameWnd::GetMessageBar() const
{
    HWND bar = m_hWnd ? ::GetDlgItem(m_hWnd, int(kStatusBarId)) : nullptr;
    return bar ? CWnd::FromHandle(bar) : nullptr;
}

void CFrameWnd::SetMessageText(LPCSTR text)
{
    // A status bar control takes WM_SETTEXT as the text of its first pane.
    if (CWnd* bar = GetMessageBar())
        bar->SetWindowText(text ? text : "");
}

void CFrameWnd::SetMessageText(UINT stringId)
{
    CString text;
    text.LoadString(stringId);
    SetMessageText(text);
}

void CFrameWnd::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    if (view && view->m_hWnd)
        view->MoveWindow(0, 0, cx, cy, TRUE);
}

void CFrameWnd::OnSetFocus(CWnd* old)
{
    if (view && view->m_hWnd)
        view->SetFocus();
    else
        CWnd::OnSetFocus(old);
}

void CFrameWnd::OnDestroy()
{
    view = nullptr;  // the view goes with its window
    CWnd::OnDestroy();
}
