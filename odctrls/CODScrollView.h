// CODScrollView: a view that shows one CODScrollCtrl in a scroll container over its whole
// client area (CODContainerView) and forwards the control's scrolling interface. Derived views
// give their own control through GetScrollCtrl; the first initial update makes whichever
// control that gives inside the container. User-interface thread only.
#pragma once
#include <windows.h>

#include "CODScrollCtrl.h"
#include "CODContainerView.h"

class CODScrollView : public CODContainerView {
    DECLARE_DYNCREATE(CODScrollView)
public:
    CODScrollView();
    ~CODScrollView() override;

    virtual CODScrollCtrl* GetScrollCtrl() { return &control; }

    void SetScrollSizes(int mapMode, SIZE total, const SIZE& page = {0, 0}, const SIZE& line = {0, 0})
    {
        GetScrollCtrl()->SetScrollSizes(mapMode, total, page, line);
    }
    POINT GetScrollPosition() { return GetScrollCtrl()->GetScrollPosition(); }
    SIZE GetTotalSize() { return GetScrollCtrl()->GetTotalSize(); }
    POINT GetDeviceScrollPosition() { return GetScrollCtrl()->GetDeviceScrollPosition(); }
    void GetDeviceScrollSizes(int* mode, SIZE* total, SIZE* page, SIZE* line)
    {
        GetScrollCtrl()->GetDeviceScrollSizes(mode, total, page, line);
    }
    void ScrollToPosition(POINT p) { GetScrollCtrl()->ScrollToPosition(p); }
    BOOL EnableScrollBar(int bar, UINT arrows) { return GetScrollCtrl()->EnableScrollBar(bar, arrows); }
    BOOL GetScrollInfo(int bar, SCROLLINFO* info) { return GetScrollCtrl()->GetScrollInfo(bar, info); }
    BOOL GetScrollInfo(int bar, SCROLLINFO* info, UINT mask) { return GetScrollCtrl()->GetScrollInfo(bar, info, mask); }
    int GetScrollPos(int bar) { return GetScrollCtrl()->GetScrollPos(bar); }
    BOOL GetScrollRange(int bar, int* min, int* max) { return GetScrollCtrl()->GetScrollRange(bar, min, max); }
    BOOL SetScrollInfo(int bar, SCROLLINFO* info, BOOL redraw = TRUE)
    {
        return GetScrollCtrl()->SetScrollInfo(bar, info, redraw);
    }
    int SetScrollPos(int bar, int pos, BOOL redraw = TRUE) { return GetScrollCtrl()->SetScrollPos(bar, pos, redraw); }
    BOOL SetScrollRange(int bar, int min, int max, BOOL redraw = TRUE)
    {
        return GetScrollCtrl()->SetScrollRange(bar, min, max, redraw);
    }
    BOOL ShowScrollBar(int bar, BOOL show) { return GetScrollCtrl()->ShowScrollBar(bar, show); }
    int GetScrollLimit(int bar) { return GetScrollCtrl()->GetScrollLimit(bar); }
    BOOL EnableScrollBarCtrl(int bar, BOOL enable) { return GetScrollCtrl()->EnableScrollBarCtrl(bar, enable); }

protected:
    CWnd* ShownControl() override { return GetScrollCtrl(); }
    CWnd& OwnControl() override { return control; }
    BOOL MakesShownControl() override { return GetScrollCtrl() != nullptr; }
    BOOL CreateShownControl(DWORD style, const RECT& rect, CWnd* parent) override
    {
        return GetScrollCtrl()->Create(style, rect, parent, 0);
    }

private:
    CODScrollCtrl control;
};
