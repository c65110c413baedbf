// CSBContainerWnd: bars, layout, corner box, and the messages passed down and up. Rests on
// CODNcMgrWnd, CODScrollBarCtrl, the foundation's memory bitmap and ODSkin.
#include "CSBContainerWnd.h"

#include "Exceptions.h"
#include "GdiHandles.h"
#include "KOMemBitmap.h"
#include "ODCtrlLib.h"
#include "ODSkin.h"

namespace {

constexpr char kClassName[] = "MFCSBContainerWnd";

// The handle is tested first because the bars may be asked about before CreateBars has made them.
BOOL IsVisibleBar(CODScrollBarCtrl& bar) { return bar.m_hWnd && bar.IsWindowVisible(); }

}  // namespace

IMPLEMENT_DYNCREATE(CSBContainerWnd, CODNcMgrWnd)

BEGIN_MESSAGE_MAP(CSBContainerWnd, CODNcMgrWnd)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_HSCROLL()
    ON_WM_VSCROLL()
    ON_WM_MOUSEWHEEL()
END_MESSAGE_MAP()

int CSBContainerWnd::scrollSize = 13;
int CSBContainerWnd::scrollImageID = 0;
int CSBContainerWnd::minSliderSize = 8;

// The bars have no windows yet, so SetArrowSizes only stores the numbers here. The window class
// must be registered before Create uses its name.
CSBContainerWnd::CSBContainerWnd()
{
    ODRegisterControlClass(kClassName, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW);
    SetArrowSizes(13, 13);
}

// The bars are members of this object, so their windows are destroyed here while the objects
// behind them still exist.
CSBContainerWnd::~CSBContainerWnd()
{
    if (vertBar.m_hWnd)
        vertBar.DestroyWindow();
    if (horzBar.m_hWnd)
        horzBar.DestroyWindow();
}

// Changes only the values shared by all containers; a container shows them after its own
// ApplySkin.
void CSBContainerWnd::LoadSkin()
{
    scrollSize = ODGetSkinInt("SBContainer", "ScrollSize", scrollSize);
    scrollImageID = ODGetSkinInt("SBContainer", "ScrollImageID", scrollImageID);
    minSliderSize = ODGetSkinInt("SBContainer", "MinSliderSize", minSliderSize);
}

void CSBContainerWnd::ApplySkin()
{
    SetMinThumbSizes(minSliderSize, minSliderSize);
    SetArrowSizes(scrollSize, scrollSize);
    SetScrollBarSizes(scrollSize, scrollSize);
    SetPartSizes(SB_BOTH, scrollSize, scrollSize, scrollSize, scrollSize);
    // The bitmap is handed over to SetScrollBitmap and must not be freed here.
    SetScrollBitmap(SB_BOTH, ODGetSkinBitmap(scrollImageID, "KOImage"));
}

BOOL CSBContainerWnd::Create(const RECT& rect, CWnd* parent, UINT id, DWORD style)
{
    // Set before CreateEx, because PreSubclassWindow runs during creation and would otherwise make
    // the bars a first time before the call below does.
    createdByCreate = TRUE;
    if (!CreateEx(0, kClassName, nullptr, style | WS_CHILD, rect, parent, id))
        return FALSE;
    return CreateBars();
}

// Serves windows that are attached to an existing handle instead of made by Create. There is no
// return value to report a failure with, so it throws.
void CSBContainerWnd::PreSubclassWindow()
{
    CODNcMgrWnd::PreSubclassWindow();
    if (!createdByCreate && !CreateBars())
        AfxThrowMemoryException();
}

// The bars start with empty rectangles and get their places from Layout.
BOOL CSBContainerWnd::CreateBars()
{
    ModifyStyle(0, WS_CLIPCHILDREN);
    const RECT none = {0, 0, 0, 0};
    if (!horzBar.Create(WS_CHILD | WS_VISIBLE, none, this, kHorzBarId))
        return FALSE;
    if (!vertBar.Create(WS_CHILD | WS_VISIBLE | SBS_VERT, none, this, kVertBarId))
        return FALSE;
    for (CODScrollBarCtrl* bar : {&horzBar, &vertBar}) {
        // A COLORREF is laid out as 0xBBGGRR, so 0xFFD7C6 means red 0xC6, green 0xD7, blue 0xFF, a
        // light blue.
        bar->SetFaceColor(0xFFD7C6);
        bar->SetHotTrack(0xFFB694, TRUE);
        bar->SetBackColor(0xBBAAAA);
    }
    // Comes after both bars exist, since SetMinThumbSizes and the passing on of the arrow sizes do
    // nothing without their windows.
    ApplySkin();
    return TRUE;
}

// SB_BOTH gives nullptr like any unknown code; SetScrollBitmap and LoadBoth rely on this to tell
// one bar from two.
CODScrollBarCtrl* CSBContainerWnd::GetScrollBarCtrl(int bar)
{
    if (bar == SB_HORZ)
        return &horzBar;
    if (bar == SB_VERT)
        return &vertBar;
    return nullptr;
}

int CSBContainerWnd::GetScrollPos(int bar)
{
    CODScrollBarCtrl* b = GetScrollBarCtrl(bar);
    return b ? b->GetScrollPos() : 0;
}

int CSBContainerWnd::SetScrollPos(int bar, int position, BOOL redraw)
{
    CODScrollBarCtrl* b = GetScrollBarCtrl(bar);
    return b ? b->SetScrollPos(position, redraw) : 0;
}

// For a code that names no single bar, min and max are left as the caller had them.
void CSBContainerWnd::GetScrollRange(int bar, int* min, int* max)
{
    if (CODScrollBarCtrl* b = GetScrollBarCtrl(bar))
        b->GetScrollRange(min, max);
}

void CSBContainerWnd::SetScrollRange(int bar, int min, int max, BOOL redraw)
{
    if (CODScrollBarCtrl* b = GetScrollBarCtrl(bar))
        b->SetScrollRange(min, max, redraw);
}

BOOL CSBContainerWnd::SetScrollInfo(int bar, SCROLLINFO* info, BOOL redraw)
{
    CODScrollBarCtrl* b = GetScrollBarCtrl(bar);
    return b ? b->SetScrollInfo(info, redraw) : FALSE;
}

BOOL CSBContainerWnd::GetScrollInfo(int bar, SCROLLINFO* info, UINT mask)
{
    CODScrollBarCtrl* b = GetScrollBarCtrl(bar);
    return b ? b->GetScrollInfo(info, mask) : FALSE;
}

int CSBContainerWnd::GetRangeLength(int bar)
{
    CODScrollBarCtrl* b = GetScrollBarCtrl(bar);
    return b ? b->GetRangeLength() : 0;
}

BOOL CSBContainerWnd::IsHorzBarVisible() { return IsVisibleBar(horzBar); }
BOOL CSBContainerWnd::IsVertBarVisible() { return IsVisibleBar(vertBar); }

BOOL CSBContainerWnd::IsRightScrollBar() const { return !(GetExStyle() & WS_EX_LEFTSCROLLBAR); }

void CSBContainerWnd::ShowScrollBar(int bar, BOOL show)
{
    if (bar != SB_HORZ && bar != SB_VERT && bar != SB_BOTH)
        return;
    if (bar == SB_HORZ || bar == SB_BOTH)
        horzBar.ShowBar(show);
    if (bar == SB_VERT || bar == SB_BOTH)
        vertBar.ShowBar(show);
    // Visibility is read back after the change, so the layout follows what is really shown.
    // Without a hosted child no layout is done here.
    if (hostedChild)
        Layout(IsHorzBarVisible(), IsVertBarVisible(), TRUE);
}

void CSBContainerWnd::SetScrollBarSizes(int vertWidth, int horzHeight)
{
    if (vertWidth == vertBarWidth && horzHeight == horzBarHeight)
        return;
    vertBarWidth = vertWidth;
    horzBarHeight = horzHeight;
    // Each bar is given the state it already has; the point of the calls is the new layout that
    // ShowScrollBar makes with the changed sizes.
    ShowScrollBar(SB_HORZ, IsHorzBarVisible());
    ShowScrollBar(SB_VERT, IsVertBarVisible());
}

// The sizes are kept even without windows, but reach the bars only when both exist.
void CSBContainerWnd::SetArrowSizes(int horz, int vert)
{
    horzArrowSize = horz;
    vertArrowSize = vert;
    if (horzBar.m_hWnd && vertBar.m_hWnd) {
        horzBar.SetArrowSize(horz);
        vertBar.SetArrowSize(vert);
    }
}

// Nothing is stored, so a call made before the bars exist has no effect; ApplySkin passes the
// sizes again once they do.
void CSBContainerWnd::SetMinThumbSizes(int horz, int vert)
{
    if (horzBar.m_hWnd && vertBar.m_hWnd) {
        horzBar.SetMinThumbSize(horz);
        vertBar.SetMinThumbSize(vert);
    }
}

void CSBContainerWnd::SetPartSizes(int bar, int a, int b, int c, int d)
{
    if (bar == SB_HORZ || bar == SB_BOTH)
        horzBar.SetPartSizes(a, b, c, d);
    if (bar == SB_VERT || bar == SB_BOTH)
        vertBar.SetPartSizes(a, b, c, d);
}

void CSBContainerWnd::SetBarsRedraw(BOOL redraw)
{
    if (horzBar.m_hWnd)
        horzBar.EnableRedraw(redraw);
    if (vertBar.m_hWnd)
        vertBar.EnableRedraw(redraw);
}

BOOL CSBContainerWnd::SetScrollBitmap(int bar, HBITMAP bitmap)
{
    if (CODScrollBarCtrl* one = GetScrollBarCtrl(bar))
        return one->SetSkinBitmap(TRUE, bitmap);
    if (bar != SB_BOTH) {
        // Taken over all the same: a bar code that names no bar does not leak the bitmap.
        const GdiObject<HBITMAP> taken(bitmap);
        return FALSE;
    }
    // Each bar takes over the bitmap it is given, so the two cannot share one. The copy is made
    // before the horizontal bar receives the original, and the vertical bar gets its own bitmap
    // only if both steps succeeded.
    CKOMemBitmap copy;
    const BOOL copied = bitmap ? copy.CreateFromBitmap(bitmap) : FALSE;
    if (horzBar.SetSkinBitmap(TRUE, bitmap) && copied)
        vertBar.SetSkinBitmap(TRUE, copy.CreateBitmap());
    copy.Destroy();
    return FALSE;
}

// Runs the loader on the named bar, or for SB_BOTH on the horizontal one and, if that worked, on
// the vertical one. Each bar loads its own image, so no copy is needed as in SetScrollBitmap. The
// return value carries a result only for a single bar.
template <class LoadOne>
BOOL CSBContainerWnd::LoadBoth(int bar, LoadOne load)
{
    if (CODScrollBarCtrl* one = GetScrollBarCtrl(bar))
        return load(*one);
    if (bar == SB_BOTH && load(horzBar))
        load(vertBar);
    return FALSE;
}

BOOL CSBContainerWnd::LoadScrollBitmap(int bar, UINT id)
{
    // Capturing by reference is fine because LoadBoth calls the lambda before it returns and does
    // not keep it.
    return LoadBoth(bar, [&](CODScrollBarCtrl& b) { return b.LoadSkinBitmap(id); });
}

BOOL CSBContainerWnd::LoadScrollImage(int bar, UINT id, LPCSTR typeName, int typeIndex, WORD language)
{
    return LoadBoth(bar, [&](CODScrollBarCtrl& b) { return b.LoadSkinImage(id, typeName, typeIndex, language); });
}

BOOL CSBContainerWnd::LoadScrollImageFile(int bar, LPCSTR path)
{
    return LoadBoth(bar, [&](CODScrollBarCtrl& b) { return b.LoadSkinImageFile(path); });
}

// Each bar is shortened by the other's thickness when both are shown, leaving a corner free. In a
// 200x100 client with 13-pixel bars on the right, the horizontal bar is 0,87 to 187,100, the
// vertical one 187,0 to 200,87 and the child 0,0 to 187,87. With the vertical bar on the left, the
// child is 13,0 to 200,87.
void CSBContainerWnd::Layout(BOOL horzShown, BOOL vertShown, BOOL moveEmptyChild)
{
    RECT c;
    GetClientRect(&c);
    RECT h = c;
    const BOOL right = IsRightScrollBar();
    RECT horz = {c.left, c.bottom - horzBarHeight, c.right, c.bottom};
    if (vertShown) {
        if (right)
            horz.right -= vertBarWidth;
        else
            horz.left += vertBarWidth;
    }
    RECT vert = right ? RECT{c.right - vertBarWidth, c.top, c.right, c.bottom}
                      : RECT{c.left, c.top, c.left + vertBarWidth, c.bottom};
    if (horzShown) {
        vert.bottom -= horzBarHeight;
        h.bottom = horz.top;
    }
    if (vertShown) {
        if (right)
            h.right = vert.left;
        else
            h.left = vert.right;
    }
    // Hidden bars are moved as well, so they already stand in their place when shown.
    if (horzBar.m_hWnd)
        horzBar.MoveWindow(&horz, TRUE);
    if (vertBar.m_hWnd)
        vertBar.MoveWindow(&vert, TRUE);
    // OnSize passes FALSE, so a container too small to leave room for the child does not squeeze
    // it to nothing; ShowScrollBar passes TRUE and moves it regardless.
    if (HostedChildExists() && (moveEmptyChild || !::IsRectEmpty(&h)))
        hostedChild->MoveWindow(&h, TRUE);
}

int CSBContainerWnd::OnCreate(LPCREATESTRUCTA cs)
{
    if (CODNcMgrWnd::OnCreate(cs) == -1)
        return -1;
    // Marks the window with a property that can be read from its handle alone; it is set only once
    // the base class has accepted the creation.
    SetProp("SBContainer", HANDLE(UINT_PTR(kSBContainerCode)));
    return 0;
}

void CSBContainerWnd::OnSize(UINT type, int cx, int cy)
{
    CODNcMgrWnd::OnSize(type, cx, cy);
    // While lastWidth is -1 there is no earlier size to compare with, so the first message is only
    // recorded.
    if (lastWidth == -1) {
        lastWidth = cx;
        lastHeight = cy;
        return;
    }
    if (hostedChild && !::IsWindow(hostedChild->m_hWnd))
        return;
    if (hostedChild && horzBar.m_hWnd && vertBar.m_hWnd) {
        // The bars do not redraw while the child is being moved, since its own size handling may
        // change them.
        SetBarsRedraw(FALSE);
        RECT r;
        hostedChild->GetWindowRect(&r);
        ScreenToClient(&r);
        // The child grows by as much as the container: from 200 to 250 wide, a child whose right
        // edge is at 187 gets 237. The last size must therefore be updated only afterwards.
        r.right += cx - lastWidth;
        r.bottom += cy - lastHeight;
        hostedChild->MoveWindow(&r, TRUE);
        SetBarsRedraw(TRUE);
    }
    lastWidth = cx;
    lastHeight = cy;
    Layout(IsHorzBarVisible(), IsVertBarVisible(), FALSE);
}

void CSBContainerWnd::OnPaint()
{
    // Made before the test below, because it validates the update region; returning without it
    // would make Windows send WM_PAINT again and again.
    CPaintDC dc(this);
    if (!IsVisibleBar(horzBar) || !IsVisibleBar(vertBar))
        return;
    RECT h, v;
    horzBar.GetWindowRect(&h);
    vertBar.GetWindowRect(&v);
    ScreenToClient(&h);
    ScreenToClient(&v);
    // The square that Layout leaves between the bars. With its 200x100 example this is 187,87 to
    // 200,100, or 0,87 to 13,100 when the vertical bar is on the left.
    const RECT corner = {IsRightScrollBar() ? h.right : v.left, h.top, v.right, h.bottom};
    DrawCorner(&dc, &corner);
}

void CSBContainerWnd::DrawCorner(CDC* dc, const RECT* rect)
{
    // The brush is a temporary that lives until FillRect has returned, then frees itself.
    if (!vertBar.m_hWnd) {
        ::FillRect(dc->m_hDC, rect, GdiObject<HBRUSH>(::CreateSolidBrush(0x808080)).Get());
        return;
    }
    const ODScrollDrawRequest request = {dc, *rect, IsRightScrollBar() ? kPartCornerRight : kPartCornerLeft, 0};
    // The corner's picture comes from the vertical bar's skin image; without one a size grip is
    // drawn for the same side.
    if (vertBar.HasSkinImage())
        vertBar.DrawSkinPart(request);
    else
        CODScrollBarCtrl::DrawSizeGrip(request);
}

// With a hosted child the background is reported as erased without painting, which avoids flicker
// beneath the child and the bars.
BOOL CSBContainerWnd::OnEraseBkgnd(CDC* dc)
{
    if (hostedChild)
        return TRUE;
    return CODNcMgrWnd::OnEraseBkgnd(dc);
}

// The hosted window gets the message with lParam 0, which is how Windows reports a window's own
// standard scroll bar, so it need not know about the separate bar control.
void CSBContainerWnd::OnHScroll(UINT code, UINT pos, CWnd* bar)
{
    if (hostedChild)
        hostedChild->SendMessage(WM_HSCROLL, MAKEWPARAM(code, pos), 0);
    CODNcMgrWnd::OnHScroll(code, pos, bar);
}

void CSBContainerWnd::OnVScroll(UINT code, UINT pos, CWnd* bar)
{
    if (hostedChild)
        hostedChild->SendMessage(WM_VSCROLL, MAKEWPARAM(code, pos), 0);
    CODNcMgrWnd::OnVScroll(code, pos, bar);
}

BOOL CSBContainerWnd::OnMouseWheel(UINT flags, short delta, CPoint point)
{
    // With Shift or Control held the wheel is left to the base class; otherwise the hosted window
    // gets it, wherever the pointer is in the container.
    if (hostedChild && !(flags & (MK_SHIFT | MK_CONTROL))) {
        hostedChild->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(flags, delta), MAKELPARAM(point.x, point.y));
        return TRUE;
    }
    return CODNcMgrWnd::OnMouseWheel(flags, delta, point);
}

// Passes commands on to the container's parent, so that it hears from the hosted window as if that
// were its direct child.
BOOL CSBContainerWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (!hostedChild)
        return CODNcMgrWnd::OnCommand(wParam, lParam);
    HWND parent = ::GetParent(m_hWnd);
    if (!parent)
        return CODNcMgrWnd::OnCommand(wParam, lParam);
    return BOOL(::SendMessageA(parent, WM_COMMAND, wParam, lParam));
}

BOOL CSBContainerWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    // Only notifications sent by the hosted window itself go up; others, and those with no header,
    // take the base class's way. SendMessage waits for the answer, so the sender's structure stays
    // valid throughout.
    if (!header || !hostedChild || header->hwndFrom != hostedChild->m_hWnd)
        return CODNcMgrWnd::OnNotify(wParam, lParam, result);
    // The parent's answer goes back to the hosted window, so its vetoes reach it.
    *result = ::SendMessageA(::GetParent(m_hWnd), WM_NOTIFY, wParam, lParam);
    return TRUE;
}

LRESULT CSBContainerWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // LoadSkin must come first, because ApplySkin reads the shared values it sets. The message
    // still goes on to the base class afterwards.
    if (message == ODRegisterThemeMsg()) {
        LoadSkin();
        ApplySkin();
        Invalidate(TRUE);
    }
    return CODNcMgrWnd::DefWindowProc(message, wParam, lParam);
}
