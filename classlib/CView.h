// CView and CFrameWnd: a child window that draws its content through OnDraw and is told once
// when it is ready (WM_INITIALUPDATE), and the top-level frame that makes one view of a
// run-time class over its client area and shows texts in its status line. No documents:
// nothing here uses them.
#pragma once
#include "CWnd.h"

// Sent by the frame to its view once the view exists.
#ifndef WM_INITIALUPDATE
#define WM_INITIALUPDATE 0x0364
#endif

class CView : public CWnd {
    DECLARE_DYNAMIC(CView)
public:
    // Draws the content into the paint DC of WM_PAINT.
    virtual void OnDraw(CDC* dc) = 0;
    // Run on WM_INITIALUPDATE: the view repaints.
    virtual void OnInitialUpdate();
    // A view without a class gets the layer's view class (no background brush).
    BOOL PreCreateWindow(CREATESTRUCTA& cs) override;
    // Views made by a frame delete themselves after their last message.
    BOOL m_bAutoDelete = FALSE;

protected:
    void PostNcDestroy() override;
    void OnPaint();
    LRESULT OnInitialUpdateMessage(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()
};

class CFrameWnd : public CWnd {
    DECLARE_DYNCREATE(CFrameWnd)
public:
    // The id of the frame's view.
    static constexpr UINT kViewId = 0xE900;
    // Makes the top-level frame, a view of viewClass (a class with dynamic creation, derived
    // from CView) over its client area, and sends the view its initial update. FALSE, with
    // nothing left behind, when either cannot be made.
    BOOL CreateWithView(const CRuntimeClass* viewClass, LPCSTR title, DWORD style, const RECT& rect);
    CView* GetActiveView() const { return view; }
    // The status line is the frame's child with this id (a status bar control, or any window
    // whose text is its first pane).
    static constexpr UINT kStatusBarId = 0xE801;
    CWnd* GetMessageBar() const;
    // The status line's text; nothing without a status line.
    void SetMessageText(LPCSTR text);
    // The same with a string of the resource module.
    void SetMessageText(UINT stringId);
    // What the frame's map does not handle goes on to the application (AfxOfferCommandToApp).
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

protected:
    void OnSize(UINT type, int cx, int cy);
    void OnSetFocus(CWnd* old);
    void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    CView* view = nullptr;
};
