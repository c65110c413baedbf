// CSBContainerWnd: a child window that hosts one window beside two skinned scroll bars in
// place of its system bars. It lays the bars and the hosted window out, paints the corner box
// between the bars, passes the bars' scroll codes and the mouse wheel down to the hosted window
// and its commands and notifications up to its own parent. Hosted windows recognise it with
// CODNcMgrWnd::IsSBContainerWnd and go through its bar operations. Skin section
// "SBContainer": ScrollSize, ScrollImageID, MinSliderSize. User-interface thread only.
#pragma once
#include <windows.h>

#include "CODNcMgrWnd.h"
#include "CODScrollBarCtrl.h"

class CSBContainerWnd : public CODNcMgrWnd {
    DECLARE_DYNCREATE(CSBContainerWnd)
public:
    static constexpr UINT kHorzBarId = 0xEA00;
    static constexpr UINT kVertBarId = 0xEA01;
    // Bar codes: SB_HORZ 0, SB_VERT 1 and, where both are allowed, SB_BOTH 3.

    CSBContainerWnd();
    ~CSBContainerWnd() override;

    using CWnd::Create;
    BOOL Create(const RECT& rect, CWnd* parent, UINT id, DWORD style);

    // The hosted window, assigned by the owner; not owned.
    CWnd* hostedChild = nullptr;

    virtual CODScrollBarCtrl* GetScrollBarCtrl(int bar);
    virtual void DrawCorner(CDC* dc, const RECT* rect);

    int GetScrollPos(int bar);
    int SetScrollPos(int bar, int position, BOOL redraw);
    void GetScrollRange(int bar, int* min, int* max);
    void SetScrollRange(int bar, int min, int max, BOOL redraw);
    BOOL SetScrollInfo(int bar, SCROLLINFO* info, BOOL redraw);
    BOOL GetScrollInfo(int bar, SCROLLINFO* info, UINT mask);
    int GetRangeLength(int bar);
    // Shows or hides bar 0, 1 or both (3), then lays the bars and the hosted window out.
    void ShowScrollBar(int bar, BOOL show);
    void ShowScrollBarCtrl(int bar, BOOL show) { ShowScrollBar(bar, show); }
    BOOL IsHorzBarVisible();
    BOOL IsVertBarVisible();
    void SetScrollBarSizes(int vertWidth, int horzHeight);
    int GetVertBarWidth() const { return vertBarWidth; }
    int GetHorzBarHeight() const { return horzBarHeight; }
    void SetArrowSizes(int horz, int vert);
    void SetMinThumbSizes(int horz, int vert);
    void SetPartSizes(int bar, int a, int b, int c, int d);
    void SetBarsRedraw(BOOL redraw);
    // The container takes the bitmap over: each bar gets its own copy, the given one is deleted.
    BOOL SetScrollBitmap(int bar, HBITMAP bitmap);
    BOOL LoadScrollBitmap(int bar, UINT id);
    BOOL LoadScrollImage(int bar, UINT id, LPCSTR typeName, int typeIndex, WORD language);
    BOOL LoadScrollImageFile(int bar, LPCSTR path);
    // TRUE unless the extended style holds WS_EX_LEFTSCROLLBAR.
    BOOL IsRightScrollBar() const;

    static void LoadSkin();
    void ApplySkin();
    static int scrollSize, scrollImageID, minSliderSize;

    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    void PreSubclassWindow() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    int OnCreate(LPCREATESTRUCTA cs);
    void OnSize(UINT type, int cx, int cy);
    void OnPaint();
    BOOL OnEraseBkgnd(CDC* dc);
    void OnHScroll(UINT code, UINT pos, CWnd* bar);
    void OnVScroll(UINT code, UINT pos, CWnd* bar);
    BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
    DECLARE_MESSAGE_MAP()

private:
    BOOL CreateBars();
    // Places the bars by their given visibility and the hosted window in what is left;
    // moveEmptyChild: the hosted window is moved even when nothing is left.
    void Layout(BOOL horzShown, BOOL vertShown, BOOL moveEmptyChild);
    BOOL HostedChildExists() const { return hostedChild && ::IsWindow(hostedChild->m_hWnd); }
    template <class LoadOne>
    BOOL LoadBoth(int bar, LoadOne load);

    CODScrollBarCtrl horzBar, vertBar;
    int vertBarWidth = 13, horzBarHeight = 13;
    int horzArrowSize = 13, vertArrowSize = 13;
    int lastWidth = -1, lastHeight = -1;
    BOOL createdByCreate = FALSE;
};
