// CODScrollCtrl: the bar access layer, sizes, bar layout, scrolling, the wheel and painting.
// Rests on CODNcMgrWnd, CSBContainerWnd and CODMouseAnchorWnd.
#include "CODScrollCtrl.h"

#include <cstdint>

#include "CODMouseAnchorWnd.h"
#include "CODScrollBarCtrl.h"
#include "CSBContainerWnd.h"
#include "ODCtrlLib.h"
#include "ScrollBarModel.h"

namespace {

// Logical to device units (or back) through a screen DC in the mapping mode; MM_TEXT and the
// modes below it need nothing.
POINT Convert(int mapMode, POINT p, bool toDevice)
{
    if (mapMode <= MM_TEXT)
        return p;
    HDC screen = ::GetDC(nullptr);
    ::SetMapMode(screen, mapMode);
    if (toDevice)
        ::LPtoDP(screen, &p, 1);
    else
        ::DPtoLP(screen, &p, 1);
    ::ReleaseDC(nullptr, screen);
    return p;
}

SIZE ToDeviceSize(int mapMode, SIZE s)
{
    const POINT p = Convert(mapMode, {s.cx, s.cy}, true);
    return {p.x < 0 ? -p.x : p.x, p.y < 0 ? -p.y : p.y};
}

int ClampInt(int64_t value, int low, int high)
{
    if (value > high)
        value = high;
    if (value < low)
        value = low;
    return int(value);
}

}  // namespace

IMPLEMENT_DYNAMIC(CODScrollCtrl, CODNcMgrWnd)

BEGIN_MESSAGE_MAP(CODScrollCtrl, CODNcMgrWnd)
    ON_WM_SIZE()
    ON_WM_HSCROLL()
    ON_WM_VSCROLL()
    ON_WM_MOUSEWHEEL()
    ON_MESSAGE(WM_MBUTTONDOWN, OnMButtonDown)
    ON_WM_PAINT()
END_MESSAGE_MAP()

void CODScrollCtrl::RegisterScrollClass(LPCSTR name)
{
    ODRegisterControlClass(name, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW);
}

CODScrollCtrl::CODScrollCtrl() { RegisterScrollClass(CODScrollCtrl::GetClassName()); }

CODScrollCtrl::~CODScrollCtrl()
{
    ReleaseAnchorWnd();
    if (m_hWnd)
        DestroyWindow();
}

LPCSTR CODScrollCtrl::GetClassName() const { return "ODScrollCtrl"; }

BOOL CODScrollCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CreateEx(0, GetClassName(), nullptr, style | WS_CHILD, rect, parent, id);
}

CSBContainerWnd* CODScrollCtrl::Container()
{
    CWnd* parent = m_hWnd ? CWnd::FromHandlePermanent(::GetParent(m_hWnd)) : nullptr;
    return IsSBContainerWnd(parent) ? static_cast<CSBContainerWnd*>(parent) : nullptr;
}

CODScrollBarCtrl* CODScrollCtrl::GetScrollBarCtrl(int bar)
{
    CSBContainerWnd* c = Container();
    return c ? c->GetScrollBarCtrl(bar) : nullptr;
}

int CODScrollCtrl::GetScrollPos(int bar)
{
    if (CSBContainerWnd* c = Container())
        return c->GetScrollPos(bar);
    return CWnd::GetScrollPos(bar);
}

int CODScrollCtrl::SetScrollPos(int bar, int position, BOOL redraw)
{
    if (CSBContainerWnd* c = Container())
        return c->SetScrollPos(bar, position, PassRedraw(redraw));
    return CWnd::SetScrollPos(bar, position, PassRedraw(redraw));
}

BOOL CODScrollCtrl::GetScrollRange(int bar, int* min, int* max)
{
    if (CSBContainerWnd* c = Container())
        c->GetScrollRange(bar, min, max);
    else
        CWnd::GetScrollRange(bar, min, max);
    return TRUE;
}

BOOL CODScrollCtrl::SetScrollRange(int bar, int min, int max, BOOL redraw)
{
    if (CSBContainerWnd* c = Container())
        c->SetScrollRange(bar, min, max, PassRedraw(redraw));
    else
        CWnd::SetScrollRange(bar, min, max, PassRedraw(redraw));
    return TRUE;
}

BOOL CODScrollCtrl::SetScrollInfo(int bar, SCROLLINFO* info, BOOL redraw)
{
    if (CSBContainerWnd* c = Container())
        return c->SetScrollInfo(bar, info, PassRedraw(redraw));
    return CWnd::SetScrollInfo(bar, info, PassRedraw(redraw));
}

BOOL CODScrollCtrl::GetScrollInfo(int bar, SCROLLINFO* info)
{
    if (CSBContainerWnd* c = Container())
        return c->GetScrollInfo(bar, info, info->fMask);
    return CWnd::GetScrollInfo(bar, info, SIF_ALL);
}

BOOL CODScrollCtrl::GetScrollInfo(int bar, SCROLLINFO* info, UINT mask)
{
    info->cbSize = sizeof(SCROLLINFO);
    info->fMask = mask;
    return GetScrollInfo(bar, info);
}

BOOL CODScrollCtrl::ShowScrollBar(int bar, BOOL show)
{
    if (CSBContainerWnd* c = Container())
        c->ShowScrollBar(bar, show);
    else
        CWnd::ShowScrollBar(UINT(bar), show);
    return TRUE;
}

BOOL CODScrollCtrl::EnableScrollBar(int bar, UINT arrows)
{
    if (CSBContainerWnd* c = Container())
        return ::EnableScrollBar(c->m_hWnd, UINT(bar), arrows);
    return ::EnableScrollBar(m_hWnd, UINT(bar), arrows);
}

int CODScrollCtrl::GetScrollBarThickness(int bar)
{
    CSBContainerWnd* c = Container();
    if (bar == SB_HORZ)
        return c ? c->GetHorzBarHeight() : ::GetSystemMetrics(SM_CYHSCROLL);
    if (bar == SB_VERT)
        return c ? c->GetVertBarWidth() : ::GetSystemMetrics(SM_CXVSCROLL);
    return 0;
}

int CODScrollCtrl::GetScrollLimit(int bar)
{
    int min = 0, max = 0;
    GetScrollRange(bar, &min, &max);
    SCROLLINFO info = {};
    if (GetScrollInfo(bar, &info, SIF_PAGE) && info.nPage > 0)
        max -= int(info.nPage) - 1;
    return max;
}

void CODScrollCtrl::SetRedraw(BOOL value)
{
    CODNcMgrWnd::SetRedraw(value);
    if (CSBContainerWnd* c = Container())
        c->SetBarsRedraw(value);
}

void CODScrollCtrl::CalcWindowRect(RECT* clientRect, UINT adjustType)
{
    if (adjustType == adjustOutside) {
        ::AdjustWindowRectEx(clientRect, 0, FALSE, GetExStyle());
        if (mapMode != kScaleToFit) {
            SIZE bars;
            GetScrollBarSizes(bars);
            if (totalDev.cy > clientRect->bottom - clientRect->top)
                clientRect->right += bars.cx;
            if (totalDev.cx > clientRect->right - clientRect->left)
                clientRect->bottom += bars.cy;
        }
        return;
    }
    ::AdjustWindowRectEx(clientRect, GetStyle(), FALSE, GetExStyle() & ~DWORD(WS_EX_CLIENTEDGE));
}

void CODScrollCtrl::SetAnchorWnd(CODMouseAnchorWnd* anchor)
{
    if (anchor == anchorWnd)
        return;
    ReleaseAnchorWnd();
    anchorWnd = anchor;
}

void CODScrollCtrl::ReleaseAnchorWnd()
{
    CODMouseAnchorWnd* anchor = anchorWnd;
    anchorWnd = nullptr;
    if (!anchor)
        return;
    if (anchor->m_hWnd)
        anchor->DestroyWindow();
    delete anchor;
}

void CODScrollCtrl::SetScrollSizes(int mode, SIZE total, const SIZE& page, const SIZE& line)
{
    const int oldMode = mapMode;
    mapMode = mode;
    totalLog = total;
    totalDev = ToDeviceSize(mode, total);
    pageDev = ToDeviceSize(mode, page);
    lineDev = ToDeviceSize(mode, line);
    if (pageDev.cx == 0)
        pageDev.cx = totalDev.cx / 10;
    if (pageDev.cy == 0)
        pageDev.cy = totalDev.cy / 10;
    if (lineDev.cx == 0)
        lineDev.cx = pageDev.cx / 10;
    if (lineDev.cy == 0)
        lineDev.cy = pageDev.cy / 10;
    if (!m_hWnd)
        return;
    UpdateBars();
    if (mode != oldMode)
        Invalidate(TRUE);
}

void CODScrollCtrl::SetScaleToFitSize(SIZE total)
{
    mapMode = kScaleToFit;
    totalLog = total;
    if (m_hWnd && (GetStyle() & (WS_HSCROLL | WS_VSCROLL))) {
        SetScrollPos(SB_HORZ, 0, TRUE);
        SetScrollPos(SB_VERT, 0, TRUE);
        EnableScrollBarCtrl(SB_BOTH, FALSE);
    }
    RECT client = {0, 0, 0, 0};
    if (m_hWnd)
        GetClientRect(&client);
    totalDev = {client.right, client.bottom};
    if (m_hWnd) {
        UpdateBars();
        Invalidate(TRUE);
    }
}

void CODScrollCtrl::GetDeviceScrollSizes(int* mode, SIZE* total, SIZE* page, SIZE* line) const
{
    if (mode)
        *mode = mapMode;
    if (total)
        *total = totalDev;
    if (page)
        *page = pageDev;
    if (line)
        *line = lineDev;
}

POINT CODScrollCtrl::GetDeviceScrollPosition() { return {GetScrollPos(SB_HORZ), GetScrollPos(SB_VERT)}; }

POINT CODScrollCtrl::GetScrollPosition()
{
    if (mapMode == kScaleToFit)
        return {0, 0};
    POINT p = GetDeviceScrollPosition();
    if (centre) {
        RECT client;
        GetClientRect(&client);
        if (totalDev.cx < client.right)
            p.x = -(client.right - totalDev.cx) / 2;
        if (totalDev.cy < client.bottom)
            p.y = -(client.bottom - totalDev.cy) / 2;
    }
    return Convert(mapMode, p, false);
}

void CODScrollCtrl::ScrollToPosition(POINT logical)
{
    POINT p = Convert(mapMode, logical, true);
    p.x = ClampInt(p.x, 0, GetScrollLimit(SB_HORZ) < 0 ? 0 : GetScrollLimit(SB_HORZ));
    p.y = ClampInt(p.y, 0, GetScrollLimit(SB_VERT) < 0 ? 0 : GetScrollLimit(SB_VERT));
    ScrollToDevicePosition(p);
}

void CODScrollCtrl::ScrollToDevicePosition(POINT p)
{
    if (p.x < 0 || p.y < 0)
        return;
    const int oldX = GetScrollPos(SB_HORZ);
    SetScrollPos(SB_HORZ, p.x, TRUE);
    const int oldY = GetScrollPos(SB_VERT);
    SetScrollPos(SB_VERT, p.y, TRUE);
    ::ScrollWindow(m_hWnd, oldX - p.x, oldY - p.y, nullptr, nullptr);
    Invalidate(FALSE);
}

void CODScrollCtrl::CenterOnPoint(POINT p)
{
    RECT client;
    GetClientRect(&client);
    const int wantX = p.x - client.right / 2, wantY = p.y - client.bottom / 2;
    const DWORD style = GetStyle();
    int x = 0, y = 0;
    if ((style & WS_HSCROLL) && wantX >= 0) {
        const int limit = GetScrollLimit(SB_HORZ);
        x = wantX > limit ? limit : wantX;
    }
    if ((style & WS_VSCROLL) && wantY >= 0) {
        const int limit = GetScrollLimit(SB_VERT);
        y = wantY > limit ? limit : wantY;
    }
    SetScrollPos(SB_HORZ, x, TRUE);
    SetScrollPos(SB_VERT, y, TRUE);
}

void CODScrollCtrl::GetScrollBarSizes(SIZE& size)
{
    size = {0, 0};
    const int border = (GetStyle() & WS_BORDER) ? 1 : 0;
    if (!GetScrollBarCtrl(SB_VERT))
        size.cx = GetScrollBarThickness(SB_VERT) - border;
    if (!GetScrollBarCtrl(SB_HORZ))
        size.cy = GetScrollBarThickness(SB_HORZ) - border;
}

BOOL CODScrollCtrl::GetTrueClientSize(SIZE& size, SIZE& barSize)
{
    RECT client;
    GetClientRect(&client);
    size = {client.right, client.bottom};
    GetScrollBarSizes(barSize);
    const DWORD style = GetStyle();
    if (barSize.cx && (style & WS_VSCROLL))
        size.cx += barSize.cx;
    if (barSize.cy && (style & WS_HSCROLL))
        size.cy += barSize.cy;
    return size.cx > barSize.cx && size.cy > barSize.cy;
}

void CODScrollCtrl::GetScrollBarState(SIZE client, BOOL& needH, BOOL& needV, SIZE& range, POINT& move,
                                      BOOL insideClient)
{
    SIZE bars;
    GetScrollBarSizes(bars);
    range = {totalDev.cx - client.cx, totalDev.cy - client.cy};
    move = GetDeviceScrollPosition();
    needH = range.cx > 0;
    if (!needH)
        move.x = 0;
    else if (insideClient)
        range.cy += bars.cy;
    needV = range.cy > 0;
    if (!needV)
        move.y = 0;
    else if (insideClient)
        range.cx += bars.cx;
    if (needV && !needH && range.cx >= 1) {
        needH = TRUE;
        range.cy += bars.cy;
    }
    if (range.cx >= 1 && move.x >= range.cx)
        move.x = range.cx;
    if (range.cy >= 1 && move.y >= range.cy)
        move.y = range.cy;
}

void CODScrollCtrl::UpdateBars()
{
    if (insideUpdate)
        return;
    // Showing a container's bar resizes this window while the bars are set; the page then
    // follows the new client size in one more pass.
    for (int pass = 0; pass < 2; ++pass) {
        resizedDuringUpdate = FALSE;
        insideUpdate = TRUE;
        RunUpdateBars();
        insideUpdate = FALSE;
        if (!resizedDuringUpdate)
            break;
    }
}

void CODScrollCtrl::RunUpdateBars()
{
    RECT layout = {0, 0, 0, 0};
    SIZE client, bars;
    BOOL insideClient = TRUE;
    HWND parent = ::GetParent(m_hWnd);
    if (parent && ::SendMessageA(parent, WM_RECALCPARENT, 0, LPARAM(&layout))) {
        client = {layout.right - layout.left, layout.bottom - layout.top};
        GetScrollBarSizes(bars);
        insideClient = FALSE;
    } else if (!GetTrueClientSize(client, bars)) {
        RECT own;
        GetClientRect(&own);
        if (own.right >= 1 && own.bottom >= 1)
            EnableScrollBarCtrl(SB_BOTH, FALSE);
        return;
    }
    BOOL needH, needV;
    SIZE range;
    POINT move;
    GetScrollBarState(client, needH, needV, range, move, insideClient);
    if (needH)
        client.cy -= bars.cy;
    if (needV)
        client.cx -= bars.cx;
    ScrollToDevicePosition(move);

    auto setBar = [&](int bar, BOOL needed, int total, int page) {
        EnableScrollBarCtrl(bar, needed);
        if (!needed)
            return;
        SCROLLINFO info = {};
        info.cbSize = sizeof info;
        info.fMask = SIF_PAGE | SIF_RANGE;
        info.nMax = total - 1;
        info.nPage = UINT(page);
        SetScrollInfo(bar, &info, TRUE);
    };
    setBar(SB_HORZ, needH, totalDev.cx, client.cx);
    setBar(SB_VERT, needV, totalDev.cy, client.cy);
}

BOOL CODScrollCtrl::OnScroll(UINT code, UINT position, BOOL doScroll)
{
    const POINT now = GetDeviceScrollPosition();
    auto next = [&](UINT part, int current, int line, int page) -> int64_t {
        switch (part) {
        case SB_TOP: return 0;
        case SB_BOTTOM: return 0x7FFFFFFF;
        case SB_LINEUP: return int64_t(current) - line;
        case SB_LINEDOWN: return int64_t(current) + line;
        case SB_PAGEUP: return int64_t(current) - page;
        case SB_PAGEDOWN: return int64_t(current) + page;
        case SB_THUMBTRACK: return int(position);
        default: return current;
        }
    };
    const int64_t x = next(LOBYTE(code), now.x, lineDev.cx, pageDev.cx);
    const int64_t y = next(HIBYTE(code), now.y, lineDev.cy, pageDev.cy);
    const SIZE by = {ClampInt(x - now.x, INT32_MIN, INT32_MAX), ClampInt(y - now.y, INT32_MIN, INT32_MAX)};
    const BOOL moved = OnScrollBy(by, doScroll);
    if (doScroll) {
        if (!moved)
            Invalidate(FALSE);
        UpdateWindow();
    }
    return moved;
}

BOOL CODScrollCtrl::OnScrollBy(SIZE scroll, BOOL doScroll)
{
    const DWORD style = GetStyle();
    auto barOff = [&](int bar, DWORD ownStyle) {
        CODScrollBarCtrl* b = GetScrollBarCtrl(bar);
        return b ? !(b->m_hWnd && b->IsWindowVisible()) : !(style & ownStyle);
    };
    if (barOff(SB_VERT, WS_VSCROLL))
        scroll.cy = 0;
    if (barOff(SB_HORZ, WS_HSCROLL))
        scroll.cx = 0;
    const int oldX = GetScrollPos(SB_HORZ), oldY = GetScrollPos(SB_VERT);
    const int limitX = GetScrollLimit(SB_HORZ), limitY = GetScrollLimit(SB_VERT);
    const int x = ClampInt(int64_t(oldX) + scroll.cx, 0, limitX < 0 ? 0 : limitX);
    const int y = ClampInt(int64_t(oldY) + scroll.cy, 0, limitY < 0 ? 0 : limitY);
    if (x == oldX && y == oldY)
        return FALSE;
    if (doScroll) {
        ::ScrollWindow(m_hWnd, oldX - x, oldY - y, nullptr, nullptr);
        Invalidate(FALSE);
        if (x != oldX)
            SetScrollPos(SB_HORZ, x, TRUE);
        if (y != oldY)
            SetScrollPos(SB_VERT, y, TRUE);
    }
    return TRUE;
}

void CODScrollCtrl::CheckScrollBars(BOOL& horizontal, BOOL& vertical)
{
    const DWORD style = GetStyle();
    CODScrollBarCtrl* h = GetScrollBarCtrl(SB_HORZ);
    CODScrollBarCtrl* v = GetScrollBarCtrl(SB_VERT);
    horizontal = (h && h->m_hWnd && h->IsWindowVisible()) || (style & WS_HSCROLL);
    vertical = (v && v->m_hWnd && v->IsWindowVisible()) || (style & WS_VSCROLL);
}

int CODScrollCtrl::GetMouseScrollLines()
{
    static const int lines = [] {
        UINT value = 3;
        if (!::SystemParametersInfoA(SPI_GETWHEELSCROLLLINES, 0, &value, 0))
            value = 3;
        return int(value);
    }();
    return lines;
}

BOOL CODScrollCtrl::DoMouseWheel(UINT, short delta, POINT)
{
    BOOL horizontal, vertical;
    CheckScrollBars(horizontal, vertical);
    if (!horizontal && !vertical)
        return FALSE;
    const int lines = GetMouseScrollLines();
    const int steps = ::MulDiv(-delta, lines, WHEEL_DELTA);
    const int page = vertical ? pageDev.cy : pageDev.cx;
    const int line = vertical ? lineDev.cy : lineDev.cx;
    int amount;
    if (lines == int(WHEEL_PAGESCROLL)) {
        amount = delta > 0 ? -page : page;
    } else {
        // Never more than one page a notch, either way.
        amount = ClampInt(int64_t(steps) * line, -page, page);
    }
    const BOOL scrolled = OnScrollBy(vertical ? SIZE{0, amount} : SIZE{amount, 0}, TRUE);
    if (scrolled)
        UpdateWindow();
    return scrolled;
}

SIZE CODScrollCtrl::GetWheelScrollDistance(SIZE distance, BOOL horizontal, BOOL vertical)
{
    return {horizontal ? distance.cx / 10 : 0, vertical ? distance.cy / 10 : 0};
}

void CODScrollCtrl::FillOutsideRect(CDC* dc, CBrush* brush)
{
    RECT client;
    GetClientRect(&client);
    RECT right = {totalDev.cx, 0, client.right, client.bottom};
    if (!::IsRectEmpty(&right))
        dc->FillRect(&right, brush);
    RECT below = {0, totalDev.cy, totalDev.cx < client.right ? totalDev.cx : client.right, client.bottom};
    if (!::IsRectEmpty(&below))
        dc->FillRect(&below, brush);
}

void CODScrollCtrl::ResizeParentToFit(BOOL shrinkOnly)
{
    CWnd* frame = GetTopLevelParent();
    if (!frame || frame == this)
        return;
    RECT client, frameRect;
    GetClientRect(&client);
    frame->GetWindowRect(&frameRect);
    int w = frameRect.right - frameRect.left + totalDev.cx - client.right;
    int h = frameRect.bottom - frameRect.top + totalDev.cy - client.bottom;
    if (shrinkOnly) {
        if (w > frameRect.right - frameRect.left)
            w = frameRect.right - frameRect.left;
        if (h > frameRect.bottom - frameRect.top)
            h = frameRect.bottom - frameRect.top;
    }
    frame->SetWindowPos(nullptr, 0, 0, w, h, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CODScrollCtrl::OnDraw(CDC*) {}

int CODScrollCtrl::OnCreate(LPCREATESTRUCTA cs) { return CODNcMgrWnd::OnCreate(cs); }

void CODScrollCtrl::OnDestroy() { CODNcMgrWnd::OnDestroy(); }

void CODScrollCtrl::OnSize(UINT type, int cx, int cy)
{
    CODNcMgrWnd::OnSize(type, cx, cy);
    if (insideUpdate) {
        resizedDuringUpdate = TRUE;
        return;
    }
    if (mapMode == kScaleToFit)
        SetScaleToFitSize(totalLog);
    else
        UpdateBars();
}

void CODScrollCtrl::OnHScroll(UINT code, UINT pos, CWnd*)
{
    OnScroll(MAKEWORD(code, 0xFF), ThumbPosition(SB_HORZ, code, pos), TRUE);
}

void CODScrollCtrl::OnVScroll(UINT code, UINT pos, CWnd*)
{
    OnScroll(MAKEWORD(0xFF, code), ThumbPosition(SB_VERT, code, pos), TRUE);
}

// The message's position has 16 bits; a content taller or wider than that scrolls to the
// whole position that the bar (its own or the container's) holds.
UINT CODScrollCtrl::ThumbPosition(int bar, UINT code, UINT pos)
{
    SCROLLINFO info = {};
    if ((code != SB_THUMBTRACK && code != SB_THUMBPOSITION) || !GetScrollInfo(bar, &info, SIF_POS | SIF_TRACKPOS))
        return pos;
    return UINT(ScrollThumbPosition(info.nTrackPos, info.nPos, pos));
}

BOOL CODScrollCtrl::OnMouseWheel(UINT flags, short delta, CPoint point)
{
    if (flags & (MK_SHIFT | MK_CONTROL))
        return FALSE;
    DoMouseWheel(flags, delta, point);
    return TRUE;
}

LRESULT CODScrollCtrl::OnMButtonDown(WPARAM wParam, LPARAM)
{
    if ((wParam & (MK_SHIFT | MK_CONTROL)) || !::GetSystemMetrics(SM_MOUSEWHEELPRESENT) || !anchorWnd)
        return Default();
    ReleaseAnchorWnd();
    return 0;
}

void CODScrollCtrl::OnPaint()
{
    if (!redraw) {
        ValidateRect(nullptr);
        return;
    }
    CPaintDC dc(this);
    if (!m_hWnd || !IsWindowVisible())
        return;
    const POINT scroll = GetDeviceScrollPosition();
    ::SetViewportOrgEx(dc, -scroll.x, -scroll.y, nullptr);
    RECT clip;
    dc.GetClipBox(&clip);
    const int w = clip.right - clip.left, h = clip.bottom - clip.top;
    if (w <= 0 || h <= 0)
        return;
    CBitmap bitmap;
    if (!bitmap.CreateCompatibleBitmap(&dc, w, h))
        return;
    CDC mem;
    if (!mem.CreateCompatibleDC(&dc))
        return;
    mem.SelectObject(&bitmap);
    ::SetWindowOrgEx(mem, clip.left, clip.top, nullptr);
    OnDraw(&mem);
    ::BitBlt(dc, clip.left, clip.top, w, h, mem, clip.left, clip.top, SRCCOPY);
}
