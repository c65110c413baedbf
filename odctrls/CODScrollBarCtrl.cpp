// CODScrollBarCtrl: window class, operations, drawing in both looks, mouse and keys. Rests on
// ScrollBarModel, CODOffscreenDC, the foundation's memory bitmap and image loading, and ODSkin.
#include "CODScrollBarCtrl.h"

#include <cstdio>

#include "CODNcMgrWnd.h"
#include "CODOffscreenDC.h"
#include "GdiHandles.h"
#include "ImageDecode.h"
#include "KOMemBitmap.h"
#include "ODCtrlLib.h"
#include "ODSkin.h"

namespace {

constexpr char kClassName[] = "ODScrollBarCtrl";

RECT ToRect(const BarRect& r) { return {r.left, r.top, r.right, r.bottom}; }

bool IsFirstArrowHit(int hit) { return hit == 0 || hit == 30; }
bool IsSecondArrowHit(int hit) { return hit == 1 || hit == 31; }
bool IsTrackBeforeHit(int hit) { return hit == 2 || hit == 32; }
bool IsTrackAfterHit(int hit) { return hit == 3 || hit == 33; }
bool IsTrackHit(int hit) { return IsTrackBeforeHit(hit) || IsTrackAfterHit(hit); }

void FillSolid(HDC dc, const RECT& r, COLORREF colour)
{
    ::FillRect(dc, &r, GdiObject<HBRUSH>(::CreateSolidBrush(colour)).Get());
}

// The checkered track: grey where x + y is even, the track colour where it is odd.
void FillCheckered(HDC dc, const RECT& r, COLORREF trackColour)
{
    const ScreenDC screen;
    const GdiObject<HBITMAP> pattern(::CreateCompatibleBitmap(screen, 8, 8));
    {
        const MemoryDC mem(screen, pattern.Get());
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) ::SetPixelV(mem, x, y, (x + y) % 2 == 0 ? RGB(127, 127, 127) : trackColour);
    }
    ::FillRect(dc, &r, GdiObject<HBRUSH>(::CreatePatternBrush(pattern.Get())).Get());
}

}  // namespace

int CODScrollBarCtrl::fixedSliderSize = -1;

BEGIN_MESSAGE_MAP(CODScrollBarCtrl, CWnd)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_WM_TIMER()
    ON_MESSAGE(WM_MOUSELEAVE, OnMouseLeave)
    ON_WM_CAPTURECHANGED()
    ON_WM_CANCELMODE()
    ON_WM_MOUSEWHEEL()
    ON_WM_SETCURSOR()
    ON_WM_GETDLGCODE()
    ON_WM_KEYDOWN()
    ON_WM_SETFOCUS()
    ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

CODScrollBarCtrl::CODScrollBarCtrl()
    : trackColor(::GetSysColor(COLOR_SCROLLBAR)),
      faceColor(::GetSysColor(COLOR_BTNFACE)),
      hotFaceColor(::GetSysColor(COLOR_BTNSHADOW)),
      skin(std::make_unique<CKOMemBitmap>())
{
    ODRegisterControlClass(kClassName, CS_HREDRAW | CS_VREDRAW);
    SetPartSizes(11, 11, 11, 11);
    model.fixedThumb = fixedSliderSize;
}

CODScrollBarCtrl::~CODScrollBarCtrl()
{
    if (m_hWnd)
        DestroyWindow();
    skin->Destroy();
}

BOOL CODScrollBarCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    horizontal = (style & SBS_VERT) ? 0 : 1;
    return CreateEx(0, kClassName, "", (style & ~DWORD(WS_HSCROLL | WS_VSCROLL)) | WS_CHILD, rect, parent, id);
}

void CODScrollBarCtrl::PreSubclassWindow()
{
    CWnd::PreSubclassWindow();
    ApplySkin();
    ODMarkControlWindow(m_hWnd, "ScrollBarEx", kScrollBarExCode);
}

void CODScrollBarCtrl::LoadSkin() { fixedSliderSize = ODGetSkinInt("ScrollBarEx", "FixedSliderSize", fixedSliderSize); }

void CODScrollBarCtrl::ApplySkin()
{
    model.fixedThumb = fixedSliderSize;
    if (fixedSliderSize != -1)
        model.SetThumbSize(kThumbFixed, fixedSliderSize);
}

LRESULT CODScrollBarCtrl::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == ODRegisterThemeMsg()) {
        LoadSkin();
        ApplySkin();
        Invalidate(TRUE);
    }
    return CWnd::DefWindowProc(message, wParam, lParam);
}

BOOL CODScrollBarCtrl::ShowBar(BOOL show)
{
    shown = show;
    return m_hWnd ? ShowWindow(show ? SW_SHOW : SW_HIDE) : FALSE;
}

void CODScrollBarCtrl::EnableBar(BOOL enable)
{
    if (m_hWnd)
        EnableWindow(enable);
    Redraw(FALSE);
}

void CODScrollBarCtrl::SetBackColor(COLORREF colour)
{
    trackColor = colour;
    if (m_hWnd)
        Redraw(FALSE);
}

void CODScrollBarCtrl::SetFaceColor(COLORREF colour)
{
    faceColor = colour;
    if (m_hWnd)
        Redraw(FALSE);
}

void CODScrollBarCtrl::SetHotTrack(COLORREF hotFace, BOOL enable)
{
    hotFaceColor = hotFace;
    hotTracking = enable;
}

void CODScrollBarCtrl::SetScrollRange(int min, int max, BOOL redraw)
{
    if (!model.SetRange(min, max)) {
        ShowBar(FALSE);
        EnableBar(FALSE);
        return;
    }
    if (redraw) {
        ShowBar(TRUE);
        EnableBar(TRUE);
        Redraw(FALSE);
    }
}

void CODScrollBarCtrl::GetScrollRange(int* min, int* max) const
{
    if (min)
        *min = model.minimum;
    if (max)
        *max = model.Maximum();
}

void CODScrollBarCtrl::SetPage(int page, BOOL redraw)
{
    if (model.SetPage(page) && redraw && m_hWnd)
        Redraw(FALSE);
}

int CODScrollBarCtrl::SetScrollPos(int position, BOOL redraw)
{
    const int previous = model.SetPosition(position);
    if (redraw)
        Redraw(FALSE);
    return previous;
}

int CODScrollBarCtrl::SetTrackPos(int position, BOOL redraw)
{
    const int previous = model.SetTrackPosition(position);
    if (redraw)
        Redraw(TRUE);
    return previous;
}

BOOL CODScrollBarCtrl::SetScrollInfo(SCROLLINFO* info, BOOL redraw)
{
    if (!info)
        return FALSE;
    BOOL applied = FALSE;
    if (info->fMask & SIF_RANGE) {
        SetScrollRange(info->nMin, info->nMax, redraw);
        applied = TRUE;
    }
    if (info->fMask & SIF_PAGE) {
        SetPage(int(info->nPage), redraw);
        applied = TRUE;
    }
    if (info->fMask & SIF_POS) {
        SetScrollPos(info->nPos, redraw);
        applied = TRUE;
    }
    if (info->fMask & SIF_TRACKPOS) {
        SetTrackPos(info->nTrackPos, redraw);
        applied = TRUE;
    }
    return applied;
}

BOOL CODScrollBarCtrl::GetScrollInfo(SCROLLINFO* info, UINT mask) const
{
    if (!info)
        return FALSE;
    BOOL served = FALSE;
    if (mask & SIF_RANGE) {
        GetScrollRange(&info->nMin, &info->nMax);
        served = TRUE;
    }
    if (mask & SIF_PAGE) {
        info->nPage = UINT(model.page);
        served = TRUE;
    }
    if (mask & SIF_POS) {
        info->nPos = GetScrollPos();
        served = TRUE;
    }
    if (mask & SIF_TRACKPOS) {
        info->nTrackPos = model.trackPosition;
        served = TRUE;
    }
    return served;
}

BOOL CODScrollBarCtrl::EnableArrows(UINT flags)
{
    BOOL known = flags <= ESB_DISABLE_BOTH;
    if (known) {
        firstArrowEnabled = !(flags & ESB_DISABLE_LTUP);
        secondArrowEnabled = !(flags & ESB_DISABLE_RTDN);
    }
    if (m_hWnd)
        Redraw(FALSE);
    return known;
}

void CODScrollBarCtrl::SetPartSizes(int a, int b, int c, int d)
{
    cells.a = a;
    cells.b = b;
    cells.c = c;
    cells.d = d;
}

BOOL CODScrollBarCtrl::SetSkinBitmap(BOOL deleteSource, HBITMAP bitmap)
{
    return ODCopyBitmapInto(*skin, deleteSource, bitmap);
}

BOOL CODScrollBarCtrl::LoadSkinBitmap(UINT id)
{
    auto bitmap = HBITMAP(::LoadImageA(ODGetResourceInstance(), MAKEINTRESOURCEA(LOWORD(id)), IMAGE_BITMAP, 0, 0, 0));
    return SetSkinBitmap(TRUE, bitmap);
}

BOOL CODScrollBarCtrl::LoadSkinImage(UINT id, LPCSTR typeName, int typeIndex, WORD language)
{
    LPCSTR type = typeName ? typeName : ODGetImageResType(typeIndex);
    HBITMAP bitmap =
        type ? LoadImageBitmap(ODGetResourceInstance(), MAKEINTRESOURCEA(LOWORD(id)), type, language) : nullptr;
    return SetSkinBitmap(TRUE, bitmap);
}

BOOL CODScrollBarCtrl::LoadSkinImageFile(LPCSTR path)
{
    return SetSkinBitmap(TRUE, path ? LoadImageBitmap(nullptr, path, nullptr, 0) : nullptr);
}

BOOL CODScrollBarCtrl::HasSkinImage() const { return skin->GetBits() != nullptr; }

ScrollBarLayout CODScrollBarCtrl::Measure(BOOL useTrack) const
{
    RECT client = {0, 0, 0, 0};
    if (m_hWnd)
        GetClientRect(&client);
    return MeasureScrollBar(model, {client.left, client.top, client.right, client.bottom}, horizontal != 0, arrowSize,
                            ::GetSystemMetrics(SM_CXHTHUMB), useTrack != FALSE);
}

int CODScrollBarCtrl::HitTest(int x, int y) const { return ScrollBarHitTest(Measure(FALSE), x, y); }

POINT CODScrollBarCtrl::CursorInClient() const
{
    POINT p = {-1, -1};
    ::GetCursorPos(&p);
    ScreenToClient(&p);
    return p;
}

void CODScrollBarCtrl::Notify(UINT code)
{
    HWND parent = ::GetParent(m_hWnd);
    if (!parent)
        return;
    const int value = code == SB_THUMBTRACK ? model.trackPosition : GetScrollPos();
    ::SendMessageA(parent, horizontal == 0 ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, value), 0);
}

void CODScrollBarCtrl::Redraw(BOOL useTrack)
{
    if (!m_hWnd || !IsWindowVisible() || !redrawEnabled)
        return;
    drawing = Measure(useTrack);
    const BOOL disabled = !IsWindowEnabled();
    const POINT cursor = CursorInClient();
    CDC* windowDc = GetDC();
    CODOffscreenDC off;
    off.Begin(windowDc, ToRect(drawing.client));

    DrawPart({&off, ToRect(drawing.client), kPartBackground, disabled ? 4 : 0});
    if (pageHeld) {
        const int state = 1 | (disabled ? 4 : 0);
        if (IsTrackBeforeHit(pressedPart) && !drawing.trackBefore.IsEmpty())
            DrawPart({&off, ToRect(drawing.trackBefore), kPartTrackBefore, state});
        else if (IsTrackAfterHit(pressedPart) && !drawing.trackAfter.IsEmpty())
            DrawPart({&off, ToRect(drawing.trackAfter), kPartTrackAfter, state});
    }
    auto arrowState = [&](BOOL held, BOOL enabled, const BarRect& r) {
        int state = held ? 1 : 0;
        if (hotTracking && !held && r.Contains(cursor.x, cursor.y))
            state |= 2;
        if (disabled || !enabled)
            state |= 4;
        return state;
    };
    DrawPart({&off, ToRect(drawing.firstArrow), kPartFirstArrow,
              arrowState(firstArrowHeld, firstArrowEnabled, drawing.firstArrow)});
    DrawPart({&off, ToRect(drawing.secondArrow), kPartSecondArrow,
              arrowState(secondArrowHeld, secondArrowEnabled, drawing.secondArrow)});
    int thumbState = dragging && hotTracking ? 1 : 0;
    if (hotTracking && drawing.thumb.Contains(cursor.x, cursor.y))
        thumbState |= 2;
    if (disabled || !secondArrowEnabled)
        thumbState |= 4;
    DrawPart({&off, ToRect(drawing.thumb), kPartThumb, thumbState});

    off.End(TRUE);
    ReleaseDC(windowDc);
}

void CODScrollBarCtrl::DrawPart(const ODScrollDrawRequest& r)
{
    if (!HasSkinImage()) {
        DrawPlainPart(r);
        return;
    }
    switch (r.part) {
    case kPartBackground:
        DrawSkinPart({r.dc, ToRect(drawing.trackBefore), kPartTrackBefore, r.state});
        DrawSkinPart({r.dc, ToRect(drawing.trackAfter), kPartTrackAfter, r.state});
        break;
    case kPartFirstArrow:
    case kPartSecondArrow:
    case kPartTrackBefore:
    case kPartTrackAfter:
    case kPartThumb: DrawSkinPart(r); break;
    default: break;
    }
}

void CODScrollBarCtrl::DrawSkinPart(const ODScrollDrawRequest& r)
{
    const bool corner = r.part == kPartCornerRight || r.part == kPartCornerLeft;
    if (!HasSkinImage() || !r.dc || (!corner && horizontal == -1))
        return;
    const GdiObject<HBITMAP> copy(skin->CreateBitmap());
    if (!copy.Get())
        return;
    HDC target = r.dc->m_hDC;
    const MemoryDC mem(target, copy.Get());
    const int previousMode = ::SetStretchBltMode(target, COLORONCOLOR);
    const bool across = horizontal != 0;
    const int row = SkinRowForState(r.state);
    auto blit = [&](const RECT& d, const SkinCell& s) {
        ::StretchBlt(target, d.left, d.top, d.right - d.left, d.bottom - d.top, mem, s.x, s.y, s.width, s.height,
                     SRCCOPY);
    };
    if (r.part == kPartThumb) {
        const int lead = across ? r.rect.left : r.rect.top;
        const int length = across ? r.rect.right - r.rect.left : r.rect.bottom - r.rect.top;
        const ThumbPieces p = SplitThumb(lead, length, across ? cells.a : cells.d);
        auto span = [&](int begin, int len) {
            RECT d = r.rect;
            if (across) {
                d.left = begin;
                d.right = begin + len;
            } else {
                d.top = begin;
                d.bottom = begin + len;
            }
            return d;
        };
        blit(span(p.startBegin, p.startLength), cells.Cell(across, kPartThumb, row, kPieceStartCap));
        blit(span(p.middleBegin, p.middleLength), cells.Cell(across, kPartThumb, row, kPieceMiddle));
        blit(span(p.endBegin, p.endLength), cells.Cell(across, kPartThumb, row, kPieceEndCap));
    } else {
        blit(r.rect, cells.Cell(across, r.part, row));
    }
    ::SetStretchBltMode(target, previousMode);
}

void CODScrollBarCtrl::DrawSizeGrip(const ODScrollDrawRequest& r)
{
    if (!r.dc)
        return;
    RECT box = r.rect;
    if (r.part == kPartCornerRight)
        ::DrawFrameControl(r.dc->m_hDC, &box, DFC_SCROLL, DFCS_SCROLLSIZEGRIP);
    else if (r.part == kPartCornerLeft)
        ::DrawFrameControl(r.dc->m_hDC, &box, DFC_SCROLL, DFCS_SCROLLSIZEGRIPRIGHT);
}

void CODScrollBarCtrl::DrawPlainPart(const ODScrollDrawRequest& r)
{
    HDC dc = r.dc->m_hDC;
    RECT box = r.rect;
    const bool across = horizontal != 0;
    switch (r.part) {
    case kPartBackground:
        if (r.state & 4)
            FillSolid(dc, box, trackColor);
        else
            FillCheckered(dc, box, trackColor);
        break;
    case kPartTrackBefore:
    case kPartTrackAfter:
        if (!::IsRectEmpty(&box))
            ::InvertRect(dc, &box);
        break;
    case kPartFirstArrow:
    case kPartSecondArrow: {
        UINT kind = r.part == kPartFirstArrow ? (across ? DFCS_SCROLLLEFT : DFCS_SCROLLUP)
                                              : (across ? DFCS_SCROLLRIGHT : DFCS_SCROLLDOWN);
        if (r.state & 4)
            kind |= DFCS_INACTIVE;
        if (r.state & 1)
            kind |= DFCS_PUSHED;
        ::DrawFrameControl(dc, &box, DFC_SCROLL, kind);
        break;
    }
    case kPartThumb: {
        const COLORREF face = (r.state & 2) ? hotFaceColor : faceColor;
        FillSolid(dc, box, face);
        r.dc->Draw3dRect(&box, face, RGB(0, 0, 0));
        RECT inner = box;
        ::InflateRect(&inner, -1, -1);
        r.dc->Draw3dRect(&inner, ::GetSysColor(COLOR_3DHILIGHT), ::GetSysColor(COLOR_BTNSHADOW));
        DrawThumbGrip(r.dc, box);
        break;
    }
    default: break;
    }
}

void CODScrollBarCtrl::DrawThumbGrip(CDC* cdc, const RECT& thumb)
{
    HDC dc = cdc->m_hDC;
    const bool across = horizontal != 0;
    const int start = across ? thumb.left : thumb.top;
    const int end = across ? thumb.right : thumb.bottom;
    const int mid = start + (end - start) / 2;
    const COLORREF light = ::GetSysColor(COLOR_3DHILIGHT), shadow = ::GetSysColor(COLOR_BTNSHADOW);
    switch (gripStyle) {
    case 1:
        for (int offset : {-6, -3, 0, 3}) {
            RECT line = across ? RECT{mid + offset, thumb.top + 2, mid + offset + 2, thumb.bottom - 2}
                               : RECT{thumb.left + 2, mid + offset, thumb.right - 2, mid + offset + 2};
            cdc->Draw3dRect(&line, light, shadow);
        }
        break;
    case 2: {
        const int radius = int16_t((::GetSystemMetrics(SM_CXVSCROLL) - 10) / 2);
        const int cx = (thumb.left + thumb.right) / 2, cy = (thumb.top + thumb.bottom) / 2;
        const RECT c = {cx - radius, cy - radius, cx + radius, cy + radius};
        const GdiObject<HBRUSH> brush(::CreateSolidBrush(faceColor));
        const GdiObject<HPEN> lightPen(::CreatePen(PS_SOLID, 1, light)), shadowPen(::CreatePen(PS_SOLID, 1, shadow));
        // The arcs' pens are swapped within the null pen's selection, which ends them.
        const SelectedObject brushIn(dc, brush.Get()), penIn(dc, ::GetStockObject(NULL_PEN));
        ::Ellipse(dc, c.left, c.top, c.right + 1, c.bottom + 1);
        ::SelectObject(dc, lightPen.Get());
        ::Arc(dc, c.left, c.top, c.right, c.bottom, c.left, c.top, c.right, c.bottom);
        ::SelectObject(dc, shadowPen.Get());
        ::Arc(dc, c.left, c.top, c.right, c.bottom, c.right, c.bottom, c.left, c.top);
        break;
    }
    case 3: {
        RECT line = across ? RECT{thumb.left + 1, (thumb.top + thumb.bottom) / 2 - 1, thumb.right - 1,
                                  (thumb.top + thumb.bottom) / 2 + 1}
                           : RECT{(thumb.left + thumb.right) / 2 - 1, thumb.top + 1, (thumb.left + thumb.right) / 2 + 1,
                                  thumb.bottom - 1};
        cdc->Draw3dRect(&line, shadow, light);
        break;
    }
    case 4: {
        char text[16];
        std::snprintf(text, sizeof text, "%d", model.position);
        RECT box = thumb;
        ::InflateRect(&box, -1, -1);
        const int oldMode = ::SetBkMode(dc, TRANSPARENT);
        const COLORREF oldColour = ::SetTextColor(dc, ::GetSysColor(COLOR_WINDOWTEXT));
        ::DrawTextA(dc, text, -1, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        ::SetTextColor(dc, oldColour);
        ::SetBkMode(dc, oldMode);
        break;
    }
    default: break;
    }
}

void CODScrollBarCtrl::OnPaint()
{
    {
        CPaintDC validate(this);
    }
    Redraw(FALSE);
}

BOOL CODScrollBarCtrl::OnEraseBkgnd(CDC*) { return TRUE; }

void CODScrollBarCtrl::OnLButtonDown(UINT, CPoint point)
{
    if (!m_hWnd || !IsWindowEnabled())
        return;
    Default();
    SetFocus();
    const int hit = HitTest(point.x, point.y);
    dragOffset = 0;
    BOOL repeat = FALSE;
    if (IsFirstArrowHit(hit)) {
        if (firstArrowEnabled)
            firstArrowHeld = tracking = repeat = TRUE;
    } else if (IsSecondArrowHit(hit)) {
        if (secondArrowEnabled)
            secondArrowHeld = tracking = repeat = TRUE;
    } else if (IsTrackHit(hit)) {
        pageHeld = tracking = repeat = TRUE;
    } else if (hit == kHitThumb) {
        dragging = tracking = TRUE;
    }
    if (!tracking)
        return;
    pressedPart = hit;
    cursorInside = TRUE;
    SetCapture();
    if (repeat)
        SetTimer(kFirstRepeatTimer, 430);
    if (!dragging) {
        Step();
    } else {
        const ScrollBarLayout l = Measure(FALSE);
        dragOffset = int16_t(l.Along(point.x, point.y) - (l.horizontal ? l.thumb.left : l.thumb.top));
    }
    Redraw(FALSE);
}

void CODScrollBarCtrl::Step()
{
    const POINT p = CursorInClient();
    const int hit = HitTest(p.x, p.y);
    BOOL* held = IsFirstArrowHit(pressedPart)    ? &firstArrowHeld
                 : IsSecondArrowHit(pressedPart) ? &secondArrowHeld
                 : IsTrackHit(pressedPart)       ? &pageHeld
                                                 : nullptr;
    if (!held)
        return;
    if (hit != pressedPart) {
        *held = FALSE;
        return;
    }
    *held = TRUE;
    Redraw(FALSE);
    if (IsFirstArrowHit(hit))
        Notify(SB_LINEUP);
    else if (IsSecondArrowHit(hit))
        Notify(SB_LINEDOWN);
    else if (IsTrackBeforeHit(hit))
        Notify(SB_PAGEUP);
    else
        Notify(SB_PAGEDOWN);
}

void CODScrollBarCtrl::OnTimer(UINT_PTR id)
{
    if (id == kFirstRepeatTimer) {
        SetTimer(kRepeatTimer, 50);
        KillTimer(kFirstRepeatTimer);
    } else if (id == kRepeatTimer) {
        Step();
    } else {
        CWnd::OnTimer(id);
    }
}

void CODScrollBarCtrl::DragStep(CPoint point)
{
    const ScrollBarLayout l = Measure(FALSE);
    SCROLLINFO info = {};
    info.cbSize = sizeof info;
    info.fMask = SIF_TRACKPOS;
    info.nTrackPos = ScrollBarDragValue(model, l, l.Along(point.x, point.y), dragOffset);
    SetScrollInfo(&info, TRUE);
    Notify(SB_THUMBTRACK);
}

void CODScrollBarCtrl::OnMouseMove(UINT, CPoint point)
{
    if (tracking && dragging) {
        DragStep(point);
    } else if (tracking) {
        RECT client;
        GetClientRect(&client);
        const BOOL inside = ::PtInRect(&client, point);
        if (inside != cursorInside) {
            cursorInside = inside;
            Redraw(FALSE);
        }
    } else {
        Hover(TRUE);
    }
    Default();
}

void CODScrollBarCtrl::OnLButtonUp(UINT, CPoint)
{
    EndTracking();
    Default();
}

// The release, a capture taken by another window and WM_CANCELMODE all end a press alike: no
// step or drag goes on without the button held over the bar.
void CODScrollBarCtrl::EndTracking()
{
    if (!tracking)
        return;
    pressedPart = -1;
    tracking = FALSE;  // before the release, whose WM_CAPTURECHANGED comes back here
    KillTimer(kFirstRepeatTimer);
    KillTimer(kRepeatTimer);
    firstArrowHeld = secondArrowHeld = dragging = pageHeld = FALSE;
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    Redraw(FALSE);
}

LRESULT CODScrollBarCtrl::OnMouseLeave(WPARAM, LPARAM)
{
    Hover(FALSE);
    return Default();
}

void CODScrollBarCtrl::Hover(BOOL entering)
{
    TRACKMOUSEEVENT request = {sizeof request, 0, m_hWnd, 0};
    if (entering && !leaveTracking) {
        request.dwFlags = TME_LEAVE;
        ::TrackMouseEvent(&request);
        leaveTracking = TRUE;
        Redraw(FALSE);
    } else if (!entering && leaveTracking) {
        request.dwFlags = TME_CANCEL | TME_LEAVE;
        ::TrackMouseEvent(&request);
        leaveTracking = FALSE;
        Redraw(FALSE);
    } else {
        const POINT p = CursorInClient();
        const int hit = HitTest(p.x, p.y);
        if (hit != lastHoverHit) {
            Redraw(FALSE);
            lastHoverHit = hit;
        }
    }
}

void CODScrollBarCtrl::OnCaptureChanged(CWnd* wnd)
{
    CWnd::OnCaptureChanged(wnd);
    if (!wnd || wnd->GetSafeHwnd() != m_hWnd)
        EndTracking();
    Redraw(FALSE);
}

void CODScrollBarCtrl::OnCancelMode()
{
    CWnd::OnCancelMode();
    EndTracking();
}

BOOL CODScrollBarCtrl::OnMouseWheel(UINT flags, short delta, CPoint point)
{
    if (delta < 0)
        Notify(SB_PAGEDOWN);
    else if (delta > 0)
        Notify(SB_PAGEUP);
    return CWnd::OnMouseWheel(flags, delta, point);
}

BOOL CODScrollBarCtrl::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message)
{
    if (HCURSOR arrow = ::LoadCursor(nullptr, IDC_ARROW)) {
        ::SetCursor(arrow);
        return TRUE;
    }
    return CWnd::OnSetCursor(wnd, hitTest, message);
}

UINT CODScrollBarCtrl::OnGetDlgCode() { return DLGC_WANTARROWS | ((GetStyle() & WS_TABSTOP) ? DLGC_WANTTAB : 0); }

void CODScrollBarCtrl::OnKeyDown(UINT key, UINT repeat, UINT flags)
{
    CWnd::OnKeyDown(key, repeat, flags);
    switch (key) {
    case VK_LEFT:
    case VK_UP: Notify(SB_LINEUP); break;
    case VK_RIGHT:
    case VK_DOWN: Notify(SB_LINEDOWN); break;
    case VK_PRIOR: Notify(SB_PAGEUP); break;
    case VK_NEXT: Notify(SB_PAGEDOWN); break;
    case VK_HOME:
    case VK_END: {
        const int previous = model.position;
        model.position = key == VK_HOME ? model.minimum : model.largest;
        if (model.position != previous) {
            Redraw(FALSE);
            Notify(key == VK_HOME ? SB_TOP : SB_BOTTOM);
        }
        break;
    }
    default: break;
    }
}

void CODScrollBarCtrl::OnSetFocus(CWnd*) {}

void CODScrollBarCtrl::OnKillFocus(CWnd*)
{
    Redraw(FALSE);
    if (HWND parent = ::GetParent(m_hWnd))
        ::SendMessageA(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), kKillFocusCode), LPARAM(m_hWnd));
}
