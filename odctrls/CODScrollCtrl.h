// CODScrollCtrl: a child window that scrolls a virtual drawing surface: total, page and line
// sizes in a mapping mode, bars shown as the client area needs them, scrolling on bar codes,
// the wheel and calls, and flicker-free painting through an off-screen bitmap with the origin
// already shifted by the scroll position. In a scroll container it reads and sets the
// container's bars, asking its parent each time; otherwise its own window bars.
// User-interface thread only.
#pragma once
#include <windows.h>

#include "CODNcMgrWnd.h"

class CODScrollBarCtrl;
class CODMouseAnchorWnd;
class CSBContainerWnd;

// Asked of the parent before the bars are laid out: a parent that lays out answers non-zero and
// fills the rectangle (lParam) with the client area to use.
#ifndef WM_RECALCPARENT
#define WM_RECALCPARENT 0x0368
#endif

class CODScrollCtrl : public CODNcMgrWnd {
    DECLARE_DYNAMIC(CODScrollCtrl)
public:
    // The mapping mode of SetScaleToFitSize.
    static constexpr int kScaleToFit = -1;

    CODScrollCtrl();
    ~CODScrollCtrl() override;

    using CWnd::Create;
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    // The access layer: the container's bars when the parent is a scroll container (tested at
    // each call), otherwise the window's own. Setters redraw only when asked and the redraw
    // switch is on.
    virtual CODScrollBarCtrl* GetScrollBarCtrl(int bar);
    int GetScrollPos(int bar);
    int SetScrollPos(int bar, int position, BOOL redraw = TRUE);
    BOOL GetScrollRange(int bar, int* min, int* max);
    BOOL SetScrollRange(int bar, int min, int max, BOOL redraw = TRUE);
    BOOL SetScrollInfo(int bar, SCROLLINFO* info, BOOL redraw = TRUE);
    // In a container with the structure's own mask, else with SIF_ALL.
    BOOL GetScrollInfo(int bar, SCROLLINFO* info);
    BOOL GetScrollInfo(int bar, SCROLLINFO* info, UINT mask);
    BOOL ShowScrollBar(int bar, BOOL show);
    BOOL EnableScrollBarCtrl(int bar, BOOL enable) { return ShowScrollBar(bar, enable); }
    BOOL EnableScrollBar(int bar, UINT arrows);
    int GetScrollBarThickness(int bar);
    int GetScrollLimit(int bar);

    void SetScrollSizes(int mapMode, SIZE total, const SIZE& page = {0, 0}, const SIZE& line = {0, 0});
    void SetScaleToFitSize(SIZE total);
    SIZE GetTotalSize() const { return totalLog; }
    void GetDeviceScrollSizes(int* mapMode, SIZE* total, SIZE* page, SIZE* line) const;
    POINT GetDeviceScrollPosition();
    POINT GetScrollPosition();
    void ScrollToPosition(POINT logical);
    void ScrollToDevicePosition(POINT device);
    void CenterOnPoint(POINT device);
    void UpdateBars();
    // Bar codes: the low byte for the horizontal position, the high byte for the vertical one.
    virtual BOOL OnScroll(UINT code, UINT position, BOOL doScroll);
    virtual BOOL OnScrollBy(SIZE scroll, BOOL doScroll);
    BOOL DoMouseWheel(UINT keys, short delta, POINT point);
    void CheckScrollBars(BOOL& horizontal, BOOL& vertical);
    static int GetMouseScrollLines();
    virtual SIZE GetWheelScrollDistance(SIZE distance, BOOL horizontal, BOOL vertical);
    void FillOutsideRect(CDC* dc, CBrush* brush);
    void ResizeParentToFit(BOOL shrinkOnly = TRUE);
    virtual void OnDraw(CDC* dc);
    virtual LPCSTR GetClassName() const;
    void SetRedraw(BOOL redraw) override;
    void CalcWindowRect(RECT* clientRect, UINT adjustType = adjustBorder) override;

    // The open anchor window, owned; nothing here opens one.
    void SetAnchorWnd(CODMouseAnchorWnd* anchor);
    CODMouseAnchorWnd* GetAnchorWnd() const { return anchorWnd; }
    // Deletes the anchor window object and clears the field.
    void ReleaseAnchorWnd();

    // Sizes of the bars that take room from the client area: none in a container.
    void GetScrollBarSizes(SIZE& size);
    BOOL GetTrueClientSize(SIZE& size, SIZE& barSize);

protected:
    // Registers a class of this family when GetClassInfo does not find it.
    static void RegisterScrollClass(LPCSTR name);
    int OnCreate(LPCREATESTRUCTA cs);
    void OnDestroy();
    void OnSize(UINT type, int cx, int cy);
    void OnHScroll(UINT code, UINT pos, CWnd* bar);
    void OnVScroll(UINT code, UINT pos, CWnd* bar);
    UINT ThumbPosition(int bar, UINT code, UINT pos);
    BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
    LRESULT OnMButtonDown(WPARAM wParam, LPARAM lParam);
    void OnPaint();
    DECLARE_MESSAGE_MAP()

    BOOL paintEnabled = TRUE;
    BOOL scrollWindow = TRUE;
    CODMouseAnchorWnd* anchorWnd = nullptr;
    int mapMode = 0;
    SIZE totalLog = {0, 0};
    SIZE totalDev = {0, 0};
    SIZE pageDev = {0, 0};
    SIZE lineDev = {0, 0};
    BOOL centre = FALSE;
    BOOL insideUpdate = FALSE;
    BOOL resizedDuringUpdate = FALSE;

private:
    CSBContainerWnd* Container();
    BOOL PassRedraw(BOOL redraw) const { return redraw && this->redraw; }
    void GetScrollBarState(SIZE client, BOOL& needH, BOOL& needV, SIZE& range, POINT& move, BOOL insideClient);
    void RunUpdateBars();
};
