// CODContainerView: a view that shows one control inside a scroll container over its whole
// client area, so that the control gets the skinned bars; the base of CODScrollView and
// CODListView. The control's styles are the low word of the view's window style. The first
// initial update makes the container and, inside it, the control the view shows, when the
// view says it makes that control. User-interface thread only.
#pragma once
#include <windows.h>

#include "CSBContainerWnd.h"
#include "CView.h"

class CODContainerView : public CView {
    DECLARE_DYNAMIC(CODContainerView)
public:
    ~CODContainerView() override;

    CSBContainerWnd& GetContainer() { return container; }
    BOOL IsInitialised() const { return initialised; }

    BOOL PreCreateWindow(CREATESTRUCTA& cs) override;
    void OnInitialUpdate() override;
    void OnDraw(CDC* dc) override;

protected:
    CODContainerView() = default;
    // The control the view shows (a derived view may give another) and the view's own one.
    virtual CWnd* ShownControl() = 0;
    virtual CWnd& OwnControl() = 0;
    // Whether the first initial update makes the shown control inside the container.
    virtual BOOL MakesShownControl() = 0;
    // Makes the shown control; FALSE when it cannot.
    virtual BOOL CreateShownControl(DWORD style, const RECT& rect, CWnd* parent) = 0;
    // For a derived view's destructor: the control, then the container, then the view go,
    // while the derived view's handlers still exist.
    void DestroyWindows();

    void OnSize(UINT type, int cx, int cy);
    void OnSetFocus(CWnd* old);
    BOOL OnEraseBkgnd(CDC* dc);
    DECLARE_MESSAGE_MAP()

private:
    BOOL initialised = FALSE;
    CSBContainerWnd container;
    DWORD controlStyle = 0;
};
